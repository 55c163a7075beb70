// Shuffled number sets: the edge cases of the count, and that the shared shuffle
// reaches every arrangement position with every value about equally often.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <numeric>
#include <vector>

#include "engine/actions.hpp"
#include "engine/backend/headless.hpp"
#include "toolkit/feedback.hpp"
#include "toolkit/random.hpp"

namespace pp {
namespace {

class RandomValues : public ::testing::Test {
 protected:
  RandomValues() {
    resetShuffleGenerator();
    seedPlatformRandom(2024);
  }
  ~RandomValues() override { resetShuffleGenerator(); }
};

std::vector<int> sorted(std::vector<int> v) {
  std::sort(v.begin(), v.end());
  return v;
}
std::vector<int> range(int low, int high) {
  std::vector<int> v(static_cast<std::size_t>(high - low + 1));
  std::iota(v.begin(), v.end(), low);
  return v;
}

struct CountCase {
  int low, high, count;
  // The result as a set: every value of [low, high] when `whole`, else `size` distinct
  // values from that range.
  bool whole;
  std::size_t size;
};
// clang-format off
constexpr CountCase kCountCases[] = {
    // low high count  whole   size
    {1,   1,   0,      true,   1},   // a single value
    {5,   4,   0,      false,  0},   // an empty range
    {1,   10,  3,      false,  3},
    {1,   10,  -1,     false,  0},   // a negative count
    {1,   10,  0,      true,   10},
    {1,   10,  10,     true,   10},
    {3,   7,   9,      true,   5},   // more than the range holds: all of it
    {-4,  2,   2,      false,  2},
};
// clang-format on

TEST_F(RandomValues, CountDecidesHowManyDistinctValuesComeBack) {
  for (const CountCase& c : kCountCases) {
    SCOPED_TRACE(::testing::Message() << c.low << ".." << c.high << " count " << c.count);
    const std::vector<int> got = generateRandomValues(c.low, c.high, c.count);
    ASSERT_EQ(got.size(), c.size);
    const std::vector<int> s = sorted(got);
    EXPECT_EQ(std::adjacent_find(s.begin(), s.end()), s.end()) << "values repeat";
    for (int v : got) {
      EXPECT_GE(v, c.low);
      EXPECT_LE(v, c.high);
    }
    if (c.whole) {
      EXPECT_EQ(s, range(c.low, c.high));
    }
  }
}

TEST_F(RandomValues, ASeededRunFromAResetGeneratorRepeats) {
  const std::vector<int> first = generateRandomValues(1, 16, 0);
  resetShuffleGenerator();
  seedPlatformRandom(2024);
  EXPECT_EQ(generateRandomValues(1, 16, 0), first);
  // The shared generator moved on, so the next set differs from the first.
  seedPlatformRandom(2024);
  EXPECT_NE(generateRandomValues(1, 16, 0), first);
}

TEST_F(RandomValues, EveryValueReachesEveryPositionAboutEquallyOften) {
  constexpr int kLow = 1, kHigh = 6, kRuns = 12000;
  constexpr int kValues = kHigh - kLow + 1;
  std::map<std::pair<int, int>, int> seen;  // (position, value) -> times
  for (int run = 0; run < kRuns; ++run) {
    const std::vector<int> got = generateRandomValues(kLow, kHigh, 0);
    ASSERT_EQ(sorted(got), range(kLow, kHigh));
    for (std::size_t pos = 0; pos < got.size(); ++pos) ++seen[{static_cast<int>(pos), got[pos]}];
  }
  // Each cell expects kRuns / kValues = 2000, with a standard deviation near 41.
  const int expected = kRuns / kValues;
  for (int pos = 0; pos < kValues; ++pos)
    for (int v = kLow; v <= kHigh; ++v) {
      const int n = seen[{pos, v}];
      EXPECT_GT(n, expected * 85 / 100) << "value " << v << " at position " << pos;
      EXPECT_LT(n, expected * 115 / 100) << "value " << v << " at position " << pos;
    }
}

TEST_F(RandomValues, OneShuffleGivesEveryArrangementAboutEquallyOften) {
  constexpr int kRuns = 24000;  // 1000 expected for each of the 24 orders of four
  std::map<std::vector<int>, int> orders;
  for (int run = 0; run < kRuns; ++run) {
    std::vector<int> v{0, 1, 2, 3};
    shuffleList(v);
    ++orders[v];
  }
  ASSERT_EQ(orders.size(), 24u);  // the untouched order and every other one included
  for (const auto& [order, n] : orders) {
    EXPECT_GT(n, 880);
    EXPECT_LT(n, 1120);
  }
}

TEST_F(RandomValues, ShuffleListKeepsTheElementsAndLeavesShortListsAlone) {
  std::vector<int> none;
  std::vector<int> one{42};
  shuffleList(none);
  shuffleList(one);
  EXPECT_TRUE(none.empty());
  EXPECT_EQ(one, std::vector<int>{42});
  // A one-element list draws nothing from the shared generator.
  std::mt19937 fresh;
  EXPECT_EQ(shuffleGenerator()(), fresh());
}

TEST_F(RandomValues, UniformBelowStaysInRangeAndReachesEveryValue) {
  std::mt19937 gen;
  for (std::uint32_t bound : {1u, 2u, 3u, 7u, 1000u}) {
    std::vector<int> hits(bound);
    for (int i = 0; i < 20000; ++i) {
      const std::uint32_t v = uniformBelow(gen, bound);
      ASSERT_LT(v, bound);
      ++hits[v];
    }
    if (bound <= 7) {
      for (int h : hits) EXPECT_GT(h, 0);
    }
  }
}

// randomUnit() replaced two kinds of fraction: over 2^32 (the same value to the bit)
// and over 2^32 - 1 (now at most 2^-32 less). Those fed waits of up to 5.5 s that end
// on the frame clock (a step ends kTimeEpsilon early): the shift must not move one into
// another frame.
TEST_F(RandomValues, RandomUnitTakesOneDrawAndKeepsEveryWaitInItsFrame) {
  std::vector<std::uint32_t> draws(100000);
  for (std::uint32_t& d : draws) d = platformRandom();
  seedPlatformRandom(2024);
  std::vector<double> units;
  for (std::size_t i = 0; i < draws.size(); ++i) {
    units.push_back(randomUnit());
    ASSERT_EQ(units.back(), draws[i] / 4294967296.0) << "draw " << i;
  }
  // The ends of the range, as the fraction over 2^32 gives them.
  draws.insert(draws.end(), {0u, 4294967295u});
  units.insert(units.end(), {0.0, 1.0 - 1.0 / 4294967296.0});

  struct Wait {
    double least, spread;
  };
  // The title screen's waits, the hidden shapes', the jellies' wobble, the room items'.
  constexpr Wait kWaits[] = {{5, 3}, {0.8, 1.5}, {0.4, 0.4}, {1.5, 4.0}};
  auto frameOf = [](double t) {
    return std::ceil((t - eng::kTimeEpsilon) / eng::Headless::kFrame);
  };
  for (std::size_t i = 0; i < draws.size(); ++i) {
    ASSERT_GE(units[i], 0.0);
    ASSERT_LT(units[i], 1.0);
    for (const Wait& w : kWaits) {
      const double before = w.least + w.spread * draws[i] / 4294967295.0;
      const double now = w.least + w.spread * units[i];
      ASSERT_NEAR(now, before, 2e-9);
      ASSERT_EQ(frameOf(now), frameOf(before)) << "draw " << draws[i] << ", wait " << before;
    }
  }
}

}  // namespace
}  // namespace pp
