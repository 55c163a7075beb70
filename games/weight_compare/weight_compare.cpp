#include "games/weight_compare/weight_compare.hpp"

#include <algorithm>
#include <cstdint>
#include <string>

#include "app/scene_helpers.hpp"
#include "engine/actions.hpp"
#include "engine/sprite.hpp"
#include "toolkit/feedback.hpp"
#include "toolkit/random.hpp"

namespace pp {

namespace {

constexpr FrameTraits kTraits{.className = "WeightCompare",
                              .registration = "registerTouch",
                              .blackBand = true,
                              .holdTouch = false};

constexpr int kPieces = WeightCompare::kPieceCount;
constexpr int kPanels = WeightCompare::kPanelCount;
constexpr int kLeft = WeightCompare::kLeftPan;
constexpr int kRight = WeightCompare::kRightPan;

// Where a sprite stands: at `position` in its parent's space, or at the centre of its
// parent's picture.
enum class At { Position, ParentCentre };

struct Layout {
  const char* asset;
  At at;
  eng::Vec2 position;
  int z;
  eng::Vec2 anchor;
};

// clang-format off
//                                     asset                 where               position            z   anchor
constexpr Layout kStand          = {"Comp_Weight_1.png", At::Position,     { 758.99f, 392.4f },  5, {0.5f,   0.5f }};
constexpr Layout kBeam           = {"Comp_Weight_2.png", At::Position,     {  63.99f, 544.6f }, -1, {0.49f,  0.41f}};
constexpr Layout kPanCarrier     = {"Comp_Weight_2.png", At::Position,     {  63.99f, 544.6f },  0, {0.49f,  0.41f}};
constexpr Layout kLeftPanLayout  = {"Comp_Weight_4.png", At::Position,     {  12,      19    },  0, {0.497f, 0.98f}};
constexpr Layout kRightPanLayout = {"Comp_Weight_4.png", At::Position,     { 370,      19    },  0, {0.497f, 0.98f}};
constexpr Layout kPointerCarrier = {"Comp_Weight_2.png", At::Position,     {  63.99f, 544.6f },  0, {0.49f,  0.41f}};
constexpr Layout kPointer        = {"Comp_Weight_3.png", At::Position,     { 191.5f,   10.38f},  0, {0.5f,   0.5f }};
constexpr Layout kPanFront       = {"Comp_Weight_5.png", At::ParentCentre, {   0,       0    },  5, {0.5f,   0.5f }};
constexpr Layout kPanHolder      = {"Comp_Weight_5.png", At::ParentCentre, {   0,       0    },  0, {0.5f,   0.5f }};
constexpr Layout kPanPiece       = {"Comp_baat.png",     At::Position,     {   0,       0    },  0, {0.5f,   0.0f }};
constexpr Layout kPanel          = {"Comp_panel.png",    At::Position,     {   0,       0    },  0, {0.0f,   0.5f }};
constexpr Layout kPanelPicture   = {"SZ_Items1.png",     At::Position,     {   0,       0    },  0, {0.5f,   0.0f }};
constexpr Layout kBasket         = {"Comp_basket_0.png", At::Position,     {1762.14f,  97.2f },  10, {0.5f,  0.5f }};
constexpr Layout kBasketFront    = {"Comp_basket_1.png", At::ParentCentre, {   0,       0    },  10, {0.5f,  0.5f }};
constexpr Layout kBasketPicture  = {"SZ_Items1.png",     At::Position,     {   0,       0    },  0, {0.5f,   0.0f }};

// Piece k of a pan, in its holder's space, before the drop onto the bowl floor.
constexpr eng::Vec2 kPieceTable[kPieces] = {
    {115.67f, 81.44f}, {148.12f, 75.44f}, { 82.32f, 74.24f}, {113.87f, 64.64f}, { 52.57f, 64.64f},
    {180.57f, 65.84f}, { 76.91f, 51.44f}, {148.12f, 53.84f}, {112.97f, 40.64f}, {174.26f, 41.84f}};
// Picture k of a panel, in the panel's space.
constexpr eng::Vec2 kPanelTable[kPieces] = {
    {430.87f, 86.3f},  {330.82f, 86.3f},  {226.25f, 83.9f},  {126.2f,  83.9f},  {381.3f,  64.7f},
    {281.24f, 63.5f},  {175.77f, 63.5f},  {455.21f, 38.3f},  {342.54f, 41.9f},  {231.66f, 44.3f}};
// Picture k in the basket, in the basket's space.
constexpr eng::Vec2 kBasketTable[kPieces] = {
    {202.46f, 59.8f},  {149.5f,  59.8f},  { 96.54f, 63.4f},  {226.12f, 47.8f},  {175.42f, 47.8f},
    { 99.92f, 49.0f},  {215.98f, 31.0f},  {148.37f, 27.4f},  {126.97f, 49.0f},  { 90.91f, 35.8f}};
// clang-format on

constexpr float kPieceDrop = 55.5f;
constexpr float kPanelFirstY = 240;
constexpr float kPanelStepY = 180;
constexpr float kPanelPictureWidth = 111;
constexpr float kPanPictureWidth = 100;
constexpr float kBasketPictureWidth = 100;

// Holder scale by the number of pieces shown, so large groups still fit the bowl.
constexpr float kHolderScaleNineOrMore = 0.85f;
constexpr float kHolderScaleSevenOrEight = 0.9f;

constexpr double kBasketArriveWait = 1.0;
constexpr double kBasketArriveTime = 1.0;
constexpr eng::Vec2 kBasketArrive{-1000, 0};
constexpr double kBasketLeaveWait = 1.5;
constexpr double kBasketLeaveTime = 2.0;
constexpr eng::Vec2 kBasketLeave{-2000, 0};

constexpr float kFirstCheckDelay = 1.5f;
constexpr float kEmptyPanTilt = 10;
constexpr float kPointerTurns = 6;
constexpr double kTurnTime = 0.5;
constexpr double kGateFadeAfterTurn = 0.6;

constexpr double kBasketAfterSolved = 2.0;
constexpr double kBurstAfterBasket = 1.0;
constexpr double kCompleteAfterBurst = 2.0;
constexpr eng::Vec2 kSolvedSparkle[] = {{600, 384}, {600, 512}};  // landscape, portrait

std::string itemPicture(int number) {
  return "SZ_Items" + std::to_string(number) + ".png";
}

eng::Sprite* make(eng::Node* parent, const Layout& l, eng::Vec2 position) {
  if (l.at == At::ParentCentre) {
    const eng::Size s = parent->contentSize();
    position = {s.width / 2, s.height / 2};
  }
  // A sprite behind its parent (negative z) is added as the engine's factory allows,
  // then given its z-order.
  eng::Sprite* s =
      createSprite(parent, l.asset, position, static_cast<unsigned>(std::max(l.z, 0)), 1, 1);
  if (l.z < 0) s->setLocalZOrder(l.z);
  s->setAnchor(l.anchor);
  return s;
}

eng::Sprite* make(eng::Node* parent, const Layout& l) {
  return make(parent, l, l.position);
}

void showAtWidth(eng::Sprite* s, float width) {
  s->setScale(width / s->contentSize().width);
}

}  // namespace

WeightCompare::WeightCompare() : GameView(kTraits) {}

WeightCompare::Content WeightCompare::chooseContent(int w) {
  Content c;
  c.counts = generateRandomValues(1, 10, kPanels);
  if (std::find(c.counts.begin(), c.counts.end(), w) == c.counts.end())
    c.counts.insert(c.counts.begin() + platformRandom() % kPanels, w);
  c.counts.resize(kPanels);
  c.pictures = generateRandomValues(1, 16, kPanels);
  return c;
}

void WeightCompare::createContent() {
  background = createSprite(this, "Comp_bg.png", designCentre(), 0, 1, 1);
  createBalance();
  const int w = 1 + static_cast<int>(platformRandom() % 10);
  panHolders_[kRight]->setTag(w);
  manageItemsSize(kRight);
  const Content c = chooseContent(w);
  for (int p = 0; p < kPanels; ++p) createPanel(p, c.counts[p], c.pictures[p]);
  createBasket();
  // The balance shows the empty left pan once, before touches are taken.
  scheduleOnce([this] { checkViewDone(); }, kFirstCheckDelay, "checkViewDone");
}

void WeightCompare::createBalance() {
  stand_ = make(this, kStand);
  beam_ = make(stand_, kBeam);
  panCarrier_ = make(stand_, kPanCarrier);
  panCarrier_->setOpacity(0);
  pans_[kLeft] = make(panCarrier_, kLeftPanLayout);
  pans_[kRight] = make(panCarrier_, kRightPanLayout);
  pointerCarrier_ = make(stand_, kPointerCarrier);
  pointerCarrier_->setOpacity(0);
  pointer_ = make(pointerCarrier_, kPointer);
  for (int i = 0; i < kPanCount; ++i) createPan(i);
}

void WeightCompare::createPan(int i) {
  panFronts_[i] = make(pans_[i], kPanFront);
  eng::Sprite* holder = make(pans_[i], kPanHolder);
  holder->setOpacity(0);
  holder->setTag(0);
  panHolders_[i] = holder;
  for (int k = 0; k < kPieces; ++k) {
    eng::Sprite* piece = make(holder, kPanPiece, kPieceTable[k] - eng::Vec2(0, kPieceDrop));
    piece->setOpacity(0);
    panPieces_[i][k] = piece;
  }
}

void WeightCompare::createPanel(int p, int count, int picture) {
  eng::Sprite* panel =
      make(this, kPanel, {-edgeOffset, kPanelFirstY + kPanelStepY * static_cast<float>(p)});
  panels_[p] = panel;
  for (int k = 0; k < count; ++k) {
    eng::Sprite* s = make(panel, kPanelPicture, kPanelTable[k]);
    s->setPicture(itemPicture(picture));
    showAtWidth(s, kPanelPictureWidth);
    s->setTag(picture);
    panelGroups_[p].push_back(s);
  }
}

void WeightCompare::createBasket() {
  basket_ = make(this, kBasket);
  basketFront_ = make(basket_, kBasketFront);
  for (int k = 0; k < kPieces; ++k) {
    eng::Sprite* s = make(basket_, kBasketPicture, kBasketTable[k]);
    s->setOpacity(0);
    showAtWidth(s, kBasketPictureWidth);
    basketPictures_[k] = s;
  }
  basket_->runAction(
      eng::seq(eng::delay(kBasketArriveWait), eng::moveBy(kBasketArriveTime, kBasketArrive)));
}

int WeightCompare::weight(int pan) const {
  return panHolders_.at(pan)->tag();
}

void WeightCompare::manageItemsSize(int pan) {
  eng::Sprite* holder = panHolders_.at(pan);
  // A tag outside 0..10 never comes from the game; clamping keeps a stray one in bounds.
  const int n = std::clamp(holder->tag(), 0, kPieces);
  for (int k = 0; k < n; ++k) panPieces_[pan][k]->setOpacity(255);
  const float scale = n >= 9 ? kHolderScaleNineOrMore : n >= 7 ? kHolderScaleSevenOrEight : 1.0f;
  holder->setScale(scale);
}

void WeightCompare::setItemsInWeighter(int picture, int count) {
  auto& pieces = panPieces_[kLeft];
  for (eng::Sprite* s : pieces) s->setOpacity(0);
  for (int k = 0; k < std::min(count, kPieces); ++k) {
    pieces[k]->setPicture(itemPicture(picture));
    pieces[k]->setOpacity(255);
    showAtWidth(pieces[k], kPanPictureWidth);
  }
  panHolders_[kLeft]->setTag(count);
  manageItemsSize(kLeft);
}

void WeightCompare::setItemsInBasket(int picture, int count) {
  for (eng::Sprite* s : panPieces_[kLeft]) s->setOpacity(0);
  for (int k = 0; k < std::min(count, kPieces); ++k) {
    eng::Sprite* s = basketPictures_[k];
    s->setPicture(itemPicture(picture));
    s->setOpacity(255);
    showAtWidth(s, kBasketPictureWidth);
  }
  setParticle(this, basket_->position(), false);
  basket_->runAction(
      eng::seq(eng::delay(kBasketLeaveWait), eng::moveBy(kBasketLeaveTime, kBasketLeave)));
}

bool WeightCompare::checkViewDone() {
  menuButton->setOpacity(254);
  const int a = weight(kLeft);
  const int b = weight(kRight);
  const float x = a == 0 ? kEmptyPanTilt : static_cast<float>(b - a);
  beam_->runAction(eng::rotateTo(kTurnTime, x));
  panCarrier_->runAction(eng::rotateTo(kTurnTime, x));
  pointerCarrier_->runAction(eng::rotateTo(kTurnTime, kPointerTurns * x));
  for (eng::Sprite* p : pans_) p->runAction(eng::rotateTo(kTurnTime, -x));
  if (x == 0) return true;
  menuButton->runAction(eng::fadeIn(kGateFadeAfterTurn));
  return false;
}

int WeightCompare::panelAt(eng::Vec2 layerPoint) const {
  const eng::Vec2 world = convertToWorldSpace(layerPoint);
  for (int p = 0; p < kPanels; ++p) {
    const eng::Vec2 inPanel = panels_[p]->convertToNodeSpace(world);
    for (const eng::Sprite* s : panelGroups_[p])
      if (s->boundingBox().contains(inPanel)) return p;
  }
  return -1;
}

void WeightCompare::touchBegan() {
  const int p = panelAt(touchPoint);
  if (p >= 0) choosePanel(p);
}

void WeightCompare::choosePanel(int p) {
  TapItem();
  for (int q = 0; q < kPanels; ++q)
    for (eng::Sprite* s : panelGroups_[q]) s->setOpacity(q == p ? 0 : 255);
  const std::vector<eng::Sprite*>& group = panelGroups_[p];
  setItemsInWeighter(group.front()->tag(), static_cast<int>(group.size()));
  if (checkViewDone()) celebrate(p);
}

void WeightCompare::celebrate(int p) {
  playAprs();
  setParticle(this, byOrientation(kSolvedSparkle[0], kSolvedSparkle[1]), false);
  menuButton->stopAllActions();
  menuButton->setOpacity(254);
  const int picture = panelGroups_[p].front()->tag();
  const int count = static_cast<int>(panelGroups_[p].size());
  menuButton->runAction(
      eng::seq(eng::delay(kBasketAfterSolved),
               eng::callFunc([this, picture, count] { setItemsInBasket(picture, count); }),
               eng::delay(kBurstAfterBasket),
               eng::callFunc([this] { setParticle(this, designCentre(), true); }),
               eng::delay(kCompleteAfterBurst), eng::callFunc([this] { completeView(); })));
}

std::optional<Gesture> WeightCompare::nextMove() const {
  // The balance and the basket only move while the Menu gate is closed, and the frame
  // asks for a move only while it is open.
  const int w = weight(kRight);
  for (int p = 0; p < kPanels; ++p) {
    if (static_cast<int>(panelGroups_[p].size()) != w) continue;
    // The centre of a picture that the touch test gives to this panel; no picture's
    // centre lies under a top-bar button.
    for (const eng::Sprite* s : panelGroups_[p]) {
      const eng::Rect box = s->boundingBox();
      const eng::Vec2 point =
          convertToNodeSpace(panels_[p]->convertToWorldSpace({box.midX(), box.midY()}));
      if (panelAt(point) == p) return Gesture{Gesture::Kind::Tap, toScreen(point), toScreen(point)};
    }
  }
  return std::nullopt;
}

}  // namespace pp
