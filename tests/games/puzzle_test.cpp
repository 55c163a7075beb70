// The figure puzzle on the virtual clock: its content, where everything stands, which
// taps cycle which part, the solved view's animation and celebration, the top bar's
// lock, the next view, and its hint followed through the normal input path.

#include "games/puzzle/puzzle.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "engine/director.hpp"
#include "engine/sprite.hpp"
#include "game_fixture.hpp"
#include "toolkit/feedback.hpp"
#include "toolkit/random.hpp"

namespace pp {
namespace {

using testing::GameFixture;

constexpr double kFrame = eng::Headless::kFrame;
constexpr int kParts = Puzzle::kPartCount;
// The middle of each part's tap zone; each lies in its own zone only.
constexpr eng::Vec2 kZoneCentre[kParts] = {{504, 482}, {507, 335}, {519, 197}};
constexpr eng::Vec2 kFigure{512, 334};

void restartRandom(std::uint32_t seed) {
  resetShuffleGenerator();
  seedPlatformRandom(seed);
}

int next(int object) {
  return object % 16 + 1;
}

int partsOnTarget(const Puzzle& g) {
  int n = 0;
  for (int i = 0; i < kParts; ++i) n += g.partNumber(i) == g.targetNumber();
  return n;
}

class PuzzleFixture : public GameFixture {
 protected:
  explicit PuzzleFixture(eng::Size frame = {1024, 768}) : GameFixture(frame) { isIphone5 = true; }

  void boot(std::uint32_t seed) {
    restartRandom(seed);
    headless.boot(Puzzle::scene());
  }
  // Boots the first seed whose view has what the test needs.
  void bootWhere(const std::function<bool(const Puzzle&)>& wanted, std::uint32_t tries = 1000) {
    for (std::uint32_t seed = 1; seed <= tries; ++seed) {
      restartRandom(seed);
      const auto probe = Puzzle::create();
      if (!wanted(*probe)) continue;
      events.clear();
      boot(seed);
      return;
    }
    FAIL() << "no seed gives the wanted view";
  }
  // Past registration: touches count.
  void playable() { headless.advanceTo(2.0 + 2 * kFrame); }

  Puzzle& game() {
    auto* g = dynamic_cast<Puzzle*>(runningGame());
    if (!g) ADD_FAILURE() << "no Puzzle view is running";
    return *g;
  }
  eng::Vec2 screen(eng::Vec2 layerPoint) { return game().convertToWorldSpace(layerPoint); }
  void tapAt(eng::Vec2 layerPoint) { headless.tap(screen(layerPoint)); }
  void tapPart(int i) { tapAt(kZoneCentre[i]); }
  void tapUntil(int i, int object) {
    for (int n = 0; n < 16 && game().partNumber(i) != object; ++n) tapPart(i);
  }
  std::array<int, kParts> numbers() {
    return {game().partNumber(0), game().partNumber(1), game().partNumber(2)};
  }
  // Brings the parts onto the model one after the other; the last tap solves.
  void solveByTaps() {
    const int target = game().targetNumber();
    if (partsOnTarget(game()) == kParts) tapPart(0);  // all match: once round for one part
    for (int i = 0; i < kParts; ++i) tapUntil(i, target);
    ASSERT_TRUE(game().solved());
    solvedAt = headless.now();
  }

  int views() { return static_cast<int>(ofKind("scene").size()); }
  eng::Vec2 menuOnScreen() { return screen(game().menuButton->position()); }

  double solvedAt = 0;
};

// --- content ---------------------------------------------------------------

TEST(PuzzleContent, TargetAndPartsAreObjectsOneToSixteenShownByTheirPictures) {
  eng::Headless headless;
  std::set<int> targets, parts;
  bool someMatchTheTarget = false, allThreeAlike = false;
  for (std::uint32_t seed = 1; seed <= 600; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    restartRandom(seed);
    const auto g = Puzzle::create();
    ASSERT_NE(g, nullptr);
    const int t = g->targetNumber();
    ASSERT_GE(t, 1);
    ASSERT_LE(t, 16);
    targets.insert(t);
    EXPECT_EQ(g->model()->pictureName(), "P_Item" + std::to_string(t) + ".png");
    for (int i = 0; i < kParts; ++i) {
      const int n = g->partNumber(i);
      ASSERT_GE(n, 1);
      ASSERT_LE(n, 16);
      parts.insert(n);
      EXPECT_EQ(g->part(i)->pictureName(),
                "P_Item" + std::to_string(n) + "_Part" + std::to_string(i + 1) + ".png");
    }
    someMatchTheTarget |= partsOnTarget(*g) > 0;
    allThreeAlike |= g->partNumber(0) == g->partNumber(1) && g->partNumber(1) == g->partNumber(2);
    EXPECT_FALSE(g->solved());
  }
  EXPECT_EQ(targets.size(), 16u);
  EXPECT_EQ(parts.size(), 16u);
  // The three parts are drawn independently of each other and of the target.
  EXPECT_TRUE(someMatchTheTarget);
  EXPECT_TRUE(allThreeAlike);
}

// --- layout ----------------------------------------------------------------

struct LayoutCase {
  const char* name;
  eng::Size frame;
  eng::Vec2 centre;
  eng::Vec2 figure;
  eng::Vec2 modelRest;  // with the edge offset 130
};

// clang-format off
const LayoutCase kLayouts[] = {
  //  name         frame         centre       figure       model at rest
  {"Landscape", {1024, 768}, {512, 384}, {512, 334}, {1054, 668}},
  {"Portrait",  {768, 1024}, {384, 512}, {384, 462}, { 798, 924}},
};
// clang-format on
void PrintTo(const LayoutCase& c, std::ostream* os) {
  *os << c.name;
}

class PuzzleLayout : public PuzzleFixture, public ::testing::WithParamInterface<LayoutCase> {
 protected:
  PuzzleLayout() : PuzzleFixture(GetParam().frame) {}
};

TEST_P(PuzzleLayout, EveryElementStandsWhereItsTablePutsItInDrawOrder) {
  const LayoutCase& c = GetParam();
  boot(5);
  Puzzle& g = game();

  std::vector<const eng::Node*> expected = {g.background, g.model(), g.wholeFigure()};
  for (int i = 0; i < kParts; ++i) {
    expected.push_back(g.hitArea(i));
    expected.push_back(g.part(i));
  }
  ASSERT_GE(g.children().size(), expected.size() + 4);
  for (std::size_t k = 0; k < expected.size(); ++k)
    EXPECT_EQ(g.children()[k].get(), expected[k]) << "child " << k;
  EXPECT_EQ(g.children()[expected.size()].get(), g.menuButton) << "the top bar comes last";

  EXPECT_EQ(g.background->pictureName(), "P_bg.png");
  EXPECT_EQ(g.background->position(), c.centre);

  EXPECT_EQ(g.wholeFigure()->pictureName(), "P_Item9.png");
  EXPECT_EQ(g.wholeFigure()->position(), c.figure);
  EXPECT_FALSE(g.wholeFigure()->isVisible());
  ASSERT_EQ(g.wholeFigure()->children().size(), 2u);
  EXPECT_EQ(g.smile()->parent(), g.wholeFigure());
  EXPECT_EQ(g.eyes()->parent(), g.wholeFigure());
  EXPECT_EQ(g.smile()->pictureName(), "P_smile.png");
  EXPECT_EQ(g.eyes()->pictureName(), "P_eyes.png");
  const eng::Size f = g.wholeFigure()->contentSize();
  EXPECT_EQ(g.smile()->position(), eng::Vec2(f.width / 2, f.height / 2 - 130));
  EXPECT_EQ(g.eyes()->position(), eng::Vec2(f.width / 2, f.height / 2 - 30));

  for (int i = 0; i < kParts; ++i) {
    SCOPED_TRACE("part " + std::to_string(i + 1));
    EXPECT_EQ(g.part(i)->position(), c.figure);
    EXPECT_EQ(g.part(i)->opacity(), 255);
    const eng::Sprite* a = g.hitArea(i);
    EXPECT_EQ(a->pictureName(), "P_eyes.png");
    EXPECT_EQ(a->position(), kZoneCentre[i]) << "the same in both orientations";
    EXPECT_EQ(a->scaleX(), 2.5f);
    EXPECT_EQ(a->scaleY(), 1.5f);
    EXPECT_EQ(a->opacity(), 0);
    EXPECT_EQ(a->boundingBox().size, eng::Size(300, 150));
  }

  const eng::Size m = g.model()->contentSize();
  EXPECT_FLOAT_EQ(std::max(m.width * g.model()->scaleX(), m.height * g.model()->scaleY()), 180);
  EXPECT_EQ(g.model()->position(), c.modelRest + eng::Vec2(500, 0));
}

TEST_P(PuzzleLayout, TheModelWaitsASecondSlidesInAndBouncesInPlace) {
  const LayoutCase& c = GetParam();
  boot(5);
  const eng::Sprite* model = game().model();
  const eng::Vec2 start = model->position();
  headless.advanceTo(1.0 - kFrame);
  EXPECT_EQ(model->position(), start);
  headless.advanceTo(1.5);
  EXPECT_LT(model->positionX(), start.x - 100);
  EXPECT_EQ(model->positionY(), start.y);
  headless.advanceTo(2.0 + kFrame);
  EXPECT_NEAR(model->positionX(), c.modelRest.x, 0.5);
  // One jump of 20 a second, in place.
  float lowest = 1e9f, highest = -1e9f;
  while (headless.now() < 6) {
    headless.step();
    EXPECT_NEAR(model->positionX(), c.modelRest.x, 1e-3);
    lowest = std::min(lowest, model->positionY());
    highest = std::max(highest, model->positionY());
  }
  EXPECT_NEAR(lowest, c.modelRest.y, 0.1);
  EXPECT_NEAR(highest, c.modelRest.y + 20, 0.1);
  headless.advanceTo(6.5);
  EXPECT_NEAR(model->positionY(), c.modelRest.y + 20, 0.1) << "mid-jump";
}

INSTANTIATE_TEST_SUITE_P(Puzzle, PuzzleLayout, ::testing::ValuesIn(kLayouts),
                         [](const auto& p) { return std::string(p.param.name); });

// --- taps ------------------------------------------------------------------

using PuzzleTap = PuzzleFixture;

TEST_F(PuzzleTap, TouchesInTheFirstTwoSecondsDoNothing) {
  boot(3);
  const auto before = numbers();
  headless.advanceTo(1.95);
  for (int i = 0; i < kParts; ++i) tapPart(i);
  EXPECT_EQ(numbers(), before);
  EXPECT_EQ(played("TapItem.mp3"), 0);
  EXPECT_TRUE(host.calls.empty());

  headless.advanceTo(2.0 + kFrame);
  tapPart(1);
  EXPECT_EQ(game().partNumber(1), next(before[1]));
  EXPECT_EQ(played("TapItem.mp3"), 1);
}

class PuzzleCycle : public PuzzleFixture, public ::testing::WithParamInterface<int> {};

TEST_P(PuzzleCycle, SixteenTapsGoThroughEveryObjectInOrderAndBack) {
  const int i = GetParam();
  // The other two parts must not both show the model, or passing it would solve.
  bootWhere([i](const Puzzle& g) {
    int others = 0;
    for (int k = 0; k < kParts; ++k) others += k != i && g.partNumber(k) == g.targetNumber();
    return others < 2;
  });
  playable();
  const int start = game().partNumber(i);
  const auto others = numbers();
  std::vector<int> seen;
  for (int tap = 1; tap <= 16; ++tap) {
    const int before = game().partNumber(i);
    tapPart(i);
    const int now = game().partNumber(i);
    EXPECT_EQ(now, before == 16 ? 1 : before + 1) << "tap " << tap;
    EXPECT_EQ(game().part(i)->pictureName(),
              "P_Item" + std::to_string(now) + "_Part" + std::to_string(i + 1) + ".png");
    seen.push_back(now);
  }
  EXPECT_EQ(game().partNumber(i), start);
  EXPECT_EQ(std::set<int>(seen.begin(), seen.end()).size(), 16u);
  for (int k = 0; k < kParts; ++k)
    if (k != i) {
      EXPECT_EQ(game().partNumber(k), others[k]) << "part " << k + 1 << " untouched";
    }
  EXPECT_EQ(played("TapItem.mp3"), 16);
  EXPECT_FALSE(game().solved());
}

INSTANTIATE_TEST_SUITE_P(Puzzle, PuzzleCycle, ::testing::Values(0, 1, 2),
                         [](const auto& p) { return "Part" + std::to_string(p.param + 1); });

struct ZoneCase {
  const char* name;
  eng::Vec2 point;  // layer space
  std::array<bool, kParts> advances;
};

// Zones: top x 354-654 y 407-557, middle x 357-657 y 260-410, bottom x 369-669 y 122-272.
// clang-format off
const ZoneCase kZones[] = {
  //  name               point            top    middle bottom
  {"TopOnly",          {504,  482},     {true,  false, false}},
  {"MiddleOnly",       {507,  335},     {false, true,  false}},
  {"BottomOnly",       {519,  197},     {false, false, true }},
  {"TopAndMiddle",     {505,  408.5f},  {true,  true,  false}},
  {"MiddleAndBottom",  {512,  266},     {false, true,  true }},
  {"TopLeftEdge",      {355,  482},     {true,  false, false}},
  {"BottomRightEdge",  {668,  197},     {false, false, true }},
  {"LeftOfMiddle",     {355,  335},     {false, false, false}},
  {"RightOfBottom",    {671,  197},     {false, false, false}},
  {"AboveTheFigure",   {504,  560},     {false, false, false}},
  {"BelowTheFigure",   {519,  119},     {false, false, false}},
};
// clang-format on
void PrintTo(const ZoneCase& c, std::ostream* os) {
  *os << c.name;
}

class PuzzleZone : public PuzzleFixture, public ::testing::WithParamInterface<ZoneCase> {};

TEST_P(PuzzleZone, ATapAdvancesEveryPartWhoseZoneHoldsIt) {
  const ZoneCase& c = GetParam();
  // No part on the model: no single tap can solve the view.
  bootWhere([](const Puzzle& g) { return partsOnTarget(g) == 0; });
  playable();
  const auto before = numbers();
  tapAt(c.point);
  int advanced = 0;
  for (int i = 0; i < kParts; ++i) {
    EXPECT_EQ(game().partNumber(i), c.advances[i] ? next(before[i]) : before[i]) << "part " << i;
    advanced += c.advances[i];
  }
  EXPECT_EQ(played("TapItem.mp3"), advanced) << "one tap sound per part advanced";
}

INSTANTIATE_TEST_SUITE_P(Puzzle, PuzzleZone, ::testing::ValuesIn(kZones),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(PuzzleTap, NoPartChangesWhileTheGateIsClosed) {
  boot(9);
  playable();
  const auto before = numbers();
  headless.back();
  EXPECT_EQ(host.count("exitGameAdPopup"), 1);
  headless.advance(0.5);
  tapPart(0);
  EXPECT_EQ(numbers(), before);
  headless.advance(0.5 + 2 * kFrame);
  tapPart(0);
  EXPECT_EQ(game().partNumber(0), next(before[0]));
  EXPECT_EQ(played("TapItem.mp3"), 1);
}

TEST_F(PuzzleTap, PartsThatStartOnTheModelSolveOnlyAfterAFullRound) {
  // About one view in 4096 starts solved-looking.
  bootWhere([](const Puzzle& g) { return partsOnTarget(g) == kParts; }, 40000);
  headless.advanceTo(3);
  EXPECT_FALSE(game().solved());
  EXPECT_FALSE(game().wholeFigure()->isVisible());
  for (int tap = 1; tap <= 15; ++tap) {
    tapPart(2);
    ASSERT_FALSE(game().solved()) << "tap " << tap;
  }
  tapPart(2);
  EXPECT_TRUE(game().solved());
  EXPECT_EQ(praiseVoices(), 1);
}

TEST_F(PuzzleTap, AnOverlapTapThatSolvesLeavesTheSecondPartAlone) {
  boot(21);
  playable();
  const int target = game().targetNumber();
  const int before = target == 1 ? 16 : target - 1;
  tapUntil(0, before);
  tapUntil(1, target);
  tapUntil(2, target);
  ASSERT_FALSE(game().solved());
  ASSERT_EQ(numbers(), (std::array<int, kParts>{before, target, target}));
  const int taps = played("TapItem.mp3");
  tapAt({505, 408.5f});  // top and middle zones
  EXPECT_TRUE(game().solved());
  EXPECT_EQ(numbers(), (std::array<int, kParts>{target, target, target}));
  EXPECT_EQ(played("TapItem.mp3"), taps + 1);
}

// --- solving -----------------------------------------------------------------

using PuzzleSolve = PuzzleFixture;

TEST_F(PuzzleSolve, TheWholePictureTakesThePartsPlaceAndJumpsTwice) {
  boot(31);
  playable();
  solveByTaps();
  Puzzle& g = game();
  EXPECT_EQ(praiseVoices(), 1);
  EXPECT_EQ(sparkles(), 1);
  for (int i = 0; i < kParts; ++i) EXPECT_EQ(g.part(i)->opacity(), 0);
  EXPECT_TRUE(g.wholeFigure()->isVisible());
  headless.advance(2 * kFrame);
  EXPECT_EQ(g.wholeFigure()->pictureName(), Puzzle::wholePicture(g.targetNumber()));
  EXPECT_EQ(g.smile()->parent(), g.wholeFigure());

  // Two jumps of 100 over 2 s, ending where it started.
  struct Sample {
    double at;
    float y;
  };
  // clang-format off
  const Sample kPath[] = {{0.5, 434}, {1.0, 334}, {1.5, 434}};
  // clang-format on
  for (const Sample& s : kPath) {
    headless.advanceTo(solvedAt + s.at);
    EXPECT_NEAR(g.wholeFigure()->positionY(), s.y, 3) << "at +" << s.at;
    EXPECT_FLOAT_EQ(g.wholeFigure()->positionX(), kFigure.x);
  }
  EXPECT_EQ(played("ViewDone.mp3"), 0);
  headless.advanceTo(solvedAt + 2 + 2 * kFrame);
  EXPECT_EQ(g.wholeFigure()->position(), kFigure);
  EXPECT_EQ(played("ViewDone.mp3"), 1);
  EXPECT_EQ(praiseVoices(), 1);
}

TEST_F(PuzzleSolve, TheModelTravelsOntoTheFigureAndKeepsBouncingThere) {
  boot(33);
  playable();
  solveByTaps();
  const eng::Sprite* model = game().model();
  headless.advanceTo(solvedAt + 0.5);
  EXPECT_LT(model->positionX(), 1000) << "on its way";
  headless.advanceTo(solvedAt + 1 + 2 * kFrame);
  float lowest = 1e9f, highest = -1e9f;
  while (headless.now() < solvedAt + 3.9) {
    headless.step();
    EXPECT_NEAR(model->positionX(), kFigure.x, 1e-3);
    lowest = std::min(lowest, model->positionY());
    highest = std::max(highest, model->positionY());
  }
  // The move aims from wherever the bounce had lifted the model, so its new resting
  // height depends on the phase; it keeps its 20-point bounce and passes the figure's
  // place.
  EXPECT_NEAR(highest - lowest, 20, 0.5);
  EXPECT_LE(lowest, kFigure.y + 0.5);
  EXPECT_GE(highest, kFigure.y - 0.5);
}

TEST_F(PuzzleSolve, CelebratesAfterTwoSecondsAndTheNextViewFollowsTwoSecondsLater) {
  boot(35);
  playable();
  EXPECT_EQ(game().menuButton->pictureName(), "setting_Menu.png");
  solveByTaps();
  std::optional<double> burst, locked;
  while (!burst && headless.now() < solvedAt + 3) {
    headless.step();
    if (!locked && game().menuButton->opacity() == 254) locked = headless.now();
    if (played("ViewDone.mp3") > 0) burst = headless.now();
  }
  ASSERT_TRUE(burst.has_value());
  ASSERT_TRUE(locked.has_value());
  EXPECT_NEAR(*burst - solvedAt, 2, 2.5 * kFrame);
  EXPECT_EQ(*locked, *burst);
  EXPECT_FALSE(isDoneOnce);
  EXPECT_EQ(views(), 1);

  headless.advanceTo(solvedAt + 4.5);
  const auto scenes = ofKind("scene");
  ASSERT_EQ(scenes.size(), 2u);
  EXPECT_EQ(scenes[1].details, "Puzzle");
  EXPECT_NEAR(scenes[1].time - solvedAt, 4, 3 * kFrame);
  EXPECT_TRUE(isDoneOnce);

  headless.advance(1.0);  // the fade swaps the views at half time
  Puzzle& next = game();
  EXPECT_FALSE(next.solved());
  EXPECT_EQ(next.menuButton->pictureName(), "setting_Back.png");
  EXPECT_TRUE(next.menuButton->flippedX());
  const float before = next.menuButton->scale();
  headless.advance(0.3);
  EXPECT_NE(next.menuButton->scale(), before);
}

// --- after solving: taps on the figure, the top bar and its lock ---------------

using PuzzleAfterSolving = PuzzleFixture;

TEST_F(PuzzleAfterSolving, TapsOnTheFigureDoNothing) {
  boot(37);
  playable();
  solveByTaps();
  const auto solvedNumbers = numbers();
  const int taps = played("TapItem.mp3");
  for (double at : {0.2, 1.0, 2.5, 3.5}) {
    headless.advanceTo(solvedAt + at);
    for (int i = 0; i < kParts; ++i) tapPart(i);
    tapAt({505, 408.5f});
  }
  EXPECT_EQ(numbers(), solvedNumbers);
  EXPECT_EQ(played("TapItem.mp3"), taps);
  for (int i = 0; i < kParts; ++i) EXPECT_EQ(game().part(i)->opacity(), 0);
}

TEST_F(PuzzleAfterSolving, TheTopBarWorksUntilTheCelebrationLocksIt) {
  boot(39);
  playable();
  solveByTaps();
  headless.advanceTo(solvedAt + 0.3);
  headless.tap(menuOnScreen());
  EXPECT_EQ(host.count("exitGameAdPopup"), 1);
  EXPECT_EQ(played("TapButton.mp3"), 1);
  headless.advanceTo(solvedAt + 2.1);
  headless.tap(menuOnScreen());
  headless.back();
  headless.advanceTo(solvedAt + 3.5);
  headless.back();
  EXPECT_EQ(host.count("exitGameAdPopup"), 1);
  EXPECT_EQ(played("TapButton.mp3"), 1);
}

// A press in the last second before the lock starts the gate's fade back open; the
// lock has to hold anyway, on the first view and on a later one with the pulsing
// Back picture.
class PuzzleLock : public PuzzleFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(PuzzleLock, APressJustBeforeTheLockDoesNotReopenTheGate) {
  isDoneOnce = GetParam();
  boot(41);
  playable();
  solveByTaps();
  headless.advanceTo(solvedAt + 1.6);
  headless.back();
  EXPECT_EQ(host.count("exitGameAdPopup"), 1);
  headless.advanceTo(solvedAt + 2 + 2 * kFrame);
  ASSERT_EQ(played("ViewDone.mp3"), 1);
  std::set<float> scales;
  while (headless.now() < solvedAt + 3.9) {
    headless.step();
    ASSERT_EQ(game().menuButton->opacity(), 254) << "at +" << headless.now() - solvedAt;
    scales.insert(game().menuButton->scale());
  }
  headless.back();
  headless.tap(menuOnScreen());
  EXPECT_EQ(host.count("exitGameAdPopup"), 1);
  EXPECT_EQ(scales.size() > 1, GetParam()) << "the Back picture keeps pulsing";
  headless.advanceTo(solvedAt + 4.5);
  EXPECT_EQ(views(), 2);
}

INSTANTIATE_TEST_SUITE_P(Puzzle, PuzzleLock, ::testing::Bool(),
                         [](const auto& p) { return p.param ? "LaterView" : "FirstView"; });

// --- the hint ----------------------------------------------------------------

class PuzzleHint : public PuzzleFixture {
 protected:
  // The zones holding a screen point.
  std::vector<int> zonesAt(eng::Vec2 screenPoint) {
    const eng::Vec2 p = game().convertToNodeSpace(screenPoint);
    std::vector<int> out;
    for (int i = 0; i < kParts; ++i)
      if (game().hitArea(i)->boundingBox().contains(p)) out.push_back(i);
    return out;
  }
};

TEST_F(PuzzleHint, TapsAPartThatDiffersFromTheModelAndChangesNothing) {
  bootWhere([](const Puzzle& g) {
    return g.partNumber(0) == g.targetNumber() && partsOnTarget(g) < kParts;
  });
  playable();
  const auto before = numbers();
  const auto h = hintNow();
  ASSERT_TRUE(h.has_value());
  const std::vector<int> zones = zonesAt(h->from);
  ASSERT_EQ(zones.size(), 1u) << "the tap lies in exactly one zone";
  EXPECT_NE(game().partNumber(zones[0]), game().targetNumber());
  const auto again = hintNow();
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(again->from, h->from);
  EXPECT_EQ(numbers(), before);
  EXPECT_TRUE(headless.audio().effectsPlayed().empty());
}

TEST_F(PuzzleHint, WhenEveryPartStartsOnTheModelItTakesOnePartOnceRound) {
  bootWhere([](const Puzzle& g) { return partsOnTarget(g) == kParts; }, 40000);
  int taps = 0;
  while (!game().solved() && taps < 20) {
    ASSERT_TRUE(followHint(Gesture::Kind::Tap));
    ++taps;
  }
  EXPECT_TRUE(game().solved());
  EXPECT_EQ(taps, 16);
}

// (The opening, the solved view and following the hint through three views:
// FollowingTheHint, over every game.)
TEST_F(PuzzleHint, HasNoMoveWhileTheBackKeyShutsTheGate) {
  boot(47);
  playable();
  ASSERT_TRUE(hintNow().has_value());
  headless.back();
  EXPECT_FALSE(hintNow().has_value()) << "gate closed after the back key";
  headless.advance(1.0 + 2 * kFrame);
  ASSERT_TRUE(hintNow().has_value());
}

}  // namespace
}  // namespace pp
