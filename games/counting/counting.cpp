#include "games/counting/counting.hpp"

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

constexpr FrameTraits kTraits{.className = "Counting",
                              .registration = "registerTouch",
                              .blackBand = true,
                              .holdTouch = false};

constexpr int kBaskets = Counting::kBasketCount;
constexpr int kGroups = Counting::kGroupCount;
constexpr int kSlots = Counting::kSlotCount;

// clang-format off
// Row i: the shelf and the basket below it, made one after the other.
//                                 landscape        portrait
constexpr Placed kShelf[kBaskets]  = {{{512,   311}, {384,   311}},
                                     {{512,   476}, {384,   476}},
                                     {{512,   641}, {384,   641}}};
// Baskets start out of sight and rise onto y = 0.
constexpr Placed kBasket[kBaskets] = {{{162, -1000}, { 34, -1000}},
                                     {{512, -1000}, {384, -1000}},
                                     {{862, -1000}, {734, -1000}}};
// Groups 0 and 3 on the top shelf, 1 and 4 on the middle one, 2 and 5 on the bottom.
constexpr Placed kGroup[kGroups]   = {{{314,   690}, {314,   690}},
                                     {{314,   525}, {314,   525}},
                                     {{314,   360}, {314,   360}},
                                     {{710,   690}, {454,   690}},
                                     {{710,   525}, {454,   525}},
                                     {{710,   360}, {454,   360}}};

// Basket coordinates, rows 0 ... 9.
constexpr eng::Vec2 kBasketSlot[kSlots] = {
    {246.61f, 87.6f}, {183.51f, 86.4f}, {110.27f, 86.4f}, {221.82f, 62.4f}, {151.96f, 58.8f},
    { 78.73f, 64.8f}, {254.5f,  36.0f}, {189.15f, 37.2f}, {128.3f,  34.8f}, { 80.98f, 31.2f}};
// Group coordinates, rows 0 ... 9.
constexpr eng::Vec2 kGroupSlot[kSlots] = {
    {338.92f, 33.5f}, {253.28f, 32.3f}, {166.52f, 32.3f}, { 85.39f, 13.1f}, {185.68f, 11.9f},
    {291.59f, 13.1f}, {340.04f, -6.1f}, {238.63f, -7.3f}, {136.1f,  -7.3f}, { 40.32f, -10.9f}};
// clang-format on

constexpr eng::Vec2 kLabelPosition{190.7f, 234};
// The group carrier is the middle part of the shelf picture; it is never drawn, so
// only its size matters: it is the frame the group slots are measured in.
constexpr eng::Size kGroupSize{390, 103};
constexpr int kFrontZ = 5;
constexpr int kDraggedZ = 10;
constexpr float kItemWidth = 100;  // every item picture is shown 100 wide

constexpr double kRiseDelay = 1.2;
constexpr double kRiseTime = 1.0;
constexpr float kRise = 1000;

constexpr std::uint32_t kFirstBoundShuffles = 4;
constexpr std::uint32_t kShuffleSpread = 14;

constexpr double kJumpTime = 0.3;
constexpr float kJumpHeight = 25;
constexpr double kTintTime = 0.1;
constexpr eng::Color3 kDoneGrey{100, 100, 100};
constexpr eng::Vec2 kOutOfSight{100000, 100000};
constexpr double kItemDropDelay = 0.3;
constexpr double kItemDropTime = 0.3;
constexpr eng::Vec2 kItemDrop{0, -150};
constexpr double kSlotsShowAfter = 0.6;
constexpr double kSlotsStagger = 0.1;  // per basket index
constexpr float kGateReopenExtra = 0.5f;
constexpr float kCelebrateExtra = 1.0f;
constexpr double kCompleteAfterBurst = 2.0;
constexpr double kReturnTime = 0.4;
constexpr double kReturnGateFade = 0.5;

// The baskets show the shared item pictures; the shelves show the same things
// drawn small and outlined, so the ten of a group stand apart and can be counted.
std::string itemPicture(int number) {
  return "SZ_Items" + std::to_string(number) + ".png";
}
std::string shelfPicture(int number) {
  return "Count_Item" + std::to_string(number) + ".png";
}

void showAtItemWidth(eng::Sprite* s) {
  s->setScale(kItemWidth / s->contentSize().width);
}

bool contains(const std::vector<int>& v, int x) {
  return std::find(v.begin(), v.end(), x) != v.end();
}

}  // namespace

Counting::Counting() : GameView(kTraits) {}

Counting::Content Counting::chooseContent() {
  Content c;
  c.basketNumbers = generateRandomValues(1, 10, kBaskets);
  c.counts = c.basketNumbers;
  for (int v : generateRandomValues(1, 10, 0)) {
    if (c.counts.size() == kGroups) break;
    if (!contains(c.counts, v)) c.counts.push_back(v);
  }
  // The shuffle generator starts alike in every run; the number of shuffles varies
  // the order. The bound is drawn afresh before every shuffle.
  for (std::uint32_t done = 0; done < kFirstBoundShuffles + platformRandom() % kShuffleSpread;
       ++done)
    shuffleList(c.counts);
  c.pictures = generateRandomValues(1, 16, kGroups);
  return c;
}

void Counting::createContent() {
  const Content c = chooseContent();
  background = createSprite(this, "Count_bg.png", designCentre(), 0, 1, 1);
  background->setTag(0);
  for (int i = 0; i < kBaskets; ++i) createShelfAndBasket(i, c.basketNumbers[i]);
  for (int j = 0; j < kGroups; ++j) createGroup(j, c.counts[j], c.pictures[j]);
}

void Counting::createShelfAndBasket(int i, int number) {
  createSprite(this, "Count_base.png", byOrientation(kShelf[i]), 0, 1, 1);

  eng::Sprite* basket =
      createSprite(this, "Count_basket_0.png", byOrientation(kBasket[i]), 0, 1, 1);
  basket->setAnchor({0.5f, 0});
  basket->setTag(number);
  basket->runAction(eng::seq(eng::delay(kRiseDelay), eng::moveBy(kRiseTime, {0, kRise})));
  baskets_[i] = basket;

  labels_[i] =
      createSprite(basket, "Count_" + std::to_string(number) + ".png", kLabelPosition, 0, 1, 1);
  const eng::Size b = basket->contentSize();
  createSprite(basket, "Count_basket_1.png", {b.width / 2, b.height / 2}, kFrontZ, 1, 1);
  for (int k = 0; k < kSlots; ++k) {
    eng::Sprite* slot = createSprite(basket, itemPicture(1), kBasketSlot[k], 0, 1, 1);
    slot->setOpacity(0);
    slot->setAnchor({0.5f, 0});
    showAtItemWidth(slot);
    basketSlots_[i][k] = slot;
  }
}

void Counting::createGroup(int j, int count, int picture) {
  eng::Sprite* group = createSprite(this, "Count_base.png", byOrientation(kGroup[j]), 0, 1, 1);
  group->setContentSize(kGroupSize);
  group->setOpacity(0);
  group->setTag(count);
  if (j >= kGroups / 2) group->setScaleX(-1);
  groups_[j] = group;
  for (int k = 0; k < count; ++k) {
    eng::Sprite* item = createSprite(group, shelfPicture(picture), kGroupSlot[k], 0, 1, 1);
    item->setAnchor({0.5f, 0});
    showAtItemWidth(item);
    item->setTag(picture);
    groupItems_[j].push_back(item);
  }
}

eng::Vec2 Counting::labelPosition(int basket) const {
  const eng::Sprite* l = labels_[basket];
  return convertToNodeSpace(baskets_[basket]->convertToWorldSpace(l->position()));
}

int Counting::groupAt(eng::Vec2 layerPoint) const {
  const eng::Vec2 world = convertToWorldSpace(layerPoint);
  for (int j = 0; j < kGroups; ++j) {
    const eng::Vec2 inGroup = groups_[j]->convertToNodeSpace(world);
    for (const eng::Sprite* item : groupItems_[j])
      if (item->boundingBox().contains(inGroup)) return j;
  }
  return -1;
}

void Counting::touchBegan() {
  if (dragging_) return;
  const int j = groupAt(touchPoint);
  if (j >= 0) pickUp(j);
}

void Counting::pickUp(int j) {
  TapItem();
  eng::Sprite* group = groups_[j];
  homePosition_ = group->position();
  group->setLocalZOrder(kDraggedZ);
  grabOffset_ = group->position() - touchPoint;
  selectedGroup_ = j;
  dragging_ = true;
}

void Counting::touchMoved() {
  if (!dragging_) return;
  eng::Sprite* group = groups_[selectedGroup_];
  group->setPosition(touchPoint + grabOffset_);
  for (int i = 0; i < kBaskets; ++i) {
    if (touchPoint.distance(labelPosition(i)) < kReach && baskets_[i]->tag() == group->tag()) {
      placeGroup(selectedGroup_, i);
      return;
    }
  }
}

void Counting::placeGroup(int j, int i) {
  playAprs();
  dragging_ = false;
  placed_[j] = true;
  menuButton->setOpacity(254);

  background->setTag(background->tag() + 1);
  const float d = static_cast<float>(0.1 * groups_[j]->tag() + 0.4);
  if (background->tag() == kBaskets) celebrateAfter(d + kCelebrateExtra);
  menuButton->runAction(eng::fadeIn(d + kGateReopenExtra));
  labels_[i]->runAction(eng::seq(eng::delay(d), eng::tintTo(kTintTime, kDoneGrey)));

  const eng::Vec2 basketPosition = baskets_[i]->position();
  groups_[j]->runAction(eng::seq(
      eng::jumpTo(kJumpTime, labelPosition(i) + grabOffset_, kJumpHeight, 1), eng::delay(d),
      eng::callFunc([this, basketPosition] { setParticle(this, basketPosition, false); }),
      eng::place(kOutOfSight)));
  fillBasket(j, i);
}

void Counting::celebrateAfter(float wait) {
  background->runAction(
      eng::seq(eng::delay(wait), eng::callFunc([this] { setParticle(this, designCentre(), true); }),
               eng::delay(kCompleteAfterBurst), eng::callFunc([this] { completeView(); })));
}

void Counting::fillBasket(int j, int i) {
  const std::vector<eng::Sprite*>& items = groupItems_[j];
  for (std::size_t k = 0; k < items.size(); ++k) {
    items[k]->runAction(eng::seq(
        eng::delay(kItemDropDelay),
        eng::together(eng::moveBy(kItemDropTime, kItemDrop), eng::fadeOut(kItemDropTime))));
    eng::Sprite* slot = basketSlots_[i][k];
    slot->setPicture(itemPicture(items[k]->tag()));
    showAtItemWidth(slot);
    slot->runAction(eng::seq(eng::delay(kSlotsShowAfter + kSlotsStagger * i),
                             eng::callFunc([slot] { slot->setOpacity(255); })));
  }
}

void Counting::touchEnded() {
  if (!dragging_) return;
  dragging_ = false;
  menuButton->setOpacity(254);
  menuButton->runAction(eng::fadeIn(kReturnGateFade));
  sendBack(selectedGroup_);
}

void Counting::sendBack(int j) {
  eng::Sprite* group = groups_[j];
  group->runAction(eng::seq(eng::moveTo(kReturnTime, homePosition_),
                            eng::callFunc([group, j] { group->setLocalZOrder(j + 1); })));
}

int Counting::basketFor(int j) const {
  for (int i = 0; i < kBaskets; ++i)
    if (baskets_[i]->tag() == groups_[j]->tag()) return i;
  return -1;
}

bool Counting::anythingMoving() const {
  auto busy = [](const eng::Sprite* s) { return s->runningActionCount() > 0; };
  return std::any_of(baskets_.begin(), baskets_.end(), busy) ||
         std::any_of(groups_.begin(), groups_.end(), busy);
}

std::optional<Gesture> Counting::nextMove() const {
  if (dragging_ || anythingMoving()) return std::nullopt;
  for (int j = 0; j < kGroups; ++j) {
    const int i = basketFor(j);
    if (placed_[j] || i < 0) continue;
    // The finger, not the group, has to reach the label, so the grab point does not
    // shift the target.
    for (const eng::Sprite* item : groupItems_[j]) {
      const eng::Rect box = item->boundingBox();
      const eng::Vec2 grab =
          convertToNodeSpace(groups_[j]->convertToWorldSpace({box.midX(), box.midY()}));
      if (groupAt(grab) != j) continue;
      return Gesture{Gesture::Kind::Drag, toScreen(grab), toScreen(labelPosition(i))};
    }
  }
  return std::nullopt;
}

eng::Node* Counting::heldPiece() const {
  return dragging_ ? groups_[static_cast<std::size_t>(selectedGroup_)] : nullptr;
}

}  // namespace pp
