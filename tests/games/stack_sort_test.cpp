// The tube-sorting game on the virtual clock: its content and deal, where everything
// stands, lifting, dropping and refused drops, the tap pause, the celebration and next
// view, and its hint followed through the normal input path.

#include "games/stack_sort/stack_sort.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/sprite.hpp"
#include "game_fixture.hpp"
#include "toolkit/random.hpp"

namespace pp {
namespace {

using testing::GameFixture;

constexpr double kFrame = eng::Headless::kFrame;
constexpr int kTubes = StackSort::kTubeCount;
constexpr int kItems = StackSort::kItemCount;
constexpr int kNone = StackSort::kNothingLifted;

void restartRandom(std::uint32_t seed) {
  resetShuffleGenerator();
  seedPlatformRandom(seed);
}

// Landscape, where the play tests run.
float tubeX(int t) {
  return 152 + 240.f * static_cast<float>(t);
}
float restY(int n) {
  return 170 + 150.f * static_cast<float>(n);
}

// The pictures in each tube from the bottom up, read from the stacks.
std::array<std::vector<int>, kTubes> picturesIn(const StackSort& g) {
  std::array<std::vector<int>, kTubes> out;
  for (int t = 0; t < kTubes; ++t)
    for (int n = 0; n < g.countStackAt(t); ++n)
      out[t].push_back(g.item(g.tubeStacks()[t][n])->tag());
  return out;
}

int topPicture(const StackSort& g, int t) {
  const int id = g.lastStackItemAt(t);
  return id == 0 ? 0 : g.item(id)->tag();
}

// A lift from `from` and a drop onto `to`.
struct Pair {
  int from = -1;
  int to = -1;
};
using PairRule = std::function<bool(const StackSort&, int from, int to)>;

std::optional<Pair> findPair(const StackSort& g, const PairRule& rule) {
  for (int from = 0; from < kTubes; ++from)
    for (int to = 0; to < kTubes; ++to)
      if (from != to && g.countStackAt(from) > 0 && rule(g, from, to)) return Pair{from, to};
  return std::nullopt;
}

class StackSortFixture : public GameFixture {
 protected:
  explicit StackSortFixture(eng::Size frame = {1024, 768}) : GameFixture(frame) {
    isIphone5 = true;
  }

  void boot(std::uint32_t seed) {
    restartRandom(seed);
    headless.boot(StackSort::scene());
  }
  // Boots the first seed whose view has what the test needs.
  void bootWhere(const std::function<bool(const StackSort&)>& wanted) {
    for (std::uint32_t seed = 1; seed <= 2000; ++seed) {
      restartRandom(seed);
      const auto probe = StackSort::create();
      if (!wanted(*probe)) continue;
      events.clear();
      boot(seed);
      return;
    }
    FAIL() << "no seed gives the wanted view";
  }
  // Boots a view with a lift-and-drop pair of the rule's kind and returns it.
  Pair bootWithPair(const PairRule& rule) {
    bootWhere([&](const StackSort& g) { return findPair(g, rule).has_value(); });
    return findPair(game(), rule).value_or(Pair{});
  }
  // Past registration, with every item at rest.
  void playable() { headless.advanceTo(2.0 + 2 * kFrame); }
  // Past a tube tap's pause and its item's move.
  void settle() { headless.advance(0.5 + 2 * kFrame); }

  StackSort& game() {
    auto* g = dynamic_cast<StackSort*>(runningGame());
    if (!g) ADD_FAILURE() << "no StackSort view is running";
    return *g;
  }
  eng::Vec2 screen(eng::Vec2 layerPoint) { return game().convertToWorldSpace(layerPoint); }
  void tapTube(int t) { headless.tap(screen(game().tubes()[t]->position())); }
  eng::Vec2 menuOnScreen() { return screen(game().menuButton->position()); }
  int views() { return static_cast<int>(ofKind("scene").size()); }
  // The tube the hint taps now, -1 when it taps none (or gives no move).
  int hintedTube() {
    const auto h = hintNow();
    if (!h || h->kind != Gesture::Kind::Tap) return -1;
    const eng::Vec2 p = game().convertToNodeSpace(h->from);
    for (int t = 0; t < kTubes; ++t)
      if (game().tubes()[t]->boundingBox().contains(p)) return t;
    return -1;
  }
  // Steps until the hint gives a move; false when none comes within `patience` seconds.
  bool waitForHint(double patience = 10) {
    const double until = headless.now() + patience;
    while (!hintNow() && headless.now() < until) headless.step();
    return hintNow().has_value();
  }

  // Follows the hint until the view is solved; false when it stops giving moves first.
  bool solveByHints(int maxTaps = 60) {
    for (int taps = 0; taps < maxTaps; ++taps) {
      if (game().solved()) return true;
      if (!followHint()) return false;
      if (game().solved()) solvedAt = headless.now();
    }
    return game().solved();
  }

  double solvedAt = 0;
};

// --- content and deal ---------------------------------------------------------

TEST(StackSortDeal, CountsFillTheTubesWithoutOverfillingAndVary) {
  std::set<std::vector<int>> patterns, orders;
  for (std::uint32_t seed = 1; seed <= 800; ++seed) {
    restartRandom(seed);
    const std::vector<int> counts = StackSort::separateItemsPipevise(4, 6);
    ASSERT_EQ(counts.size(), 4u);
    int sum = 0;
    for (int c : counts) {
      ASSERT_GE(c, 0);
      ASSERT_LE(c, 3) << "seed " << seed;
      sum += c;
    }
    EXPECT_EQ(sum, 6) << "seed " << seed;
    orders.insert(counts);
    std::vector<int> sorted = counts;
    std::sort(sorted.begin(), sorted.end());
    patterns.insert(sorted);
  }
  // Every way of splitting six items over four tubes of three occurs.
  const std::set<std::vector<int>> all = {
      {0, 0, 3, 3}, {0, 1, 2, 3}, {0, 2, 2, 2}, {1, 1, 1, 3}, {1, 1, 2, 2}};
  EXPECT_EQ(patterns, all);
  EXPECT_GT(orders.size(), 20u) << "the tube order is shuffled";
}

struct DealCase {
  const char* name;
  int tubes;
  int items;
  std::vector<int> sortedCounts;
};
// clang-format off
const DealCase kDeals[] = {
  //  name            tubes items  counts, smallest first
  {"AllFull",         4,    12,    {3, 3, 3, 3}},
  {"MoreThanRoom",    2,    7,     {3, 3}},
  {"None",            4,    0,     {0, 0, 0, 0}},
};
// clang-format on
void PrintTo(const DealCase& c, std::ostream* os) {
  *os << c.name;
}
class StackSortDealEdge : public ::testing::TestWithParam<DealCase> {};

TEST_P(StackSortDealEdge, NeverPutsMoreThanThreeInATube) {
  const DealCase& c = GetParam();
  for (std::uint32_t seed = 1; seed <= 50; ++seed) {
    restartRandom(seed);
    std::vector<int> counts = StackSort::separateItemsPipevise(c.tubes, c.items);
    std::sort(counts.begin(), counts.end());
    EXPECT_EQ(counts, c.sortedCounts) << "seed " << seed;
  }
}
INSTANTIATE_TEST_SUITE_P(StackSort, StackSortDealEdge, ::testing::ValuesIn(kDeals),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(StackSortContent, TwoPicturesAlternateAndEveryTubeTakesConsecutiveItems) {
  eng::Headless headless;
  std::set<int> pictures;
  bool someTubeEmpty = false;
  // The shuffle generator goes on from view to view, as in the product.
  resetShuffleGenerator();
  for (std::uint32_t seed = 1; seed <= 400; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    seedPlatformRandom(seed);
    const auto g = StackSort::create();
    ASSERT_NE(g, nullptr);
    const int p = g->item(1)->tag(), q = g->item(2)->tag();
    ASSERT_NE(p, q);
    ASSERT_GE(std::min(p, q), 1);
    ASSERT_LE(std::max(p, q), 16);
    pictures.insert({p, q});
    for (int id = 1; id <= kItems; ++id) {
      const eng::Sprite* s = g->item(id);
      EXPECT_EQ(s->tag(), id % 2 == 1 ? p : q);
      EXPECT_EQ(s->pictureName(), "SZ_Items" + std::to_string(s->tag()) + ".png");
      // The pictures are square, so they are fitted 120 wide.
      EXPECT_FLOAT_EQ(s->contentSize().width * s->scaleX(), 120);
      EXPECT_FLOAT_EQ(s->scaleX(), s->scaleY());
    }
    // Tubes take the items in creation order, bottom up, with no gaps.
    int next = 1;
    for (int t = 0; t < kTubes; ++t) {
      const auto& row = g->tubeStacks()[t];
      const int k = g->countStackAt(t);
      someTubeEmpty |= k == 0;
      for (int n = 0; n < StackSort::kRowPlaces; ++n) EXPECT_EQ(row[n], n < k ? next + n : 0);
      next += k;
    }
    EXPECT_EQ(next, kItems + 1);
    EXPECT_FALSE(g->checkViewDone()) << "a deal never starts solved";
    EXPECT_EQ(g->liftedFrom(), kNone);
    EXPECT_EQ(g->liftedItem(), 0);
  }
  EXPECT_EQ(pictures.size(), 16u);
  EXPECT_TRUE(someTubeEmpty);
}

// --- layout ------------------------------------------------------------------

struct LayoutCase {
  const char* name;
  eng::Size frame;
  eng::Vec2 centre;
  std::array<float, kTubes> tubeX;
  float tubeY;
  std::array<float, 3> restY;  // places 0 to 2
  float liftY;
};
// clang-format off
const LayoutCase kLayouts[] = {
  //  name         frame         centre       tube x                 tube y  resting heights  lift y
  {"Landscape", {1024, 768}, {512, 384}, {152, 392, 632, 872}, 304,    {170, 320, 470}, 668},
  {"Portrait",  {768, 1024}, {384, 512}, {114, 294, 474, 654}, 432,    {298, 448, 598}, 924},
};
// clang-format on
void PrintTo(const LayoutCase& c, std::ostream* os) {
  *os << c.name;
}

class StackSortLayout : public StackSortFixture, public ::testing::WithParamInterface<LayoutCase> {
 protected:
  StackSortLayout() : StackSortFixture(GetParam().frame) {}
};

TEST_P(StackSortLayout, BackgroundTubesAndItemsStandWhereTheirTablesPutThem) {
  const LayoutCase& c = GetParam();
  boot(7);
  StackSort& g = game();
  EXPECT_TRUE(g.traits().blackBand);
  EXPECT_STREQ(g.traits().registration, "registerTouch");
  EXPECT_FALSE(g.traits().holdTouch);

  EXPECT_EQ(g.background->pictureName(), "StackSort_bg.png");
  EXPECT_EQ(g.background->position(), c.centre);
  EXPECT_EQ(g.background->localZOrder(), 0);
  for (int t = 0; t < kTubes; ++t) {
    const eng::Sprite* tube = g.tubes()[t];
    EXPECT_EQ(tube->pictureName(), "Sort_tube.png");
    EXPECT_EQ(tube->position(), eng::Vec2(c.tubeX[t], c.tubeY));
    EXPECT_EQ(tube->localZOrder(), 5);
    EXPECT_EQ(tube->scale(), 1);
  }
  std::vector<const eng::Node*> kids;
  for (const auto& k : g.children()) kids.push_back(k.get());
  auto index = [&](const eng::Node* n) {
    return std::find(kids.begin(), kids.end(), n) - kids.begin();
  };
  // Draw order: background, items, tubes over the items, then the top bar.
  EXPECT_LT(index(g.background), index(g.item(1)));
  EXPECT_LT(index(g.item(kItems)), index(g.tubes()[0]));
  EXPECT_LT(index(g.tubes()[3]), index(g.menuButton));
  EXPECT_EQ(g.liftHeight(), c.liftY);

  for (int t = 0; t < kTubes; ++t)
    for (int n = 0; n < g.countStackAt(t); ++n) {
      const eng::Sprite* s = g.item(g.tubeStacks()[t][n]);
      EXPECT_EQ(s->localZOrder(), 0);
      EXPECT_EQ(s->position(), eng::Vec2(c.tubeX[t], c.restY[n] + 1000)) << "dealt from above";
    }
}

TEST_P(StackSortLayout, EveryTubeStandsOnTheScreenAndHoldsItsThreePlaces) {
  const LayoutCase& c = GetParam();
  boot(11);
  StackSort& g = game();
  for (int n = -1; n < 3; ++n)
    EXPECT_EQ(StackSort::setItemInPipePosY(n), c.restY[std::max(n, 0)]) << "place " << n;
  const eng::Rect screen(0, 0, c.frame.width, c.frame.height);
  for (int t = 0; t < kTubes; ++t) {
    SCOPED_TRACE("tube " + std::to_string(t));
    // In the design area (the squeeze only brings it further in), and clear of its
    // neighbour, so each tap finds one tube.
    const eng::Rect tube = g.tubes()[t]->boundingBox();
    EXPECT_GE(tube.minX(), screen.minX());
    EXPECT_LE(tube.maxX(), screen.maxX());
    if (t > 0) {
      EXPECT_LT(g.tubes()[t - 1]->boundingBox().maxX(), tube.minX());
    }
    // An item's box resting in each place lies inside the glass.
    for (int n = 0; n < 3; ++n) {
      const eng::Sprite* s = g.item(1);
      const float half = s->contentSize().height * s->scaleY() / 2;
      EXPECT_GE(c.restY[n] - half, tube.minY()) << "place " << n;
      EXPECT_LE(c.restY[n] + half, tube.maxY()) << "place " << n;
    }
  }
}

TEST_P(StackSortLayout, ItemsWaitThenDropIntoTheirPlacesByTwoSeconds) {
  const LayoutCase& c = GetParam();
  boot(11);
  StackSort& g = game();
  headless.advanceTo(1.2 - kFrame);
  for (int t = 0; t < kTubes; ++t)
    for (int n = 0; n < g.countStackAt(t); ++n)
      EXPECT_EQ(g.item(g.tubeStacks()[t][n])->positionY(), c.restY[n] + 1000);
  headless.advanceTo(1.6);
  for (int t = 0; t < kTubes; ++t)
    for (int n = 0; n < g.countStackAt(t); ++n)
      EXPECT_NEAR(g.item(g.tubeStacks()[t][n])->positionY(), c.restY[n] + 500, 25) << "half way";
  headless.advanceTo(2.0 + kFrame);
  for (int t = 0; t < kTubes; ++t)
    for (int n = 0; n < g.countStackAt(t); ++n) {
      const eng::Sprite* s = g.item(g.tubeStacks()[t][n]);
      EXPECT_EQ(s->position(), eng::Vec2(c.tubeX[t], c.restY[n]));
      EXPECT_EQ(s->runningActionCount(), 0);
    }
}

TEST_P(StackSortLayout, FollowingTheHintCompletesTheView) {
  boot(43);
  ASSERT_TRUE(solveByHints());
  headless.advance(4);
  EXPECT_EQ(views(), 2);
}

INSTANTIATE_TEST_SUITE_P(StackSort, StackSortLayout, ::testing::ValuesIn(kLayouts),
                         [](const auto& p) { return std::string(p.param.name); });

// --- taps --------------------------------------------------------------------

using StackSortTap = StackSortFixture;

TEST_F(StackSortTap, TouchesInTheFirstTwoSecondsDoNothing) {
  boot(3);
  const auto before = game().tubeStacks();
  headless.advanceTo(1.9);  // each tap takes a frame
  for (int t = 0; t < kTubes; ++t) tapTube(t);
  headless.tap(menuOnScreen());
  EXPECT_EQ(game().tubeStacks(), before);
  EXPECT_EQ(game().liftedFrom(), kNone);
  EXPECT_TRUE(headless.audio().effectsPlayed().empty());
  EXPECT_TRUE(host.calls.empty());

  headless.advanceTo(2.0 + kFrame);
  int full = 0;
  while (game().countStackAt(full) == 0) ++full;
  tapTube(full);
  EXPECT_EQ(game().liftedFrom(), full);
  EXPECT_EQ(played("TapItem.mp3"), 1);
}

TEST_F(StackSortTap, ALiftTakesTheTopItemUpAtOnce) {
  boot(5);
  playable();
  StackSort& g = game();
  int t = 0;
  while (g.countStackAt(t) == 0) ++t;
  const int k = g.countStackAt(t), top = g.lastStackItemAt(t);
  tapTube(t);
  EXPECT_EQ(g.liftedFrom(), t);
  EXPECT_EQ(g.liftedItem(), top);
  EXPECT_EQ(g.countStackAt(t), k - 1);
  EXPECT_EQ(g.item(top)->position(), eng::Vec2(tubeX(t), 668));
  EXPECT_EQ(g.menuButton->opacity(), 254);
  EXPECT_EQ(played("TapItem.mp3"), 1);
  EXPECT_EQ(praiseVoices(), 0);
}

TEST_F(StackSortTap, TheFirstTapThatCountsLiftsCleanlyAsTheDealEnds) {
  boot(15);
  StackSort& g = game();
  int t = 0;
  while (g.countStackAt(t) == 0) ++t;
  const int top = g.lastStackItemAt(t);
  headless.advanceTo(2.0 - 3 * kFrame);
  for (int frame = 0; frame < 6 && g.liftedFrom() == kNone; ++frame) tapTube(t);
  ASSERT_EQ(g.liftedFrom(), t);
  headless.advance(0.2);
  EXPECT_EQ(g.item(top)->position(), eng::Vec2(tubeX(t), 668)) << "the deal does not pull it down";
}

TEST_F(StackSortTap, AnEmptyTubeWithNothingLiftedOnlyPlaysTheSoundAndPauses) {
  bootWhere([](const StackSort& g) {
    for (int t = 0; t < kTubes; ++t)
      if (g.countStackAt(t) == 0) return true;
    return false;
  });
  playable();
  int empty = 0;
  while (game().countStackAt(empty) != 0) ++empty;
  const auto before = game().tubeStacks();
  tapTube(empty);
  EXPECT_EQ(played("TapItem.mp3"), 1);
  EXPECT_EQ(game().tubeStacks(), before);
  EXPECT_EQ(game().liftedFrom(), kNone);
  for (const eng::Sprite* s : game().items()) EXPECT_EQ(s->runningActionCount(), 0);
  EXPECT_LT(game().menuButton->opacity(), 255);
  headless.advance(0.5 + 2 * kFrame);
  EXPECT_EQ(game().menuButton->opacity(), 255);
}

TEST_F(StackSortTap, TapsAndTheBackKeyWithinHalfASecondAreIgnored) {
  boot(9);
  playable();
  int t = 0;
  while (game().countStackAt(t) == 0) ++t;
  tapTube(t);
  const double liftAt = headless.now();
  const int lifted = game().liftedItem();
  headless.advanceTo(liftAt + 0.3);
  tapTube(t);
  headless.tap(menuOnScreen());
  headless.back();
  headless.advanceTo(liftAt + 0.47);
  tapTube(t);
  EXPECT_EQ(game().liftedFrom(), t) << "still lifted";
  EXPECT_EQ(game().liftedItem(), lifted);
  EXPECT_EQ(host.count("exitGameAdPopup"), 0);
  EXPECT_EQ(played("TapItem.mp3"), 1);
  EXPECT_EQ(played("TapButton.mp3"), 0);

  headless.advanceTo(liftAt + 0.5 + kFrame);
  headless.back();
  EXPECT_EQ(host.count("exitGameAdPopup"), 1) << "open again after 0.5 s";
}

TEST_F(StackSortTap, AnItemPutBackInItsOwnTubeRestsAtItsPlaceAgain) {
  boot(13);
  playable();
  StackSort& g = game();
  int t = 0;
  while (g.countStackAt(t) == 0) ++t;
  const auto before = g.tubeStacks();
  const int n = g.countStackAt(t) - 1, id = g.lastStackItemAt(t);
  tapTube(t);
  settle();
  tapTube(t);
  EXPECT_EQ(g.liftedFrom(), kNone);
  EXPECT_EQ(g.liftedItem(), 0);
  EXPECT_EQ(g.tubeStacks(), before);
  headless.advance(0.15);
  EXPECT_EQ(g.item(id)->positionX(), tubeX(t));
  EXPECT_NEAR(g.item(id)->positionY(), (668 + restY(n)) / 2, 10) << "straight down over 0.3 s";
  headless.advance(0.15 + 2 * kFrame);
  EXPECT_EQ(g.item(id)->position(), eng::Vec2(tubeX(t), restY(n)));
  EXPECT_EQ(played("TapItem.mp3"), 2);
}

// --- drops -------------------------------------------------------------------

struct DropCase {
  const char* name;
  PairRule rule;
  bool accepted;
};

// clang-format off
const DropCase kDrops[] = {
  {"OntoAnEmptyTube",
   [](const StackSort& g, int, int to) { return g.countStackAt(to) == 0; },
   true},
  {"OntoTheSamePicture",
   [](const StackSort& g, int from, int to) {
     const int k = g.countStackAt(to);
     return k > 0 && k < 3 && topPicture(g, to) == topPicture(g, from); },
   true},
  {"OntoAFullTube",
   [](const StackSort& g, int from, int to) {
     return g.countStackAt(to) == 3 && topPicture(g, to) != topPicture(g, from); },
   false},
  {"OntoAFullTubeShowingTheSamePicture",
   [](const StackSort& g, int from, int to) {
     return g.countStackAt(to) == 3 && topPicture(g, to) == topPicture(g, from); },
   false},
  {"OntoTheOtherPicture",
   [](const StackSort& g, int from, int to) {
     const int k = g.countStackAt(to);
     return k > 0 && k < 3 && topPicture(g, to) != topPicture(g, from); },
   false},
};
// clang-format on
void PrintTo(const DropCase& c, std::ostream* os) {
  *os << c.name;
}

class StackSortDrop : public StackSortFixture, public ::testing::WithParamInterface<DropCase> {};

TEST_P(StackSortDrop, TheItemLandsOrSlidesBackIntoItsOwnTube) {
  const DropCase& c = GetParam();
  const Pair p = bootWithPair(c.rule);
  playable();
  StackSort& g = game();
  const int id = g.lastStackItemAt(p.from);
  const int fromPlace = g.countStackAt(p.from) - 1, toPlace = g.countStackAt(p.to);
  auto expected = g.tubeStacks();
  if (c.accepted) {
    expected[p.from][fromPlace] = 0;
    expected[p.to][toPlace] = id;
  }
  tapTube(p.from);
  settle();
  tapTube(p.to);
  const double dropAt = headless.now();
  EXPECT_EQ(g.tubeStacks(), expected);
  std::multiset<int> ids;
  for (int t = 0; t < kTubes; ++t)
    for (int n = 0; n < g.countStackAt(t); ++n) ids.insert(g.tubeStacks()[t][n]);
  EXPECT_EQ(ids, (std::multiset<int>{1, 2, 3, 4, 5, 6})) << "every item in one tube";
  EXPECT_EQ(g.liftedFrom(), kNone);
  EXPECT_EQ(g.liftedItem(), 0);
  EXPECT_EQ(played("TapItem.mp3"), 2);

  const eng::Sprite* s = g.item(id);
  if (c.accepted) {
    // Across at the lift height over 0.2 s, then down over 0.3 s.
    headless.advanceTo(dropAt + 0.1);
    EXPECT_NEAR(s->positionX(), (tubeX(p.from) + tubeX(p.to)) / 2, 10);
    EXPECT_FLOAT_EQ(s->positionY(), 668);
    headless.advanceTo(dropAt + 0.2 + kFrame);
    EXPECT_NEAR(s->positionX(), tubeX(p.to), 0.01);
    headless.advanceTo(dropAt + 0.35);
    EXPECT_NEAR(s->positionY(), (668 + restY(toPlace)) / 2, 10);
    headless.advanceTo(dropAt + 0.5 + kFrame);
    EXPECT_EQ(s->position(), eng::Vec2(tubeX(p.to), restY(toPlace)));
  } else {
    headless.advanceTo(dropAt + 0.15);
    EXPECT_EQ(s->positionX(), tubeX(p.from)) << "straight down into its own tube";
    EXPECT_NEAR(s->positionY(), (668 + restY(fromPlace)) / 2, 10);
    headless.advanceTo(dropAt + 0.3 + kFrame);
    EXPECT_EQ(s->position(), eng::Vec2(tubeX(p.from), restY(fromPlace)));
  }
  EXPECT_EQ(s->runningActionCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(StackSort, StackSortDrop, ::testing::ValuesIn(kDrops),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(StackSortTap, ALiftedItemCanGoIntoAnyEmptyTube) {
  bootWhere([](const StackSort& g) {
    int empty = 0;
    for (int t = 0; t < kTubes; ++t) empty += g.countStackAt(t) == 0;
    return empty == 2;
  });
  playable();
  StackSort& g = game();
  std::vector<int> empties;
  int source = -1;
  for (int t = 0; t < kTubes; ++t)
    (g.countStackAt(t) == 0 ? empties.push_back(t) : void(source = t));
  for (int target : {empties[0], empties[1], empties[0]}) {
    const int id = g.lastStackItemAt(source);
    tapTube(source);
    settle();
    tapTube(target);
    settle();
    EXPECT_EQ(g.lastStackItemAt(target), id) << "into tube " << target;
    source = target;
  }
}

// --- solving -----------------------------------------------------------------

using StackSortSolve = StackSortFixture;

TEST_F(StackSortSolve, TheSolvingTapPraisesLocksAndTheNextViewFollows) {
  boot(17);
  playable();
  ASSERT_TRUE(solveByHints());
  StackSort& g = game();
  EXPECT_TRUE(g.checkViewDone());
  EXPECT_EQ(praiseVoices(), 1);
  EXPECT_EQ(g.menuButton->opacity(), 254);
  int filled = 0;
  for (const auto& pics : picturesIn(g))
    filled += pics.size() == 3 && pics[0] == pics[1] && pics[1] == pics[2];
  EXPECT_EQ(filled, 2);

  std::optional<double> burst;
  while (!burst && headless.now() < solvedAt + 2) {
    headless.step();
    ASSERT_EQ(g.menuButton->opacity(), 254) << "the tap's fade no longer reopens the gate";
    if (played("ViewDone.mp3") > 0) burst = headless.now();
  }
  ASSERT_TRUE(burst.has_value());
  EXPECT_NEAR(*burst - solvedAt, 1, 2.5 * kFrame);
  EXPECT_FALSE(isDoneOnce);
  EXPECT_EQ(views(), 1);

  headless.advanceTo(solvedAt + 3.5);
  const auto scenes = ofKind("scene");
  ASSERT_EQ(scenes.size(), 2u);
  EXPECT_EQ(scenes[1].details, "StackSort");
  EXPECT_NEAR(scenes[1].time - solvedAt, 3, 3 * kFrame);
  EXPECT_TRUE(isDoneOnce);
  EXPECT_EQ(praiseVoices(), 1);

  headless.advance(1.0);
  StackSort& next = game();
  EXPECT_NE(&next, &g);
  EXPECT_EQ(next.menuButton->pictureName(), "setting_Back.png");
  EXPECT_TRUE(next.menuButton->flippedX());
}

TEST_F(StackSortSolve, AfterTheSolvingTapNothingAnswersTapsOrTheBackKey) {
  isDoneOnce = true;  // a later view, whose Menu button pulses
  boot(19);
  playable();
  ASSERT_TRUE(solveByHints());
  const auto solvedStacks = game().tubeStacks();
  const int taps = played("TapItem.mp3");
  for (double at : {0.3, 0.6, 1.5, 2.9}) {
    headless.advanceTo(solvedAt + at);
    for (int t = 0; t < kTubes; ++t) tapTube(t);
    headless.tap(menuOnScreen());
    headless.back();
    EXPECT_EQ(game().menuButton->opacity(), 254);
    if (at < 2) {
      EXPECT_EQ(game().menuButton->runningActionCount(), 1) << "no pulse, no fade";
    }
  }
  EXPECT_EQ(game().tubeStacks(), solvedStacks);
  EXPECT_EQ(played("TapItem.mp3"), taps);
  EXPECT_EQ(played("TapButton.mp3"), 0);
  EXPECT_EQ(host.count("exitGameAdPopup"), 0);
}

// --- the hint ----------------------------------------------------------------

using StackSortHint = StackSortFixture;

TEST_F(StackSortHint, FromALiftNoPlanStartsWithItStillSolves) {
  // Each deal, with every tube lifted from in turn first.
  for (std::uint32_t seed : {29u, 31u}) {
    for (int first = 0; first < kTubes; ++first) {
      SCOPED_TRACE("seed " + std::to_string(seed) + " lift " + std::to_string(first));
      boot(seed);
      playable();
      if (game().countStackAt(first) == 0) continue;
      tapTube(first);
      ASSERT_TRUE(solveByHints());
    }
  }
}

TEST_F(StackSortHint, EveryHintedDropLandsAndLeadsToABoardNotSeenBefore) {
  // A hint whose drop the game refuses, or that goes round in circles, may still solve
  // the view by luck: each drop is checked on its own, over forty deals.
  for (std::uint32_t seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    boot(seed);
    playable();
    std::set<std::array<std::vector<int>, kTubes>> seen{picturesIn(game())};
    int drops = 0;
    while (!game().solved()) {
      ASSERT_LT(drops, 20) << "no end to the hinted drops";
      ASSERT_TRUE(waitForHint());
      const int from = hintedTube();
      ASSERT_GE(from, 0);
      ASSERT_EQ(game().liftedFrom(), kNone);
      ASSERT_GT(game().countStackAt(from), 0) << "the hint lifts from a tube with items";
      const int lifted = game().lastStackItemAt(from);
      tapTube(from);
      ASSERT_EQ(game().liftedFrom(), from);
      settle();
      ASSERT_TRUE(waitForHint());
      const int to = hintedTube();
      ASSERT_GE(to, 0);
      ASSERT_NE(to, from) << "a hinted lift is followed by a drop elsewhere";
      tapTube(to);
      ++drops;
      SCOPED_TRACE("drop " + std::to_string(drops) + " from " + std::to_string(from) + " onto " +
                   std::to_string(to));
      EXPECT_EQ(game().lastStackItemAt(to), lifted) << "the hinted drop lands";
      EXPECT_TRUE(seen.insert(picturesIn(game())).second) << "the board was seen before";
      if (game().solved()) break;
      settle();
    }
  }
}

TEST_F(StackSortHint, TapsATubeAndChangesNothing) {
  boot(37);
  playable();
  const auto before = game().tubeStacks();
  const auto h = hintNow();
  ASSERT_TRUE(h.has_value());
  EXPECT_EQ(h->kind, Gesture::Kind::Tap);
  const int hit = hintedTube();
  ASSERT_GE(hit, 0);
  EXPECT_GT(game().countStackAt(hit), 0) << "nothing lifted: the hint lifts";
  const auto again = hintNow();
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(again->from, h->from);
  EXPECT_EQ(game().tubeStacks(), before);
  EXPECT_EQ(game().liftedFrom(), kNone);
  EXPECT_TRUE(headless.audio().effectsPlayed().empty());
}

// (The opening, the solved view and following the hint through three views:
// FollowingTheHint, over every game.)
TEST_F(StackSortHint, HasNoMoveDuringATapsPause) {
  boot(41);
  playable();
  ASSERT_TRUE(hintNow().has_value());
  ASSERT_TRUE(followHint());
  EXPECT_FALSE(hintNow().has_value()) << "the tap's pause";
  settle();
  ASSERT_TRUE(hintNow().has_value());
}

}  // namespace
}  // namespace pp
