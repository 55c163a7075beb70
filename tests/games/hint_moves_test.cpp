// Following a game's hints move by move, each move raising the game's progress by one,
// completes three views in a row: four scene lines, all the game's, and the view-done
// sound three times. One table for the games whose progress counts up move by move; a
// game with another rhythm has this test in its own file.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "app/globals.hpp"
#include "game_fixture.hpp"
#include "games/color_match/color_match.hpp"
#include "games/hidden_shape/hidden_shape.hpp"
#include "games/skip_number/skip_number.hpp"

namespace pp::testing {
namespace {

struct ThreeViews {
  const char* name;
  std::uint32_t seed;
  double until;  // the virtual clock's limit, in seconds
  int moves;     // the moves the three views take for this seed
  // Boots the game and follows its hints until four views; returns the moves made.
  std::function<int(GameFixture&, std::uint32_t, double)> follow;
};

template <class Game>
ThreeViews threeViews(const char* name, std::uint32_t seed, double until, int moves,
                      int (*progress)(const Game&)) {
  return {name, seed, until, moves, [progress](GameFixture& f, std::uint32_t s, double limit) {
            f.bootGame<Game>(s);
            return f.followHintsUntilViews<Game>(4, limit, progress);
          }};
}

const ThreeViews kGames[] = {
    threeViews<HiddenShape>("HiddenShape", 7, 120, 24,
                            [](const HiddenShape& g) { return g.placedCount(); }),
    threeViews<ColorMatch>("ColorMatch", 7, 60, 15,
                           [](const ColorMatch& g) { return g.matchedCount(); }),
    threeViews<SkipNumber>("SkipNumber", 14, 60, 3,
                           [](const SkipNumber& g) { return g.solved() ? 1 : 0; }),
};

class FollowingTheHint : public GameFixture, public ::testing::WithParamInterface<ThreeViews> {
 public:
  FollowingTheHint() { isIphone5 = true; }
};

TEST_P(FollowingTheHint, CompletesThreeViewsInARow) {
  const ThreeViews& game = GetParam();
  const int moves = game.follow(*this, game.seed, game.until);
  const auto scenes = ofKind("scene");
  ASSERT_EQ(scenes.size(), 4u);
  for (const Event& e : scenes) EXPECT_EQ(e.details, game.name);
  EXPECT_EQ(moves, game.moves);
  EXPECT_EQ(played("ViewDone.mp3"), 3);
}

INSTANTIATE_TEST_SUITE_P(Games, FollowingTheHint, ::testing::ValuesIn(kGames),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace pp::testing
