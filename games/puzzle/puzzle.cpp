#include "games/puzzle/puzzle.hpp"

#include <algorithm>
#include <cstdint>

#include "app/globals.hpp"
#include "app/scene_helpers.hpp"
#include "engine/actions.hpp"
#include "engine/sprite.hpp"
#include "toolkit/feedback.hpp"
#include "toolkit/random.hpp"

namespace pp {

namespace {

constexpr FrameTraits kTraits{"Puzzle", "registerTouch", false, false};

constexpr int kParts = Puzzle::kPartCount;

struct Place {
  eng::Vec2 landscape;
  eng::Vec2 portrait;
};

// clang-format off
//                                     landscape      portrait
constexpr Place kBackground        = {{512,   384}, {384,   512}};
// The model's resting place, before the edge offset is added to x; it is created 500
// further right and slides in.
constexpr Place kModelRest         = {{924,   668}, {668,   924}};
constexpr Place kWholeFigure       = {{512,   334}, {384,   462}};
constexpr Place kPart              = {{512,   334}, {384,   462}};
// Hit areas are made at the screen centre, then moved onto their part (both orientations).
constexpr Place kHitAreaStart      = {{512,   384}, {384,   512}};
constexpr eng::Vec2 kHitArea[kParts] = {{504, 482},
                                        {507, 335},
                                        {519, 197}};
// Children of the whole figure, from the middle of its picture.
constexpr eng::Vec2 kSmileFromMiddle = {0, -130};
constexpr eng::Vec2 kEyesFromMiddle  = {0,  -30};
// clang-format on

constexpr const char* kBackgroundPicture = "P_bg.png";
constexpr const char* kSmilePicture = "P_smile.png";
constexpr const char* kEyesPicture = "P_eyes.png";
constexpr int kPlaceholderObject = 9;
constexpr float kHitAreaScaleX = 2.5f;
constexpr float kHitAreaScaleY = 1.5f;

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

eng::Vec2 at(const Place& p) {
  return byOrientation(p.landscape, p.portrait);
}

// Bouncing in place: the model's idle motion, wherever it stands.
eng::ActionPtr bounceForever() {
  return eng::repeat(eng::jumpBy(kModelJumpTime, {0, 0}, kModelJumpHeight, 1), kModelJumps);
}

}  // namespace

Puzzle::Puzzle() : MiniGame(kTraits) {}

std::unique_ptr<Puzzle> Puzzle::create() {
  auto g = std::make_unique<Puzzle>();
  if (!g->createFrame()) return nullptr;
  return g;
}

std::string Puzzle::wholePicture(int object) {
  return "P_Item" + std::to_string(object) + ".png";
}

std::string Puzzle::partPicture(int object, int part) {
  return "P_Item" + std::to_string(object) + "_Part" + std::to_string(part) + ".png";
}

void Puzzle::createContent() {
  background = createSprite(this, kBackgroundPicture, at(kBackground), 0, 1, 1);
  targetNumber_ = randomObject();
  createModel();
  CreateAll();
}

void Puzzle::createModel() {
  eng::Vec2 start = at(kModelRest);
  start.x += edgeOffset + kModelSlide;
  model_ = createSprite(this, wholePicture(targetNumber_), start, 0, 1, 1);
  const eng::Size size = model_->contentSize();
  model_->setScale(kModelSide / std::max(size.width, size.height));
  model_->runAction(
      eng::seq(eng::delay(kModelWait),
               eng::elasticOut(eng::moveBy(kModelSlideTime, {-kModelSlide, 0}), kModelSlidePeriod),
               bounceForever()));
}

void Puzzle::CreateAll() {
  wholeFigure_ = createSprite(this, wholePicture(kPlaceholderObject), at(kWholeFigure), 0, 1, 1);
  wholeFigure_->setVisible(false);
  const eng::Size f = wholeFigure_->contentSize();
  const eng::Vec2 middle{f.width / 2, f.height / 2};
  smile_ = createSprite(wholeFigure_, kSmilePicture, middle + kSmileFromMiddle, 0, 1, 1);
  eyes_ = createSprite(wholeFigure_, kEyesPicture, middle + kEyesFromMiddle, 0, 1, 1);

  for (int& n : partNumbers_) n = randomObject();
  for (int i = 0; i < kParts; ++i) {
    eng::Sprite* area = createSprite(this, kEyesPicture, at(kHitAreaStart), 0, 1, 1);
    area->setScale(kHitAreaScaleX, kHitAreaScaleY);
    area->setOpacity(0);
    hitAreas_[i] = area;
    parts_[i] = createSprite(this, partPicture(partNumbers_[i], i + 1), at(kPart), 0, 1, 1);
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
  // A jump holds its node to the path it started on, so a move run alongside the idle
  // bounce would be undone at the end of the bounce in progress: the model travels to
  // the figure in one hop and bounces on from there.
  model_->stopAllActions();
  model_->runAction(eng::seq(eng::jumpTo(kModelToFigureTime, at(kWholeFigure), kModelJumpHeight, 1),
                             bounceForever()));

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
  // A top-bar press in the last second before the lock is still fading the gate open;
  // that fade would reopen it during the wait for the next view.
  menuButton->stopAllActions();
  menuButton->setOpacity(254);
  if (isDoneOnce) showBackPictureOnMenu();  // the pulse was stopped with the fade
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
