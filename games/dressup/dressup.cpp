#include "games/dressup/dressup.hpp"

#include <algorithm>
#include <numeric>

#include "app/scene_helpers.hpp"
#include "engine/actions.hpp"
#include "engine/layers.hpp"
#include "engine/scroll_view.hpp"
#include "engine/sprite.hpp"
#include "toolkit/feedback.hpp"
#include "toolkit/random.hpp"

namespace pp {

namespace {

// The Camera stands in the bar, hidden at scale 0 until a dress-up is done, and the game
// turns the Menu button into the Back picture itself.
constexpr CameraPlace kCameraInBar{{{160, 713}, {160, 969}}, 0};
constexpr FrameTraits kTraits{.className = "Dressup",
                              .registration = "registerTouch",
                              .blackBand = true,
                              .holdTouch = false,
                              .camera = kCameraInBar,
                              .frameShowsBackPicture = false};

constexpr int kFigures = Dressup::kFigureCount;
constexpr int kCategories = Dressup::kCategoryCount;
constexpr int kButtons = Dressup::kPanelButtonCount;
constexpr int kCelebratedFlag = 4;

// Where figure i puts its clothes, inside the dress layer, in both orientations.
struct Placement {
  eng::Vec2 slot1;
  eng::Vec2 slot2;
  eng::Vec2 slot3;
  eng::Vec2 figure;
  float figureScale;
  float figureRotation;
  float slot2Rotation;
};

// clang-format off
// The figures in list order.
constexpr const char* kFigureList[kFigures] = {
    "SZ_Items3.png",  "SZ_Items6.png",  "SZ_Items14.png", "SZ_Items16.png", "SZ_Items2.png",
    "SZ_Items7.png",  "SZ_Items8.png",  "SZ_Items9.png",  "SZ_Items12.png", "SZ_Items13.png",
    "SZ_Items4.png",  "SZ_Items5.png",  "SZ_Items10.png", "SZ_Items11.png", "SZ_Items15.png"};

// Layout; e is the edge offset, applied in code (left panel -e, right panel +e).
//                                       landscape            portrait
constexpr Placed kBackground         = {{ 512,      384},   { 384,      512}};
constexpr eng::Vec2 kDressLayerStart = {0, 1000};
constexpr Placed kFigureAndSlots     = {{ 512,      384},   { 384,      512}};
constexpr eng::Vec2 kSlot4           = {518.76f, 105.6f};  // both orientations, never moved
constexpr Placed kLeftPanel          = {{ 100 - 1000, 334}, { 100 - 1000, 462}};
constexpr eng::Vec2 kListViewAt      = {20, 20};
constexpr eng::Size kListViewport    = {155, 610};
constexpr Placed kRightPanel         = {{ 924 + 1000, 334}, { 668 + 1000, 462}};
constexpr eng::Vec2 kCloseFromTopLeft = {-35, 70};  // x, and how far below the panel's top
constexpr Placed kPanelButtonStart   = {{ 512,      384},   { 384,      512}};

// setItems(i), row i. games/dressup/placement.csv holds the same rows for the asset
// pipeline; a test keeps the two equal.
//            slot 1              slot 2              slot 3              figure              scale rotation slot-2 rotation
constexpr Placement kPlacement[kFigures] = {
    {{524.39f, 394.8f}, {515.38f, 352.8f}, {517.63f, 280.8f}, {518.76f, 342},    1.5f,   0,  0},
    {{515.38f, 399.6f}, {508.62f, 364.8f}, {509.75f, 290.4f}, {518.76f, 342},    1.5f,   0,  0},
    {{492.85f, 408},    {524.39f, 362.4f}, {525.52f, 277.2f}, {518.76f, 342},    2,      0,  0},
    {{513.13f, 400.8f}, {509.75f, 358.8f}, {513.13f, 295.2f}, {518.76f, 342},    1.5f,   0,  0},
    {{509.75f, 357.6f}, {518.76f, 333.6f}, {519.89f, 273.6f}, {518.76f, 366},    1.5f,   0,  0},
    {{516.51f, 373.2f}, {507.49f, 345.6f}, {507.49f, 266.4f}, {518.76f, 366},    1.5f,   0,  0},
    {{527.77f, 421.2f}, {518.76f, 379.2f}, {518.76f, 304.8f}, {518.76f, 420},    1.5f,   0,  0},
    {{522.14f, 418.8f}, {508.62f, 357.6f}, {509.75f, 295.2f}, {515.38f, 385.2f}, 1.5f,   0,  0},
    {{517.63f, 368.4f}, {523.27f, 351.6f}, {523.27f, 301.2f}, {518.76f, 366},    1.5f,   0,  0},
    {{513.13f, 333.6f}, {516.51f, 306},    {515.38f, 256.8f}, {518.76f, 366},    1.5f,   0,  0},
    {{504.11f, 382.8f}, {509.75f, 354},    {510.87f, 289.2f}, {500.73f, 388.8f}, 1.2f, -30, -5},
    {{537.92f, 433.2f}, {528.9f,  363.6f}, {539.04f, 289.2f}, {537.92f, 403.2f}, 1.5f, -30, -5},
    {{515.38f, 451.2f}, {524.39f, 409.2f}, {524.39f, 361.2f}, {519.89f, 403.2f}, 1.5f, -35,  0},
    {{561.58f, 438},    {570.59f, 398.4f}, {571.72f, 344.4f}, {519.89f, 403.2f}, 1.5f, -35,  0},
    {{539.04f, 372},    {542.42f, 350.4f}, {543.55f, 290.4f}, {525.52f, 324},    1.5f, -45,  0}};

// The panel buttons: x is half the panel's width.
//                                first y  step
constexpr float kCategoryRow[2] = {130,    130};
constexpr float kVariantRow[2]  = {125,    100};
// clang-format on

constexpr float kPreambleFigureScale = 1.5f;
constexpr float kSlot2Scale = 0.8f;

constexpr float kListEntryStart = 100;
constexpr float kListEntryStep = 160;
constexpr float kListEntryX = 77.5f;
constexpr float kListExtra = 40;
constexpr float kListEntrySide = 140;

constexpr double kArriveDelay = 1;
constexpr double kArriveTime = 1;
constexpr float kArrivePeriod = 0.3f;
constexpr float kArriveDistance = 1000;

constexpr double kButtonHalf = 0.2;
constexpr double kCloseTime = 0.3;
constexpr float kElasticPeriod = 0.3f;
constexpr double kPressHalf = 0.2;
constexpr float kPressScale = 0.9f;
constexpr double kPanelGateFade = 0.5;
constexpr double kCameraGrow = 1;

constexpr eng::Color3 kGrey{150, 150, 150};
constexpr int kCloseZ = 1;

std::string slotPicture(int category, int variant) {
  return "DV_item_" + std::to_string(category + 1) + "_" + std::to_string(variant + 1) + ".png";
}

std::string panelPicture(int category, int variant) {
  return "DV_panel_" + std::to_string(category + 1) + "_" + std::to_string(variant + 1) + ".png";
}

// Hidden buttons stand at scale 0; their empty box must not catch the point it sits on.
bool hits(const eng::Node* n, eng::Vec2 p) {
  const eng::Rect box = n->boundingBox();
  return box.size.width > 0 && box.size.height > 0 && box.contains(p);
}

std::unique_ptr<eng::Action> arriveBy(eng::Vec2 delta) {
  return eng::seq(eng::delay(kArriveDelay),
                  eng::elasticOut(eng::moveBy(kArriveTime, delta), kArrivePeriod));
}

void closeGateFor(eng::Sprite* menu, double seconds) {
  menu->setOpacity(254);
  menu->runAction(eng::fadeIn(seconds));
}

}  // namespace

Dressup::Dressup() : GameView(kTraits) {}

void Dressup::createContent() {
  background = createSprite(this, "DV_bg.png", byOrientation(kBackground), 0, 1, 1);
  figureList_.assign(std::begin(kFigureList), std::end(kFigureList));
  createItem();
  setItems(0);
  createLPanel();
  createRPanel();
}

void Dressup::createItem() {
  dressLayer_ = addChild(eng::Layer::create());
  dressLayer_->setPosition(kDressLayerStart);
  dressLayer_->runAction(arriveBy({0, -kArriveDistance}));
  const eng::Vec2 centre = byOrientation(kFigureAndSlots);
  figure_ = createSprite(dressLayer_, figureList_[0], centre, 0, 1, 1);
  // Made in this order so that the hat draws over the legs, the legs over the glasses.
  slots_[2] = createSprite(dressLayer_, slotPicture(2, 0), centre, 0, 1, 1);
  slots_[1] = createSprite(dressLayer_, slotPicture(1, 0), centre, 0, 1, 1);
  slots_[3] = createSprite(dressLayer_, slotPicture(3, 1), kSlot4, 0, 1, 1);
  slots_[0] = createSprite(dressLayer_, slotPicture(0, 0), centre, 0, 1, 1);
  for (eng::Sprite* s : slots_) s->setOpacity(0);
}

void Dressup::setItems(int i) {
  figure_->setRotation(0);
  figure_->setScale(kPreambleFigureScale);
  slots_[1]->setRotation(0);
  slots_[1]->setScale(kSlot2Scale);
  if (i < 0 || i >= kFigures) return;
  const Placement& p = kPlacement[i];
  slots_[0]->setPosition(p.slot1);
  slots_[1]->setPosition(p.slot2);
  slots_[2]->setPosition(p.slot3);
  figure_->setPosition(p.figure);
  figure_->setScale(p.figureScale);
  figure_->setRotation(p.figureRotation);
  slots_[1]->setRotation(p.slot2Rotation);
}

void Dressup::createLPanel() {
  eng::Vec2 panelAt = byOrientation(kLeftPanel);
  panelAt.x -= edgeOffset;
  leftPanel_ = createSprite(this, "DV_panel.png", panelAt, 0, 1, 1);
  leftPanel_->runAction(arriveBy({kArriveDistance, 0}));

  listView_ = leftPanel_->addChild(eng::ScrollView::create(kListViewport));
  listView_->setPosition(kListViewAt);
  auto container = eng::Layer::create();
  const int n = static_cast<int>(figureList_.size());
  container->setContentSize({kListViewport.width, kListEntryStep * n + kListExtra});
  for (int i = 0; i < n; ++i) {
    eng::Sprite* entry = createSprite(container.get(), figureList_[i],
                                      {kListEntryX, kListEntryStart + kListEntryStep * i}, 0, 1, 1);
    const eng::Size size = entry->contentSize();
    entry->setScale(kListEntrySide / std::max(size.width, size.height));
    listEntries_[i] = entry;
  }
  listContainer_ = listView_->setContent(std::move(container));
  listEntries_[0]->setColor(kGrey);
}

void Dressup::createRPanel() {
  eng::Vec2 panelAt = byOrientation(kRightPanel);
  panelAt.x += edgeOffset;
  rightPanel_ = createSprite(this, "DV_panel.png", panelAt, 0, 1, 1);
  rightPanel_->runAction(arriveBy({-kArriveDistance, 0}));
  const float height = rightPanel_->contentSize().height;
  closeButton_ = createSprite(rightPanel_, "setting_Close.png",
                              {kCloseFromTopLeft.x, height - kCloseFromTopLeft.y}, kCloseZ, 0, 0);
  done_.fill(0);
  for (int i = 0; i < kButtons; ++i) {
    panelButtons_[i] =
        createSprite(rightPanel_, panelPicture(0, 0), byOrientation(kPanelButtonStart), 0, 1, 1);
    panelButtons_[i]->setTag(kNothingWorn);
  }
  setRPanel(kCategoryMode);
}

void Dressup::setRPanel(int mode) {
  const bool categories = mode == kCategoryMode;
  if (!categories && (mode < 0 || mode >= kCategories)) return;
  rightPanel_->setTag(mode);
  for (eng::Sprite* b : panelButtons_) b->setColor(eng::kWhite);

  const float x = rightPanel_->contentSize().width / 2;
  closeButton_->runAction(categories
                              ? eng::elasticIn(eng::scaleTo(kCloseTime, 0), kElasticPeriod)
                              : eng::elasticOut(eng::scaleTo(kCloseTime, 1), kElasticPeriod));
  const int shown = categories ? kCategories : kButtons;
  const float* row = categories ? kCategoryRow : kVariantRow;
  for (int i = 0; i < kButtons; ++i) {
    eng::Sprite* b = panelButtons_[i];
    auto shrink = eng::elasticIn(eng::scaleTo(kButtonHalf, 0), kElasticPeriod);
    if (i >= shown) {  // the fifth button has no category: it stays hidden where it is
      b->runAction(std::move(shrink));
      continue;
    }
    // The picture changes while the button is at scale 0, so it grows with the new one.
    const std::string picture = categories ? panelPicture(i, 0) : panelPicture(mode, i);
    b->runAction(eng::seq(std::move(shrink), eng::place({x, row[0] + row[1] * i}),
                          eng::callFunc([b, picture] { b->setPicture(picture); }),
                          eng::elasticOut(eng::scaleTo(kButtonHalf, 1), kElasticPeriod)));
  }
  if (!categories) {
    const int worn = panelButtons_[mode]->tag();
    if (worn >= 0 && worn < kButtons) panelButtons_[worn]->setColor(kGrey);
  }
}

void Dressup::checkViewDone() {
  const int sum = std::accumulate(done_.begin(), done_.end(), 0);
  if (sum != kCategories) return;
  done_[kCelebratedFlag] = 1;
  celebrate();
}

void Dressup::celebrate() {
  setParticle(this, designCentre(), true);
  showBackPictureOnMenu();
  cameraButton->runAction(eng::scaleTo(kCameraGrow, 1));
}

// --- touches ---------------------------------------------------------------

void Dressup::touchStarted() {
  touchStart_ = touchPoint;
  largestMove_ = 0;
}

void Dressup::touchBegan() {
  const eng::Vec2 inPanel = rightPanel_->convertToNodeSpace(convertToWorldSpace(touchPoint));
  if (pressClose(inPanel)) return;
  pressPanelButton(inPanel);
}

bool Dressup::pressClose(eng::Vec2 inPanel) {
  if (!hits(closeButton_, inPanel)) return false;
  TapButton();
  closeGateFor(menuButton, kPanelGateFade);
  setRPanel(kCategoryMode);
  return true;
}

bool Dressup::pressPanelButton(eng::Vec2 inPanel) {
  for (int i = 0; i < kButtons; ++i) {
    if (!hits(panelButtons_[i], inPanel)) continue;
    TapItem();
    closeGateFor(menuButton, kPanelGateFade);
    const int mode = rightPanel_->tag();
    if (mode == kCategoryMode) {
      if (i < kCategories) setRPanel(i);
    } else {
      chooseVariant(mode, i);
    }
    return true;
  }
  return false;
}

void Dressup::chooseVariant(int k, int i) {
  panelButtons_[i]->runAction(
      eng::seq(eng::scaleTo(kPressHalf, kPressScale), eng::scaleTo(kPressHalf, 1.0f)));
  for (eng::Sprite* b : panelButtons_) b->setColor(eng::kWhite);
  eng::Sprite* category = panelButtons_[k];
  eng::Sprite* slot = slots_[k];
  if (category->tag() == i) {  // the worn variant again: take it off
    category->setTag(kNothingWorn);
    slot->setOpacity(0);
    return;
  }
  if (platformRandom() & 1u) playAprs();
  category->setTag(i);
  setParticle(this, convertToNodeSpace(dressLayer_->convertToWorldSpace(slot->position())), false);
  slot->setOpacity(255);
  slot->setPicture(slotPicture(k, i));
  panelButtons_[i]->setColor(kGrey);
  done_[k] = 1;
  checkViewDone();
}

void Dressup::touchMoved() {
  largestMove_ = std::max(largestMove_, touchPoint.distance(touchStart_));
}

void Dressup::touchEnded() {
  if (largestMove_ >= kScrollMove) return;
  const eng::Vec2 world = convertToWorldSpace(touchPoint);
  if (!listView_->boundingBox().contains(leftPanel_->convertToNodeSpace(world))) return;
  const int i = selectableEntryAt(touchPoint);
  if (i >= 0) selectFigure(i);
}

int Dressup::selectableEntryAt(eng::Vec2 layerPoint) const {
  const eng::Vec2 inList = listContainer_->convertToNodeSpace(convertToWorldSpace(layerPoint));
  for (int i = 0; i < kFigures; ++i) {
    const eng::Sprite* e = listEntries_[i];
    // The selected figure's entry is the grey one.
    if (e->boundingBox().contains(inList) && e->color().r == 255) return i;
  }
  return -1;
}

void Dressup::selectFigure(int i) {
  TapItem();
  for (eng::Sprite* e : listEntries_) e->setColor(eng::kWhite);
  listEntries_[i]->setColor(kGrey);
  figure_->setPicture(figureList_[i]);
  setParticle(this, convertToNodeSpace(dressLayer_->convertToWorldSpace(figure_->position())),
              false);
  setItems(i);
}

// --- camera ------------------------------------------------------------------

void Dressup::cameraPressed() {
  playSound("camera.mp3");
}

std::vector<eng::Node*> Dressup::keptOutOfSnapshot() const {
  return {leftPanel_, rightPanel_};
}

// --- hint ----------------------------------------------------------------------

bool Dressup::panelAnimating() const {
  auto busy = [](const eng::Node* n) { return n->runningActionCount() > 0; };
  return busy(rightPanel_) || busy(closeButton_) ||
         std::any_of(panelButtons_.begin(), panelButtons_.end(), busy);
}

// Opens the first category never worn, puts on its first variant, closes the panel,
// and so on; every tap lands on the centre of a button at rest.
std::optional<Gesture> Dressup::nextMove() const {
  if (done_[kCelebratedFlag] || panelAnimating()) return std::nullopt;
  const int mode = rightPanel_->tag();
  const eng::Sprite* target = nullptr;
  if (mode == kCategoryMode) {
    for (int k = 0; k < kCategories && !target; ++k)
      if (!done_[k]) target = panelButtons_[k];
  } else {
    target = done_[mode] ? closeButton_ : panelButtons_[0];
  }
  if (!target) return std::nullopt;
  return Gesture{Gesture::Kind::Tap, toScreen(*target), {}};
}

}  // namespace pp
