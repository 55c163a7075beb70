// The counting game on the virtual clock: its content rules, where everything stands,
// which touches pick and place a group, the placement's timings, the celebration and
// the next view, and its hint followed through the normal input path.

#include "games/counting/counting.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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
// Where a group is parked once its placement is over; the timing test compares positions with it
// exactly.
const eng::Vec2 kOutOfSight{100000, 100000};

// A view's content depends only on the two random sources.
void restartRandom(std::uint32_t seed) {
  // Both sources must restart together: the shuffle generator carries on from one view to the
  // next, so seeding the platform source alone would make a view depend on the views created
  // before it.
  resetShuffleGenerator();
  seedPlatformRandom(seed);
}

// A basket's tag holds its number. The result -1 doubles as the test for a decoy, a group whose
// count is on no basket.
int basketNumbered(const Counting& g, int number) {
  for (int i = 0; i < Counting::kBasketCount; ++i)
    if (g.baskets()[i]->tag() == number) return i;
  return -1;
}

// With matching true, gives the groups that have a basket; with false, the decoys. Indices come in
// ascending order.
std::vector<int> groupsWhere(const Counting& g, bool matching) {
  std::vector<int> out;
  for (int j = 0; j < Counting::kGroupCount; ++j)
    if ((basketNumbered(g, g.groups()[j]->tag()) >= 0) == matching) out.push_back(j);
  return out;
}

// Positions go through screen space and back, so they agree to float rounding.
void expectNear(eng::Vec2 actual, eng::Vec2 expected, const char* what = "") {
  EXPECT_NEAR(actual.x, expected.x, 1e-3) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-3) << what;
}

class CountingFixture : public GameFixture {
 protected:
  // The flag is set in the constructor so that it holds before any view is created.
  explicit CountingFixture(eng::Size frame = {1024, 768}) : GameFixture(frame) { isIphone5 = true; }

  void boot(std::uint32_t seed) {
    restartRandom(seed);
    headless.boot(Counting::scene());
  }
  // Boots the first seed whose view has what the test needs.
  void bootWhere(const std::function<bool(const Counting&)>& wanted) {
    // The probe is created from the same random state that boot(seed) restores, so the running
    // view has the content that was just accepted. The events are emptied in between, which keeps
    // anything recorded while probing out of the test's counts.
    for (std::uint32_t seed = 1; seed < 1000; ++seed) {
      restartRandom(seed);
      const auto probe = Counting::create();
      if (!wanted(*probe)) continue;
      events.clear();
      boot(seed);
      return;
    }
    FAIL() << "no seed gives the wanted view";
  }
  // Boots and waits until the baskets stand and touches are live.
  void bootPlayable(std::uint32_t seed) {
    // At 2.5 s both waits are over: touches are ignored for the first 2 s, and the baskets reach
    // their places at about 2.2 s.
    boot(seed);
    headless.advanceTo(2.5);
  }

  Counting& game() {
    auto* g = dynamic_cast<Counting*>(runningGame());
    if (!g) ADD_FAILURE() << "no Counting view is running";
    return *g;
  }
  eng::Vec2 screen(eng::Vec2 layerPoint) { return game().convertToWorldSpace(layerPoint); }
  // The centre of item k of group j, in the layer's space.
  eng::Vec2 itemPoint(int j, int k = 0) {
    // An item's box is in its group's space. Going through world space and back applies the
    // group's own transform, which matters for groups 3 to 5 because they are mirrored with scaleX
    // -1.
    const eng::Rect b = game().groupItems(j)[k]->boundingBox();
    return game().convertToNodeSpace(game().groups()[j]->convertToWorldSpace({b.midX(), b.midY()}));
  }
  void press(eng::Vec2 layerPoint) { headless.down(screen(layerPoint)); }
  void moveFinger(eng::Vec2 layerPoint) { headless.move(screen(layerPoint)); }
  void release(eng::Vec2 layerPoint) { headless.up(screen(layerPoint)); }

  // Picks group j by its first picture and brings the finger onto the label of the
  // basket whose number is its count.
  void placeMatching(int j) {
    // The group's tag is its count, so the same number finds the basket. The placement happens
    // during the move, with the finger at distance 0 from the label; that is why the time is taken
    // before the release.
    const int i = basketNumbered(game(), game().groups()[j]->tag());
    ASSERT_GE(i, 0);
    const eng::Vec2 label = game().labelPosition(i);
    press(itemPoint(j));
    ASSERT_TRUE(game().dragging());
    moveFinger(label);
    lastPlacedAt = headless.now();
    release(label);
  }
  void waitForGate() {
    // The menu button's opacity serves as the gate: 255 means that a group can be picked, anything
    // lower that an animation still runs. The limit of 5 s ends the loop if the gate stays closed,
    // and the checks that follow then fail instead of the test hanging.
    const double until = headless.now() + 5;
    while (game().menuButton->opacity() != 255 && headless.now() < until) headless.step();
  }

  // The view counts its placed groups in the background's tag, which starts at 0 in a new view.
  int placements() { return game().background->tag(); }
  double lastPlacedAt = 0;
};

// --- content ---------------------------------------------------------------

TEST(CountingContent, CountsAndPicturesAreDistinctAndEachBasketHasExactlyOneGroup) {
  // Views are created here without being booted, so a local Headless takes the place of the
  // fixture's.
  eng::Headless headless;
  std::set<int> matchingIndices;
  for (std::uint32_t seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    restartRandom(seed);
    const auto g = Counting::create();
    ASSERT_NE(g, nullptr);

    // Sets drop duplicates, so the sizes checked below prove that the values are distinct: two
    // baskets with the same number would leave 2 instead of 3.
    std::set<int> numbers, counts, pictures;
    for (int i = 0; i < Counting::kBasketCount; ++i) {
      const int n = g->baskets()[i]->tag();
      numbers.insert(n);
      EXPECT_EQ(g->label(i)->pictureName(), "Count_" + std::to_string(n) + ".png");
    }
    for (int j = 0; j < Counting::kGroupCount; ++j) {
      const int n = g->groups()[j]->tag();
      counts.insert(n);
      // Ties the tag to the real number of pictures; the other tests read a group's count from its
      // tag.
      ASSERT_EQ(static_cast<int>(g->groupItems(j).size()), n);
      const int picture = g->groupItems(j)[0]->tag();
      pictures.insert(picture);
      for (const eng::Sprite* item : g->groupItems(j)) {
        EXPECT_EQ(item->tag(), picture);
        EXPECT_EQ(item->pictureName(), "Count_Item" + std::to_string(picture) + ".png");
      }
    }
    EXPECT_EQ(numbers.size(), 3u);
    EXPECT_EQ(counts.size(), 6u);
    EXPECT_EQ(pictures.size(), 6u);
    EXPECT_GE(*numbers.begin(), 1);
    EXPECT_LE(*numbers.rbegin(), 10);
    EXPECT_GE(*counts.begin(), 1);
    EXPECT_LE(*counts.rbegin(), 10);
    EXPECT_GE(*pictures.begin(), 1);
    EXPECT_LE(*pictures.rbegin(), 16);
    for (int i = 0; i < Counting::kBasketCount; ++i) {
      const int n = g->baskets()[i]->tag();
      int matches = 0;
      // Each comparison adds 0 or 1. A sum of 0 would be a basket that cannot be filled, and 2
      // would leave the right group ambiguous.
      for (int j = 0; j < Counting::kGroupCount; ++j) matches += g->groups()[j]->tag() == n;
      EXPECT_EQ(matches, 1) << "basket " << i;
    }
    EXPECT_EQ(groupsWhere(*g, true).size(), 3u);
    for (int j : groupsWhere(*g, true)) matchingIndices.insert(j);
  }
  // The six counts are shuffled, so the matching groups are not always the first three.
  EXPECT_EQ(matchingIndices.size(), 6u);
}

// --- layout ----------------------------------------------------------------

struct LayoutCase {
  // Expected x positions for one screen shape; the heights are the same for both. The outer
  // baskets stand 350 to either side of the shelf's x (512 - 350 = 162), and the right column of
  // groups mirrors the left one across the width (1024 - 314 = 710, 768 - 314 = 454).
  const char* name;
  eng::Size frame;
  float shelfX;
  float basketX[3];
  float groupX[6];
};

// clang-format off
const LayoutCase kLayouts[] = {
  //  name         frame        shelf  baskets          groups
  {"Landscape", {1024, 768}, 512, {162, 512, 862}, {314, 314, 314, 710, 710, 710}},
  {"Portrait",  {768, 1024}, 384, { 34, 384, 734}, {314, 314, 314, 454, 454, 454}},
};
// clang-format on
void PrintTo(const LayoutCase& c, std::ostream* os) {
  *os << c.name;
}

// Shelves are listed from the bottom up and groups from the top down, so group 0 at 690 belongs to
// shelf 2 at 641. Each group's position is 49 above its shelf's.
constexpr float kShelfY[] = {311, 476, 641};
constexpr float kGroupY[] = {690, 525, 360, 690, 525, 360};

class CountingLayout : public CountingFixture, public ::testing::WithParamInterface<LayoutCase> {
 protected:
  // GoogleTest sets the parameter before it constructs the fixture, so the frame size can already
  // be read here and handed to the base.
  CountingLayout() : CountingFixture(GetParam().frame) {}
};

TEST_P(CountingLayout, EveryElementStandsWhereItsTablePutsIt) {
  const LayoutCase& c = GetParam();
  boot(7);
  Counting& g = game();

  std::vector<eng::Vec2> shelves;
  for (const auto& child : g.children()) {
    const auto* s = dynamic_cast<const eng::Sprite*>(child.get());
    // The picture name alone is not enough: sprites with this picture that are not fully opaque
    // are left out. The rest keep their child order, so the order in which the shelves were added
    // is checked too.
    if (s && s->pictureName() == "Count_base.png" && s->opacity() == 255)
      shelves.push_back(s->position());
  }
  ASSERT_EQ(shelves.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(shelves[i], eng::Vec2(c.shelfX, kShelfY[i]));

  for (int i = 0; i < 3; ++i) {
    const eng::Sprite* b = g.baskets()[i];
    // Read straight after the boot, before the clock moves: the baskets still wait 1000 below
    // their final height of 0.
    EXPECT_EQ(b->position(), eng::Vec2(c.basketX[i], -1000));
    EXPECT_EQ(b->anchor(), eng::Vec2(0.5f, 0));
    EXPECT_EQ(b->children().front().get(), g.label(i));
    EXPECT_EQ(g.label(i)->position(), eng::Vec2(190.7f, 234));
    for (const eng::Sprite* slot : g.basketSlots(i)) {
      EXPECT_EQ(slot->opacity(), 0);
      EXPECT_FLOAT_EQ(slot->boundingBox().size.width, 100);
    }
  }
  for (int j = 0; j < 6; ++j) {
    const eng::Sprite* grp = g.groups()[j];
    EXPECT_EQ(grp->position(), eng::Vec2(c.groupX[j], kGroupY[j]));
    EXPECT_EQ(grp->opacity(), 0);
    EXPECT_EQ(grp->contentSize(), eng::Size(390, 103));
    // The right column is the left one mirrored.
    EXPECT_EQ(grp->scaleX(), j < 3 ? 1 : -1);
    for (const eng::Sprite* item : g.groupItems(j)) {
      EXPECT_EQ(item->anchor(), eng::Vec2(0.5f, 0));
      EXPECT_FLOAT_EQ(item->boundingBox().size.width, 100);
    }
  }

  // The first basket has not left by 1.2 s, and all three stand at 0 by 2.2 s. The extra frame
  // lets the last step of the movement land.
  headless.advanceTo(1.2);
  EXPECT_EQ(g.baskets()[0]->positionY(), -1000);
  headless.advanceTo(2.2 + kFrame);
  for (const eng::Sprite* b : g.baskets()) EXPECT_FLOAT_EQ(b->positionY(), 0);
}

INSTANTIATE_TEST_SUITE_P(Counting, CountingLayout, ::testing::ValuesIn(kLayouts),
                         [](const auto& p) { return std::string(p.param.name); });

// --- picking ---------------------------------------------------------------

using CountingPick = CountingFixture;

TEST_F(CountingPick, TouchesInTheFirstTwoSecondsDoNothing) {
  boot(3);
  const eng::Vec2 home = game().groups()[0]->position();
  headless.advanceTo(1.9);
  // The press comes too early to pick anything, so the move that follows must not drag the group
  // either, although the finger stays down.
  press(itemPoint(0));
  moveFinger(itemPoint(0) + eng::Vec2(-120, -60));
  EXPECT_FALSE(game().dragging());
  EXPECT_EQ(game().groups()[0]->position(), home);
  release(itemPoint(0));
  EXPECT_EQ(played("TapItem.mp3"), 0);

  headless.advanceTo(2.0 + kFrame);
  press(itemPoint(0));
  EXPECT_TRUE(game().dragging());
  EXPECT_EQ(played("TapItem.mp3"), 1);
}

TEST_F(CountingPick, TheEmptyPartOfAGroupDoesNotPickIt) {
  bootPlayable(5);
  int groupsWithAGap = 0;
  for (int j = 0; j < Counting::kGroupCount; ++j) {
    SCOPED_TRACE("group " + std::to_string(j));
    const eng::Sprite* grp = game().groups()[j];
    // A point of the group's own rectangle that no picture covers.
    std::optional<eng::Vec2> gap;
    // Samples the group's 390 by 103 rectangle every 10 points, starting 5 in from the edge. Item
    // boxes are in the group's own space, so they can be compared with the sample directly.
    for (float x = 5; x < 390 && !gap; x += 10)
      for (float y = 5; y < 103 && !gap; y += 10) {
        const bool covered = std::any_of(game().groupItems(j).begin(), game().groupItems(j).end(),
                                         [&](const eng::Sprite* item) {
                                           return item->boundingBox().contains({x, y});
                                         });
        if (!covered) gap = eng::Vec2(x, y);
      }
    // A group may be so full that no sample is free. It is skipped, and the count below makes sure
    // that at least three groups were really tested.
    if (!gap) continue;
    ++groupsWithAGap;
    const eng::Vec2 p = game().convertToNodeSpace(grp->convertToWorldSpace(*gap));
    press(p);
    EXPECT_FALSE(game().dragging());
    release(p);
    waitForGate();

    // Takes the last picture, whose index is the count minus 1, to show that a group can be picked
    // by more than its first one. The 0.6 s afterwards outlast the way home of about 0.4 s.
    press(itemPoint(j, game().groups()[j]->tag() - 1));
    EXPECT_TRUE(game().dragging());
    release(itemPoint(j));
    headless.advance(0.6);
  }
  EXPECT_GE(groupsWithAGap, 3);
  // One sound for each group tested means that the presses on the gaps were silent.
  EXPECT_EQ(played("TapItem.mp3"), groupsWithAGap);
}

TEST_F(CountingPick, ADecoyGroupNeverPlacesAndReturnsHomeInAFewTenthsOfASecond) {
  bootPlayable(11);
  const std::vector<int> decoys = groupsWhere(game(), false);
  ASSERT_EQ(decoys.size(), 3u);
  for (int j : decoys) {
    for (int i = 0; i < Counting::kBasketCount; ++i) {
      SCOPED_TRACE("group " + std::to_string(j) + " over basket " + std::to_string(i));
      eng::Sprite* grp = game().groups()[j];
      const eng::Vec2 home = grp->position();
      // The offset from finger to group is fixed at the press and kept during the drag, so the
      // group stands at finger plus grab, not centred under the finger.
      const eng::Vec2 grab = home - itemPoint(j);
      press(itemPoint(j));
      EXPECT_EQ(grp->localZOrder(), 10);
      const eng::Vec2 label = game().labelPosition(i);
      moveFinger(label);
      EXPECT_TRUE(game().dragging());
      expectNear(grp->position(), label + grab, "follows the finger");
      release(label);
      EXPECT_EQ(placements(), 0);
      // Brackets the return: still under way after 0.3 s, finished one frame after 0.4 s.
      headless.advance(0.3);
      EXPECT_NE(grp->position(), home);
      headless.advance(0.1 + kFrame);
      expectNear(grp->position(), home, "back home");
      // The drag raised the group to 10; at rest group j goes back to its own level, j + 1.
      EXPECT_EQ(grp->localZOrder(), j + 1);
      waitForGate();
    }
  }
  EXPECT_EQ(praiseVoices(), 0);
}

TEST_F(CountingPick, NoGroupCanBePickedWhileTheGateIsClosed) {
  bootPlayable(11);
  const int decoy = groupsWhere(game(), false)[0];
  press(itemPoint(decoy));
  // Letting go 200 below the grab point leaves the group a way to travel, so the gate is still
  // closed at the next press.
  release(itemPoint(decoy) + eng::Vec2(0, -200));
  headless.advance(0.2);  // returning, gate below 255
  press(itemPoint(groupsWhere(game(), true)[0]));
  EXPECT_FALSE(game().dragging());
  // The one sound is that of the decoy's pick; the press on the matching group added none.
  EXPECT_EQ(played("TapItem.mp3"), 1);
}

// --- the 40-point rule -----------------------------------------------------

struct ReachCase {
  const char* name;
  // The straight-line distance decides, not the single coordinates: (27.5, 27.5) is about 38.9
  // away and places, while (29, 29) is about 41.0 away and does not, though both its coordinates
  // are below 40.
  eng::Vec2 fingerFromLabel;  // layer units
  bool groupCentreOnLabel;    // the finger goes where the group's centre meets the label
  bool places;
};

// clang-format off
const ReachCase kReach[] = {
  // name            finger − label    centre on label  places
  {"Right39",        { 39,     0},     false,           true},
  {"Left39",         {-39,     0},     false,           true},
  {"Above39",        {  0,    39},     false,           true},
  {"Below39",        {  0,   -39},     false,           true},
  {"Diagonal38_9",   { 27.5f, 27.5f},  false,           true},
  {"Right41",        { 41,     0},     false,           false},
  {"Left41",         {-41,     0},     false,           false},
  {"Above41",        {  0,    41},     false,           false},
  {"Below41",        {  0,   -41},     false,           false},
  {"Diagonal41_01",  { 29,    29},     false,           false},
  {"GroupOnLabel",   {  0,     0},     true,            false},
};
// clang-format on

void PrintTo(const ReachCase& c, std::ostream* os) {
  *os << c.name;
}

class CountingReach : public CountingFixture, public ::testing::WithParamInterface<ReachCase> {};

TEST_P(CountingReach, PlacesWhenTheFingerComesCloserThanFortyToTheMatchingLabel) {
  const ReachCase& c = GetParam();
  bootPlayable(13);
  const int j = groupsWhere(game(), true)[0];
  const int i = basketNumbered(game(), game().groups()[j]->tag());
  eng::Sprite* grp = game().groups()[j];
  const eng::Vec2 grab = grp->position() - itemPoint(j);
  // Keeps the GroupOnLabel case meaningful. There the finger ends as far from the label as the
  // grab offset is long, so it must be well beyond 40 to show that the finger counts and not the
  // group's centre.
  ASSERT_GT(grab.length(), 60) << "the grab point must be away from the group's centre";
  const eng::Vec2 label = game().labelPosition(i);
  const eng::Vec2 finger = c.groupCentreOnLabel ? label - grab : label + c.fingerFromLabel;

  press(itemPoint(j));
  moveFinger(finger);
  // Checked with the finger still down, since the move itself places the group.
  EXPECT_EQ(placements(), c.places ? 1 : 0);
  EXPECT_EQ(praiseVoices(), c.places ? 1 : 0);
  EXPECT_EQ(game().dragging(), !c.places);
  // A drag leaves the gate at 255; the placement closes it by taking the opacity down to 254.
  EXPECT_EQ(game().menuButton->opacity(), c.places ? 254 : 255);
  if (!c.places) {
    expectNear(grp->position(), finger + grab);
    return;
  }
  // Lifting the finger after the placement changes nothing: the group jumps onto the
  // label (keeping its grab offset), not back home.
  release(finger);
  headless.advance(0.3 + kFrame);
  // The resting point does not depend on where within the 40 points the finger was: Right39 and
  // Left39 end at the same place.
  expectNear(grp->position(), label + grab);
}

INSTANTIATE_TEST_SUITE_P(Counting, CountingReach, ::testing::ValuesIn(kReach),
                         [](const auto& p) { return std::string(p.param.name); });

// --- placement: slots and timings ------------------------------------------

class CountingPlacement : public CountingFixture, public ::testing::WithParamInterface<int> {
 protected:
  // Boots a view with a basket numbered N and drags its group onto it; returns the
  // basket's index.
  void placeGroupOfN() {
    // Any view with a basket numbered N will do. Exactly one group matches each basket, so the
    // loop below finds a single index.
    const int n = GetParam();
    bootWhere([n](const Counting& g) { return basketNumbered(g, n) >= 0; });
    headless.advanceTo(2.5);
    basket = basketNumbered(game(), n);
    for (int j = 0; j < Counting::kGroupCount; ++j)
      if (game().groups()[j]->tag() == n) group = j;
    press(itemPoint(group));
    moveFinger(game().labelPosition(basket));
    ASSERT_EQ(placements(), 1);
    // The clock does not move between the placement and this line. The finger is never lifted
    // here, so the timings are measured with it still down.
    placedAt = headless.now();
  }
  double since() const { return headless.now() - placedAt; }

  int basket = -1;
  int group = -1;
  double placedAt = 0;
};

TEST_P(CountingPlacement, TheBasketShowsOnePictureForEachItemOfTheGroup) {
  placeGroupOfN();
  const int n = GetParam();
  const int picture = game().groupItems(group)[0]->tag();
  const auto& slots = game().basketSlots(basket);
  // The pictures appear later for baskets further along, whatever the count: 0.6 s for basket 0
  // and 0.8 s for basket 2.
  const double showAt = 0.6 + 0.1 * basket;

  headless.advanceTo(placedAt + showAt - kFrame);
  for (const eng::Sprite* s : slots) EXPECT_EQ(s->opacity(), 0);
  headless.advanceTo(placedAt + showAt + 2 * kFrame);
  for (int k = 0; k < Counting::kSlotCount; ++k) {
    SCOPED_TRACE("slot " + std::to_string(k));
    // The first n slots fill and the others stay hidden: with a count of 5, slots 0 to 4 show and
    // slot 5 onwards do not.
    EXPECT_EQ(slots[k]->opacity(), k < n ? 255 : 0);
    if (k < n) {
      EXPECT_EQ(slots[k]->pictureName(), "SZ_Items" + std::to_string(picture) + ".png");
      EXPECT_FLOAT_EQ(slots[k]->boundingBox().size.width, 100);
    }
  }
  // The group's own pictures dropped 150 and faded out.
  headless.advanceTo(placedAt + 0.6 + 2 * kFrame);
  for (const eng::Sprite* item : game().groupItems(group)) EXPECT_EQ(item->opacity(), 0);
  // The pictures stand at 33.5 in the group's space, so a drop of 150 leaves them at -116.5.
  EXPECT_NEAR(game().groupItems(group)[0]->positionY(), 33.5f - 150, 1e-3);
}

TEST_P(CountingPlacement, LabelGreyingSparkleAndGateWaitLongerForLargerCounts) {
  placeGroupOfN();
  // The wait grows by 0.1 s for each item: 0.5 s for a count of 1, 0.9 s for 5 and 1.4 s for 10.
  // The four moments below are all measured from it.
  const double d = 0.1 * GetParam() + 0.4;
  std::optional<double> tintStarts, groupGone, sparkle, gateOpen;
  const int sparklesBefore = sparkles();
  // Steps frame by frame and notes the first frame in which each change shows. The last change is
  // due at d + 0.5, so the loop leaves half a second to spare and a late one is still recorded.
  while (since() < d + 1.0) {
    headless.step();
    if (!tintStarts && game().label(basket)->color() != eng::kWhite) tintStarts = since();
    if (!groupGone && game().groups()[group]->position() == kOutOfSight) groupGone = since();
    if (!sparkle && sparkles() > sparklesBefore) sparkle = since();
    if (!gateOpen && game().menuButton->opacity() == 255) gateOpen = since();
  }
  auto expectAt = [](const std::optional<double>& t, double expected, const char* what) {
    // A failed assertion leaves the lambda alone, so the remaining moments are still checked.
    ASSERT_TRUE(t.has_value()) << what;
    // A change shows in the first frame at or after its time, and chained actions can add a frame
    // or so; hence half a frame early but two and a half late.
    EXPECT_GE(*t, expected - kFrame / 2) << what;
    EXPECT_LE(*t, expected + 2.5 * kFrame) << what;
  };
  expectAt(tintStarts, d, "label tint");
  expectAt(groupGone, 0.3 + d, "group out of sight");
  expectAt(sparkle, 0.3 + d, "sparkle");
  expectAt(gateOpen, d + 0.5, "gate open");
  EXPECT_EQ(game().label(basket)->color(), (eng::Color3{100, 100, 100}));
}

INSTANTIATE_TEST_SUITE_P(Counting, CountingPlacement, ::testing::Values(1, 5, 10),
                         [](const auto& p) {
                           std::string name = "N";
                           return name += std::to_string(p.param);
                         });

// --- completion --------------------------------------------------------------

using CountingCompletion = CountingFixture;

TEST_F(CountingCompletion, TheThirdBasketCelebratesThenANewViewShowsTheBackPicture) {
  bootPlayable(17);
  EXPECT_EQ(game().menuButton->pictureName(), "setting_Menu.png");
  const std::vector<int> matching = groupsWhere(game(), true);
  for (std::size_t m = 0; m < matching.size(); ++m) {
    placeMatching(matching[m]);
    EXPECT_EQ(placements(), static_cast<int>(m) + 1);
    // The next group cannot be picked until the gate opens. After the third there is no wait,
    // because its celebration is timed from the placement.
    if (m + 1 < matching.size()) waitForGate();
  }
  const double third = lastPlacedAt;
  // The celebration waits for the last group placed, so its count sets the delay. With a count of
  // 3, d is 0.7 s, the burst comes at 1.7 s and the next view at 3.7 s.
  const double d = 0.1 * game().groups()[matching.back()]->tag() + 0.4;
  EXPECT_EQ(praiseVoices(), 3);

  std::optional<double> burst;
  while (!burst && headless.now() < third + d + 2) {
    headless.step();
    if (played("ViewDone.mp3") > 0) burst = headless.now();
  }
  ASSERT_TRUE(burst.has_value());
  EXPECT_NEAR(*burst - third, d + 1, 2.5 * kFrame);
  // The flag is still false at the burst and true once the next view has been made; that view then
  // shows the back picture.
  EXPECT_FALSE(isDoneOnce);

  headless.advanceTo(third + d + 3.5);
  const auto views = ofKind("scene");
  // The first scene event is the boot, the second the view that follows the celebration.
  ASSERT_EQ(views.size(), 2u);
  EXPECT_EQ(views[1].details, "Counting");
  EXPECT_NEAR(views[1].time - third, d + 3, 2.5 * kFrame);
  EXPECT_TRUE(isDoneOnce);

  headless.advance(1.0);  // the fade swaps the views at half time
  Counting& next = game();
  EXPECT_EQ(next.background->tag(), 0);
  EXPECT_EQ(next.menuButton->pictureName(), "setting_Back.png");
  EXPECT_TRUE(next.menuButton->flippedX());
  // The scale is compared across 0.3 s with no touch in between, which shows that the button is
  // animated by itself.
  const float before = next.menuButton->scale();
  headless.advance(0.3);
  EXPECT_NE(next.menuButton->scale(), before);
}

// --- the hint ----------------------------------------------------------------

class CountingHint : public CountingFixture {
 protected:
};

TEST_F(CountingHint, PointsAtAMatchingGroupAndItsLabelAndChangesNothing) {
  bootPlayable(23);
  const auto h = hintNow();
  ASSERT_TRUE(h.has_value());
  // The hint speaks in screen points, as a finger would; groups and labels are looked up in layer
  // space.
  const eng::Vec2 from = game().convertToNodeSpace(h->from);
  const int j = game().groupAt(from);
  ASSERT_GE(j, 0);
  const int i = basketNumbered(game(), game().groups()[j]->tag());
  ASSERT_GE(i, 0);
  // Within the 40-point reach, so a finger that follows the hint does place the group.
  EXPECT_LT(game().convertToNodeSpace(h->to).distance(game().labelPosition(i)), 40);
  // Asking again gives the same answer and leaves the view as it was.
  const auto again = hintNow();
  ASSERT_TRUE(again.has_value());
  // Compared exactly: with no step between the two calls, a hint that depended on chance or
  // changed the view could differ.
  EXPECT_EQ(again->from, h->from);
  EXPECT_EQ(again->to, h->to);
  EXPECT_FALSE(game().dragging());
  EXPECT_TRUE(headless.audio().effectsPlayed().empty());
}

// (The opening while the baskets rise, the filled baskets and following the hint through
// three views: FollowingTheHint, over every game.)
TEST_F(CountingHint, HasNoMoveWhileAGroupIsDraggedOrPlaced) {
  bootPlayable(29);
  ASSERT_TRUE(hintNow().has_value());

  const std::vector<int> matching = groupsWhere(game(), true);
  press(itemPoint(matching[0]));
  EXPECT_FALSE(hintNow().has_value()) << "a group is being dragged";
  moveFinger(game().labelPosition(basketNumbered(game(), game().groups()[matching[0]]->tag())));
  EXPECT_FALSE(hintNow().has_value()) << "placement animating";
  // Lifted far from the label on purpose: the group was placed during the move, so where the
  // finger leaves the screen no longer matters.
  release({0, 0});
  waitForGate();
  EXPECT_TRUE(hintNow().has_value()) << "the next group";
}

}  // namespace
}  // namespace pp
