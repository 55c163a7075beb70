// The tidy-up game on the virtual clock, on a tall screen as the product runs it (the
// layer squeezed 0.8 horizontally, so fingers go to screen points converted from layer
// positions): the room, the baskets and their stickers, picking, dragging, sorting and
// sending back, the celebration and the next view, and the hint.

#include "games/messy_sort/messy_sort.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <numeric>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/particles.hpp"
#include "engine/sprite.hpp"
#include "game_fixture.hpp"
#include "toolkit/random.hpp"

namespace pp {
namespace {

constexpr int kBaskets = MessySort::kBasketCount;
constexpr double kFrame = eng::Headless::kFrame;

const eng::Vec2 kListedBasketPlaces[kBaskets] = {
    {148, 131}, {459, 152}, {887, 460}, {898, 260}, {771, 109}};

const std::vector<eng::Vec2> kListedSpots = {
    {104, 477}, {175, 478}, {247, 471}, {324, 475}, {396, 470}, {469, 469}, {543, 467}, {618, 469},
    {602, 465}, {131, 447}, {208, 430}, {295, 445}, {377, 423}, {465, 438}, {555, 429}, {606, 423},
    {164, 410}, {149, 404}, {251, 408}, {339, 396}, {434, 395}, {518, 389}, {602, 404}, {603, 388},
    {102, 384}, {195, 383}, {286, 393}, {376, 380}, {81, 373},  {140, 373}, {246, 370}, {434, 372},
    {569, 370}, {607, 371}, {615, 370}, {324, 372}, {494, 371}};

struct Burst {
  eng::Vec2 position;
  int particles;
};

struct Item {
  int basket;
  int j;
};

bool near(eng::Vec2 a, eng::Vec2 b, float tolerance = 1e-3f) {
  return a.distance(b) <= tolerance;
}

// A thing is sorted once it touches this box above and right of its basket's place.
eng::Rect sortArea(int basket) {
  const eng::Vec2 p = kListedBasketPlaces[basket - 1];
  return {p.x, p.y + 50, 100, 100};
}

// A room thing's box at `scale` when it stands at `at` on its bottom edge (the pictures
// are 200 × 200).
eng::Rect standing(eng::Vec2 at, float scale) {
  return {at.x - 100 * scale, at.y, 200 * scale, 200 * scale};
}

class MessySortTest : public testing::GameFixture {
 public:
  explicit MessySortTest(eng::Size frame = {1024, 768}) : GameFixture(frame) { isIphone5 = true; }

  void start(std::uint32_t seed = 1) { bootGame<MessySort>(seed); }
  // Started and past registration.
  MessySort* play(std::uint32_t seed = 1) {
    start(seed);
    headless.advanceTo(2.0);
    return game();
  }
  MessySort* game() { return dynamic_cast<MessySort*>(runningGame()); }

  eng::Vec2 screen(eng::Vec2 layerPoint) { return game()->convertToWorldSpace(layerPoint); }
  // Where the finger goes to put a thing's bottom edge in the middle of its sort area.
  eng::Vec2 intoBasket(int b) {
    const eng::Rect a = sortArea(b);
    return screen({a.midX(), a.midY()});
  }

  // A point where a touch picks thing j of basket b whatever the wiggles do: inside its
  // smallest box, outside the largest boxes of the resting things a touch prefers (of
  // higher baskets, or earlier in its own).
  std::optional<eng::Vec2> grabPoint(int b, int j) {
    MessySort* g = game();
    const eng::Rect own = standing(g->restingPlace(b, j), 0.5f);
    for (float fy : {0.5f, 0.25f, 0.75f, 0.05f, 0.95f}) {
      for (float fx : {0.5f, 0.25f, 0.75f, 0.05f, 0.95f}) {
        const eng::Vec2 p{own.minX() + own.size.width * fx, own.minY() + own.size.height * fy};
        bool covered = false;
        for (int ob = b; ob <= kBaskets && !covered; ++ob)
          for (int oj = 0; oj < (ob == b ? j : g->basketCount(ob)); ++oj)
            if (g->inRoom(ob, oj) && standing(g->restingPlace(ob, oj), 0.6f).contains(p))
              covered = true;
        if (!covered) return p;
      }
    }
    return std::nullopt;
  }
  // Some thing still in the room that a touch can surely pick, of basket b if given.
  std::optional<Item> pickable(int onlyBasket = 0) {
    MessySort* g = game();
    for (int b = 1; b <= kBaskets; ++b) {
      if (onlyBasket && b != onlyBasket) continue;
      for (int j = 0; j < g->basketCount(b); ++j)
        if (g->inRoom(b, j) && grabPoint(b, j)) return Item{b, j};
    }
    return std::nullopt;
  }
  eng::Vec2 grabOnScreen(Item it) { return screen(*grabPoint(it.basket, it.j)); }

  // Picks the thing and carries it straight into its basket, finger still down.
  void carryIn(Item it) {
    headless.down(grabOnScreen(it));
    headless.move(intoBasket(it.basket));
  }
  // Sorts every thing but `keep` of them, one touch each.
  void sortAllBut(int keep) {
    while (game()->itemsLeft() > keep) {
      const std::optional<Item> it = pickable();
      ASSERT_TRUE(it);
      carryIn(*it);
      headless.up(intoBasket(it->basket));
    }
  }

  int heldTen() {
    int n = 0;
    for (int b = 1; b <= kBaskets; ++b)
      for (int j = 0; j < game()->basketCount(b); ++j)
        n += game()->roomItem(b, j)->localZOrder() == 10 ? 1 : 0;
    return n;
  }

  std::vector<Burst> bursts() {
    std::vector<Burst> out;
    for (const auto& child : game()->children())
      if (auto* p = dynamic_cast<eng::ParticleSystem*>(child.get()))
        out.push_back({p->position(), p->settings().totalParticles});
    return out;
  }
};

class MessySortPortraitTest : public MessySortTest {
 public:
  MessySortPortraitTest() : MessySortTest({768, 1024}) {}
};

// --- the view -------------------------------------------------------------

TEST_F(MessySortTest, RoomBasketsAndStickersWhereTheTablesPutThem) {
  start();
  MessySort* g = game();
  EXPECT_EQ(g->scaleX(), 0.8f);
  EXPECT_EQ(g->background->pictureName(), "Sort_bg.png");
  EXPECT_EQ(g->background->position(), eng::Vec2(512, 384));
  EXPECT_EQ(g->background->localZOrder(), 0);
  EXPECT_EQ(g->menuButton->position(), eng::Vec2(55 - 130, 713));
  std::size_t k = 0;
  for (int b = 1; b <= kBaskets; ++b) {
    SCOPED_TRACE(b);
    eng::Sprite* basket = g->basket(b);
    EXPECT_EQ(basket->pictureName(), "Sort_basket.png");
    EXPECT_EQ(basket->position(), kListedBasketPlaces[b - 1]);
    EXPECT_EQ(basket->localZOrder(), 0);
    EXPECT_EQ(basket->scaleX(), 1.0f);
    const int kind = g->kindOf(b);
    const std::string picture = "SZ_Items" + std::to_string(kind) + ".png";
    const int n = g->basketCount(b);
    // The things inside come first, then the front (drawn over them), then the sticker.
    ASSERT_EQ(basket->children().size(), static_cast<std::size_t>(n + 2));
    EXPECT_EQ(basket->children()[n].get(), g->basketFront(b));
    EXPECT_EQ(basket->children()[n + 1].get(), g->sticker(b));
    EXPECT_EQ(g->basketFront(b)->pictureName(), "Sort_basket_up.png");
    EXPECT_EQ(g->basketFront(b)->position(), eng::Vec2(140, 100));
    EXPECT_EQ(g->sticker(b)->pictureName(), "Sort_Sticker" + std::to_string(kind) + ".png");
    EXPECT_EQ(g->sticker(b)->position(), eng::Vec2(140 + 70, 100 - 30));
    for (int j = 0; j < n; ++j) {
      SCOPED_TRACE(j);
      eng::Sprite* room = g->roomItem(b, j);
      EXPECT_EQ(room->parent(), g);
      EXPECT_EQ(room->pictureName(), picture);
      EXPECT_EQ(room->position(), g->itemSpots()[k++]);
      EXPECT_EQ(room->anchor(), eng::Vec2(0.5f, 0));
      EXPECT_EQ(room->scaleX(), 0.5f);
      EXPECT_EQ(room->localZOrder(), 0);
      EXPECT_EQ(room->opacity(), 255);
      eng::Sprite* inside = g->basketItem(b, j);
      EXPECT_EQ(basket->children()[j].get(), inside);
      EXPECT_EQ(inside->pictureName(), picture);
      EXPECT_EQ(inside->opacity(), 0);
      EXPECT_EQ(inside->scaleX(), 0.5f);
      EXPECT_EQ(inside->localZOrder(), 0);
      EXPECT_GE(inside->positionX(), 80.f);
      EXPECT_LT(inside->positionX(), 209.f);
      EXPECT_GE(inside->positionY(), 142.f);
      EXPECT_LT(inside->positionY(), 199.f);
    }
  }
  EXPECT_EQ(g->itemsLeft(), static_cast<int>(k));
  EXPECT_EQ(g->heldBasket(), 0);
  EXPECT_EQ(g->heldItem(), 0);
}

TEST_F(MessySortPortraitTest, BackgroundCentredAndTheBasketsKeepTheirPlaces) {
  start();
  MessySort* g = game();
  EXPECT_EQ(g->background->position(), eng::Vec2(384, 512));
  EXPECT_EQ(g->scaleX(), 1.0f);
  EXPECT_EQ(g->scaleY(), 0.8f);
  for (int b = 1; b <= kBaskets; ++b)
    EXPECT_EQ(g->basket(b)->position(), kListedBasketPlaces[b - 1]) << b;
}

TEST_F(MessySortTest, FiveDifferentKindsSevenToTenEachAndAlwaysEnoughSpots) {
  start();
  std::vector<int> oneTo16(16);
  std::iota(oneTo16.begin(), oneTo16.end(), 1);
  std::set<int> counts, totals;
  for (std::uint32_t seed = 1; seed <= 200; ++seed) {
    SCOPED_TRACE(seed);
    seedPlatformRandom(seed);
    const std::unique_ptr<MessySort> view = MessySort::create();
    std::vector<int> kinds = view->itemKinds();
    std::sort(kinds.begin(), kinds.end());
    EXPECT_EQ(kinds, oneTo16);
    std::set<int> basketKinds;
    int total = 0;
    for (int b = 1; b <= kBaskets; ++b) {
      basketKinds.insert(view->kindOf(b));
      const int n = view->basketCount(b);
      EXPECT_GE(n, 7);
      EXPECT_LE(n, 10);
      counts.insert(n);
      total += n;
    }
    EXPECT_EQ(basketKinds.size(), 5u);
    EXPECT_EQ(view->itemsLeft(), total);
    totals.insert(total);

    // The 37 listed spots once each, and 13 at random over the rug.
    const std::vector<eng::Vec2>& spots = view->itemSpots();
    ASSERT_EQ(spots.size(), 50u);
    int listed = 0;
    for (const eng::Vec2& s : spots) {
      const long times = std::count(kListedSpots.begin(), kListedSpots.end(), s);
      if (times > 0) {
        ++listed;
        continue;
      }
      EXPECT_GE(s.x, 100.f);
      EXPECT_LT(s.x, 600.f);
      EXPECT_GE(s.y, 370.f);
      EXPECT_LT(s.y, 480.f);
    }
    for (const eng::Vec2& s : kListedSpots) EXPECT_EQ(std::count(spots.begin(), spots.end(), s), 1);
    EXPECT_EQ(listed, 37);
  }
  EXPECT_EQ(counts, (std::set<int>{7, 8, 9, 10}));
  EXPECT_LE(*totals.begin(), 38);
  EXPECT_GE(*totals.rbegin(), 47);
}

// The shared generator starts alike in every view here, so a view's kinds and spots tell
// how many shuffles made them. A shuffle's permutation does not depend on what is
// shuffled, so the listed spots alone show where 50 shuffles send each position.
TEST_F(MessySortTest, KindsTakeOneShufflePerPassedDrawAndSpotsFifty) {
  start();
  std::map<int, int> kindShuffles;  // shuffles -> views
  for (std::uint32_t seed = 1; seed <= 400; ++seed) {
    SCOPED_TRACE(seed);
    resetShuffleGenerator();
    seedPlatformRandom(seed);
    const std::unique_ptr<MessySort> view = MessySort::create();

    resetShuffleGenerator();
    std::vector<int> kinds(16);
    std::iota(kinds.begin(), kinds.end(), 1);
    int found = 0;
    for (int n = 1; n <= 16 && !found; ++n) {
      shuffleList(kinds);
      if (kinds != view->itemKinds()) continue;
      const std::mt19937 saved = shuffleGenerator();
      std::vector<int> from(50);
      std::iota(from.begin(), from.end(), 0);
      for (int s = 0; s < 50; ++s) shuffleList(from);
      bool matches = true;
      for (int i = 0; i < 50; ++i)
        if (from[i] < 37 && view->itemSpots()[i] != kListedSpots[from[i]]) matches = false;
      if (matches) found = n;
      shuffleGenerator() = saved;
    }
    ASSERT_NE(found, 0);
    ++kindShuffles[found];
  }
  // One shuffle, then another while k <= (r AND 15) holds for a fresh r each time: half
  // of the views take four or fewer, about one in a hundred eleven or more.
  EXPECT_GT(kindShuffles[1], 10);
  int upToFour = 0, elevenOrMore = 0;
  for (const auto& [n, views] : kindShuffles) {
    EXPECT_GE(n, 1);
    EXPECT_LE(n, 16);
    if (n <= 4) upToFour += views;
    if (n >= 11) elevenOrMore += views;
  }
  EXPECT_GT(upToFour, 160);
  EXPECT_LT(upToFour, 240);
  EXPECT_LT(elevenOrMore, 20);
  EXPECT_GE(kindShuffles.rbegin()->first, 8);
}

TEST_F(MessySortTest, EveryThingWigglesForeverEachInItsOwnRhythm) {
  start();
  MessySort* g = game();
  std::vector<eng::Sprite*> all;
  for (int b = 1; b <= kBaskets; ++b)
    for (int j = 0; j < g->basketCount(b); ++j) all.push_back(g->roomItem(b, j));
  std::vector<double> firstRise(all.size(), -1);
  std::vector<int> peaks(all.size(), 0);
  std::vector<float> previous(all.size(), 0.5f);
  std::set<int> risingFrames;
  while (headless.now() < 12) {
    headless.step();
    for (std::size_t i = 0; i < all.size(); ++i) {
      const float s = all[i]->scaleX();
      EXPECT_GE(s, 0.5f - 1e-4f);
      EXPECT_LE(s, 0.6f + 1e-4f);
      if (s > 0.5f + 1e-4f && firstRise[i] < 0) {
        firstRise[i] = headless.now();
        risingFrames.insert(static_cast<int>(headless.now() / kFrame + 0.5));
      }
      // A wait is not a whole number of frames, so a peak may fall between two.
      if (s > 0.58f && previous[i] <= 0.58f) ++peaks[i];
      previous[i] = s;
    }
  }
  for (std::size_t i = 0; i < all.size(); ++i) {
    SCOPED_TRACE(i);
    // Waits 1.5 to 5.5 s, grows for 0.1 s, shrinks for 0.1 s, and again.
    EXPECT_GE(firstRise[i], 1.5);
    EXPECT_LE(firstRise[i], 5.5 + 2 * kFrame);
    EXPECT_GE(peaks[i], 2);
    EXPECT_EQ(all[i]->runningActionCount(), 1);
  }
  EXPECT_GT(risingFrames.size(), all.size() / 2) << "each thing draws its own wait";
}

// --- picking, dragging, sending back ----------------------------------------

TEST_F(MessySortTest, TouchesInTheFirstTwoSecondsDoNothing) {
  start();
  headless.advanceTo(2.0 - 2 * kFrame);
  const Item it = *pickable(1);
  const eng::Vec2 home = game()->restingPlace(1, it.j);
  carryIn(it);
  headless.up(intoBasket(1));
  EXPECT_EQ(played("TapItem.mp3"), 0);
  EXPECT_EQ(game()->roomItem(1, it.j)->position(), home);
  EXPECT_EQ(game()->heldBasket(), 0);
  carryIn(it);
  EXPECT_EQ(played("TapItem.mp3"), 1);
  EXPECT_FALSE(game()->inRoom(1, it.j));
}

TEST_F(MessySortTest, OverAnotherBasketTheThingStaysInHandAndGoesBackWithinAFifth) {
  struct Case {
    int own, over;
  };
  const Case cases[] = {{1, 2}, {2, 1}, {3, 4}, {4, 3}, {5, 1}, {1, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "basket " << c.own << " over " << c.over);
    MessySort* g = play();
    const std::optional<Item> it = pickable(c.own);
    ASSERT_TRUE(it);
    eng::Sprite* item = g->roomItem(c.own, it->j);
    const eng::Vec2 home = g->restingPlace(c.own, it->j);
    const int left = g->itemsLeft();
    headless.down(grabOnScreen(*it));
    EXPECT_EQ(g->heldBasket(), c.own);
    EXPECT_EQ(g->heldItem(), it->j + 1);
    EXPECT_EQ(g->heldHome(), home);
    EXPECT_EQ(item->localZOrder(), 10);
    headless.move(intoBasket(c.over));
    const eng::Rect area = sortArea(c.over);
    EXPECT_TRUE(near(item->position(), {area.midX(), area.midY()}, 0.01f));
    EXPECT_TRUE(item->boundingBox().intersects(area));
    headless.advance(0.5);
    EXPECT_EQ(item->opacity(), 255);
    EXPECT_EQ(g->itemsLeft(), left);
    EXPECT_EQ(praiseVoices(), 0);
    EXPECT_EQ(g->heldBasket(), c.own);
    headless.up(intoBasket(c.over));
    const double released = headless.now();
    EXPECT_EQ(g->heldBasket(), 0);
    EXPECT_EQ(g->heldItem(), 0);
    EXPECT_EQ(item->localZOrder(), 0);
    headless.advanceTo(released + 0.1);
    EXPECT_GT(item->position().distance(home), 10.f);
    headless.advanceTo(released + 0.2);
    EXPECT_TRUE(near(item->position(), home));
    EXPECT_EQ(item->runningActionCount(), 1);  // the wiggle goes on
    EXPECT_TRUE(g->inRoom(c.own, it->j));
  }
}

TEST_F(MessySortTest, SortedDuringTheMoveOnceTheThingTouchesItsBasketsArea) {
  for (int b = 1; b <= kBaskets; ++b) {
    SCOPED_TRACE(b);
    MessySort* g = play();
    const Item it = *pickable(b);
    eng::Sprite* item = g->roomItem(b, it.j);
    eng::Sprite* inside = g->basketItem(b, it.j);
    const eng::Rect area = sortArea(b);
    const int left = g->itemsLeft();
    headless.down(grabOnScreen(it));
    // The thing stands on the finger: its bottom edge 2 above the area, then 2 into it.
    headless.move(screen({area.midX(), area.maxY() + 2}));
    EXPECT_EQ(item->opacity(), 255);
    EXPECT_EQ(g->itemsLeft(), left);
    headless.move(screen({area.midX(), area.maxY() - 2}));
    const double sortedAt = headless.now();
    EXPECT_EQ(g->itemsLeft(), left - 1);
    EXPECT_EQ(item->opacity(), 254);
    EXPECT_FALSE(g->inRoom(b, it.j));
    EXPECT_EQ(item->localZOrder(), 0);
    EXPECT_EQ(praiseVoices(), 1);
    EXPECT_EQ(sparkles(), 1);
    EXPECT_EQ(g->heldBasket(), 0);
    const std::vector<Burst> bs = bursts();
    ASSERT_EQ(bs.size(), 1u);
    EXPECT_EQ(bs[0].position, kListedBasketPlaces[b - 1]);
    EXPECT_EQ(bs[0].particles, 50);

    // One hop of height 10 over 0.1 s onto the basket's place, then a fade of 0.1 s.
    const eng::Vec2 from{area.midX(), area.maxY() - 2};
    const eng::Vec2 to = kListedBasketPlaces[b - 1];
    headless.advanceTo(sortedAt + 0.05);
    // x tells the progress t of the hop; y is the straight line plus the parabola.
    const float t = (from.x - item->positionX()) / (from.x - to.x);
    EXPECT_GT(t, 0.3f);
    EXPECT_LT(t, 0.8f);
    EXPECT_NEAR(item->positionY(), from.y + (to.y - from.y) * t + 40 * t * (1 - t), 0.05f);
    headless.advanceTo(sortedAt + 0.1);
    EXPECT_TRUE(near(item->position(), to));
    EXPECT_EQ(item->opacity(), 254);
    headless.advanceTo(sortedAt + 0.15);
    EXPECT_GT(item->opacity(), 0);
    EXPECT_LT(item->opacity(), 254);
    // Inside the basket its twin waits 0.2 s, then fades in over 0.1 s.
    headless.advanceTo(sortedAt + 0.2 - kFrame);
    EXPECT_EQ(inside->opacity(), 0);
    headless.advanceTo(sortedAt + 0.2);
    EXPECT_EQ(item->opacity(), 0);
    headless.advanceTo(sortedAt + 0.25);
    EXPECT_GT(inside->opacity(), 0);
    EXPECT_LT(inside->opacity(), 255);
    headless.advanceTo(sortedAt + 0.3);
    EXPECT_EQ(inside->opacity(), 255);
    headless.up(intoBasket(b));
  }
}

// The finger goes on after the sort and lets go before the fade is over; the thing still
// lands in its basket and stays there.
TEST_F(MessySortTest, ASortedThingStaysInItsBasketWhateverTheFingerDoes) {
  MessySort* g = play();
  const Item it = *pickable(2);
  eng::Sprite* item = g->roomItem(2, it.j);
  carryIn(it);
  const double sortedAt = headless.now();
  headless.move(screen({300, 650}));
  headless.move(screen({250, 600}));
  headless.up(screen({250, 600}));
  headless.advanceTo(sortedAt + 0.1);
  EXPECT_TRUE(near(item->position(), kListedBasketPlaces[1]));
  headless.advanceTo(sortedAt + 0.5);
  EXPECT_TRUE(near(item->position(), kListedBasketPlaces[1]));
  EXPECT_EQ(item->opacity(), 0);
  EXPECT_EQ(item->runningActionCount(), 1);

  // It can never be picked again, where it lies or where it lay.
  const int left = g->itemsLeft();
  for (eng::Vec2 p :
       {kListedBasketPlaces[1] + eng::Vec2{0, 20}, g->restingPlace(2, it.j) + eng::Vec2{0, 50}}) {
    headless.down(screen(p));
    EXPECT_FALSE(g->heldBasket() == 2 && g->heldItem() == it.j + 1);
    headless.move(intoBasket(2));
    headless.up(intoBasket(2));
  }
  EXPECT_EQ(item->opacity(), 0);
  EXPECT_EQ(g->basketItem(2, it.j)->opacity(), 255);
  EXPECT_GE(g->itemsLeft(), left - 2);
  EXPECT_EQ(praiseVoices() - 1, left - g->itemsLeft());
}

TEST_F(MessySortTest, OfTheThingsUnderTheFingerOnlyTheOneHeldSoundsAndComesForward) {
  MessySort* g = play(3);
  // A point that surely picks thing (b, j) but also lies on a thing of a lower basket,
  // and one that lies on two things of one basket.
  std::optional<Item> held, under, first, later;
  std::optional<eng::Vec2> across, within;
  for (int b = 1; b <= kBaskets; ++b) {
    for (int j = 0; j < g->basketCount(b); ++j) {
      const std::optional<eng::Vec2> p = grabPoint(b, j);
      if (!p) continue;
      for (int ob = 1; ob <= b; ++ob)
        for (int oj = 0; oj < g->basketCount(ob); ++oj) {
          if (ob == b && oj <= j) continue;
          if (!standing(g->restingPlace(ob, oj), 0.5f).contains(*p)) continue;
          if (ob < b && !across) {
            across = p;
            held = Item{b, j};
            under = Item{ob, oj};
          }
          if (ob == b && !within) {
            within = p;
            first = Item{b, j};
            later = Item{ob, oj};
          }
        }
    }
  }
  ASSERT_TRUE(across);
  ASSERT_TRUE(within);
  headless.down(screen(*across));
  EXPECT_EQ(g->heldBasket(), held->basket);
  EXPECT_EQ(g->heldItem(), held->j + 1);
  EXPECT_EQ(played("TapItem.mp3"), 1);
  EXPECT_EQ(heldTen(), 1);
  EXPECT_EQ(g->roomItem(under->basket, under->j)->localZOrder(), 0);
  headless.up(screen(*across));
  headless.advance(0.3);

  // Within one basket the first of its things under the finger is picked.
  headless.down(screen(*within));
  EXPECT_EQ(g->heldBasket(), first->basket);
  EXPECT_EQ(g->heldItem(), first->j + 1);
  EXPECT_EQ(played("TapItem.mp3"), 2);
  EXPECT_EQ(heldTen(), 1);
  EXPECT_EQ(g->roomItem(later->basket, later->j)->localZOrder(), 0);
}

TEST_F(MessySortTest, ASecondFingerPicksNothingAndLeavesNothingAdrift) {
  MessySort* g = play();
  const Item first = *pickable(1);
  const Item second = *pickable(5);
  eng::Sprite* item = g->roomItem(1, first.j);
  headless.down(grabOnScreen(first), 0);
  headless.move(screen({500, 620}), 0);
  headless.down(grabOnScreen(second), 1);
  EXPECT_EQ(g->heldBasket(), 1);
  EXPECT_EQ(g->heldItem(), first.j + 1);
  EXPECT_EQ(played("TapItem.mp3"), 1);
  EXPECT_EQ(g->roomItem(5, second.j)->localZOrder(), 0);
  // Lifting either finger lets the thing go home.
  headless.up(grabOnScreen(second), 1);
  EXPECT_EQ(g->heldBasket(), 0);
  headless.move(intoBasket(1), 0);
  headless.up(intoBasket(1), 0);
  headless.advance(0.2);
  EXPECT_TRUE(near(item->position(), g->restingPlace(1, first.j)));
  EXPECT_TRUE(g->inRoom(1, first.j));
  EXPECT_TRUE(g->inRoom(5, second.j));
  EXPECT_EQ(heldTen(), 0);
}

TEST_F(MessySortTest, AThingCaughtOnItsWayBackKeepsItsRestingPlace) {
  MessySort* g = play();
  const Item it = *pickable(3);
  eng::Sprite* item = g->roomItem(3, it.j);
  const eng::Vec2 home = g->restingPlace(3, it.j);
  const eng::Vec2 away{home.x, 700};
  headless.down(grabOnScreen(it));
  headless.move(screen(away));
  headless.up(screen(away));
  headless.advance(0.1);
  // Caught halfway: it follows the finger alone, and goes back to where it rested.
  const eng::Vec2 halfway = item->position();
  ASSERT_GT(halfway.distance(home), 30.f);
  headless.down(screen(halfway + eng::Vec2{0, 90}));
  EXPECT_EQ(g->heldItem(), it.j + 1);
  EXPECT_EQ(g->heldHome(), home);
  headless.move(screen({700, 600}));
  headless.advance(0.3);
  EXPECT_TRUE(near(item->position(), {700, 600}, 0.01f));
  headless.up(screen({700, 600}));
  headless.advance(0.2);
  EXPECT_TRUE(near(item->position(), home));
}

// --- the end of a view -------------------------------------------------------

TEST_F(MessySortTest, TheLastSortBurstsAndTwoSecondsLaterTheNextViewArrives) {
  MessySort* g = play(5);
  sortAllBut(1);
  EXPECT_EQ(played("ViewDone.mp3"), 0);
  EXPECT_TRUE(g->acceptsTouches());
  const Item last = *pickable();
  carryIn(last);
  const double done = headless.now();
  headless.up(intoBasket(last.basket));
  EXPECT_EQ(g->itemsLeft(), 0);
  EXPECT_EQ(played("ViewDone.mp3"), 1);
  const std::vector<Burst> bs = bursts();
  ASSERT_FALSE(bs.empty());
  EXPECT_EQ(bs.back().position, eng::Vec2(512, 384));
  EXPECT_EQ(bs.back().particles, 100);
  EXPECT_EQ(g->menuButton->opacity(), 254);
  EXPECT_FALSE(g->hint());

  // Touches and the back key are ignored during the celebration.
  headless.tap(screen(g->menuButton->position()));
  headless.back();
  EXPECT_EQ(host.count("exitGameAdPopup"), 0);
  MessySort* next = expectNextViewAt<MessySort>(done + 2);
  ASSERT_NE(next, nullptr);
  EXPECT_GT(next->itemsLeft(), 0);
}

// The back key pressed during the last drag starts the gate's one-second fade; the gate
// must stay shut all the same, and a later view keeps its pulsing Back picture.
TEST_F(MessySortTest, TheGateStaysShutAfterTheLastSortEvenWhenPressedDuringTheDrag) {
  isDoneOnce = true;
  MessySort* g = play(2);
  sortAllBut(1);
  const Item last = *pickable();
  headless.down(grabOnScreen(last));
  headless.back();
  EXPECT_EQ(host.count("exitGameAdPopup"), 1);
  headless.move(intoBasket(last.basket));
  const double done = headless.now();
  EXPECT_EQ(g->itemsLeft(), 0);
  headless.up(intoBasket(last.basket));
  headless.advanceTo(done + 1.5);
  EXPECT_EQ(g->menuButton->opacity(), 254);
  EXPECT_EQ(g->menuButton->runningActionCount(), 2);  // the pulse and the wait
  headless.back();
  headless.tap(screen(g->menuButton->position()));
  EXPECT_EQ(host.count("exitGameAdPopup"), 1);
  headless.advanceTo(done + 2);
  EXPECT_EQ(ofKind("scene").size(), 2u);
}

// --- the hint ----------------------------------------------------------------

// (The opening, the tidy room and following the hint through three views:
// FollowingTheHint, over every game.)
TEST_F(MessySortTest, HintOffersNoMoveWhileAFingerIsDown) {
  start();
  headless.advanceTo(2.0);
  MessySort* g = game();
  std::optional<Gesture> h = g->hint();
  ASSERT_TRUE(h);
  EXPECT_EQ(h->kind, Gesture::Kind::Drag);

  // A finger down anywhere, even on nothing, leaves no move to offer.
  headless.down(screen({800, 650}));
  EXPECT_EQ(g->heldBasket(), 0);
  EXPECT_FALSE(g->hint());
  headless.up(screen({800, 650}));
  EXPECT_TRUE(g->hint());

  // The hint's start picks a thing, and its end is the middle of that thing's basket.
  headless.down(h->from);
  ASSERT_NE(g->heldBasket(), 0);
  EXPECT_FALSE(g->hint()) << "a thing is held";
  EXPECT_TRUE(near(h->to, intoBasket(g->heldBasket())));
  const int left = g->itemsLeft();
  headless.move(h->to);
  EXPECT_EQ(g->itemsLeft(), left - 1);
  headless.up(h->to);
  EXPECT_TRUE(g->hint()) << "a hop does not hold touches off";
}

}  // namespace
}  // namespace pp
