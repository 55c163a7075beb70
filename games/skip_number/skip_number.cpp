#include "games/skip_number/skip_number.hpp"

#include <cstdint>
#include <numeric>
#include <string>

#include "app/globals.hpp"
#include "app/scene_helpers.hpp"
#include "engine/actions.hpp"
#include "engine/layers.hpp"
#include "engine/sprite.hpp"
#include "toolkit/feedback.hpp"
#include "toolkit/random.hpp"

namespace pp {

namespace {

constexpr FrameTraits kTraits{.className = "SkipNumber",
                              .registration = "registerTouch",
                              .blackBand = false,
                              .holdTouch = true};

constexpr int kWagons = SkipNumber::kWagonCount;
constexpr int kWheels = SkipNumber::kWheelCount;
constexpr int kAnswers = SkipNumber::kAnswerCount;

constexpr eng::Vec2 kCentre{0.5f, 0.5f};
constexpr eng::Vec2 kBottomCentre{0.5f, 0};

struct Part {
  const char* asset;
  eng::Vec2 position;
  int z;
  eng::Vec2 anchor;
  float scale;
};

// clang-format off
// The train, in the train layer's space (the same in landscape and portrait).
//                                  asset               position     z  anchor         scale
constexpr Part kEngine           = {"Skip_engine.png", {134, 134},  0, kCentre,       1};
constexpr Part kWagon[kWagons]   = {{"Skip_train.png",  {390, 130},  0, kCentre,       1},
                                    {"Skip_train.png",  {646, 130},  0, kCentre,       1},
                                    {"Skip_train.png",  {901, 130},  0, kCentre,       1}};
constexpr Part kWheel[kWheels]   = {{"Skip_wheel.png",  { 47,  75},  0, kCentre,       0.9f},
                                    {"Skip_wheel.png",  {112,  73},  0, kCentre,       0.9f},
                                    {"Skip_wheel.png",  {186,  74},  0, kCentre,       1},
                                    {"Skip_wheel.png",  {341,  69},  0, kCentre,       1},
                                    {"Skip_wheel.png",  {430,  70},  0, kCentre,       1},
                                    {"Skip_wheel.png",  {602,  73},  0, kCentre,       1},
                                    {"Skip_wheel.png",  {685,  75},  0, kCentre,       1},
                                    {"Skip_wheel.png",  {852,  72},  0, kCentre,       1},
                                    {"Skip_wheel.png",  {944,  75},  0, kCentre,       1}};
// Eyes En of wagon n; its mouth sits 50 below them and its picture stands 50 above.
constexpr Part kEyes[kWagons]    = {{"Skip_Eyes.png",   {388, 167},  0, kCentre,       1},
                                    {"Skip_Eyes.png",   {639, 167},  0, kCentre,       1},
                                    {"Skip_Eyes.png",   {896, 168},  0, kCentre,       1}};
constexpr Part kMouth            = {"Skip_Smile.png",  {0,   -50},  0, kCentre,       1};
constexpr Part kWagonPicture     = {nullptr,           {0,    50},  1, kBottomCentre, 0.7f};
// Answer slots, in the game layer at their shuffled homes.
constexpr Part kAnswer           = {nullptr,           {0,     0},  0, kBottomCentre, 0.65f};

// Homes of the answer pictures before they are shuffled.
constexpr eng::Vec2 kCandidateHomes[kAnswers] = {{131, 396}, {415, 557}, {639, 395}, {907, 560}};

// Where the train layer starts; it drives to the origin.
//                               landscape   portrait
constexpr eng::Vec2 kTrainEntry[] = {{1024, 0}, {768, 0}};
// clang-format on

constexpr eng::Vec2 kTrainRest{0, 0};
constexpr double kArrival = 3.0;
constexpr double kWheelTurn = 4.0;
constexpr float kWheelDegrees = -360;  // one full turn anticlockwise
constexpr eng::Vec2 kDriveOff{-1300, 0};
constexpr double kDriveOffTime = 3.0;

constexpr int kHeldZ = 3;
constexpr double kReturnHome = 0.2;

constexpr float kAnswerHold = 1;
constexpr double kAnswerJump = 1.0;
constexpr float kAnswerJumpHeight = 100;
constexpr double kAnswerFade = 0.1;
constexpr double kGapWait = 1.0;
constexpr double kGapFade = 0.1;
constexpr double kNextViewWait = 2.0;

std::string itemPicture(int number) {
  return "SZ_Items" + std::to_string(number) + ".png";
}

eng::Sprite* make(eng::Node* parent, const std::string& asset, const Part& p, eng::Vec2 at) {
  eng::Sprite* s = createSprite(parent, asset, at, static_cast<unsigned>(p.z), p.scale, p.scale);
  s->setAnchor(p.anchor);
  return s;
}

eng::Sprite* make(eng::Node* parent, const Part& p) {
  return make(parent, p.asset, p, p.position);
}

}  // namespace

SkipNumber::SkipNumber() : GameView(kTraits) {}

void SkipNumber::createContent() {
  background = createSprite(this, "Skip_bg.png", designCentre(), 0, 1, 1);
  createAll();
}

void SkipNumber::createAll() {
  shuffleCandidateHomes();
  shufflePictureOrder();
  createTrain();
  gapWagon_ = 1 + static_cast<int>(platformRandom() % kWagons);
  wagonPicture(gapWagon_)->setOpacity(0);
  createAnswers();
}

// Two to four shuffles: after the n-th, another when (r mod 3) >= n - 1. The shared
// generator starts alike in every run, so the number of shuffles is what varies.
void SkipNumber::shuffleCandidateHomes() {
  candidateHomes_.assign(std::begin(kCandidateHomes), std::end(kCandidateHomes));
  shuffleList(candidateHomes_);
  for (std::uint32_t n = 1; platformRandom() % 3 >= n - 1; ++n) shuffleList(candidateHomes_);
}

// One to sixteen shuffles: another as long as the shuffles so far do not exceed
// (r mod 16), r drawn afresh before each.
void SkipNumber::shufflePictureOrder() {
  pictureOrder_.resize(kPictureCount);
  std::iota(pictureOrder_.begin(), pictureOrder_.end(), 1);
  shuffleList(pictureOrder_);
  for (std::uint32_t done = 1; done <= platformRandom() % kPictureCount; ++done)
    shuffleList(pictureOrder_);
}

void SkipNumber::createTrain() {
  trainLayer_ = addChild(eng::Layer::create());
  trainLayer_->setPosition(byOrientation(kTrainEntry[0], kTrainEntry[1]));
  trainLayer_->runAction(eng::moveTo(kArrival, kTrainRest));

  engine_ = make(trainLayer_, kEngine);
  for (int n = 0; n < kWagons; ++n) wagons_[n] = make(trainLayer_, kWagon[n]);
  for (int i = 0; i < kWheels; ++i) wheels_[i] = make(trainLayer_, kWheel[i]);
  rollWheels();
  const std::string trainPicture = itemPicture(pictureOrder_[kRightSlot - 1]);
  for (int n = 0; n < kWagons; ++n) {
    const eng::Vec2 e = kEyes[n].position;
    eyes_[n] = make(trainLayer_, kEyes[n]);
    mouths_[n] = make(trainLayer_, kMouth.asset, kMouth, e + kMouth.position);
    wagonPictures_[n] = make(trainLayer_, trainPicture, kWagonPicture, e + kWagonPicture.position);
  }
}

void SkipNumber::rollWheels() {
  for (eng::Sprite* w : wheels_) w->runAction(eng::rotateBy(kWheelTurn, kWheelDegrees));
}

void SkipNumber::createAnswers() {
  for (int k = 0; k < kAnswers; ++k)
    answers_[k] = make(this, itemPicture(pictureOrder_[k]), kAnswer, candidateHomes_[k]);
}

// Through the train layer, which is still driving in when touches start at 2 s: the
// gap is where the child sees it, not where it will stop.
eng::Vec2 SkipNumber::wagonPicturePosition(int n) const {
  return convertToNodeSpace(trainLayer_->convertToWorldSpace(wagonPicture(n)->position()));
}

void SkipNumber::touchBegan() {
  // One drag at a time: a second finger must not take the held picture's place, or the
  // first picture would never be sent home. The right picture stays held until the
  // celebration, when the gate shuts, so nothing new starts once the view is solved.
  if (heldItem_ != 0) return;
  for (int k = 1; k <= kAnswers; ++k) {
    eng::Sprite* a = answer(k);
    if (a->opacity() != 255 || !a->boundingBox().contains(touchPoint)) continue;
    TapItem();
    // A picture taken on its way home follows the finger from here, not the way home.
    a->stopAllActions();
    heldItem_ = k;
    a->setLocalZOrder(kHeldZ);
    return;
  }
}

void SkipNumber::touchMoved() {
  // Once solved the rest of the drag is over: the right picture is jumping into the gap.
  if (heldItem_ == 0 || solved_) return;
  answer(heldItem_)->setPosition(touchPoint);
  for (int n = 1; n <= kWagons; ++n) {
    if (rightAnswerCovers(n)) {
      acceptRightAnswer(n);
      return;
    }
  }
  frownAtWrongAnswers();
}

bool SkipNumber::rightAnswerCovers(int n) const {
  return wagonPicture(n)->opacity() == 0 &&
         answer(kRightSlot)->boundingBox().contains(wagonPicturePosition(n));
}

void SkipNumber::frownAtWrongAnswers() {
  for (int k = kRightSlot + 1; k <= kAnswers; ++k)
    for (int n = 1; n <= kWagons; ++n)
      if (wagonPicture(n)->opacity() == 0 &&
          answer(k)->boundingBox().contains(wagonPicturePosition(n)))
        mouth(n)->setFlippedY(true);
}

void SkipNumber::acceptRightAnswer(int n) {
  solved_ = true;
  playAprs();
  mouth(n)->setFlippedY(false);
  HoldTouchOFF(kAnswerHold);
  // The jump lands after the train has stopped (touches start at 2 s, it stops at 3 s),
  // so it aims at the gap's resting place.
  const eng::Vec2 rest = wagonPicture(n)->position() + kTrainRest;
  eng::Sprite* right = answer(kRightSlot);
  right->stopAllActions();  // it may still be sliding home from an earlier drop
  right->runAction(
      eng::seq(eng::jumpTo(kAnswerJump, rest, kAnswerJumpHeight, 1), eng::fadeOut(kAnswerFade)));
  wagonPicture(n)->runAction(eng::seq(eng::delay(kGapWait), eng::fadeIn(kGapFade),
                                      eng::callFunc([this] { celebrate(); })));
}

void SkipNumber::touchEnded() {
  if (heldItem_ == 0 || solved_) return;
  eng::Sprite* a = answer(heldItem_);
  a->stopAllActions();
  a->runAction(eng::moveTo(kReturnHome, candidateHome(heldItem_)));
  heldItem_ = 0;
}

void SkipNumber::celebrate() {
  heldItem_ = 0;
  trainLayer_->runAction(eng::moveBy(kDriveOffTime, kDriveOff));
  rollWheels();
  setParticle(this, designCentre(), true);
  // A Menu or back-key press in the second after the right answer must not reopen the
  // gate during the celebration.
  closeGateForGood();
  menuButton->runAction(
      eng::seq(eng::delay(kNextViewWait), eng::callFunc([this] { completeView(); })));
}

// The right picture, taken at its middle, carried so that the gap's anchor point is the
// middle of its box. None while the train is driving in or the picture is sliding home:
// a drag aimed at a moving point misses it.
std::optional<Gesture> SkipNumber::nextMove() const {
  if (solved_ || heldItem_ != 0 || trainLayer_->runningActionCount() > 0) return std::nullopt;
  const eng::Sprite* right = answer(kRightSlot);
  if (right->opacity() != 255 || right->runningActionCount() > 0) return std::nullopt;
  const eng::Rect box = right->boundingBox();
  const eng::Vec2 gap = wagonPicturePosition(gapWagon_);
  return Gesture{Gesture::Kind::Drag, toScreen(eng::Vec2{box.midX(), box.midY()}),
                 toScreen(eng::Vec2{gap.x, gap.y - box.size.height / 2})};
}

eng::Node* SkipNumber::heldPiece() const {
  return heldItem_ != 0 && !solved_ ? answer(heldItem_) : nullptr;
}

}  // namespace pp
