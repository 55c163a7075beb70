#include "games/messy_sort/messy_sort.hpp"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <string>

#include "app/globals.hpp"
#include "app/scene_helpers.hpp"
#include "engine/actions.hpp"
#include "engine/sprite.hpp"
#include "toolkit/feedback.hpp"
#include "toolkit/random.hpp"

namespace pp {

namespace {

constexpr FrameTraits kTraits{.className = "MessySort",
                              .registration = "registerTouch",
                              .blackBand = false,
                              .holdTouch = false};

constexpr int kBaskets = MessySort::kBasketCount;

// clang-format off
// Basket b's place, the same in landscape and portrait.
//                                               basket
constexpr eng::Vec2 kBasketPlaces[kBaskets] = {{148, 131},   // 1
                                               {459, 152},   // 2
                                               {887, 460},   // 3
                                               {898, 260},   // 4
                                               {771, 109}};  // 5

// Where the room's things lie, in this order before shuffling.
constexpr eng::Vec2 kFixedSpots[MessySort::kFixedSpotCount] = {
    {104, 477}, {175, 478}, {247, 471}, {324, 475}, {396, 470}, {469, 469}, {543, 467},
    {618, 469}, {602, 465}, {131, 447}, {208, 430}, {295, 445}, {377, 423}, {465, 438},
    {555, 429}, {606, 423}, {164, 410}, {149, 404}, {251, 408}, {339, 396}, {434, 395},
    {518, 389}, {602, 404}, {603, 388}, {102, 384}, {195, 383}, {286, 393}, {376, 380},
    { 81, 373}, {140, 373}, {246, 370}, {434, 372}, {569, 370}, {607, 371}, {615, 370},
    {324, 372}, {494, 371}};

// The rest of the spots fall at random into this box:       x    y    width  height
constexpr eng::Rect kRandomSpots                          = {100, 370, 500,   110};
// A basket's things show up at random in this box of the basket's own space.
constexpr eng::Rect kInsideBasket                         = { 80, 142, 129,   57};
// A thing is sorted when it touches this box, placed relative to its basket's place.
constexpr eng::Rect kSortArea                             = {  0,  50, 100,   100};
// clang-format on

constexpr int kMinPerBasket = 7;
constexpr std::uint32_t kPerBasketSpread = 3;   // r AND 3: 7 to 10 things a basket
constexpr std::uint32_t kKindShuffleMask = 15;  // 1 to 16 shuffles

constexpr float kRoomScale = 0.5f;
constexpr float kWiggleScale = 0.6f;
constexpr double kWiggleFirstWait = 1.5;
constexpr double kWiggleWaitSpread = 4.0;
constexpr double kWiggleHalf = 0.1;
constexpr float kBasketItemScale = 0.5f;
constexpr eng::Vec2 kStickerOffset{70, -30};  // from the basket's centre

constexpr int kRoomZ = 0;
constexpr int kHeldZ = 10;
constexpr int kReturnTag = 1;
constexpr double kReturnTime = 0.2;

constexpr double kHopTime = 0.1;
constexpr float kHopHeight = 10;
constexpr double kHopFade = 0.1;
constexpr double kShowInsideAfter = 0.2;
constexpr double kShowInsideTime = 0.1;
constexpr double kNextViewAfter = 2.0;

std::string itemPicture(int kind) {
  return "SZ_Items" + std::to_string(kind) + ".png";
}

// A random point of the box: x and y each from a fresh 32-bit value, x first.
eng::Vec2 randomPointIn(const eng::Rect& box) {
  const double rx = randomUnit();
  const double ry = randomUnit();
  return {static_cast<float>(box.minX() + box.size.width * rx),
          static_cast<float>(box.minY() + box.size.height * ry)};
}

// The box of a room item at `position` when shown at `scale` (it stands on its
// bottom edge).
eng::Rect standingBox(const eng::Sprite& item, eng::Vec2 position, float scale) {
  const eng::Size s = item.contentSize();
  const float w = s.width * scale, h = s.height * scale;
  return {position.x - w / 2, position.y, w, h};
}

eng::Rect boundingUnion(const eng::Rect& a, const eng::Rect& b) {
  const float x0 = std::min(a.minX(), b.minX()), y0 = std::min(a.minY(), b.minY());
  const float x1 = std::max(a.maxX(), b.maxX()), y1 = std::max(a.maxY(), b.maxY());
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

MessySort::MessySort() : GameView(kTraits) {}

eng::Vec2 MessySort::basketPlace(int basket) {
  return kBasketPlaces[basket - 1];
}

eng::Vec2 MessySort::fixedSpot(int i) {
  return kFixedSpots[i];
}

eng::Rect MessySort::sortArea(int basket) {
  const eng::Vec2 p = basketPlace(basket);
  return {p.x + kSortArea.minX(), p.y + kSortArea.minY(), kSortArea.size.width,
          kSortArea.size.height};
}

bool MessySort::inRoom(int basket, int j) const {
  return roomItem(basket, j)->opacity() == 255;
}

void MessySort::createContent() {
  background = createSprite(this, "Sort_bg.png", designCentre(), 0, 1, 1);
  createAll();
}

void MessySort::createAll() {
  shuffleKinds();
  fillSpots();
  std::size_t nextSpot = 0;
  for (int b = 1; b <= kBaskets; ++b) createBasket(b, nextSpot);
  itemsLeft_ = static_cast<int>(nextSpot);
  for (int b = 1; b <= kBaskets; ++b) baskets_[b - 1]->setPosition(basketPlace(b));
}

// The shared generator starts alike in every run, so the number of shuffles (one while
// k <= (r AND 15), r drawn afresh for every test) is what varies the kinds.
void MessySort::shuffleKinds() {
  itemKinds_.resize(kKindCount);
  std::iota(itemKinds_.begin(), itemKinds_.end(), 1);
  for (std::uint32_t k = 0; k <= (platformRandom() & kKindShuffleMask); ++k)
    shuffleList(itemKinds_);
}

void MessySort::fillSpots() {
  itemSpots_.assign(std::begin(kFixedSpots), std::end(kFixedSpots));
  while (itemSpots_.size() < kSpotCount) itemSpots_.push_back(randomPointIn(kRandomSpots));
  for (int n = 0; n < kSpotCount; ++n) shuffleList(itemSpots_);
}

void MessySort::createBasket(int b, std::size_t& nextSpot) {
  basketCounts_[b - 1] = kMinPerBasket + static_cast<int>(platformRandom() & kPerBasketSpread);
  eng::Sprite* basket = createSprite(this, "Sort_basket.png", designCentre(), 0, 1, 1);
  baskets_[b - 1] = basket;
  for (int j = 0; j < basketCounts_[b - 1]; ++j) {
    createRoomItem(b, itemSpots_[nextSpot++]);
    createBasketItem(b);
  }
  // Added after the things inside, so it is drawn over them.
  const eng::Size size = basket->contentSize();
  const eng::Vec2 centre{size.width / 2, size.height / 2};
  basketFronts_[b - 1] = createSprite(basket, "Sort_basket_up.png", centre, 0, 1, 1);
  stickers_[b - 1] = createSprite(basket, "Sort_Sticker" + std::to_string(kindOf(b)) + ".png",
                                  centre + kStickerOffset, 0, 1, 1);
}

void MessySort::createRoomItem(int b, eng::Vec2 spot) {
  eng::Sprite* item =
      createSprite(this, itemPicture(kindOf(b)), spot, kRoomZ, kRoomScale, kRoomScale);
  item->setAnchor({0.5f, 0});
  const double wait = kWiggleFirstWait + kWiggleWaitSpread * randomUnit();
  item->runAction(
      eng::repeatForever(eng::seq(eng::delay(wait), eng::scaleTo(kWiggleHalf, kWiggleScale),
                                  eng::scaleTo(kWiggleHalf, kRoomScale))));
  roomItems_[b - 1].push_back(item);
  restingPlaces_[b - 1].push_back(spot);
}

void MessySort::createBasketItem(int b) {
  const eng::Vec2 at = randomPointIn(kInsideBasket);
  eng::Sprite* item = createSprite(baskets_[b - 1], itemPicture(kindOf(b)), at, 0, kBasketItemScale,
                                   kBasketItemScale);
  item->setOpacity(0);
  basketItems_[b - 1].push_back(item);
}

std::optional<MessySort::ItemRef> MessySort::itemAt(eng::Vec2 point) const {
  for (int b = kBaskets; b >= 1; --b) {
    for (int j = 0; j < basketCount(b); ++j)
      if (inRoom(b, j) && roomItem(b, j)->boundingBox().contains(point)) return ItemRef{b, j};
  }
  return std::nullopt;
}

void MessySort::touchStarted() {
  ++fingersDown_;
}

// Only one thing is in the hand at a time: a second finger picks nothing, and of the
// things under the finger only the one picked sounds and comes to the front.
void MessySort::touchBegan() {
  if (heldBasket_ != 0) return;
  if (const std::optional<ItemRef> item = itemAt(touchPoint)) pickUp(*item);
}

void MessySort::pickUp(ItemRef item) {
  eng::Sprite* s = roomItem(item.basket, item.j);
  TapItem();
  heldBasket_ = item.basket;
  heldItem_ = item.j + 1;
  // A thing caught on its way back keeps its own resting place.
  s->stopActionsByTag(kReturnTag);
  heldHome_ = restingPlace(item.basket, item.j);
  s->setLocalZOrder(kHeldZ);
}

void MessySort::touchMoved() {
  if (heldBasket_ == 0 || heldItem_ == 0) return;
  eng::Sprite* item = roomItem(heldBasket_, heldItem_ - 1);
  item->setPosition(touchPoint);
  if (item->opacity() == 255 && item->boundingBox().intersects(sortArea(heldBasket_)))
    sortHeldItem();
}

// A sorted thing leaves the hand at once: the rest of the drag would otherwise carry
// its hop away from the basket (moves stack), and lifting the finger before it has
// faded would fly it back into the room.
void MessySort::sortHeldItem() {
  const int b = heldBasket_, j = heldItem_ - 1;
  eng::Sprite* item = roomItem(b, j);
  heldBasket_ = heldItem_ = 0;
  playAprs();
  item->setLocalZOrder(kRoomZ);
  item->setOpacity(254);
  --itemsLeft_;
  const eng::Vec2 at = basketPlace(b);
  item->runAction(eng::seq(eng::jumpTo(kHopTime, at, kHopHeight, 1), eng::fadeOut(kHopFade)));
  basketItem(b, j)->runAction(eng::seq(eng::delay(kShowInsideAfter), eng::fadeIn(kShowInsideTime)));
  setParticle(this, at, false);
  if (itemsLeft_ == 0) finishView();
}

void MessySort::finishView() {
  setParticle(this, designCentre(), true);
  // The gate stays shut until the view is replaced, whatever was pressed during the drag.
  closeGateForGood();
  menuButton->runAction(
      eng::seq(eng::delay(kNextViewAfter), eng::callFunc([this] { completeView(); })));
}

void MessySort::touchEnded() {
  fingersDown_ = std::max(0, fingersDown_ - 1);
  if (heldBasket_ == 0 || heldItem_ == 0) return;
  eng::Sprite* item = roomItem(heldBasket_, heldItem_ - 1);
  item->setLocalZOrder(kRoomZ);
  auto back = eng::moveTo(kReturnTime, heldHome_);
  back->tag = kReturnTag;
  item->runAction(std::move(back));
  heldBasket_ = heldItem_ = 0;
}

std::optional<eng::Vec2> MessySort::sureGrabPoint(ItemRef item) const {
  // Things a touch prefers: of a higher-numbered basket, or earlier in the same one. A
  // rival on its way back may be anywhere between where it is and where it rests, and
  // every thing wiggles up to 0.6.
  std::vector<eng::Rect> rivals;
  for (int b = item.basket; b <= kBaskets; ++b) {
    const int last = b == item.basket ? item.j : basketCount(b);
    for (int j = 0; j < last; ++j) {
      if (!inRoom(b, j)) continue;
      const eng::Sprite& s = *roomItem(b, j);
      rivals.push_back(boundingUnion(standingBox(s, s.position(), kWiggleScale),
                                     standingBox(s, restingPlace(b, j), kWiggleScale)));
    }
  }
  const eng::Sprite& s = *roomItem(item.basket, item.j);
  const eng::Rect box = standingBox(s, s.position(), kRoomScale);
  constexpr float kAcross[] = {0.5f, 0.3f, 0.7f, 0.1f, 0.9f};
  for (float fy : kAcross) {
    for (float fx : kAcross) {
      const eng::Vec2 p{box.minX() + box.size.width * fx, box.minY() + box.size.height * fy};
      if (std::none_of(rivals.begin(), rivals.end(),
                       [p](const eng::Rect& r) { return r.contains(p); }))
        return p;
    }
  }
  return std::nullopt;
}

// A drag from a point that surely picks the thing to the middle of its basket's sort
// area, where the thing's bottom edge lands inside the area.
std::optional<Gesture> MessySort::nextMove() const {
  if (fingersDown_ > 0 || heldBasket_ != 0 || itemsLeft_ == 0) return std::nullopt;
  for (int b = 1; b <= kBaskets; ++b) {
    for (int j = 0; j < basketCount(b); ++j) {
      if (!inRoom(b, j)) continue;
      const std::optional<eng::Vec2> grab = sureGrabPoint({b, j});
      if (!grab) continue;
      const eng::Rect area = sortArea(b);
      return Gesture{Gesture::Kind::Drag, toScreen(*grab),
                     toScreen(eng::Vec2{area.midX(), area.midY()})};
    }
  }
  return std::nullopt;
}

eng::Node* MessySort::heldPiece() const {
  return heldBasket_ != 0 && heldItem_ != 0 ? roomItem(heldBasket_, heldItem_ - 1) : nullptr;
}

}  // namespace pp
