// The hint hand in every game, on the virtual clock: it shows the game's own next move
// after the chosen wait with no progress, traces it, changes nothing, hides at any touch,
// and never shows while the game takes no touches.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/aids.hpp"
#include "app/game_list.hpp"
#include "app/globals.hpp"
#include "app/routes.hpp"
#include "engine/settings.hpp"
#include "engine/sprite.hpp"
#include "game_fixture.hpp"
#include "games/color_match/color_match.hpp"
#include "games/games.hpp"
#include "toolkit/hint_hand.hpp"

namespace pp {
namespace {

using testing::GameFixture;

struct GameCase {
  const char* name;
  std::function<void(GameFixture&)> boot;
};

// Every game of the games list, booted through its registered scene factory.
std::vector<GameCase> everyGame() {
  std::vector<GameCase> cases;
  for (const GameEntry& g : kGames)
    cases.push_back({g.name, [code = g.code](GameFixture& f) {
                       registerGames();
                       const SceneFactory* factory = sceneFactory(code);
                       ASSERT_NE(factory, nullptr);
                       f.bootGame(*factory, 5);
                     }});
  return cases;
}

// Long enough for the longest game followed move by move to complete a view.
constexpr double kFollowFor = 120;

std::string expectedLine(const std::string& game, const Gesture& g) {
  const eng::Vec2 to = g.kind == Gesture::Kind::Tap ? g.from : g.to;
  return game + " " + eng::formatFloat(g.from.x) + " " + eng::formatFloat(g.from.y) + " " +
         eng::formatFloat(to.x) + " " + eng::formatFloat(to.y);
}

bool sameMove(const std::optional<Gesture>& a, const std::optional<Gesture>& b) {
  if (!a || !b) return a.has_value() == b.has_value();
  return a->kind == b->kind && a->from == b->from && a->to == b->to;
}

class HintHandIn : public GameFixture, public ::testing::WithParamInterface<GameCase> {
 protected:
  HintHandIn() {
    std::string error;
    setAidOverrides(*parseAidChoices("hint-hand=8", error));
  }
  ~HintHandIn() override { clearAidOverrides(); }

  HintHand* hand() {
    MiniGame* g = runningGame();
    if (!g) return nullptr;
    for (const auto& child : g->children())
      if (auto* h = dynamic_cast<HintHand*>(child.get())) return h;
    return nullptr;
  }
  // The time the running game first offers a move.
  double firstMoveTime() {
    while (!hintNow() && headless.now() < 10) headless.step();
    return headless.now();
  }
};

TEST_P(HintHandIn, ShowsTheGamesOwnMoveAfterTheWaitTwiceAndChangesNothing) {
  GetParam().boot(*this);
  const double ready = firstMoveTime();
  const std::optional<Gesture> move = hintNow();
  ASSERT_TRUE(move);
  ASSERT_NE(hand(), nullptr);
  headless.advanceTo(ready + 8 - 2 * eng::Headless::kFrame);
  EXPECT_TRUE(ofKind("hint").empty());
  EXPECT_FALSE(hand()->isVisible());
  headless.advanceTo(ready + 8 + eng::Headless::kFrame);
  const auto hints = ofKind("hint");
  ASSERT_EQ(hints.size(), 1u);
  EXPECT_NEAR(hints[0].time, ready + 8, 1.5 * eng::Headless::kFrame);
  EXPECT_EQ(hints[0].details, expectedLine(GetParam().name, *move));
  EXPECT_TRUE(hand()->isVisible());
  const int effectsBefore = static_cast<int>(headless.audio().effectsPlayed().size());
  // Twice over, then hidden; the game offers the very same move and heard nothing.
  const bool drag = move->kind == Gesture::Kind::Drag;
  headless.advance(drag ? 2.6 : 1.3);
  EXPECT_TRUE(hand()->isVisible()) << "the second showing";
  headless.advance(drag ? 2.7 : 1.6);
  EXPECT_FALSE(hand()->isVisible());
  EXPECT_TRUE(sameMove(hintNow(), move));
  EXPECT_EQ(static_cast<int>(headless.audio().effectsPlayed().size()), effectsBefore);
  // The wait starts over once it has hidden.
  headless.advance(7.5);
  EXPECT_EQ(ofKind("hint").size(), 1u);
  headless.advance(1);
  EXPECT_EQ(ofKind("hint").size(), 2u);
}

TEST_P(HintHandIn, AnyTouchHidesItAtOnceAndTheWaitStartsOver) {
  GetParam().boot(*this);
  const double ready = firstMoveTime();
  headless.advanceTo(ready + 9);
  ASSERT_TRUE(hand()->isVisible());
  // A finger on the top bar between its buttons: no move, no button.
  headless.down({512, 740});
  EXPECT_FALSE(hand()->isVisible());
  headless.up({512, 740});
  const double touched = headless.now();
  headless.advanceTo(touched + 7.9);
  EXPECT_EQ(ofKind("hint").size(), 1u);
  EXPECT_FALSE(hand()->isVisible());
  headless.advanceTo(touched + 8.2);
  EXPECT_EQ(ofKind("hint").size(), 2u);
}

TEST_P(HintHandIn, NeverShowsWhileTheTouchGateIsShut) {
  GetParam().boot(*this);
  const double ready = firstMoveTime();
  headless.advanceTo(ready + 4);
  runningGame()->menuButton->setOpacity(254);  // as every press of a top-bar button does
  headless.advance(20);
  EXPECT_TRUE(ofKind("hint").empty());
  EXPECT_FALSE(hand()->isVisible());
  runningGame()->menuButton->setOpacity(255);
  const double open = headless.now();
  headless.advanceTo(open + 8.1);
  ASSERT_EQ(ofKind("hint").size(), 1u);
  EXPECT_NEAR(ofKind("hint")[0].time, open + 8, 2 * eng::Headless::kFrame);
  // Shut while it shows: it hides at once.
  runningGame()->menuButton->setOpacity(254);
  headless.step();
  EXPECT_FALSE(hand()->isVisible());
}

// Whatever the game, its hints alone complete a view: every move it offers is one a
// finger can make, and none leaves it stuck. (Each game's own tests count its moves.)
TEST_P(HintHandIn, FollowingTheGamesMovesCompletesAView) {
  GetParam().boot(*this);
  int moves = 0;
  // A completed view is followed by the next (the dress-up game's stays, done).
  const auto completed = [this] { return isDoneOnce || played("ViewDone.mp3") > 0; };
  while (!completed() && headless.now() < kFollowFor) {
    const std::optional<Gesture> move = hintNow();
    if (!move) {
      headless.step();
      continue;
    }
    perform(*move, 30, 0.5);
    ++moves;
  }
  EXPECT_TRUE(completed()) << moves << " moves in " << headless.now() << " s";
  EXPECT_GT(moves, 0);
  for (const auto& scene : ofKind("scene")) EXPECT_EQ(scene.details, GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(EveryGame, HintHandIn, ::testing::ValuesIn(everyGame()),
                         [](const ::testing::TestParamInfo<GameCase>& p) {
                           return std::string(p.param.name);
                         });

TEST(HintHandOff, NoGameHasAHandWhenTheAidIsOff) {
  clearAidOverrides();
  eng::Headless headless;
  headless.boot(ColorMatch::scene());
  headless.advance(12);
  for (const auto& child : runningGame()->children())
    EXPECT_EQ(dynamic_cast<HintHand*>(child.get()), nullptr);
}

}  // namespace
}  // namespace pp
