#include "games/size_match/size_match.hpp"

#include <cstdint>
#include <cstdio>
#include <numeric>
#include <string>

#include "app/scene_helpers.hpp"
#include "engine/actions.hpp"
#include "engine/sprite.hpp"
#include "toolkit/feedback.hpp"
#include "toolkit/random.hpp"

namespace pp {

namespace {

constexpr FrameTraits kTraits{.className = "SizeMatch",
                              .registration = "setTouchRegister",
                              .blackBand = false,
                              .holdTouch = true};

constexpr int kSlots = SizeMatch::kSlotCount;

enum class At { DesignCentre, ItemHome, BelowBucketSpot };

struct SpriteRow {
  const char* asset;
  At position;
  int z;
  eng::Vec2 anchor;
  bool slotScaled;
};

// clang-format off
// Entry n of each list belongs to slot n; only the picture homes are shuffled.
//                                          landscape     portrait
constexpr Placed kItemHomes[kSlots]    = {{{200, 400},  {200, 400}},
                                         {{512, 400},  {384, 400}},
                                         {{824, 400},  {568, 400}}};
constexpr Placed kBucketSpots[kSlots]  = {{{200,  10},  {200,  10}},   // large bucket
                                         {{552,  10},  {424,  10}},   // medium bucket
                                         {{874,  10},  {618,  10}}};  // small bucket

// The layout: every sprite is made with scale 1, then takes its slot's factor.
//                                  asset                  position             z  anchor        slot factor
constexpr SpriteRow kBackground  = {"SZ_bg.png",           At::DesignCentre,    0, {0.5f, 0.5f}, false};
constexpr SpriteRow kPicture     = {"SZ_Items%d.png",      At::ItemHome,        2, {0.5f, 0.0f}, true};
constexpr SpriteRow kBackBucket  = {"SZ_back_bucket.png",  At::BelowBucketSpot, 1, {0.5f, 0.0f}, true};
constexpr SpriteRow kFrontBucket = {"SZ_front_bucket.png", At::BelowBucketSpot, 3, {0.5f, 0.0f}, true};

// Size factor by slot: large, medium, small.
constexpr float kSlotScale[kSlots] = {1.0f, 0.85f, 0.7f};
// clang-format on

constexpr int kHeldZ = 10;
constexpr int kReturnedZ = 1;
constexpr int kPlacedZ = 2;  // between the bucket halves
constexpr std::uint8_t kPlacedOpacity = 254;

// Buckets start this far below their spot and spring up into it.
constexpr float kBucketDrop = 1000;
constexpr double kBucketRise = 1.0;
constexpr float kBucketRisePeriod = 1.0f;

constexpr float kAcceptZoneWidth = 100;
constexpr double kReturnHome = 0.1;
constexpr float kPlacementHold = 1;
constexpr float kPlacedAboveSpot = 200;
constexpr float kHopHeight = 100;
constexpr double kHop = 0.5;
constexpr double kStepWait = 1;

std::string pictureName(int number) {
  char name[32];
  std::snprintf(name, sizeof name, kPicture.asset, number);
  return name;
}

// Where a row's sprite starts, for a slot whose picture lives at `home` and whose
// bucket rests at `spot`.
eng::Vec2 startOf(At at, eng::Vec2 home, eng::Vec2 spot) {
  switch (at) {
    case At::ItemHome:
      return home;
    case At::BelowBucketSpot:
      return {spot.x, spot.y - kBucketDrop};
    case At::DesignCentre:
      break;
  }
  return designCentre();
}

eng::Sprite* createFromRow(eng::Node* parent, const SpriteRow& row, const std::string& asset,
                           int slot, eng::Vec2 home = {}, eng::Vec2 spot = {}) {
  eng::Sprite* s = createSprite(parent, asset, startOf(row.position, home, spot), row.z, 1, 1);
  s->setAnchor(row.anchor);
  if (row.slotScaled) s->setScale(SizeMatch::slotScale(slot));
  return s;
}

}  // namespace

SizeMatch::SizeMatch() : GameView(kTraits) {}

float SizeMatch::slotScale(int slot) {
  return kSlotScale[slot - 1];
}

void SizeMatch::createContent() {
  background = createFromRow(this, kBackground, kBackground.asset, 1);
  CreateAll();
}

void SizeMatch::CreateAll() {
  bucketSpots_.clear();
  for (const Placed& p : kBucketSpots) bucketSpots_.push_back(byOrientation(p));
  shuffleItemHomes();
  shufflePictureOrder();
  for (int slot = 1; slot <= kSlots; ++slot) createSlot(slot);
}

// Two or three shuffles. The shared generator starts alike in every run, so the number
// of shuffles is what varies the row.
void SizeMatch::shuffleItemHomes() {
  itemHomes_.clear();
  for (const Placed& p : kItemHomes) itemHomes_.push_back(byOrientation(p));
  shuffleList(itemHomes_);
  shuffleList(itemHomes_);
  if (platformRandom() % 2 == 1) shuffleList(itemHomes_);
}

// One to sixteen shuffles: after the first, another while the count so far does not
// exceed r mod 16, with a fresh r before each.
void SizeMatch::shufflePictureOrder() {
  pictureOrder_.resize(kPictureCount);
  std::iota(pictureOrder_.begin(), pictureOrder_.end(), 1);
  shuffleList(pictureOrder_);
  for (std::uint32_t done = 1; done <= platformRandom() % kPictureCount; ++done)
    shuffleList(pictureOrder_);
}

void SizeMatch::createSlot(int slot) {
  const int i = slot - 1;
  const eng::Vec2 home = itemHomes_[i];
  const eng::Vec2 spot = bucketSpots_[i];
  // The same picture in every slot; only the size differs.
  const std::string picture = pictureName(pictureOrder_.front());
  items_[i] = createFromRow(this, kPicture, picture, slot, home, spot);
  backBuckets_[i] = createFromRow(this, kBackBucket, kBackBucket.asset, slot, home, spot);
  frontBuckets_[i] = createFromRow(this, kFrontBucket, kFrontBucket.asset, slot, home, spot);
  for (eng::Sprite* half : {backBuckets_[i], frontBuckets_[i]})
    half->runAction(eng::elasticOut(eng::moveTo(kBucketRise, spot), kBucketRisePeriod));
}

eng::Rect SizeMatch::acceptZone(int slot) const {
  const eng::Sprite* back = backBucket(slot);
  const float height = back->contentSize().height * back->scaleY();
  return eng::Rect(back->positionX() - kAcceptZoneWidth / 2, back->positionY(), kAcceptZoneWidth,
                   height);
}

bool SizeMatch::isTakeable(int slot) const {
  const eng::Sprite* p = item(slot);
  return heldItem_ == 0 && p->runningActionCount() == 0 && p->tag() != kPlacedTag;
}

// Pictures are children of the layer itself, so touchPoint is in their parent's
// coordinates.
void SizeMatch::touchBegan() {
  for (int slot = 1; slot <= kSlots; ++slot) {
    if (!isTakeable(slot) || !item(slot)->boundingBox().contains(touchPoint)) continue;
    TapItem();
    heldItem_ = slot;
    item(slot)->setLocalZOrder(kHeldZ);
    return;
  }
}

void SizeMatch::touchMoved() {
  if (heldItem_ == 0) return;
  eng::Sprite* p = item(heldItem_);
  p->setPosition(touchPoint);
  // Only the bucket of the picture's own size takes it.
  if (p->tag() != kPlacedTag && p->boundingBox().intersects(acceptZone(heldItem_)))
    place(heldItem_);
}

void SizeMatch::place(int slot) {
  eng::Sprite* p = item(slot);
  playAprs();
  p->setLocalZOrder(kPlacedZ);
  p->setOpacity(kPlacedOpacity);
  p->setTag(kPlacedTag);
  setParticle(this, backBucket(slot)->position(), false);
  ++placedCount_;
  // The drag ends here: the touch's further moves and its end are not delivered while
  // touches are off, and heldItem is cleared only by the first completion step.
  HoldTouchOFF(kPlacementHold);
  const eng::Vec2 spot = bucketSpot(slot);
  p->runAction(eng::jumpTo(kHop, {spot.x, spot.y + kPlacedAboveSpot}, kHopHeight, 1));
  // A later placement restarts the steps, so the celebration follows the last one.
  background->stopAllActions();
  background->runAction(
      eng::seq(eng::delay(kStepWait), eng::callFunc([this] { firstCompletionStep(); }),
               eng::delay(kStepWait), eng::callFunc([this] { secondCompletionStep(); })));
}

void SizeMatch::firstCompletionStep() {
  heldItem_ = 0;
  if (placedCount_ == kSlots) setParticle(this, designCentre(), true);
}

void SizeMatch::secondCompletionStep() {
  if (placedCount_ == kSlots) completeView();
}

void SizeMatch::touchEnded() {
  if (heldItem_ == 0) return;
  eng::Sprite* p = item(heldItem_);
  if (p->opacity() != 255) return;  // placed: it stays in its bucket
  p->setLocalZOrder(kReturnedZ);
  p->runAction(eng::moveTo(kReturnHome, itemHome(heldItem_)));
  heldItem_ = 0;
}

// The first takeable picture in slot order, touched at the middle of its box (a
// placed picture at 210 to 410 or a home box never reaches another home's middle, so
// the touch takes the picture meant); the finger ends in the middle of its bucket's
// accept zone, where the picture's bottom centre lands.
std::optional<Gesture> SizeMatch::nextMove() const {
  for (int slot = 1; slot <= kSlots; ++slot) {
    if (!isTakeable(slot)) continue;
    const eng::Rect box = item(slot)->boundingBox();
    const eng::Rect zone = acceptZone(slot);
    const eng::Vec2 from{box.midX(), box.midY()};
    const eng::Vec2 to{zone.midX(), zone.midY()};
    return Gesture{Gesture::Kind::Drag, toScreen(from), toScreen(to)};
  }
  return std::nullopt;
}

eng::Node* SizeMatch::heldPiece() const {
  return heldItem_ != 0 ? item(heldItem_) : nullptr;
}

}  // namespace pp
