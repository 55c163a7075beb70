// The dress-up game on the virtual clock: where everything stands, the figure list
// (taps, scrolls and the 20-point rule), the clothing panel's modes and wearing rules,
// the one-time celebration with the Camera and its snapshot, and the hint followed
// through the normal input path.

#include "games/dressup/dressup.hpp"

#include <gtest/gtest.h>

#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/director.hpp"
#include "engine/files.hpp"
#include "engine/layers.hpp"
#include "engine/particles.hpp"
#include "engine/scroll_view.hpp"
#include "engine/sprite.hpp"
#include "game_fixture.hpp"
#include "toolkit/feedback.hpp"
#include "toolkit/random.hpp"

namespace pp {
namespace {

using testing::GameFixture;

// One step of the virtual clock. Added to a moment such as 2.0 s, it makes sure that the frame
// which reaches that moment has already run.
constexpr double kFrame = eng::Headless::kFrame;
// The tint that marks the selected list entry and the worn variant. It is compared for exact
// equality, so a slightly different grey in the view fails the checks.
constexpr eng::Color3 kGrey{150, 150, 150};

// Compares each axis on its own with a tolerance of 0.001, because table coordinates such as
// 518.76 are floats that pass through arithmetic and actions. A mismatch is reported but does not
// end the test.
void expectNear(eng::Vec2 actual, eng::Vec2 expected, const char* what = "") {
  EXPECT_NEAR(actual.x, expected.x, 1e-3) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-3) << what;
}

class DressupFixture : public GameFixture {
 protected:
  // The flag is set here because the scene is built later, in boot(), and the positions expected
  // below, with their edge offset of 130, are those of a view built with it on.
  explicit DressupFixture(eng::Size frame = {1024, 768}) : GameFixture(frame) { isIphone5 = true; }

  // Both random sources are reset before the scene is created, since building the view may already
  // draw from them. The same seed then gives the same run, whatever tests ran earlier.
  void boot(std::uint32_t seed = 1) {
    resetShuffleGenerator();
    seedPlatformRandom(seed);
    headless.boot(Dressup::scene());
  }
  // Boots and waits until the panels stand and touches are live.
  void bootPlayable(std::uint32_t seed = 1) {
    boot(seed);
    headless.advanceTo(2.0 + kFrame);
  }

  Dressup& game() {
    auto* g = dynamic_cast<Dressup*>(runningGame());
    if (!g) ADD_FAILURE() << "no Dressup view is running";
    return *g;
  }
  // A node's position is given in its parent's space, so the conversion goes through the parent;
  // the node must have one. The result does not depend on the node's own scale, which lets tests
  // aim at a button shrunk to 0.
  static eng::Vec2 screenOf(const eng::Node& n) {
    return n.parent()->convertToWorldSpace(n.position());
  }
  // A point of the list container on the screen.
  eng::Vec2 listPoint(eng::Vec2 inContainer) {
    return game().listContainer()->convertToWorldSpace(inContainer);
  }
  // The target is worked out at the moment of the tap, so a node that is still sliding or has been
  // scrolled is hit where it stands now. The tap then runs one frame.
  void tapNode(const eng::Node& n) { headless.tap(screenOf(n)); }
  void tapEntry(int i) { tapNode(*game().listEntry(i)); }

  // Waits for the Menu gate to open again.
  void waitForGate() {
    // The Menu button's opacity is the gate: 255 is open and 254 closed. The 3 s limit keeps a
    // gate that stays shut from hanging the run; the wait then just ends, and the caller's next
    // check has to notice.
    const double until = headless.now() + 3;
    while (game().menuButton->opacity() != 255 && headless.now() < until) headless.step();
  }
  // Needs the panel in category mode, because the same buttons serve as category icons and as
  // variants: inside a category, button k would wear variant k instead. The ASSERT leaves only
  // this helper, not the calling test. The second wait lets the buttons finish turning before the
  // caller looks at them.
  void openCategory(int k) {
    waitForGate();
    tapNode(*game().panelButton(k));
    ASSERT_EQ(game().rightPanel()->tag(), k);
    waitForGate();
  }
  // Needs an open category. It waits before the tap but not after it, so the caller sees the state
  // one frame after the press, with the gate still closed.
  void tapVariant(int i) {
    waitForGate();
    tapNode(*game().panelButton(i));
  }
  // Returns right after the press, while the buttons are still turning back. The other helpers
  // wait for the gate themselves, so calls can follow one another directly.
  void closePanel() {
    waitForGate();
    tapNode(*game().closeButton());
    ASSERT_EQ(game().rightPanel()->tag(), Dressup::kCategoryMode);
  }
  // Starts and ends in category mode. A variant that is already worn would be taken off by this
  // call, since a second tap on it toggles.
  void wear(int k, int i) {
    openCategory(k);
    tapVariant(i);
    closePanel();
  }

  // Looks at all the panel buttons, including the fifth one that is shrunk away in category mode,
  // so a tint left behind on a hidden button is counted too.
  int greyButtons() {
    int n = 0;
    for (int i = 0; i < Dressup::kPanelButtonCount; ++i)
      n += game().panelButton(i)->color() == kGrey ? 1 : 0;
    return n;
  }
};

// --- layout ------------------------------------------------------------------

struct LayoutCase {
  const char* name;
  eng::Size frame;
  eng::Vec2 centre;
  // Both panels share this height, 50 below the middle of the frame: 384 - 50 = 334 and 512 - 50 =
  // 462.
  float panelY;
  float rightPanelX;  // before the slide, with the edge offset
  // The edge offset pushes right-hand elements outwards by +130 and left-hand ones by -130.
  // Without it Back stands 55 from the right edge: 1024 - 55 = 969.
  float backX;
  // The top bar lies 55 below the upper edge: 768 - 55 = 713 and 1024 - 55 = 969.
  float barY;
};

// clang-format off
const LayoutCase kLayouts[] = {
  // name         frame        centre       panel y  right panel x        Back x     bar y
  {"Landscape", {1024, 768}, {512, 384},  334,     130 + 924 + 1000,    969 + 130, 713},
  {"Portrait",  {768, 1024}, {384, 512},  462,     130 + 668 + 1000,    713 + 130, 969},
};
// clang-format on
void PrintTo(const LayoutCase& c, std::ostream* os) {
  *os << c.name;
}

class DressupLayout : public DressupFixture, public ::testing::WithParamInterface<LayoutCase> {
 protected:
  // The parameter can be read in the constructor because GoogleTest sets it before it creates the
  // fixture; the frame size has to be known before the base class is built.
  DressupLayout() : DressupFixture(GetParam().frame) {}
};

TEST_P(DressupLayout, EveryElementStandsWhereItsTablePutsIt) {
  const LayoutCase& c = GetParam();
  boot();
  Dressup& g = game();
  const bool landscape = c.frame.width > c.frame.height;
  // The squeeze of 0.8 follows the long side of the frame: across in landscape, upright in
  // portrait. The other axis stays at 1.
  EXPECT_FLOAT_EQ(landscape ? g.scaleX() : g.scaleY(), 0.8f);
  EXPECT_FLOAT_EQ(landscape ? g.scaleY() : g.scaleX(), 1.0f);
  EXPECT_EQ(g.edgeOffset, 130);

  EXPECT_EQ(g.background->pictureName(), "DV_bg.png");
  EXPECT_EQ(g.background->position(), c.centre);
  // The whole layer waits 1000 above its place and slides in as one. The positions of the figure
  // and the slots are local to it, so they already have their final values here.
  EXPECT_EQ(g.dressLayer()->position(), eng::Vec2(0, 1000));
  // Figure list entry 0, placed by row 0 of the placement table.
  EXPECT_EQ(g.figure()->pictureName(), "SZ_Items3.png");
  expectNear(g.figure()->position(), {518.76f, 342});
  EXPECT_FLOAT_EQ(g.figure()->scale(), 1.5f);
  const char* slotPictures[] = {"DV_item_1_1.png", "DV_item_2_1.png", "DV_item_3_1.png",
                                "DV_item_4_2.png"};
  const eng::Vec2 slotAt[] = {
      {524.39f, 394.8f}, {515.38f, 352.8f}, {517.63f, 280.8f}, {518.76f, 105.6f}};
  for (int s = 1; s <= 4; ++s) {
    SCOPED_TRACE("slot " + std::to_string(s));
    // Nothing is worn at the start, yet each slot already has a picture and a place. Wearing is
    // seen through the opacity, 0 or 255, not through a node being added.
    EXPECT_EQ(g.slot(s)->opacity(), 0);
    EXPECT_EQ(g.slot(s)->pictureName(), slotPictures[s - 1]);
    expectNear(g.slot(s)->position(), slotAt[s - 1]);
    EXPECT_EQ(g.slot(s)->parent(), g.dressLayer());
  }
  EXPECT_FLOAT_EQ(g.slot(2)->scale(), 0.8f);
  // Drawn figure first, then slots 3, 2, 4 and 1: the hat is on top.
  std::vector<const eng::Node*> order;
  for (const auto& child : g.dressLayer()->children()) order.push_back(child.get());
  EXPECT_EQ(order, (std::vector<const eng::Node*>{g.figure(), g.slot(3), g.slot(2), g.slot(4),
                                                  g.slot(1)}));

  EXPECT_EQ(g.leftPanel()->position(), eng::Vec2(100 - 130 - 1000, c.panelY));
  EXPECT_EQ(g.rightPanel()->position(), eng::Vec2(c.rightPanelX, c.panelY));
  EXPECT_EQ(g.listView()->parent(), g.leftPanel());
  EXPECT_EQ(g.listView()->position(), eng::Vec2(20, 20));
  EXPECT_EQ(g.listView()->viewSize(), eng::Size(155, 610));
  // 15 entries with a pitch of 160 and a margin of 100 at each end give 100 + 14 * 160 + 100 =
  // 2440, four times the viewport height of 610.
  EXPECT_EQ(g.listContainer()->contentSize(), eng::Size(155, 2440));
  EXPECT_FLOAT_EQ(g.listView()->innerHeight(), 2440);
  for (int i = 0; i < Dressup::kFigureCount; ++i) {
    const eng::Sprite* e = g.listEntry(i);
    EXPECT_EQ(e->pictureName(), g.figureList()[i]);
    EXPECT_EQ(e->position(), eng::Vec2(77.5f, 100 + 160.f * i));
    // Each picture is scaled so that its longer side is 140, whatever its shape. With a pitch of
    // 160 this leaves at least 20 between neighbours.
    EXPECT_FLOAT_EQ(std::max(e->boundingBox().size.width, e->boundingBox().size.height), 140);
    EXPECT_EQ(e->color(), i == 0 ? kGrey : eng::kWhite) << "entry " << i;
  }
  EXPECT_EQ(g.closeButton()->pictureName(), "setting_Close.png");
  EXPECT_EQ(g.closeButton()->position(), eng::Vec2(-35, 660 - 70));
  EXPECT_EQ(g.closeButton()->scale(), 0);
  EXPECT_EQ(g.closeButton()->localZOrder(), 1);

  EXPECT_EQ(g.menuButton->position(), eng::Vec2(55 - 130, c.barY));
  EXPECT_EQ(g.menuButton->pictureName(), "setting_Menu.png");
  // At 16000 - 130 = 15870 the Video button is far outside either frame, so it is present but
  // cannot be seen.
  EXPECT_EQ(g.videoButton->position(), eng::Vec2(16000 - 130, c.barY));
  EXPECT_EQ(g.cameraButton->position(), eng::Vec2(160 - 130, c.barY));
  EXPECT_EQ(g.cameraButton->scale(), 0);
  EXPECT_EQ(g.backButton->position(), eng::Vec2(c.backX, c.barY));
  EXPECT_EQ(g.backButton->scale(), 0);
  // The black band: a colour layer drawn above everything.
  const bool band = std::any_of(g.children().begin(), g.children().end(), [](const auto& n) {
    return dynamic_cast<const eng::ColorLayer*>(n.get()) && n->globalZOrder() == 10000;
  });
  EXPECT_TRUE(band);

  // Everything arrives between 1 s and 2 s.
  headless.advanceTo(1.0);
  // At exactly 1 s the slide has not moved anything yet, so the full distance of 1000 is still
  // there.
  EXPECT_EQ(g.dressLayer()->position(), eng::Vec2(0, 1000));
  headless.advanceTo(2.0 + kFrame);
  expectNear(g.dressLayer()->position(), {0, 0}, "dress layer");
  expectNear(g.leftPanel()->position(), {100 - 130, c.panelY}, "left panel");
  expectNear(g.rightPanel()->position(), {c.rightPanelX - 1000, c.panelY}, "right panel");
  EXPECT_EQ(g.rightPanel()->tag(), Dressup::kCategoryMode);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(g.panelButton(i)->position(), eng::Vec2(100, 130 + 130.f * i));
    EXPECT_EQ(g.panelButton(i)->pictureName(), "DV_panel_" + std::to_string(i + 1) + "_1.png");
    EXPECT_FLOAT_EQ(g.panelButton(i)->scale(), 1);
    EXPECT_EQ(g.panelButton(i)->tag(), Dressup::kNothingWorn);
  }
  // The fifth button exists from the beginning but is shrunk to 0, because there are four
  // categories and five variants in each.
  EXPECT_EQ(g.panelButton(4)->scale(), 0);
  EXPECT_EQ(g.panelButton(4)->tag(), Dressup::kNothingWorn);
  // In landscape both panels are on screen once they have arrived. (In portrait the
  // edge offset pushes them, like the Menu button, past the edges.)
  if (landscape)
    for (const eng::Node* n :
         std::initializer_list<const eng::Node*>{g.leftPanel(), g.rightPanel()}) {
      const eng::Vec2 p = screenOf(*n);
      EXPECT_GT(p.x, 0);
      EXPECT_LT(p.x, c.frame.width);
    }
}

INSTANTIATE_TEST_SUITE_P(Dressup, DressupLayout, ::testing::ValuesIn(kLayouts),
                         [](const auto& p) { return std::string(p.param.name); });

// --- the placement table -----------------------------------------------------

struct PlacementCase {
  // The index passed to setItems, which is also the position of the figure in the list.
  int figure;
  eng::Vec2 slot1, slot2, slot3, figureAt;
  // Scale and rotation belong to the figure, with the rotation in degrees. Slot 2 has a rotation
  // of its own, while its scale of 0.8 is the same for each row tested.
  float scale, rotation, slot2Rotation;
};

// clang-format off
const PlacementCase kPlacements[] = {
  // i   slot 1              slot 2              slot 3              figure              scale rot  slot 2
  { 2, {492.85f, 408},    {524.39f, 362.4f}, {525.52f, 277.2f}, {518.76f, 342},    2,    0,   0},
  { 7, {522.14f, 418.8f}, {508.62f, 357.6f}, {509.75f, 295.2f}, {515.38f, 385.2f}, 1.5f, 0,   0},
  {10, {504.11f, 382.8f}, {509.75f, 354},    {510.87f, 289.2f}, {500.73f, 388.8f}, 1.2f, -30, -5},
  {13, {561.58f, 438},    {570.59f, 398.4f}, {571.72f, 344.4f}, {519.89f, 403.2f}, 1.5f, -35, 0},
  {14, {539.04f, 372},    {542.42f, 350.4f}, {543.55f, 290.4f}, {525.52f, 324},    1.5f, -45, 0},
};
// clang-format on
void PrintTo(const PlacementCase& c, std::ostream* os) {
  *os << "figure " << c.figure;
}

class DressupPlacement : public DressupFixture,
                         public ::testing::WithParamInterface<PlacementCase> {};

// Row 11 leaves rotations behind; each row must set or reset all of them.
TEST_P(DressupPlacement, TheRowPlacesFigureAndSlotsAndSlot4NeverMoves) {
  const PlacementCase& c = GetParam();
  boot();
  Dressup& g = game();
  g.setItems(11);
  g.setItems(c.figure);
  expectNear(g.slot(1)->position(), c.slot1, "slot 1");
  expectNear(g.slot(2)->position(), c.slot2, "slot 2");
  expectNear(g.slot(3)->position(), c.slot3, "slot 3");
  expectNear(g.figure()->position(), c.figureAt, "figure");
  // The same point as at the start with figure 0: the row changes the other three slots but leaves
  // this one alone.
  expectNear(g.slot(4)->position(), {518.76f, 105.6f}, "slot 4");
  EXPECT_FLOAT_EQ(g.figure()->scale(), c.scale);
  EXPECT_FLOAT_EQ(g.figure()->rotation(), c.rotation);
  EXPECT_FLOAT_EQ(g.slot(2)->rotation(), c.slot2Rotation);
  EXPECT_FLOAT_EQ(g.slot(2)->scale(), 0.8f);
  EXPECT_FLOAT_EQ(g.slot(1)->rotation(), 0);
  EXPECT_FLOAT_EQ(g.slot(3)->rotation(), 0);
}

INSTANTIATE_TEST_SUITE_P(Dressup, DressupPlacement, ::testing::ValuesIn(kPlacements));

TEST_F(DressupFixture, AnIndexOutsideTheTableResetsScaleAndRotationAndMovesNothing) {
  boot();
  Dressup& g = game();
  g.setItems(12);
  const eng::Vec2 figureAt = g.figure()->position(), hatAt = g.slot(1)->position();
  g.slot(2)->setScale(3);
  for (int outside : {-1, 15}) {
    g.slot(2)->setRotation(-5);  // as row 10 leaves it
    g.setItems(outside);
    EXPECT_EQ(g.figure()->position(), figureAt);
    EXPECT_EQ(g.slot(1)->position(), hatAt);
    EXPECT_FLOAT_EQ(g.figure()->rotation(), 0);
    EXPECT_FLOAT_EQ(g.figure()->scale(), 1.5f);
    EXPECT_FLOAT_EQ(g.slot(2)->scale(), 0.8f);
    EXPECT_FLOAT_EQ(g.slot(2)->rotation(), 0);
  }
}

// --- the figure list ---------------------------------------------------------

using DressupList = DressupFixture;

// The list opens at content offset 0, its bottom end: entry 0, the selected figure
// (greyed), whole at the bottom of the view with the next two above it, the top edge
// cutting entry 3; the later entries wait above.
TEST_F(DressupList, OpensAtOffsetZeroWithTheSelectedFigureAtTheBottom) {
  boot();
  Dressup& g = game();
  EXPECT_FLOAT_EQ(g.listView()->contentOffset(), 0);
  EXPECT_FLOAT_EQ(g.listView()->contentOffset(), g.listView()->maxOffset());
  headless.advanceTo(2.0 + kFrame);  // the panel has arrived
  EXPECT_FLOAT_EQ(g.listView()->contentOffset(), 0);
  const eng::Rect view{0, 0, 155, 610};
  auto inView = [&](int i, float dy) {
    const eng::Sprite* e = g.listEntry(i);
    const eng::Rect box = e->boundingBox();
    return view.contains(g.listView()->convertToNodeSpace(
        e->parent()->convertToWorldSpace({box.midX(), box.midY() + dy * box.size.height})));
  };
  for (int i : {0, 1, 2}) {
    EXPECT_TRUE(inView(i, 0.5f) && inView(i, -0.5f)) << "entry " << i << " whole";
  }
  EXPECT_TRUE(inView(3, -0.5f) && !inView(3, 0.5f)) << "entry 3 cut by the top edge";
  EXPECT_FALSE(inView(14, 0)) << "the last entries are above";
  const auto lowest = [&](int i) {
    const eng::Sprite* e = g.listEntry(i);
    return g.listView()->convertToNodeSpace(e->parent()->convertToWorldSpace(e->position())).y;
  };
  EXPECT_LT(lowest(0), lowest(1)) << "entry 0 is the bottom one";
  EXPECT_EQ(g.listEntry(0)->color(), (eng::Color3{150, 150, 150})) << "the selected figure";
}

TEST_F(DressupList, ATapSelectsTheFigureAndKeepsTheClothesOn) {
  bootPlayable();
  wear(0, 2);
  wear(3, 4);
  // Dressing played tap sounds of its own. Clearing them here makes the counts below belong to the
  // tap on the list alone.
  headless.audio().clear();
  tapEntry(1);
  Dressup& g = game();
  EXPECT_EQ(g.figure()->pictureName(), "SZ_Items6.png");
  EXPECT_EQ(g.listEntry(1)->color(), kGrey);
  EXPECT_EQ(g.listEntry(0)->color(), eng::kWhite);
  EXPECT_EQ(played("TapItem.mp3"), 1);
  EXPECT_EQ(sparkles(), 1);
  // Row 1 of the placement table; the worn hat and shoes stay on.
  expectNear(g.slot(1)->position(), {515.38f, 399.6f});
  expectNear(g.slot(3)->position(), {509.75f, 290.4f});
  EXPECT_EQ(g.slot(1)->opacity(), 255);
  // Picture names count from 1 while the calls count from 0: wear(0, 2) gives item_1_3, and
  // wear(3, 4) gives item_4_5.
  EXPECT_EQ(g.slot(1)->pictureName(), "DV_item_1_3.png");
  EXPECT_EQ(g.slot(4)->opacity(), 255);
  EXPECT_EQ(g.slot(4)->pictureName(), "DV_item_4_5.png");
  expectNear(g.slot(4)->position(), {518.76f, 105.6f});
  EXPECT_EQ(g.slot(2)->opacity(), 0);
}

TEST_F(DressupList, TappingTheSelectedFigureDoesNothing) {
  bootPlayable();
  const std::size_t childrenBefore = game().children().size();
  tapEntry(0);
  EXPECT_TRUE(headless.audio().effectsPlayed().empty());
  EXPECT_EQ(game().children().size(), childrenBefore) << "no particle";
  tapEntry(3);
  // The first tap made entry 3 the selected one, so this second tap finds it already chosen and
  // adds no sound.
  tapEntry(3);
  EXPECT_EQ(played("TapItem.mp3"), 1);
  EXPECT_EQ(game().figure()->pictureName(), "SZ_Items16.png");
}

TEST_F(DressupList, TouchesInTheFirstTwoSecondsDoNothing) {
  boot();
  // The panels are still sliding, but tapEntry aims at the entry's present place, so the taps are
  // on target and are ignored purely because of the time. The same tap after 2 s selects.
  headless.advanceTo(1.9);
  tapEntry(1);
  headless.advanceTo(1.95);
  tapEntry(1);
  tapNode(*game().panelButton(0));  // the last frame before 2 s
  EXPECT_EQ(game().figure()->pictureName(), "SZ_Items3.png");
  EXPECT_EQ(game().rightPanel()->tag(), Dressup::kCategoryMode);
  EXPECT_TRUE(headless.audio().effectsPlayed().empty());
  headless.advanceTo(2.0 + kFrame);
  tapEntry(1);
  EXPECT_EQ(game().figure()->pictureName(), "SZ_Items6.png");
}

// What counts is the farthest distance from the start, and exactly 20 is already a scroll: (12,
// -16) is 20 long and rejected. OutAndBack ends 3 away but has been 25 away, so it is rejected
// too. JitterUnder20 travels about 22 in total yet gets no farther than 9.4 from the start, so it
// selects.
struct MoveCase {
  const char* name;
  std::vector<eng::Vec2> path;  // finger positions after the start, the last one lifts
  bool selects;
};

// clang-format off
const MoveCase kMoves[] = {
  {"Down19",          {{0, -19}},                 true},
  {"Up19",            {{0, 19}},                  true},
  {"Sideways19",      {{19, 0}},                  true},
  {"Down20",          {{0, -20}},                 false},
  {"Diagonal20",      {{12, -16}},                false},
  {"OutAndBack",      {{0, -25}, {0, -3}},        false},
  {"JitterUnder20",   {{3, 2}, {-5, 8}, {0, 1}},  true},
};
// clang-format on
void PrintTo(const MoveCase& c, std::ostream* os) {
  *os << c.name;
}

class DressupListMoves : public DressupFixture, public ::testing::WithParamInterface<MoveCase> {};

// Moves in the layer's units: the layer is squeezed by 0.8 across, so they are scaled
// into screen points.
TEST_P(DressupListMoves, AFingerThatMovedTwentyOrMoreScrolledInsteadOfSelecting) {
  const MoveCase& c = GetParam();
  bootPlayable();
  Dressup& g = game();
  // The start is taken into the layer's space so that offsets can be added in its units. A
  // sideways move of 19 there is 19 * 0.8 = 15.2 screen points; adding 19 directly on the screen
  // would be 23.75 units and count as a scroll.
  const eng::Vec2 start = g.convertToNodeSpace(screenOf(*g.listEntry(1)));
  headless.down(g.convertToWorldSpace(start));
  for (eng::Vec2 d : c.path) headless.move(g.convertToWorldSpace(start + d));
  // The finger lifts where the last move left it, so lifting adds no distance of its own.
  headless.up(g.convertToWorldSpace(start + c.path.back()));
  EXPECT_EQ(g.figure()->pictureName(), c.selects ? "SZ_Items6.png" : "SZ_Items3.png");
  EXPECT_EQ(played("TapItem.mp3"), c.selects ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Dressup, DressupListMoves, ::testing::ValuesIn(kMoves),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(DressupList, ScrollingBringsTheLaterFiguresUnderTheFinger) {
  bootPlayable();
  Dressup& g = game();
  // The last entry is out of the viewport at first; drag the list down to its end.
  const eng::Vec2 from = listPoint({77.5f, 500});
  headless.down(from);
  // The drag covers 30 * 70 = 2100, more than the 2440 - 610 = 1830 that the list can scroll. The
  // half second after lifting lets it settle at its end, where entry 14 stands at 2340 - 1830 =
  // 510, inside the viewport.
  for (int s = 1; s <= 30; ++s) headless.move(from + eng::Vec2(0, -70.f * s));
  headless.up(from + eng::Vec2(0, -2100));
  headless.advance(0.5);
  EXPECT_FLOAT_EQ(g.listView()->contentOffset(), g.listView()->minOffset());
  EXPECT_EQ(g.figure()->pictureName(), "SZ_Items3.png") << "a scroll selects nothing";
  tapEntry(14);
  EXPECT_EQ(g.figure()->pictureName(), "SZ_Items15.png");
  EXPECT_FLOAT_EQ(g.figure()->rotation(), -45);
}

TEST_F(DressupList, APartOfAnEntryOutsideTheViewportIsNotTheList) {
  bootPlayable();
  // Entry 3 spans 510 to 650 of the container; the viewport ends at 610.
  headless.tap(listPoint({77.5f, 630}));
  EXPECT_EQ(game().figure()->pictureName(), "SZ_Items3.png");
  headless.tap(listPoint({77.5f, 600}));
  // The same entry, tapped within the viewport, is selected. This shows that the tap at 630 failed
  // because of the viewport edge and not because it missed the entry.
  EXPECT_EQ(game().figure()->pictureName(), "SZ_Items16.png");
}

// The touch start is taken before the gate: a list tap with a little jitter right
// after a panel tap still selects.
TEST_F(DressupList, SelectionIsNotSubjectToTheMenuGate) {
  bootPlayable();
  Dressup& g = game();
  tapNode(*g.panelButton(2));
  // The panel tap has closed the gate. It stays closed for 0.5 s, so the list tap after 0.2 s
  // falls well inside that time.
  ASSERT_EQ(g.menuButton->opacity(), 254);
  headless.advance(0.2);
  const eng::Vec2 at = screenOf(*g.listEntry(2));
  headless.down(at);
  headless.move(at + eng::Vec2(2, 3));
  headless.up(at + eng::Vec2(2, 3));
  // Checked after the finger has lifted, to prove that the selection really happened behind a
  // closed gate.
  EXPECT_LT(g.menuButton->opacity(), 255);
  EXPECT_EQ(g.figure()->pictureName(), "SZ_Items14.png");
}

// --- the clothing panel ---------------------------------------------------------

using DressupPanel = DressupFixture;

TEST_F(DressupPanel, AnIconOpensItsFiveVariantsAndTheCloseButton) {
  bootPlayable();
  Dressup& g = game();
  tapNode(*g.panelButton(1));
  EXPECT_EQ(played("TapItem.mp3"), 1);
  // The mode changes in the frame of the tap, while the buttons take another 0.4 s to shrink and
  // grow. The tag therefore tells the mode before the pictures do.
  EXPECT_EQ(g.rightPanel()->tag(), 1);
  // The shrinking takes 0.2 s. The extra frame lets the step after it run, in which the buttons
  // are moved and get their new pictures.
  headless.advance(0.2 + kFrame);
  // Shrunk, placed and given the new picture before growing.
  for (int i = 0; i < 5; ++i) {
    // Five variants stand closer together than four icons, 100 apart instead of 130, so both sets
    // fill about the same height: 125 to 525 against 130 to 520.
    EXPECT_EQ(g.panelButton(i)->position(), eng::Vec2(100, 125 + 100.f * i));
    EXPECT_EQ(g.panelButton(i)->pictureName(), "DV_panel_2_" + std::to_string(i + 1) + ".png");
  }
  headless.advance(0.2);
  for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(g.panelButton(i)->scale(), 1);
  EXPECT_FLOAT_EQ(g.closeButton()->scale(), 1);
  EXPECT_EQ(greyButtons(), 0);

  closePanel();
  EXPECT_EQ(played("TapButton.mp3"), 1);
  headless.advance(0.4);
  EXPECT_EQ(g.closeButton()->scale(), 0);
  EXPECT_EQ(g.panelButton(4)->scale(), 0);
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(g.panelButton(i)->position(), eng::Vec2(100, 130 + 130.f * i));
}

TEST_F(DressupPanel, AVariantIsWornReplacedTakenOffAndPutOnAgain) {
  bootPlayable(5);
  Dressup& g = game();
  openCategory(2);
  tapVariant(3);
  EXPECT_EQ(g.slot(3)->opacity(), 255);
  EXPECT_EQ(g.slot(3)->pictureName(), "DV_item_3_4.png");
  // The tag of panel button k records which variant of category k is worn, even while that button
  // shows a variant. Here button 2 holds 3 for category 2, although the grey button is number 3.
  EXPECT_EQ(g.panelButton(2)->tag(), 3);
  EXPECT_EQ(g.panelButton(3)->color(), kGrey);
  EXPECT_EQ(greyButtons(), 1);
  EXPECT_EQ(g.doneFlags()[2], 1);
  EXPECT_EQ(sparkles(), 1);
  // One sound for opening the category and one for wearing the variant.
  EXPECT_EQ(played("TapItem.mp3"), 2);
  headless.advance(0.2);
  EXPECT_NEAR(g.panelButton(3)->scale(), 0.9f, 1e-4) << "pressed";

  tapVariant(0);
  EXPECT_EQ(g.slot(3)->pictureName(), "DV_item_3_1.png");
  EXPECT_EQ(g.panelButton(2)->tag(), 0);
  EXPECT_EQ(g.panelButton(0)->color(), kGrey);
  EXPECT_EQ(greyButtons(), 1);
  EXPECT_EQ(sparkles(), 2);

  // The worn one again takes it off; the category still counts as done.
  tapVariant(0);
  EXPECT_EQ(g.slot(3)->opacity(), 0);
  EXPECT_EQ(g.panelButton(2)->tag(), Dressup::kNothingWorn);
  EXPECT_EQ(greyButtons(), 0);
  EXPECT_EQ(g.doneFlags()[2], 1);
  // Taking something off gives no burst of stars, so the count stays at 2 until the variant is put
  // on again.
  EXPECT_EQ(sparkles(), 2);

  tapVariant(0);
  EXPECT_EQ(g.slot(3)->opacity(), 255);
  EXPECT_EQ(g.panelButton(0)->color(), kGrey);
  EXPECT_EQ(sparkles(), 3);
  EXPECT_EQ(g.slot(1)->opacity(), 0) << "other categories untouched";
}

TEST_F(DressupPanel, ReopeningACategoryShowsTheWornVariantGreyAndCategoryModeNone) {
  bootPlayable();
  Dressup& g = game();
  wear(1, 4);
  // Closing the category clears the tint but not the record of what is worn, from which the grey
  // is restored when category 1 is opened again.
  EXPECT_EQ(greyButtons(), 0);
  openCategory(0);
  EXPECT_EQ(greyButtons(), 0);
  closePanel();
  openCategory(1);
  EXPECT_EQ(g.panelButton(4)->color(), kGrey);
  EXPECT_EQ(greyButtons(), 1);
}

TEST_F(DressupPanel, AboutHalfOfTheWearsPraise) {
  bootPlayable(9);
  openCategory(0);
  int wears = 0;
  for (int round = 0; round < 6; ++round)
    for (int i = 0; i < 5; ++i) {
      // Counted anew before each tap, so that a wear with two praises is caught even if the total
      // looks right.
      const int before = praiseVoices();
      // Going round 0 to 4 and back to 0 never taps the worn variant again, so all 30 taps put
      // something on and none takes anything off.
      tapVariant(i);
      ++wears;
      EXPECT_LE(praiseVoices() - before, 1);
    }
  // A wide band, 5 to 25 praises in 30 wears: it shows that praise is neither missing nor constant
  // without fixing the exact draws of this seed.
  EXPECT_GT(praiseVoices(), 4);
  EXPECT_LT(praiseVoices(), wears - 4);
}

struct GateCase {
  const char* name;
  bool afterMenu;  // the first press is the Menu button instead of a panel button
  // Seconds from the end of the first press to the end of the second tap. A panel press holds the
  // gate for 0.5 s and the Menu button for 1 s.
  double wait;
  bool accepted;
};

// clang-format off
const GateCase kGates[] = {
  // name               after Menu  wait             accepted
  {"Panel0_45",         false,      0.45,            false},
  {"Panel0_5",          false,      0.5 + kFrame,    true},
  {"Menu0_9",           true,       0.9,             false},
  {"Menu1_0",           true,       1.0 + kFrame,    true},
};
// clang-format on
void PrintTo(const GateCase& c, std::ostream* os) {
  *os << c.name;
}

class DressupGate : public DressupFixture, public ::testing::WithParamInterface<GateCase> {};

TEST_P(DressupGate, PanelTapsWaitForTheMenuGate) {
  const GateCase& c = GetParam();
  bootPlayable();
  Dressup& g = game();
  if (c.afterMenu) {
    tapNode(*g.menuButton);
    EXPECT_EQ(host.count("exitGameAdPopup"), 1);
  } else {
    tapNode(*g.panelButton(3));
  }
  const double pressed = headless.now();
  if (!c.afterMenu) {
    // After 0.4 s the close button has fully grown, so the closed gate is what makes this tap
    // fail, not its size.
    headless.advanceTo(pressed + 0.4);
    tapNode(*g.closeButton());  // ignored: still closed
    ASSERT_EQ(g.rightPanel()->tag(), 3);
  }
  // The tap runs one frame, in which it is delivered.
  headless.advanceTo(pressed + c.wait - kFrame);
  tapNode(*g.panelButton(0));
  // The same button means different things in the two cases. After a panel press, category 3 is
  // open and button 0 wears a variant in slot 4; after the Menu button the panel is still in
  // category mode and button 0 opens category 0.
  const bool wore = g.slot(c.afterMenu ? 1 : 4)->opacity() == 255;
  const bool opened = g.rightPanel()->tag() == 0;
  EXPECT_EQ(c.afterMenu ? opened : wore, c.accepted);
}

INSTANTIATE_TEST_SUITE_P(Dressup, DressupGate, ::testing::ValuesIn(kGates),
                         [](const auto& p) { return std::string(p.param.name); });

// --- completion -----------------------------------------------------------------

using DressupCompletion = DressupFixture;

TEST_F(DressupCompletion, TheFourthCategoryCelebratesOnceAndBringsTheCamera) {
  bootPlayable();
  Dressup& g = game();
  wear(0, 0);
  wear(1, 1);
  openCategory(2);
  tapVariant(2);
  tapVariant(3);  // another variant of a category already done does not count twice
  closePanel();
  EXPECT_EQ(played("ViewDone.mp3"), 0);
  EXPECT_EQ(g.cameraButton->scale(), 0);
  openCategory(3);
  const int praiseBefore = praiseVoices();
  tapVariant(0);
  ASSERT_EQ(played("ViewDone.mp3"), 1);
  EXPECT_LE(praiseVoices() - praiseBefore, 1) << "the celebration has no praise of its own";
  // Flags 0 to 3 stand for the categories, and flag 4 for the finished view.
  EXPECT_EQ(g.doneFlags()[4], 1);
  EXPECT_EQ(g.menuButton->pictureName(), "setting_Back.png");
  EXPECT_TRUE(g.menuButton->flippedX());
  const double done = headless.now();

  headless.advanceTo(done + 0.3);
  EXPECT_NEAR(g.menuButton->scale(), 0.9f, 0.02f) << "pulsing";
  // The Camera grows from 0 to 1 over one second, so after 0.3 s it should be near 0.3.
  EXPECT_GT(g.cameraButton->scale(), 0.2f);
  EXPECT_LT(g.cameraButton->scale(), 0.4f);
  headless.advanceTo(done + 1.0 + kFrame);
  EXPECT_FLOAT_EQ(g.cameraButton->scale(), 1);

  // Removing and wearing everything again never celebrates again; no next view.
  closePanel();
  // Each category is emptied once and ends up dressed. For k = 0 the worn 0 comes off, goes on
  // again and is replaced by 4. For k = 2 the worn 3 is replaced by 2, which comes off and goes on
  // again, as 4 - k is also 2.
  for (int k = 0; k < 4; ++k) {
    openCategory(k);
    tapVariant(k);
    tapVariant(k);
    tapVariant(4 - k);
    closePanel();
  }
  // Long enough for a delayed celebration or change of view to show up before the counts are
  // taken.
  headless.advance(5);
  EXPECT_EQ(played("ViewDone.mp3"), 1);
  EXPECT_EQ(ofKind("scene").size(), 1u);
  EXPECT_EQ(runningGame(), &g);
  EXPECT_FALSE(isDoneOnce);
}

TEST_F(DressupCompletion, ThreeCategoriesAndRemovalsNeverCelebrate) {
  bootPlayable();
  Dressup& g = game();
  // Category 2 is left out, so 15 wears in the other three must not add up to a finished view.
  for (int k : {0, 1, 3}) {
    openCategory(k);
    for (int i = 0; i < 5; ++i) tapVariant(i);
    tapVariant(4);  // off again
    closePanel();
  }
  EXPECT_EQ(played("ViewDone.mp3"), 0);
  EXPECT_EQ(g.menuButton->pictureName(), "setting_Menu.png");
  EXPECT_EQ(g.cameraButton->scale(), 0);
}

TEST_F(DressupCompletion, AnEarlierCompletedViewDoesNotChangeTheMenuButton) {
  // Set before boot(), because the view has to find the flag already on while it is being built.
  isDoneOnce = true;
  boot();
  EXPECT_EQ(game().menuButton->pictureName(), "setting_Menu.png");
  EXPECT_EQ(game().menuButton->runningActionCount(), 0);
  EXPECT_TRUE(isDoneOnce);
}

class DressupCamera : public DressupFixture {
 protected:
  void dressUpCompletely() {
    // One variant from each category, a different one each time. wear() leaves the panel in
    // category mode, ready for the next round.
    for (int k = 0; k < 4; ++k) wear(k, k);
    ASSERT_EQ(game().doneFlags()[4], 1);
    // Until every star of the bursts has faded, so that the picture shows the scene only.
    headless.advance(4);
  }
  std::string snapshotPath() { return eng::files().writablePath() + "saveImage.png"; }
};

TEST_F(DressupCamera, BeforeCompletionTheHiddenCameraCannotBeHitEvenOnItsOwnPoint) {
  bootPlayable();
  headless.tap(screenOf(*game().cameraButton));
  EXPECT_TRUE(headless.audio().effectsPlayed().empty());
  EXPECT_TRUE(host.calls.empty());
  // An opacity of 255 shows that the gate was not touched: an accepted press would have lowered it
  // to 254.
  EXPECT_EQ(game().menuButton->opacity(), 255);
  // Nor can the Back button, which would close the gate for good.
  headless.tap(screenOf(*game().backButton));
  EXPECT_EQ(game().menuButton->opacity(), 255);
}

TEST_F(DressupCamera, TheSnapshotLeavesOutBothPanelsAndTheTopBar) {
  bootPlayable();
  dressUpCompletely();
  Dressup& g = game();
  headless.audio().clear();
  std::filesystem::remove(snapshotPath());
  tapNode(*g.cameraButton);
  EXPECT_EQ(headless.audio().effectsPlayed(),
            (std::vector<std::string>{"TapButton.mp3", "camera.mp3"}));
  ASSERT_EQ(host.calls, std::vector<std::string>{"saveToGallary saveImage.png"});
  EXPECT_EQ(g.menuButton->opacity(), 254);
  const std::initializer_list<const eng::Node*> shownAgain{g.leftPanel(), g.rightPanel(),
                                                           g.menuButton, g.cameraButton};
  for (const eng::Node* n : shownAgain) EXPECT_TRUE(n->isVisible());

  auto load = [](const std::string& path) {
    SDL_Surface* raw = IMG_Load(path.c_str());
    SDL_Surface* s = raw ? SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    if (raw) SDL_FreeSurface(raw);
    return s;
  };
  SDL_Surface* shot = load(snapshotPath());
  SDL_Surface* bg = load(std::string(PP_TEST_ASSETS_DIR) + "/DV_bg.png");
  ASSERT_NE(shot, nullptr);
  ASSERT_NE(bg, nullptr);
  EXPECT_EQ(shot->w, 1024);
  EXPECT_EQ(shot->h, 768);
  auto px = [](SDL_Surface* s, int x, int y) {
    const auto* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
    return std::array<int, 3>{p[0], p[1], p[2]};
  };
  // The background is larger than the design (it reaches the frame's edges around the
  // design's box) and stands at the design centre.
  const int bgLeft = (bg->w - shot->w) / 2;
  const int bgTop = (bg->h - shot->h) / 2;
  auto bgPx = [&](int x, int y) { return px(bg, x + bgLeft, y + bgTop); };
  // Unsqueezed, the left panel covers x up to 70 and the right one from 954; the
  // list entries ride on the left one. Only the background shows there, and where the
  // Menu and Camera stand.
  int compared = 0;
  for (int y = 60; y < 700; y += 40)
    for (int x : {10, 40, 65, 960, 1000, 1020}) {
      EXPECT_EQ(px(shot, x, 767 - y), bgPx(x, 767 - y)) << x << "," << y;
      ++compared;
    }
  EXPECT_EQ(px(shot, 30, 767 - 713), bgPx(30, 767 - 713)) << "camera";
  EXPECT_EQ(compared, 96);
  // The dressed figure is in the picture.
  int figurePixels = 0;
  for (int y = 120; y < 480; y += 8)
    for (int x = 440; x < 600; x += 8) figurePixels += px(shot, x, 767 - y) != bgPx(x, 767 - y);
  EXPECT_GT(figurePixels, 100);
  SDL_FreeSurface(shot);
  SDL_FreeSurface(bg);
}

// --- the hint ---------------------------------------------------------------------

using DressupHint = DressupFixture;

// (The opening, the dressed figure and following the hint through the view:
// FollowingTheHint, over every game.)
TEST_F(DressupHint, HasNoMoveWhileTheButtonsTurnAndChangesNothing) {
  bootPlayable(3);
  const auto h = hintNow();
  ASSERT_TRUE(h.has_value());
  expectNear(h->from, screenOf(*game().panelButton(0)));
  const auto again = hintNow();
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(again->from, h->from);
  EXPECT_EQ(game().rightPanel()->tag(), Dressup::kCategoryMode);
  EXPECT_TRUE(headless.audio().effectsPlayed().empty());

  headless.tap(h->from);
  EXPECT_FALSE(hintNow().has_value()) << "gate closed, buttons turning";
  waitForGate();
  const auto variant = hintNow();
  ASSERT_TRUE(variant.has_value());
  expectNear(variant->from, screenOf(*game().panelButton(0)));
  headless.tap(variant->from);
  waitForGate();
  const auto close = hintNow();
  ASSERT_TRUE(close.has_value());
  expectNear(close->from, screenOf(*game().closeButton()));
}

}  // namespace
}  // namespace pp
