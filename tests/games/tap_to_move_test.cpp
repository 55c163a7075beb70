// Tap to move in every game with drags: playing each game's own next moves as two taps
// (the piece, then its place) reaches exactly the placements, sounds and views that the
// same moves played as drags reach; dragging still works beside it; a lifted piece
// rises and wiggles, and a tap elsewhere sends it back as a drag released there would.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/aids.hpp"
#include "engine/sprite.hpp"
#include "game_fixture.hpp"
#include "games/color_match/color_match.hpp"
#include "games/counting/counting.hpp"
#include "games/hidden_shape/hidden_shape.hpp"
#include "games/messy_sort/messy_sort.hpp"
#include "games/size_match/size_match.hpp"
#include "games/skip_number/skip_number.hpp"

namespace pp {
namespace {

using testing::GameFixture;

struct DragGame {
  const char* name;
  std::function<void(GameFixture&)> boot;
};

template <class Game>
DragGame dragGame(const char* name) {
  return {name, [](GameFixture& f) { f.bootGame<Game>(11); }};
}

const DragGame kDragGames[] = {
    dragGame<HiddenShape>("HiddenShape"), dragGame<ColorMatch>("ColorMatch"),
    dragGame<Counting>("Counting"),       dragGame<SkipNumber>("SkipNumber"),
    dragGame<SizeMatch>("SizeMatch"),     dragGame<MessySort>("MessySort"),
};

enum class Play { Drag, DragWithAidOn, Taps };

// What a run of moves reached: each move the game offered, every effect in order, and
// every scene created.
struct Outcome {
  std::vector<std::string> moves;
  std::vector<std::string> effects;
  std::vector<std::string> scenes;
  bool operator==(const Outcome&) const = default;
};

std::string text(const Gesture& g) {
  return std::to_string(g.kind == Gesture::Kind::Drag) + " " + std::to_string(g.from.x) + "," +
         std::to_string(g.from.y) + " " + std::to_string(g.to.x) + "," + std::to_string(g.to.y);
}

class TapToMoveIn : public GameFixture, public ::testing::WithParamInterface<DragGame> {
 protected:
  ~TapToMoveIn() override { clearAidOverrides(); }

  void aid(bool on) {
    clearAidOverrides();
    std::string error;
    if (on) setAidOverrides(*parseAidChoices("tap-to-move=on", error));
  }

  Outcome play(Play how, int moves = 12) {
    aid(how != Play::Drag);
    GetParam().boot(*this);
    Outcome run;
    for (int m = 0; m < moves && ofKind("scene").size() < 3; ++m) {
      const double until = headless.now() + 10;
      std::optional<Gesture> g;
      while (!(g = hintNow()) && headless.now() < until) headless.step();
      if (!g) break;
      run.moves.push_back(text(*g));
      if (how == Play::Taps) {
        // In step with the drag below: down at the start, released half a second later.
        const double start = headless.now();
        headless.tap(g->from);
        headless.advanceTo(start + 0.5);
        headless.tap(g->to);
      } else {
        perform(*g, 30, 0.5);
      }
    }
    headless.advance(8);  // whatever the last move set going has happened
    run.effects = headless.audio().effectsPlayed();
    for (const auto& e : ofKind("scene")) run.scenes.push_back(e.details);
    return run;
  }
};

TEST_P(TapToMoveIn, TapsReachWhatDragsReachAndDragsStillWork) {
  const Outcome dragged = play(Play::Drag);
  ASSERT_GE(dragged.moves.size(), 3u);
  const Outcome tapped = play(Play::Taps);
  EXPECT_EQ(tapped.moves, dragged.moves);
  EXPECT_EQ(tapped.effects, dragged.effects);
  EXPECT_EQ(tapped.scenes, dragged.scenes);
  EXPECT_EQ(play(Play::DragWithAidOn), dragged);
}

TEST_P(TapToMoveIn, ALiftedPieceWigglesAndATapElsewhereSendsItBackLikeADragReleasedThere) {
  // The release point: the top bar's middle, where no piece has its place.
  const eng::Vec2 nowhere{512, 740};
  auto releaseNowhere = [&](bool taps) {
    aid(taps);
    GetParam().boot(*this);
    std::optional<Gesture> g;
    while (!(g = hintNow()) && headless.now() < 10) headless.step();
    if (!g) return Outcome{};
    Outcome run;
    run.moves.push_back(text(*g));
    if (taps) {
      headless.tap(g->from);
      const MiniGame* game = runningGame();
      const eng::Node* piece = game->pieceInHand();
      EXPECT_NE(piece, nullptr) << "a tap on a piece lifts it";
      if (!piece) return Outcome{};
      EXPECT_FALSE(game->hint());
      const float restingY = piece->position().y, restingAngle = piece->rotation();
      float least = restingAngle, most = restingAngle;
      for (int i = 0; i < 30; ++i) {
        headless.step();
        least = std::min(least, piece->rotation());
        most = std::max(most, piece->rotation());
      }
      EXPECT_GT(piece->position().y, restingY + 10) << "it rises";
      EXPECT_GT(most - least, 8) << "it wiggles";
      EXPECT_EQ(game->pieceInHand(), piece) << "it stays in the hand";
      headless.tap(nowhere);
      EXPECT_EQ(piece->rotation(), restingAngle);
    } else {
      perform({Gesture::Kind::Drag, g->from, nowhere}, 30, 0.5);
    }
    headless.advance(2);
    const std::optional<Gesture> after = hintNow();
    run.moves.push_back(after ? text(*after) : "none");
    run.effects = headless.audio().effectsPlayed();
    return run;
  };
  const Outcome dragged = releaseNowhere(false);
  ASSERT_EQ(dragged.moves.size(), 2u);
  EXPECT_EQ(dragged.moves[1], dragged.moves[0]) << "back where it was: the same move again";
  EXPECT_EQ(releaseNowhere(true), dragged);
}

INSTANTIATE_TEST_SUITE_P(EveryDragGame, TapToMoveIn, ::testing::ValuesIn(kDragGames),
                         [](const ::testing::TestParamInfo<DragGame>& p) {
                           return std::string(p.param.name);
                         });

}  // namespace
}  // namespace pp
