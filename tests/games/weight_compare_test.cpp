// The balance game on the virtual clock: its content rules, where everything stands,
// how a tapped group tips the balance, the touch gate while the balance moves, the
// celebration and the next view, and its hint followed through the normal input path.

#include "games/weight_compare/weight_compare.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "engine/particles.hpp"
#include "engine/sprite.hpp"
#include "game_fixture.hpp"
#include "toolkit/random.hpp"

namespace pp {
namespace {

using testing::GameFixture;

constexpr double kFrame = eng::Headless::kFrame;
constexpr int kLeft = WeightCompare::kLeftPan;
constexpr int kRight = WeightCompare::kRightPan;

void restartRandom(std::uint32_t seed) {
  resetShuffleGenerator();
  seedPlatformRandom(seed);
}

std::string item(int n) {
  return "SZ_Items" + std::to_string(n) + ".png";
}

int groupSize(const WeightCompare& g, int p) {
  return static_cast<int>(g.panelGroup(p).size());
}

int matchingPanel(const WeightCompare& g) {
  for (int p = 0; p < WeightCompare::kPanelCount; ++p)
    if (groupSize(g, p) == g.weight(kRight)) return p;
  return -1;
}

int shownPieces(const WeightCompare& g, int pan) {
  int n = 0;
  for (const eng::Sprite* s : g.panPieces(pan)) n += s->opacity() == 255;
  return n;
}

void expectNear(eng::Vec2 actual, eng::Vec2 expected, const char* what = "") {
  EXPECT_NEAR(actual.x, expected.x, 1e-3) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-3) << what;
}

class WeightCompareFixture : public GameFixture {
 protected:
  explicit WeightCompareFixture(eng::Size frame = {1024, 768}) : GameFixture(frame) {
    isIphone5 = true;
  }

  void boot(std::uint32_t seed) {
    restartRandom(seed);
    headless.boot(WeightCompare::scene());
    bootedAt = headless.now();
  }
  // Boots the first seed whose view has what the test needs.
  void bootWhere(const std::function<bool(const WeightCompare&)>& wanted) {
    for (std::uint32_t seed = 1; seed < 2000; ++seed) {
      restartRandom(seed);
      const auto probe = WeightCompare::create();
      if (!wanted(*probe)) continue;
      events.clear();
      boot(seed);
      return;
    }
    FAIL() << "no seed gives the wanted view";
  }
  // The first tilt has ended and the gate is open again.
  void waitUntilPlayable() { headless.advanceTo(bootedAt + 2.2); }

  WeightCompare& game() {
    auto* g = dynamic_cast<WeightCompare*>(runningGame());
    if (!g) ADD_FAILURE() << "no WeightCompare view is running";
    return *g;
  }
  // The centre of picture k of panel p, in the layer's space.
  eng::Vec2 picturePoint(int p, int k = 0) {
    const eng::Rect b = game().panelGroup(p)[k]->boundingBox();
    return game().convertToNodeSpace(game().panel(p)->convertToWorldSpace({b.midX(), b.midY()}));
  }
  eng::Vec2 screen(eng::Vec2 layerPoint) { return game().convertToWorldSpace(layerPoint); }
  // Taps the picture of panel p that lies lowest on its panel, away from the top bar.
  void tapPanel(int p) {
    int lowest = 0;
    for (int k = 0; k < groupSize(game(), p); ++k)
      if (game().panelGroup(p)[k]->positionY() < game().panelGroup(p)[lowest]->positionY())
        lowest = k;
    headless.tap(screen(picturePoint(p, lowest)));
  }
  void waitForGate() {
    const double until = headless.now() + 5;
    while (game().menuButton->opacity() != 255 && headless.now() < until) headless.step();
  }
  // Where the balance stands once its turn has ended.
  void expectTilt(float x) {
    EXPECT_FLOAT_EQ(game().beam()->rotation(), x);
    EXPECT_FLOAT_EQ(game().panCarrier()->rotation(), x);
    EXPECT_FLOAT_EQ(game().pointerCarrier()->rotation(), 6 * x);
    EXPECT_FLOAT_EQ(game().pan(kLeft)->rotation(), -x);
    EXPECT_FLOAT_EQ(game().pan(kRight)->rotation(), -x);
  }
  std::vector<eng::ParticleSystem*> bursts() {
    std::vector<eng::ParticleSystem*> out;
    for (const auto& c : game().children())
      if (auto* p = dynamic_cast<eng::ParticleSystem*>(c.get())) out.push_back(p);
    return out;
  }

  double bootedAt = 0;
};

// --- content ---------------------------------------------------------------

TEST(WeightCompareContent, DistinctGroupSizesExactlyOneMatchingTheWeightsAndDistinctPictures) {
  eng::Headless headless;
  isIphone5 = true;
  std::set<int> weights, matchingPanels;
  for (std::uint32_t seed = 1; seed <= 60; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    restartRandom(seed);
    const auto g = WeightCompare::create();
    ASSERT_NE(g, nullptr);
    const int w = g->weight(kRight);
    ASSERT_GE(w, 1);
    ASSERT_LE(w, 10);
    weights.insert(w);
    EXPECT_EQ(g->weight(kLeft), 0);
    for (int k = 0; k < WeightCompare::kPieceCount; ++k) {
      EXPECT_EQ(g->panPieces(kRight)[k]->opacity(), k < w ? 255 : 0) << "right piece " << k;
      EXPECT_EQ(g->panPieces(kRight)[k]->pictureName(), "Comp_baat.png");
      EXPECT_EQ(g->panPieces(kLeft)[k]->opacity(), 0) << "left piece " << k;
    }

    std::set<int> sizes, pictures;
    int matches = 0;
    for (int p = 0; p < WeightCompare::kPanelCount; ++p) {
      const int n = groupSize(*g, p);
      ASSERT_GE(n, 1);
      ASSERT_LE(n, 10);
      sizes.insert(n);
      matches += n == w;
      const int picture = g->panelGroup(p)[0]->tag();
      pictures.insert(picture);
      for (const eng::Sprite* s : g->panelGroup(p)) {
        EXPECT_EQ(s->tag(), picture);
        EXPECT_EQ(s->pictureName(), item(picture));
        EXPECT_EQ(s->opacity(), 255);
      }
    }
    EXPECT_EQ(sizes.size(), 3u);
    EXPECT_EQ(pictures.size(), 3u);
    EXPECT_GE(*pictures.begin(), 1);
    EXPECT_LE(*pictures.rbegin(), 16);
    EXPECT_EQ(matches, 1);
    matchingPanels.insert(matchingPanel(*g));
  }
  EXPECT_EQ(weights.size(), 10u) << "every weight from 1 to 10 comes up";
  EXPECT_EQ(matchingPanels.size(), 3u) << "the matching group is not always on one panel";
  isIphone5 = false;
}

// --- layout ----------------------------------------------------------------

struct LayoutCase {
  const char* name;
  eng::Size frame;
  eng::Vec2 background;
};

// clang-format off
const LayoutCase kLayouts[] = {
  //  name         frame         background
  {"Landscape", {1024, 768}, {512, 384}},
  {"Portrait",  {768, 1024}, {384, 512}},
};
// clang-format on
void PrintTo(const LayoutCase& c, std::ostream* os) {
  *os << c.name;
}

class WeightCompareLayout : public WeightCompareFixture,
                            public ::testing::WithParamInterface<LayoutCase> {
 protected:
  WeightCompareLayout() : WeightCompareFixture(GetParam().frame) {}
};

TEST_P(WeightCompareLayout, EveryElementStandsWhereItsTablePutsIt) {
  boot(7);
  WeightCompare& g = game();
  EXPECT_EQ(g.background->position(), GetParam().background);
  EXPECT_EQ(g.background->pictureName(), "Comp_bg.png");

  const eng::Sprite* stand = g.stand();
  EXPECT_EQ(stand->parent(), &g);
  EXPECT_EQ(stand->position(), eng::Vec2(758.99f, 392.4f));
  EXPECT_EQ(stand->localZOrder(), 5);
  for (const eng::Sprite* copy : {g.beam(), g.panCarrier(), g.pointerCarrier()}) {
    EXPECT_EQ(copy->parent(), stand);
    EXPECT_EQ(copy->pictureName(), "Comp_Weight_2.png");
    EXPECT_EQ(copy->position(), eng::Vec2(63.99f, 544.6f));
    EXPECT_EQ(copy->anchor(), eng::Vec2(0.49f, 0.41f));
  }
  EXPECT_EQ(g.beam()->localZOrder(), -1) << "behind the stand";
  EXPECT_EQ(g.beam()->opacity(), 255);
  EXPECT_EQ(g.panCarrier()->opacity(), 0);
  EXPECT_EQ(g.pointerCarrier()->opacity(), 0);
  EXPECT_EQ(g.pointer()->parent(), g.pointerCarrier());
  EXPECT_EQ(g.pointer()->position(), eng::Vec2(191.5f, 10.38f));

  const eng::Vec2 panAt[] = {{12, 19}, {370, 19}};
  for (int i = 0; i < WeightCompare::kPanCount; ++i) {
    SCOPED_TRACE("pan " + std::to_string(i));
    const eng::Sprite* pan = g.pan(i);
    EXPECT_EQ(pan->parent(), g.panCarrier());
    EXPECT_EQ(pan->position(), panAt[i]);
    EXPECT_EQ(pan->anchor(), eng::Vec2(0.497f, 0.98f));
    const eng::Vec2 centre{pan->contentSize().width / 2, pan->contentSize().height / 2};
    EXPECT_EQ(g.panFront(i)->position(), centre);
    EXPECT_EQ(g.panFront(i)->localZOrder(), 5);
    EXPECT_EQ(g.panHolder(i)->position(), centre);
    EXPECT_EQ(g.panHolder(i)->localZOrder(), 0) << "pieces stay behind the pan front";
    EXPECT_EQ(g.panHolder(i)->opacity(), 0);
    const eng::Vec2 first = g.panPieces(i)[0]->position();
    const eng::Vec2 last = g.panPieces(i)[9]->position();
    expectNear(first, {115.67f, 81.44f - 55.5f}, "piece 1");
    expectNear(last, {174.26f, 41.84f - 55.5f}, "piece 10");
    EXPECT_EQ(g.panPieces(i)[0]->anchor(), eng::Vec2(0.5f, 0));
    EXPECT_EQ(g.panPieces(i)[0]->parent(), g.panHolder(i));
  }

  for (int p = 0; p < WeightCompare::kPanelCount; ++p) {
    SCOPED_TRACE("panel " + std::to_string(p));
    const eng::Sprite* panel = g.panel(p);
    EXPECT_EQ(panel->position(), eng::Vec2(-130, 240 + 180.0f * p));
    EXPECT_EQ(panel->anchor(), eng::Vec2(0, 0.5f));
    EXPECT_EQ(panel->pictureName(), "Comp_panel.png");
    const eng::Sprite* first = g.panelGroup(p)[0];
    EXPECT_EQ(first->parent(), panel);
    EXPECT_EQ(first->position(), eng::Vec2(430.87f, 86.3f));
    EXPECT_EQ(first->anchor(), eng::Vec2(0.5f, 0));
    EXPECT_FLOAT_EQ(first->boundingBox().size.width, 111);
  }

  const eng::Sprite* basket = g.basket();
  EXPECT_EQ(basket->position(), eng::Vec2(1762.14f, 97.2f));
  EXPECT_EQ(basket->localZOrder(), 10);
  EXPECT_EQ(g.basketFront()->localZOrder(), 10);
  expectNear(g.basketPictures()[0]->position(), {202.46f, 59.8f});
  for (const eng::Sprite* s : g.basketPictures()) {
    EXPECT_EQ(s->opacity(), 0);
    EXPECT_EQ(s->localZOrder(), 0) << "behind the basket front";
    EXPECT_FLOAT_EQ(s->boundingBox().size.width, 100);
  }

  bool band = false;
  for (const auto& c : g.children()) band = band || c->globalZOrder() == 10000;
  EXPECT_TRUE(band) << "the black band";

  // The basket rolls in between 1 s and 2 s.
  headless.advanceTo(1.0);
  EXPECT_EQ(basket->position(), eng::Vec2(1762.14f, 97.2f));
  headless.advanceTo(1.5);
  EXPECT_LT(basket->positionX(), 1762.14f);
  EXPECT_GT(basket->positionX(), 762.14f);
  headless.advanceTo(2.0 + kFrame);
  expectNear(basket->position(), {762.14f, 97.2f});
}

INSTANTIATE_TEST_SUITE_P(WeightCompare, WeightCompareLayout, ::testing::ValuesIn(kLayouts),
                         [](const auto& p) { return std::string(p.param.name); });

// --- the pans' holders -------------------------------------------------------

struct HolderCase {
  int pieces;
  float scale;
};

// clang-format off
const HolderCase kHolders[] = {
  // pieces  holder scale
  { 1,       1.0f },
  { 6,       1.0f },
  { 7,       0.9f },
  { 8,       0.9f },
  { 9,       0.85f},
  {10,       0.85f},
};
// clang-format on

class WeightCompareHolder : public ::testing::TestWithParam<HolderCase> {};

TEST_P(WeightCompareHolder, LargeGroupsAreDrawnSmallerAndOnlyTheirPiecesShow) {
  eng::Headless headless;
  restartRandom(3);
  const auto g = WeightCompare::create();
  const HolderCase& c = GetParam();
  const int w = g->weight(kRight);
  // A full pan first: a smaller group afterwards must not leave pieces behind.
  g->setItemsInWeighter(5, 10);
  g->setItemsInWeighter(4, c.pieces);
  EXPECT_EQ(g->weight(kLeft), c.pieces);
  EXPECT_FLOAT_EQ(g->panHolder(kLeft)->scale(), c.scale);
  for (int k = 0; k < WeightCompare::kPieceCount; ++k) {
    const eng::Sprite* s = g->panPieces(kLeft)[k];
    EXPECT_EQ(s->opacity(), k < c.pieces ? 255 : 0) << "piece " << k;
    if (k < c.pieces) {
      EXPECT_EQ(s->pictureName(), item(4));
      EXPECT_FLOAT_EQ(s->boundingBox().size.width, 100);
    }
  }
  // The right pan reaches the same scale for the same number of weights.
  g->panHolder(kRight)->setTag(c.pieces);
  g->manageItemsSize(kRight);
  EXPECT_FLOAT_EQ(g->panHolder(kRight)->scale(), c.scale);
  // Pieces beyond the new count are left as they were.
  EXPECT_EQ(shownPieces(*g, kRight), std::max(c.pieces, w));
}

INSTANTIATE_TEST_SUITE_P(WeightCompare, WeightCompareHolder, ::testing::ValuesIn(kHolders),
                         [](const auto& p) {
                           std::string name = "N";
                           return name += std::to_string(p.param.pieces);
                         });

// --- start of a view -----------------------------------------------------------

using WeightCompareStart = WeightCompareFixture;

TEST_F(WeightCompareStart, TheEmptyPanTipsTheBeamTenDegreesAtOneAndAHalfSeconds) {
  boot(5);
  headless.advanceTo(1.5 - kFrame);
  expectTilt(0);
  EXPECT_EQ(game().menuButton->opacity(), 255);
  headless.advanceTo(1.5 + kFrame);
  EXPECT_EQ(game().menuButton->opacity(), 254);
  EXPECT_GT(game().beam()->rotation(), 0);
  headless.advanceTo(2.0 + kFrame);
  expectTilt(10);
  EXPECT_LT(game().menuButton->opacity(), 255) << "still fading in";
  headless.advanceTo(2.1 + kFrame);
  EXPECT_EQ(game().menuButton->opacity(), 255);
}

TEST_F(WeightCompareStart, TouchesDoNothingUntilRegisteredAndTheFirstTiltHasEnded) {
  boot(9);
  const int p = matchingPanel(game());
  // Before registration, and after it while the first tilt's gate is still closed.
  for (double t : {0.5, 1.9, 2.05}) {
    SCOPED_TRACE("t = " + std::to_string(t));
    headless.advanceTo(t);
    tapPanel(p);
    headless.tap(screen(game().menuButton->position()));
    EXPECT_EQ(game().weight(kLeft), 0);
    EXPECT_EQ(played("TapItem.mp3"), 0);
    EXPECT_EQ(played("TapButton.mp3"), 0);
  }
  EXPECT_EQ(host.count("exitGameAdPopup"), 0);
  headless.advanceTo(2.2);
  tapPanel(p);
  EXPECT_EQ(game().weight(kLeft), groupSize(game(), p));
  EXPECT_EQ(played("TapItem.mp3"), 1);
}

// --- choosing a group ----------------------------------------------------------

// Which group the child taps, by its size against the weights on the right pan.
enum class Pick { Smaller, Larger };

struct ChoiceCase {
  const char* name;
  Pick pick;
};

// clang-format off
const ChoiceCase kChoices[] = {
  // name       group size against W
  {"Smaller", Pick::Smaller},
  {"Larger",  Pick::Larger},
};
// clang-format on
void PrintTo(const ChoiceCase& c, std::ostream* os) {
  *os << c.name;
}

int panelWhere(const WeightCompare& g, Pick pick) {
  for (int p = 0; p < WeightCompare::kPanelCount; ++p) {
    const int n = groupSize(g, p), w = g.weight(kRight);
    if (pick == Pick::Smaller ? n < w : n > w) return p;
  }
  return -1;
}

class WeightCompareChoice : public WeightCompareFixture,
                            public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(WeightCompareChoice, AWrongGroupTipsTheBeamByTheDifferenceAndTouchComesBack) {
  const Pick pick = GetParam().pick;
  bootWhere([pick](const WeightCompare& g) { return panelWhere(g, pick) >= 0; });
  waitUntilPlayable();
  const int p = panelWhere(game(), pick);
  const int n = groupSize(game(), p), w = game().weight(kRight);
  const int picture = game().panelGroup(p)[0]->tag();

  // Twice: choosing the same panel again repeats the placement and the tilt.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    tapPanel(p);
    const double tapped = headless.now();
    EXPECT_EQ(played("TapItem.mp3"), round + 1);
    EXPECT_EQ(game().weight(kLeft), n);
    EXPECT_EQ(shownPieces(game(), kLeft), n);
    EXPECT_EQ(game().panPieces(kLeft)[0]->pictureName(), item(picture));
    for (int q = 0; q < WeightCompare::kPanelCount; ++q)
      for (const eng::Sprite* s : game().panelGroup(q)) EXPECT_EQ(s->opacity(), q == p ? 0 : 255);
    EXPECT_EQ(game().menuButton->opacity(), 254);

    headless.advanceTo(tapped + 0.5 + kFrame);
    expectTilt(static_cast<float>(w - n));
    // Smaller: the right side stays down (clockwise); larger: the left side goes down.
    EXPECT_EQ(game().beam()->rotation() > 0, pick == Pick::Smaller);
    headless.advanceTo(tapped + 0.6 - 2 * kFrame);
    EXPECT_LT(game().menuButton->opacity(), 255);
    headless.advanceTo(tapped + 0.6 + kFrame);
    EXPECT_EQ(game().menuButton->opacity(), 255);
  }
  EXPECT_EQ(praiseVoices(), 0);
  EXPECT_EQ(played("ViewDone.mp3"), 0);
}

INSTANTIATE_TEST_SUITE_P(WeightCompare, WeightCompareChoice, ::testing::ValuesIn(kChoices),
                         [](const auto& p) { return std::string(p.param.name); });

using WeightCompareTouch = WeightCompareFixture;

TEST_F(WeightCompareTouch, AnotherGroupSendsThePreviousOneBackToItsPanel) {
  bootWhere([](const WeightCompare& g) { return panelWhere(g, Pick::Smaller) >= 0; });
  waitUntilPlayable();
  const int first = panelWhere(game(), Pick::Smaller);
  const int second = matchingPanel(game());
  tapPanel(first);
  waitForGate();
  tapPanel(second);
  for (const eng::Sprite* s : game().panelGroup(first)) EXPECT_EQ(s->opacity(), 255);
  for (const eng::Sprite* s : game().panelGroup(second)) EXPECT_EQ(s->opacity(), 0);
  EXPECT_EQ(shownPieces(game(), kLeft), groupSize(game(), second));
  EXPECT_EQ(game().panPieces(kLeft)[0]->pictureName(), item(game().panelGroup(second)[0]->tag()));
}

TEST_F(WeightCompareTouch, NothingAnswersWhileTheBalanceMovesTopBarAndBackKeyIncluded) {
  bootWhere([](const WeightCompare& g) { return panelWhere(g, Pick::Larger) >= 0; });
  waitUntilPlayable();
  const int wrong = panelWhere(game(), Pick::Larger);
  const int other = (wrong + 1) % WeightCompare::kPanelCount;
  tapPanel(wrong);
  headless.advance(0.3);
  tapPanel(other);
  headless.tap(screen(game().menuButton->position()));
  headless.back();
  EXPECT_EQ(game().weight(kLeft), groupSize(game(), wrong));
  EXPECT_EQ(played("TapItem.mp3"), 1);
  EXPECT_EQ(played("TapButton.mp3"), 0);
  EXPECT_EQ(host.count("exitGameAdPopup"), 0);

  waitForGate();
  headless.back();
  EXPECT_EQ(host.count("exitGameAdPopup"), 1) << "the back key works once the gate is open";
}

TEST_F(WeightCompareTouch, ThePanelBackgroundAroundThePicturesChoosesNothing) {
  // The smallest group leaves most of its panel bare.
  bootWhere([](const WeightCompare& g) { return groupSize(g, 0) <= 2; });
  waitUntilPlayable();
  const eng::Sprite* panel = game().panel(0);
  const eng::Vec2 bare = game().convertToNodeSpace(panel->convertToWorldSpace({60, 40}));
  ASSERT_EQ(game().panelAt(bare), -1);
  headless.tap(screen(bare));
  EXPECT_EQ(game().weight(kLeft), 0);
  EXPECT_EQ(played("TapItem.mp3"), 0);
}

TEST_F(WeightCompareTouch, TheMenuButtonWinsWhereItOverlapsAPicture) {
  // Picture 4 of the top panel reaches under the Menu button.
  bootWhere([](const WeightCompare& g) { return groupSize(g, 2) >= 4; });
  waitUntilPlayable();
  const eng::Rect menu = game().menuButton->boundingBox();
  const eng::Rect picture = game().panelGroup(2)[3]->boundingBox();
  const eng::Vec2 corner = game().convertToNodeSpace(
      game().panel(2)->convertToWorldSpace({picture.minX() + 5, picture.maxY() - 5}));
  ASSERT_TRUE(menu.contains(corner));
  ASSERT_EQ(game().panelAt(corner), 2);
  headless.tap(screen(corner));
  EXPECT_EQ(host.count("exitGameAdPopup"), 1);
  EXPECT_EQ(game().weight(kLeft), 0);
  EXPECT_EQ(played("TapItem.mp3"), 0);
}

// --- solving a view --------------------------------------------------------------

using WeightCompareSolved = WeightCompareFixture;

TEST_F(WeightCompareSolved, BalancedPansCelebrateCarryThePicturesAwayAndStartANewView) {
  boot(21);
  waitUntilPlayable();
  const int p = matchingPanel(game());
  const int n = groupSize(game(), p);
  const int picture = game().panelGroup(p)[0]->tag();
  tapPanel(p);
  const double solved = headless.now();
  EXPECT_EQ(praiseVoices(), 1);
  EXPECT_EQ(sparkles(), 1);
  ASSERT_EQ(bursts().size(), 1u);
  EXPECT_EQ(bursts()[0]->position(), eng::Vec2(600, 384));
  EXPECT_EQ(game().menuButton->opacity(), 254);

  headless.advanceTo(solved + 0.5 + kFrame);
  expectTilt(0);
  // The gate stays shut: neither another panel nor the back key answers.
  tapPanel((p + 1) % WeightCompare::kPanelCount);
  headless.back();
  EXPECT_EQ(game().weight(kLeft), n);
  EXPECT_EQ(host.count("exitGameAdPopup"), 0);

  headless.advanceTo(solved + 2 - kFrame);
  EXPECT_EQ(shownPieces(game(), kLeft), n);
  EXPECT_EQ(game().basketPictures()[0]->opacity(), 0);
  headless.advanceTo(solved + 2 + kFrame);
  EXPECT_EQ(shownPieces(game(), kLeft), 0);
  for (int k = 0; k < WeightCompare::kPieceCount; ++k) {
    const eng::Sprite* s = game().basketPictures()[k];
    EXPECT_EQ(s->opacity(), k < n ? 255 : 0) << "basket picture " << k;
    if (k < n) {
      EXPECT_EQ(s->pictureName(), item(picture));
    }
  }
  EXPECT_EQ(sparkles(), 2);
  ASSERT_EQ(bursts().size(), 2u);
  expectNear(bursts()[1]->position(), {762.14f, 97.2f}, "sparkle at the basket");

  headless.advanceTo(solved + 3.5 - kFrame);
  expectNear(game().basket()->position(), {762.14f, 97.2f}, "basket waits");
  EXPECT_EQ(played("ViewDone.mp3"), 1) << "large burst 1 s after the basket fills";
  EXPECT_FALSE(isDoneOnce);
  headless.advanceTo(solved + 4.5);
  expectNear(game().basket()->position(), {762.14f - 1000, 97.2f}, "half way out");

  headless.advanceTo(solved + 5 + 2 * kFrame);
  const auto views = ofKind("scene");
  ASSERT_EQ(views.size(), 2u);
  EXPECT_EQ(views[1].details, "WeightCompare");
  EXPECT_NEAR(views[1].time - solved, 5, 2.5 * kFrame);
  EXPECT_TRUE(isDoneOnce);

  headless.advance(1.0);
  WeightCompare& next = game();
  EXPECT_EQ(next.weight(kLeft), 0);
  EXPECT_EQ(next.menuButton->pictureName(), "setting_Back.png");
  EXPECT_TRUE(next.menuButton->flippedX());
}

TEST_F(WeightCompareSolved, ALaterViewStopsTheMenuPulseAndRunsOnlyTheCelebration) {
  isDoneOnce = true;
  boot(21);
  waitUntilPlayable();
  ASSERT_EQ(game().menuButton->runningActionCount(), 1) << "the pulse";
  tapPanel(matchingPanel(game()));
  headless.step();
  EXPECT_EQ(game().menuButton->runningActionCount(), 1) << "the celebration sequence alone";
  const float scale = game().menuButton->scale();
  headless.advance(0.4);
  EXPECT_EQ(game().menuButton->scale(), scale);
  EXPECT_EQ(game().menuButton->opacity(), 254);
}

// --- the hint ----------------------------------------------------------------------

using WeightCompareHint = WeightCompareFixture;

TEST_F(WeightCompareHint, PointsAtTheMatchingGroupAndChangesNothing) {
  for (std::uint32_t seed : {2u, 31u, 44u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    boot(seed);
    waitUntilPlayable();
    const auto h = hintNow();
    ASSERT_TRUE(h.has_value());
    EXPECT_EQ(h->kind, Gesture::Kind::Tap);
    EXPECT_EQ(game().panelAt(game().convertToNodeSpace(h->from)), matchingPanel(game()));
    const auto again = hintNow();
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->from, h->from);
    EXPECT_EQ(game().weight(kLeft), 0);
    EXPECT_TRUE(headless.audio().effectsPlayed().empty());
  }
}

// (The opening's first tilt, the solved view and following the hint through three views:
// FollowingTheHint, over every game.)
TEST_F(WeightCompareHint, HasNoMoveWhileTheBalanceMoves) {
  bootWhere([](const WeightCompare& g) { return panelWhere(g, Pick::Smaller) >= 0; });
  waitUntilPlayable();
  ASSERT_TRUE(hintNow().has_value());
  tapPanel(panelWhere(game(), Pick::Smaller));
  EXPECT_FALSE(hintNow().has_value()) << "balance moving";
  waitForGate();
  ASSERT_TRUE(hintNow().has_value()) << "a wrong group leaves the view open";
}

}  // namespace
}  // namespace pp
