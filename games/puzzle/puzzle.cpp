#include "games/puzzle/puzzle.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "app/globals.hpp"
#include "app/scene_helpers.hpp"
#include "engine/actions.hpp"
#include "engine/sprite.hpp"
#include "toolkit/feedback.hpp"
#include "toolkit/random.hpp"

namespace pp {

namespace {

constexpr FrameTraits kTraits{
    .className = "Puzzle", .registration = "registerTouch", .blackBand = false, .holdTouch = false};

constexpr int kParts = Puzzle::kPartCount;

struct Row {
  const char* asset;  // a format takes the object number, then the part number
  Placed at;
  eng::Vec2 scale;
};

// clang-format off
// Creation order is draw order; every sprite at z-order 0.
//                             asset                   landscape     portrait      scale
constexpr Row kBackground   = {"P_bg.png",            {{512,  384},  {384,  512}},  {1,    1   }};
// At rest; created 500 + e further right and slid in. Its larger side is shown 180 long.
constexpr Row kModel        = {"P_Item%d.png",        {{924,  668},  {668,  924}},  {1,    1   }};
// Shows the placeholder object and stays hidden until the view is solved.
constexpr Row kWholeFigure  = {"P_Item%d.png",        {{512,  334},  {384,  462}},  {1,    1   }};
// Children of the whole figure, from the middle of its picture.
constexpr Row kSmile        = {"P_smile.png",         {{  0, -130},  {  0, -130}},  {1,    1   }};
constexpr Row kEyes         = {"P_eyes.png",          {{  0,  -30},  {  0,  -30}},  {1,    1   }};
// Hit area i, then part i, for i = 1 ... 3. A hit area is made at the screen centre,
// then moved onto its part (the same place in both orientations); it is never seen.
constexpr Row kHitAreaStart = {"P_eyes.png",          {{512,  384},  {384,  512}},  {2.5f, 1.5f}};
constexpr Row kPart         = {"P_Item%d_Part%d.png", {{512,  334},  {384,  462}},  {1,    1   }};
constexpr eng::Vec2 kHitArea[kParts] = {{504, 482},
                                        {507, 335},
                                        {519, 197}};
// clang-format on

constexpr int kPlaceholderObject = 9;

constexpr float kModelSide = 180;  // the model's larger side
constexpr float kModelSlide = 500;
constexpr double kModelWait = 1.0;
constexpr double kModelSlideTime = 1.0;
constexpr float kModelSlidePeriod = 0.3f;
constexpr double kModelJumpTime = 1.0;
constexpr float kModelJumpHeight = 20;
constexpr std::uint32_t kModelJumps = 4294967295u;
constexpr double kModelToFigureTime = 1.0;

constexpr double kRevealTime = 0.1;
constexpr double kFigureJumpTime = 2.0;
constexpr float kFigureJumpHeight = 100;
constexpr int kFigureJumps = 2;
constexpr double kNextViewWait = 2.0;

// 1 ... 16 with equal chance.
int randomObject() {
  return static_cast<int>(platformRandom() & 15u) + 1;
}

eng::Vec2 at(const Row& r) {
  return byOrientation(r.at);
}

// A numbered picture name from its row's format.
std::string fill(const char* format, int object, int part = 0) {
  char name[64];
  std::snprintf(name, sizeof name, format, object, part);
  return name;
}

eng::Sprite* makeSprite(eng::Node* parent, const Row& row, const std::string& picture,
                        eng::Vec2 position) {
  return createSprite(parent, picture, position, 0, row.scale.x, row.scale.y);
}

// Bouncing in place: the model's idle motion, wherever it stands.
eng::ActionPtr bounceForever() {
  return eng::repeat(eng::jumpBy(kModelJumpTime, {0, 0}, kModelJumpHeight, 1), kModelJumps);
}

}  // namespace

Puzzle::Puzzle() : GameView(kTraits) {}

std::string Puzzle::wholePicture(int object) {
  return fill(kWholeFigure.asset, object);
}

std::string Puzzle::partPicture(int object, int part) {
  return fill(kPart.asset, object, part);
}

void Puzzle::createContent() {
  background = makeSprite(this, kBackground, kBackground.asset, at(kBackground));
  targetNumber_ = randomObject();
  createModel();
  CreateAll();
}

void Puzzle::createModel() {
  eng::Vec2 start = at(kModel);
  start.x += edgeOffset + kModelSlide;
  model_ = makeSprite(this, kModel, fill(kModel.asset, targetNumber_), start);
  const eng::Size size = model_->contentSize();
  model_->setScale(kModelSide / std::max(size.width, size.height));
  model_->runAction(
      eng::seq(eng::delay(kModelWait),
               eng::elasticOut(eng::moveBy(kModelSlideTime, {-kModelSlide, 0}), kModelSlidePeriod),
               bounceForever()));
}

void Puzzle::CreateAll() {
  wholeFigure_ = makeSprite(this, kWholeFigure, wholePicture(kPlaceholderObject), at(kWholeFigure));
  wholeFigure_->setVisible(false);
  const eng::Size f = wholeFigure_->contentSize();
  const eng::Vec2 middle{f.width / 2, f.height / 2};
  smile_ = makeSprite(wholeFigure_, kSmile, kSmile.asset, middle + at(kSmile));
  eyes_ = makeSprite(wholeFigure_, kEyes, kEyes.asset, middle + at(kEyes));

  for (int& n : partNumbers_) n = randomObject();
  for (int i = 0; i < kParts; ++i) {
    eng::Sprite* area = makeSprite(this, kHitAreaStart, kHitAreaStart.asset, at(kHitAreaStart));
    area->setOpacity(0);
    hitAreas_[i] = area;
    parts_[i] = makeSprite(this, kPart, partPicture(partNumbers_[i], i + 1), at(kPart));
  }
  for (int i = 0; i < kParts; ++i) hitAreas_[i]->setPosition(kHitArea[i]);
}

bool Puzzle::solved() const {
  return wholeFigure_->isVisible();
}

void Puzzle::touchBegan() {
  // Overlapping hit areas each take the tap, until one of them solves the view.
  for (int i = 0; i < kParts && !solved(); ++i)
    if (hitAreas_[i]->boundingBox().contains(touchPoint)) advancePart(i);
}

void Puzzle::advancePart(int i) {
  TapItem();
  int& n = partNumbers_[i];
  n = n == kObjectCount ? 1 : n + 1;
  parts_[i]->setPicture(partPicture(n, i + 1));
  // Checked only after a tap: parts that start out matching do not solve the view.
  if (allPartsShowTarget()) solve();
}

bool Puzzle::allPartsShowTarget() const {
  return std::all_of(partNumbers_.begin(), partNumbers_.end(),
                     [this](int n) { return n == targetNumber_; });
}

void Puzzle::solve() {
  // Moves stack with the idle bounce, so the model travels while it keeps bouncing.
  model_->runAction(eng::moveTo(kModelToFigureTime, at(kWholeFigure)));

  playAprs();
  setParticle(this, designCentre(), false);
  for (eng::Sprite* p : parts_) p->setOpacity(0);

  wholeFigure_->setVisible(true);
  wholeFigure_->runAction(eng::pictureAnimation(kRevealTime, {wholePicture(targetNumber_)}));
  wholeFigure_->runAction(eng::seq(
      eng::jumpTo(kFigureJumpTime, wholeFigure_->position(), kFigureJumpHeight, kFigureJumps),
      eng::callFunc([this] { celebrate(); })));
}

void Puzzle::celebrate() {
  setParticle(this, designCentre(), true);
  lockTopBar();
  menuButton->runAction(
      eng::seq(eng::delay(kNextViewWait), eng::callFunc([this] { completeView(); })));
}

void Puzzle::lockTopBar() {
  // A top-bar press in the last second before the lock must not reopen the gate during
  // the wait for the next view.
  closeGateForGood();
}

std::optional<Gesture> Puzzle::nextMove() const {
  if (solved()) return std::nullopt;
  // The first part that differs from the model; when all three already match (they may
  // at the start), the top part goes once round all the objects.
  int i = 0;
  while (i < kParts && partNumbers_[i] == targetNumber_) ++i;
  if (i == kParts) i = 0;
  return Gesture{Gesture::Kind::Tap, toScreen(*hitAreas_[i]), {}};
}

}  // namespace pp
