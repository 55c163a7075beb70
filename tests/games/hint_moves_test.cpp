// Each game's hint over one table of the games: no move while the view opens, then
// moves that, followed one by one, complete views in a row, and no move while a
// completed view celebrates. A row holds what differs between the games (seed, screen,
// moves, sounds, the opening); every game of the games list needs a row. What a single
// game's hint does beyond this shape stays in that game's own tests.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/game_list.hpp"
#include "app/globals.hpp"
#include "app/routes.hpp"
#include "app/scene_helpers.hpp"
#include "game_fixture.hpp"
#include "games/color_match/color_match.hpp"
#include "games/dressup/dressup.hpp"
#include "games/games.hpp"
#include "games/hidden_shape/hidden_shape.hpp"
#include "games/memory_game/memory_game.hpp"
#include "games/messy_sort/messy_sort.hpp"
#include "games/puzzle/puzzle.hpp"
#include "games/size_match/size_match.hpp"
#include "games/skip_number/skip_number.hpp"
#include "games/stack_sort/stack_sort.hpp"
#include "games/weight_compare/weight_compare.hpp"

namespace pp::testing {
namespace {

constexpr double kFrame = eng::Headless::kFrame;
// Every game's touches count from this time on.
constexpr double kRegistered = kTouchRegistrationDelay;
// The longest a playing view may go without offering a move.
constexpr double kPatience = 10;
constexpr eng::Size kLandscape{1024, 768};
constexpr eng::Size kPortrait{768, 1024};

using Progress = std::function<int(const MiniGame&)>;
using Done = std::function<bool(const MiniGame&)>;

struct HintCase {
  const char* game;          // its name in the games list
  const char* variant = "";  // added to the case's name ("Portrait")
  std::uint32_t seed = 1;
  eng::Size frame = kLandscape;
  int views = 3;                                     // completed in a row
  std::optional<Gesture::Kind> kind = std::nullopt;  // every move's kind, where it has one
  int moves = 0;                                     // those views take for this seed; 0: any
  int maxMovesPerView = 0;                           // 0: no bound
  int dragSteps = 10;                                // finger moves a hinted drag is made of
  double until = 60;                                 // the virtual clock's limit
  // From the view's last move to the next view's scene line; 0: the clock's limit.
  double nextViewWithin = 0;
  // Raised by exactly one by every move, where the game counts its moves so.
  Progress progress = nullptr;
  // The view is complete: from that move on no move may be offered until the next view.
  // Without it, from the view's completion sound on.
  Done done = nullptr;
  // The top bar still works once the view is complete: the game's own rule, not the
  // closed gate, is what offers no move then.
  bool openWhenDone = false;
  int praise = -1;                                   // praise voices heard; -1: unchecked
  std::vector<std::pair<const char*, int>> heard{};  // effects and how often (ViewDone aside)
  // The opening: no move on any frame through quietThrough, for `quietWhy`; one at moveAt.
  double quietThrough = kRegistered - kFrame;
  const char* quietWhy = nullptr;  // why not yet, once the touches count
  double moveAt = kRegistered;
  // The completed view stays (no next view); it is watched this long for a move.
  double staysFor = 0;
  std::function<void(MiniGame&)> afterwards = nullptr;  // the game's own end checks
};

void PrintTo(const HintCase& c, std::ostream* os) {
  *os << c.game << c.variant;
}

template <class Game>
Progress progressOf(int (*count)(const Game&)) {
  return [count](const MiniGame& g) { return count(dynamic_cast<const Game&>(g)); };
}

template <class Game>
Done doneWhen(bool (*complete)(const Game&)) {
  return [complete](const MiniGame& g) { return complete(dynamic_cast<const Game&>(g)); };
}

// clang-format off
const HintCase kCases[] = {
    {.game = "Dressup", .seed = 21, .views = 1, .kind = Gesture::Kind::Tap,
     .moves = 11,  // open, wear, close three times; open and wear the fourth
     .until = 30,
     .done = doneWhen<Dressup>([](const Dressup& g) { return g.doneFlags()[4] == 1; }),
     .openWhenDone = true,
     .moveAt = kRegistered + kFrame, .staysFor = 3,
     .afterwards = [](MiniGame& g) {
       for (int s = 1; s <= 4; ++s)
         EXPECT_EQ(dynamic_cast<Dressup&>(g).slot(s)->opacity(), 255) << "slot " << s;
     }},
    {.game = "HiddenShape", .seed = 7, .kind = Gesture::Kind::Drag, .moves = 24, .until = 120,
     .progress = progressOf<HiddenShape>([](const HiddenShape& g) { return g.placedCount(); }),
     .done = doneWhen<HiddenShape>(
         [](const HiddenShape& g) { return g.placedCount() == HiddenShape::kObjectCount; }),
     .openWhenDone = true},
    {.game = "ColorMatch", .seed = 7, .kind = Gesture::Kind::Drag, .moves = 15,
     .progress = progressOf<ColorMatch>([](const ColorMatch& g) { return g.matchedCount(); }),
     .done = doneWhen<ColorMatch>(
         [](const ColorMatch& g) { return g.matchedCount() == ColorMatch::kJellyCount; }),
     .openWhenDone = true},
    {.game = "Counting", .seed = 19, .kind = Gesture::Kind::Drag, .moves = 9, .dragSteps = 30,
     .nextViewWithin = 5, .openWhenDone = true, .praise = 9,
     .quietThrough = 2.1, .quietWhy = "the baskets still rising", .moveAt = 2.5},
    {.game = "WeightCompare", .seed = 19, .kind = Gesture::Kind::Tap,
     .moves = 3,  // each hint solves its view in one tap
     .nextViewWithin = 5.5,
     .done = doneWhen<WeightCompare>([](const WeightCompare& g) {
       return g.weight(WeightCompare::kLeftPan) == g.weight(WeightCompare::kRightPan);
     }),
     .praise = 3, .heard = {{"TapItem.mp3", 3}},
     .quietThrough = 2.05, .quietWhy = "the first tilt", .moveAt = 2.2},
    {.game = "SkipNumber", .seed = 14, .kind = Gesture::Kind::Drag, .moves = 3,
     .progress = progressOf<SkipNumber>([](const SkipNumber& g) { return g.solved() ? 1 : 0; }),
     .done = doneWhen<SkipNumber>([](const SkipNumber& g) { return g.solved(); }),
     .openWhenDone = true,
     .quietThrough = kRegistered, .quietWhy = "the train driving in", .moveAt = 3},
    {.game = "SkipNumber", .variant = "Portrait", .seed = 15, .frame = kPortrait, .views = 1,
     .kind = Gesture::Kind::Drag, .moves = 1, .dragSteps = 30, .nextViewWithin = 3.1,
     .done = doneWhen<SkipNumber>([](const SkipNumber& g) { return g.solved(); }),
     .openWhenDone = true,
     .quietThrough = kRegistered, .quietWhy = "the train driving in", .moveAt = 3},
    {.game = "SizeMatch", .seed = 7, .kind = Gesture::Kind::Drag, .moves = 9,
     .progress = progressOf<SizeMatch>([](const SizeMatch& g) { return g.placedCount(); }),
     .done = doneWhen<SizeMatch>(
         [](const SizeMatch& g) { return g.placedCount() == SizeMatch::kSlotCount; }),
     .openWhenDone = true},
    {.game = "SizeMatch", .variant = "Portrait", .seed = 7, .frame = kPortrait,
     .kind = Gesture::Kind::Drag, .moves = 9,
     .progress = progressOf<SizeMatch>([](const SizeMatch& g) { return g.placedCount(); }),
     .done = doneWhen<SizeMatch>(
         [](const SizeMatch& g) { return g.placedCount() == SizeMatch::kSlotCount; }),
     .openWhenDone = true},
    {.game = "MemoryGame", .seed = 29, .kind = Gesture::Kind::Tap, .moves = 24, .dragSteps = 30,
     .nextViewWithin = 3.5,
     .done = doneWhen<MemoryGame>(
         [](const MemoryGame& g) { return g.pairsFound() == g.pairsNeeded(); }),
     .praise = 12, .heard = {{"TapItem.mp3", 24}},  // no tap astray
     .quietThrough = 2.9, .quietWhy = "the opening show", .moveAt = 3 + 2 * kFrame},
    // The squeezed portrait cards overlap; every hinted tap must still turn up the card meant.
    {.game = "MemoryGame", .variant = "Portrait", .seed = 31, .frame = kPortrait, .views = 2,
     .kind = Gesture::Kind::Tap, .moves = 16, .dragSteps = 30, .nextViewWithin = 3.5,
     .done = doneWhen<MemoryGame>(
         [](const MemoryGame& g) { return g.pairsFound() == g.pairsNeeded(); }),
     .heard = {{"TapItem.mp3", 16}},
     .quietThrough = 2.9, .quietWhy = "the opening show", .moveAt = 3 + 2 * kFrame},
    // A part takes at most 15 taps to reach the model, and one view may need one more.
    {.game = "Puzzle", .seed = 43, .kind = Gesture::Kind::Tap, .maxMovesPerView = 3 * 15 + 1,
     .dragSteps = 30, .nextViewWithin = 5,
     .done = doneWhen<Puzzle>([](const Puzzle& g) { return g.solved(); }),
     .openWhenDone = true,
     .moveAt = kRegistered + 2 * kFrame},
    {.game = "MessySort", .seed = 11, .kind = Gesture::Kind::Drag,
     .moves = 129,  // the things in the three rooms, each drag sorting one
     .until = 200,
     .progress = progressOf<MessySort>([](const MessySort& g) { return -g.itemsLeft(); }),
     .done = doneWhen<MessySort>([](const MessySort& g) { return g.itemsLeft() == 0; })},
    {.game = "StackSort", .seed = 23, .kind = Gesture::Kind::Tap, .maxMovesPerView = 60,
     .dragSteps = 30, .nextViewWithin = 4,
     .done = doneWhen<StackSort>([](const StackSort& g) { return g.solved(); }),
     .moveAt = kRegistered + 2 * kFrame},
};
// clang-format on

class FollowingTheHint : public GameFixture, public ::testing::WithParamInterface<HintCase> {
 public:
  FollowingTheHint() : GameFixture(GetParam().frame) { isIphone5 = true; }

 protected:
  void boot() {
    registerGames();
    for (const GameEntry& g : kGames)
      if (std::string(g.name) == GetParam().game) {
        const SceneFactory* factory = sceneFactory(g.code);
        ASSERT_NE(factory, nullptr);
        bootGame(*factory, GetParam().seed);
        return;
      }
    FAIL() << GetParam().game << " is not in the games list";
  }
  int viewsDone() { return played("ViewDone.mp3"); }

  // Steps from a view's completion until the next view runs (or, where the view stays,
  // for its while); a move offered meanwhile fails.
  void watchTheCelebration(double lastMove, int view) {
    const HintCase& c = GetParam();
    const MiniGame* finished = runningGame();
    const std::size_t scenes = ofKind("scene").size();
    const double from = headless.now();
    const double until = c.staysFor > 0 ? from + c.staysFor : c.until;
    std::optional<double> offered, nextScene;
    int openFrames = 0;
    while (headless.now() < until && (!nextScene || runningGame() == finished)) {
      if (!offered && hintNow()) offered = headless.now() - from;
      if (runningGame() == finished && finished->acceptsTouches()) ++openFrames;
      headless.step();
      if (!nextScene && ofKind("scene").size() > scenes) nextScene = headless.now();
    }
    EXPECT_FALSE(offered) << "a move while view " << view << " celebrates, " << *offered
                          << " s after its completion";
    EXPECT_EQ(viewsDone(), view) << "the completion sound, once";
    if (c.openWhenDone) {
      EXPECT_GT(openFrames, 0) << "the top bar works after view " << view;
    }
    if (c.staysFor > 0) {
      EXPECT_FALSE(nextScene) << "the completed view stays";
      return;
    }
    ASSERT_TRUE(nextScene) << "no view after view " << view;
    EXPECT_EQ(ofKind("scene").size(), scenes + 1);
    if (c.nextViewWithin > 0) {
      EXPECT_LE(*nextScene - lastMove, c.nextViewWithin) << "view " << view;
    }
  }
  // Makes the hinted move, checking its kind and the progress it makes.
  void makeMove(const Gesture& move, int count) {
    const HintCase& c = GetParam();
    if (c.kind) {
      EXPECT_EQ(move.kind, *c.kind) << "move " << count;
    }
    MiniGame* g = runningGame();
    const int before = c.progress ? c.progress(*g) : 0;
    perform(move, c.dragSteps, 0.5);
    if (c.progress) {
      EXPECT_EQ(c.progress(*g), before + 1) << "move " << count;
    }
  }
};

TEST_P(FollowingTheHint, OffersNoMoveUntilTheViewIsPlayable) {
  const HintCase& c = GetParam();
  boot();
  EXPECT_FALSE(hintNow()) << "at the start";
  while (headless.now() + kFrame <= c.quietThrough + 1e-6) {
    headless.step();
    const bool registered = headless.now() >= kRegistered - 1e-6;
    EXPECT_FALSE(hintNow()) << (registered ? c.quietWhy : "before the touch registration")
                            << ", at " << headless.now() << " s";
  }
  headless.advanceTo(c.moveAt);
  EXPECT_TRUE(hintNow()) << "playable at " << c.moveAt << " s";
}

TEST_P(FollowingTheHint, CompletesViewsInARowAndOffersNoMoveWhileOneCelebrates) {
  const HintCase& c = GetParam();
  boot();
  int moves = 0, viewMoves = 0, completed = 0;
  double lastMove = 0, waitingSince = 0;
  while (completed < c.views && headless.now() < c.until) {
    const MiniGame* g = runningGame();
    if (c.done ? g && c.done(*g) : viewsDone() > completed) {
      ++completed;
      if (c.maxMovesPerView > 0) {
        EXPECT_LE(viewMoves, c.maxMovesPerView) << "view " << completed;
      }
      viewMoves = 0;
      watchTheCelebration(lastMove, completed);
      waitingSince = headless.now();
      continue;
    }
    const std::optional<Gesture> move = hintNow();
    if (!move) {
      ASSERT_LT(headless.now() - waitingSince, kPatience) << "no move after move " << moves;
      headless.step();
      continue;
    }
    makeMove(*move, ++moves);
    ++viewMoves;
    lastMove = waitingSince = headless.now();
  }
  ASSERT_EQ(completed, c.views) << moves << " moves in " << headless.now() << " s";
  if (c.moves > 0) {
    EXPECT_EQ(moves, c.moves);
  }
  const auto scenes = ofKind("scene");
  EXPECT_EQ(scenes.size(), c.staysFor > 0 ? 1u : static_cast<std::size_t>(c.views) + 1);
  for (const Event& e : scenes) EXPECT_EQ(e.details, c.game);
  EXPECT_EQ(played("ViewDone.mp3"), c.views);
  if (c.praise >= 0) {
    EXPECT_EQ(praiseVoices(), c.praise);
  }
  for (const auto& [effect, times] : c.heard) EXPECT_EQ(played(effect), times) << effect;
  if (c.afterwards) c.afterwards(*runningGame());
}

INSTANTIATE_TEST_SUITE_P(Games, FollowingTheHint, ::testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(p.param.game) + p.param.variant; });

TEST(FollowingTheHintTable, HasARowForEveryGameOfTheList) {
  std::set<std::string> rows;
  for (const HintCase& c : kCases) rows.insert(c.game);
  for (const GameEntry& g : kGames) EXPECT_EQ(rows.count(g.name), 1u) << g.name << " has no row";
  EXPECT_EQ(rows.size(), std::size(kGames)) << "a row for a game not in the list";
}

}  // namespace
}  // namespace pp::testing
