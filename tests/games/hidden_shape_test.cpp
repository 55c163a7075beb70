// The shape-and-shadow game on the virtual clock, on a tall screen as the product runs
// it (the layer squeezed 0.8 horizontally, so fingers go to screen points converted from
// layer positions): its content and layout, picking, dragging, placing and flying back,
// the waiting tools, the celebration and the next view, and its hint.

#include "games/hidden_shape/hidden_shape.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/particles.hpp"
#include "engine/sprite.hpp"
#include "game_fixture.hpp"
#include "toolkit/feedback.hpp"
#include "toolkit/random.hpp"

namespace pp {
namespace {

constexpr int kObjects = HiddenShape::kObjectCount;
constexpr double kFrame = eng::Headless::kFrame;
constexpr eng::Vec2 kParking = HiddenShape::kParkingPoint;

const std::vector<eng::Vec2> kListedShadowPlaces = {{177, 372}, {449, 400}, {640, 341}, {824, 370},
                                                    {95, 223},  {325, 282}, {510, 248}, {782, 246}};
const eng::Vec2 kPanelPlaces[4] = {{320, 657}, {450, 657}, {580, 657}, {710, 657}};

struct Burst {
  eng::Vec2 position;
  int particles;
};

bool near(eng::Vec2 a, eng::Vec2 b, float tolerance = 1e-3f) {
  return a.distance(b) <= tolerance;
}

class HiddenShapeTest : public testing::GameFixture {
 public:
  explicit HiddenShapeTest(eng::Size frame = {1024, 768}) : GameFixture(frame) { isIphone5 = true; }

  void start(std::uint32_t seed = 1) { bootGame<HiddenShape>(seed); }
  // Started and past registration.
  HiddenShape* play(std::uint32_t seed = 1) {
    start(seed);
    headless.advanceTo(2.0);
    return game();
  }
  HiddenShape* game() { return dynamic_cast<HiddenShape*>(runningGame()); }

  eng::Vec2 screen(eng::Vec2 layerPoint) { return game()->convertToWorldSpace(layerPoint); }
  eng::Vec2 toolOnScreen(int k) { return screen(game()->tool(k)->position()); }
  // Where the finger goes so that the held object's centre lands on `p`.
  eng::Vec2 fingerFor(eng::Vec2 p) { return screen({p.x, p.y - HiddenShape::kAboveFinger}); }

  // Picks object k and carries it straight onto its shadow, finger still down.
  void carryHome(int k) {
    headless.down(toolOnScreen(k));
    headless.move(fingerFor(game()->shadowPlace(k)));
  }
  // Places object k and waits until touches are back on.
  void placeAndWait(int k) {
    carryHome(k);
    headless.up(fingerFor(game()->shadowPlace(k)));
    headless.advance(1.0);
  }

  std::vector<Burst> bursts() {
    std::vector<Burst> out;
    for (const auto& child : game()->children())
      if (auto* p = dynamic_cast<eng::ParticleSystem*>(child.get()))
        out.push_back({p->position(), p->settings().totalParticles});
    return out;
  }
};

std::vector<eng::Vec2> shadowPlaces(const HiddenShape& g) {
  std::vector<eng::Vec2> out;
  for (int k = 0; k < kObjects; ++k) out.push_back(g.shadowPlace(k));
  return out;
}

std::vector<int> firstEight(const HiddenShape& g) {
  return {g.pictureNumbers().begin(), g.pictureNumbers().begin() + kObjects};
}

// --- the view -------------------------------------------------------------

TEST_F(HiddenShapeTest, BackgroundPanelToolsAndObjectsWhereTheLayoutPutsThem) {
  start();
  HiddenShape* g = game();
  EXPECT_EQ(g->background->pictureName(), "S_bg.png");
  EXPECT_EQ(g->background->position(), eng::Vec2(512, 384));
  EXPECT_EQ(g->background->localZOrder(), 0);
  EXPECT_EQ(g->panel()->pictureName(), "S_panel.png");
  EXPECT_EQ(g->panel()->position(), eng::Vec2(512, 668));
  EXPECT_EQ(g->panel()->localZOrder(), 0);
  EXPECT_EQ(g->menuButton->localZOrder(), 100);

  const std::vector<eng::Vec2> places = shadowPlaces(*g);
  EXPECT_TRUE(std::is_permutation(places.begin(), places.end(), kListedShadowPlaces.begin(),
                                  kListedShadowPlaces.end()));
  for (int k = 0; k < kObjects; ++k) {
    SCOPED_TRACE(k);
    const std::string n = std::to_string(g->pictureNumbers()[k]);
    EXPECT_EQ(g->shadow(k)->pictureName(), "S_Shadow" + n + ".png");
    EXPECT_EQ(g->tool(k)->pictureName(), "S_PanelTool" + n + ".png");
    EXPECT_EQ(g->object(k)->pictureName(), "SZ_Items" + n + ".png");

    const eng::Vec2 panelPlace = k < 4 ? kPanelPlaces[k] : kParking;
    EXPECT_EQ(g->panelPlace(k), panelPlace);
    EXPECT_EQ(g->tool(k)->position(), panelPlace);
    EXPECT_EQ(g->tool(k)->localZOrder(), 0);
    EXPECT_EQ(g->tool(k)->scale(), 1.0f);
    EXPECT_TRUE(g->tool(k)->isVisible());
    EXPECT_NE(g->tool(k)->tag(), HiddenShape::kPlacedTag);

    EXPECT_EQ(g->object(k)->position(), kParking);
    EXPECT_EQ(g->object(k)->localZOrder(), 10);
    EXPECT_EQ(g->object(k)->scaleX(), 0.6f);
    EXPECT_EQ(g->object(k)->scaleY(), 0.6f);

    EXPECT_EQ(g->shadow(k)->localZOrder(), places[k].y < 300 ? 2 : 1);
    EXPECT_EQ(g->shadow(k)->scale(), 1.0f);
  }
  EXPECT_EQ(g->held(), 0);
  EXPECT_EQ(g->placedCount(), 0);
}

class HiddenShapePortraitTest : public HiddenShapeTest {
 public:
  HiddenShapePortraitTest() : HiddenShapeTest({768, 1024}) {}
};

TEST_F(HiddenShapePortraitTest, BackgroundAndPanelTakeThePortraitPlaces) {
  start();
  HiddenShape* g = game();
  EXPECT_EQ(g->background->position(), eng::Vec2(384, 512));
  EXPECT_EQ(g->panel()->position(), eng::Vec2(384, 924));
  EXPECT_EQ(g->scaleX(), 1.0f);
  EXPECT_EQ(g->scaleY(), 0.8f);
  // The tools and shadows have one set of places for both orientations.
  for (int k = 0; k < 4; ++k) EXPECT_EQ(g->tool(k)->position(), kPanelPlaces[k]) << k;
}

TEST_F(HiddenShapeTest, ShadowsRiseFromBelowOneAfterAnother) {
  // Shadow k waits (k + 1) × 0.2 s 1000 below its place, then rises over 0.5 s.
  for (int k = 0; k < kObjects; ++k) {
    SCOPED_TRACE(k);
    start();
    HiddenShape* g = game();
    const eng::Vec2 place = g->shadowPlace(k);
    const double leaves = (k + 1) * 0.2;
    headless.advanceTo(leaves - kFrame);
    EXPECT_EQ(g->shadow(k)->position(), eng::Vec2(place.x, place.y - 1000));
    if (k > 0) {
      EXPECT_GT(g->shadow(k - 1)->positionY(), g->shadowPlace(k - 1).y - 1000);
    }
    headless.advanceTo(leaves + 3 * kFrame);
    EXPECT_GT(g->shadow(k)->positionY(), place.y - 1000);
    EXPECT_EQ(g->shadow(k)->positionX(), place.x);
    headless.advanceTo(leaves + 0.5 - kFrame);
    EXPECT_EQ(g->shadow(k)->runningActionCount(), 1);
    headless.advanceTo(leaves + 0.5);
    EXPECT_TRUE(near(g->shadow(k)->position(), place));
    EXPECT_EQ(g->shadow(k)->runningActionCount(), 0);
  }
}

TEST_F(HiddenShapeTest, ToolsWiggleEachInItsOwnRhythm) {
  for (std::uint32_t seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    start(seed);
    HiddenShape* g = game();
    // Each tool waits 0.8 to 2.3 s, then dips to 0.9 over 0.1 s and returns over 0.1 s.
    std::vector<double> firstDip(kObjects, -1);
    std::vector<float> lowest(kObjects, 1.f);
    while (headless.now() < 2.6) {
      headless.step();
      for (int k = 0; k < kObjects; ++k) {
        const float s = g->tool(k)->scale();
        EXPECT_GE(s, 0.9f - 1e-4f);
        EXPECT_LE(s, 1.0f + 1e-4f);
        lowest[k] = std::min(lowest[k], s);
        if (s < 1.0f && firstDip[k] < 0) firstDip[k] = headless.now();
      }
    }
    std::set<double> starts;
    for (int k = 0; k < kObjects; ++k) {
      SCOPED_TRACE(k);
      EXPECT_EQ(g->tool(k)->runningActionCount(), 1);
      EXPECT_NEAR(lowest[k], 0.9f, 0.01f);
      EXPECT_GE(firstDip[k], 0.8);
      EXPECT_LE(firstDip[k], 2.3 + kFrame + 1e-9);
      starts.insert(firstDip[k]);
    }
    EXPECT_GE(starts.size(), 4u) << "every tool draws its own wait";
  }
}

// The shared generator starts alike in every run; the number of shuffles is what makes
// the first view of a launch differ from the last launch's. Here it is reset for every
// view, so a view's places and pictures tell how many shuffles made them.
TEST_F(HiddenShapeTest, PlacesAndPicturesAreEachShuffledSixToNineteenTimes) {
  start();
  std::set<int> placeShuffles, pictureShuffles;
  std::set<std::vector<int>> objectSets;
  for (std::uint32_t seed = 1; seed <= 300; ++seed) {
    resetShuffleGenerator();
    seedPlatformRandom(seed);
    const std::unique_ptr<HiddenShape> view = HiddenShape::create();
    const std::vector<int> numbers = view->pictureNumbers();
    std::vector<int> sorted = numbers;
    std::sort(sorted.begin(), sorted.end());
    std::vector<int> oneTo16(16);
    for (int n = 0; n < 16; ++n) oneTo16[n] = n + 1;
    ASSERT_EQ(sorted, oneTo16) << "seed " << seed;
    objectSets.insert(firstEight(*view));

    resetShuffleGenerator();
    std::vector<eng::Vec2> places = kListedShadowPlaces;
    int found = 0;
    for (int n = 1; n <= 25 && !found; ++n) {
      shuffleList(places);
      if (places != shadowPlaces(*view)) continue;
      const std::mt19937 saved = shuffleGenerator();
      std::vector<int> p = oneTo16;
      for (int m = 1; m <= 25; ++m) {
        shuffleList(p);
        if (p != numbers) continue;
        found = n;
        pictureShuffles.insert(m);
        break;
      }
      shuffleGenerator() = saved;
    }
    ASSERT_NE(found, 0) << "seed " << seed;
    placeShuffles.insert(found);
  }
  std::set<int> sixTo19;
  for (int n = 6; n <= 19; ++n) sixTo19.insert(n);
  EXPECT_EQ(placeShuffles, sixTo19);
  EXPECT_EQ(pictureShuffles, sixTo19);
  EXPECT_GE(objectSets.size(), 50u) << "first views of 300 launches";
}

// --- picking, dragging, flying back -----------------------------------------

TEST_F(HiddenShapeTest, TouchesInTheFirstTwoSecondsDoNothing) {
  start();
  HiddenShape* g = game();
  // Down, move and up in the last three frames before registration.
  headless.advanceTo(2.0 - 3 * kFrame);
  carryHome(0);
  headless.up(fingerFor(g->shadowPlace(0)));
  EXPECT_EQ(played("TapItem.mp3"), 0);
  EXPECT_EQ(g->held(), 0);
  EXPECT_EQ(g->placedCount(), 0);
  EXPECT_TRUE(g->tool(0)->isVisible());
  EXPECT_EQ(g->object(0)->position(), kParking);

  carryHome(0);
  EXPECT_EQ(played("TapItem.mp3"), 1);
  EXPECT_EQ(g->placedCount(), 1);
}

TEST_F(HiddenShapeTest, ATapOnAToolChangesNothingVisible) {
  const eng::Rect design(0, 0, 1024, 768);
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    HiddenShape* g = play();
    headless.down(toolOnScreen(k));
    EXPECT_EQ(played("TapItem.mp3"), 1);
    EXPECT_EQ(g->held(), k + 1);
    EXPECT_EQ(g->object(k)->position(), kParking) << "nothing moves yet";
    headless.up(toolOnScreen(k));
    EXPECT_EQ(g->held(), 0);
    for (int f = 0; f < 12; ++f) {
      EXPECT_TRUE(g->tool(k)->isVisible());
      EXPECT_EQ(g->tool(k)->position(), kPanelPlaces[k]);
      EXPECT_FALSE(g->object(k)->boundingBox().intersects(design)) << "frame " << f;
      headless.step();
    }
    EXPECT_EQ(g->object(k)->position(), kParking);
    EXPECT_EQ(praiseVoices(), 0);
    EXPECT_EQ(g->placedCount(), 0);
  }
}

TEST_F(HiddenShapeTest, DroppingOnAnotherShadowDoesNothingAndTheObjectFliesBack) {
  struct Case {
    int object, overShadow;
  };
  const Case cases[] = {{0, 1}, {1, 0}, {2, 6}, {3, 7}, {0, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "object " << c.object << " over shadow " << c.overShadow);
    HiddenShape* g = play();
    headless.advance(0.2);  // every shadow has risen
    eng::Sprite* object = g->object(c.object);
    const eng::Vec2 other = g->shadowPlace(c.overShadow);
    headless.down(toolOnScreen(c.object));
    headless.move(fingerFor(other));
    EXPECT_FALSE(g->tool(c.object)->isVisible());
    EXPECT_TRUE(near(object->position(), other, 0.01f));
    EXPECT_TRUE(object->boundingBox().contains(g->shadow(c.overShadow)->position()));
    headless.advance(0.5);
    EXPECT_EQ(g->placedCount(), 0);
    EXPECT_NE(g->tool(c.object)->tag(), HiddenShape::kPlacedTag);
    EXPECT_EQ(headless.audio().effectsPlayed(), std::vector<std::string>{"TapItem.mp3"});

    headless.up(fingerFor(other));
    EXPECT_EQ(g->held(), 0);
    // Back to the tool's place over 0.1 s, then out of sight; the tool shows again then.
    headless.advance(3 * kFrame);
    EXPECT_LT(object->position().distance(kPanelPlaces[c.object]),
              other.distance(kPanelPlaces[c.object]));
    EXPECT_NE(object->position(), kParking);
    headless.advance(2 * kFrame);
    EXPECT_FALSE(g->tool(c.object)->isVisible());
    headless.step();
    EXPECT_TRUE(g->tool(c.object)->isVisible());
    EXPECT_EQ(object->position(), kParking);
    EXPECT_EQ(g->tool(c.object)->runningActionCount(), 1);  // the wiggle goes on
    EXPECT_EQ(g->shadow(c.object)->opacity(), 255);
    EXPECT_EQ(g->shadow(c.overShadow)->opacity(), 255);
  }
}

TEST_F(HiddenShapeTest, TheShadowIsTestedWhileMovingNotOnRelease) {
  HiddenShape* g = play();
  headless.advance(0.2);
  const int k = 3;
  const eng::Vec2 place = g->shadowPlace(k);
  headless.down(toolOnScreen(k));
  // The box (120 wide) ends 2 points short of the shadow's centre.
  headless.move(fingerFor({place.x + 62, place.y}));
  EXPECT_EQ(g->placedCount(), 0);
  // Lifted where the object would cover its shadow: the end moves nothing.
  headless.up(fingerFor(place));
  EXPECT_EQ(g->placedCount(), 0);
  EXPECT_EQ(praiseVoices(), 0);
  EXPECT_EQ(g->held(), 0);
  headless.advance(0.1);
  EXPECT_EQ(g->object(k)->position(), kParking);
  EXPECT_TRUE(g->tool(k)->isVisible());
  EXPECT_EQ(g->shadow(k)->opacity(), 255);
}

TEST_F(HiddenShapeTest, AToolCannotBePickedWhileItComesBack) {
  HiddenShape* g = play();
  const int k = 1;
  headless.down(toolOnScreen(k));
  headless.move(fingerFor({500, 500}));
  headless.up(fingerFor({500, 500}));
  const double released = headless.now();
  int taps = 0;
  while (played("TapItem.mp3") == 1 && taps < 20) {
    const bool back = g->tool(k)->isVisible();
    headless.tap(toolOnScreen(k));
    ++taps;
    EXPECT_EQ(played("TapItem.mp3") == 2, back) << "tap " << taps;
  }
  EXPECT_EQ(played("TapItem.mp3"), 2);
  // Shown again 0.1 s after the drop; the first tap that picks comes in the frame after.
  EXPECT_NEAR(headless.now() - released, 0.1 + kFrame, kFrame / 2);
  // Meanwhile another tool could be picked.
  HiddenShape* h = play();
  headless.down(toolOnScreen(k));
  headless.up(toolOnScreen(k));
  headless.tap(toolOnScreen(k + 1));
  EXPECT_EQ(played("TapItem.mp3"), 2);
  EXPECT_EQ(h->held(), 0);
}

TEST_F(HiddenShapeTest, PickingWaitsForTheGateButADragInProgressDoesNot) {
  HiddenShape* g = play();
  headless.back();  // the gate closes and opens again over 1 s
  EXPECT_EQ(host.count("exitGameAdPopup"), 1);
  headless.down(toolOnScreen(0));
  EXPECT_EQ(g->held(), 0);
  EXPECT_EQ(played("TapItem.mp3"), 0);
  headless.up(toolOnScreen(0));
  headless.advance(1.0);
  headless.down(toolOnScreen(0));
  EXPECT_EQ(g->held(), 1);
  headless.back();
  EXPECT_EQ(host.count("exitGameAdPopup"), 2);
  EXPECT_LT(g->menuButton->opacity(), 255);
  headless.move(fingerFor(g->shadowPlace(0)));
  EXPECT_EQ(g->placedCount(), 1);
}

TEST_F(HiddenShapeTest, ASecondFingerLeavesNoObjectAdrift) {
  HiddenShape* g = play();
  headless.advance(0.2);
  const int k = 0;
  headless.down(toolOnScreen(k), 0);
  headless.move(fingerFor({500, 520}), 0);
  // A second finger cannot pick while something is held; its end lets the object go.
  headless.down(toolOnScreen(1), 1);
  EXPECT_EQ(g->held(), k + 1);
  EXPECT_EQ(played("TapItem.mp3"), 1);
  headless.up(toolOnScreen(1), 1);
  EXPECT_EQ(g->held(), 0);
  // The first finger goes on over the object's own shadow and is lifted: nothing.
  headless.move(fingerFor(g->shadowPlace(k)), 0);
  headless.up(fingerFor(g->shadowPlace(k)), 0);
  EXPECT_EQ(g->placedCount(), 0);
  headless.advance(0.2);
  EXPECT_EQ(g->object(k)->position(), kParking);
  EXPECT_TRUE(g->tool(k)->isVisible());
  EXPECT_EQ(g->tool(k)->runningActionCount(), 1);
  // Nothing is left half-done: the object can be placed as usual.
  carryHome(k);
  EXPECT_EQ(g->placedCount(), 1);
  EXPECT_EQ(g->tool(4)->position(), kPanelPlaces[k]);
}

// --- placing ------------------------------------------------------------------

TEST_F(HiddenShapeTest, PlacementHappensDuringTheMoveOnceTheBoxCoversItsShadow) {
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    HiddenShape* g = play();
    headless.advance(0.2);
    eng::Sprite* object = g->object(k);
    eng::Sprite* shadow = g->shadow(k);
    const eng::Vec2 place = g->shadowPlace(k);
    headless.down(toolOnScreen(k));
    // The box's left edge 2 points short of the shadow's centre, then 2 points past it.
    headless.move(fingerFor({place.x + 62, place.y}));
    EXPECT_EQ(object->boundingBox().size.width, 120.f);
    EXPECT_EQ(g->placedCount(), 0);
    EXPECT_FALSE(g->tool(k)->isVisible());
    headless.move(fingerFor({place.x + 58, place.y}));
    const double placedAt = headless.now();
    EXPECT_EQ(g->placedCount(), 1);
    EXPECT_EQ(g->tool(k)->tag(), HiddenShape::kPlacedTag);
    EXPECT_EQ(object->localZOrder(), shadow->localZOrder());
    EXPECT_EQ(praiseVoices(), 1);
    EXPECT_EQ(sparkles(), 1);
    const std::vector<Burst> b = bursts();
    ASSERT_EQ(b.size(), 1u);
    EXPECT_TRUE(near(b[0].position, place));
    EXPECT_EQ(b[0].particles, 50);

    // One jump of height 100 over 0.5 s onto the place.
    headless.advanceTo(placedAt + 0.25);
    EXPECT_GT(object->positionY(), place.y + 50);
    headless.advanceTo(placedAt + 0.4 - kFrame);
    EXPECT_EQ(shadow->opacity(), 255);
    headless.advanceTo(placedAt + 0.45);
    EXPECT_GT(shadow->opacity(), 0);
    EXPECT_LT(shadow->opacity(), 255);
    headless.advanceTo(placedAt + 0.5);
    EXPECT_TRUE(near(object->position(), place));
    EXPECT_EQ(shadow->opacity(), 0);
    EXPECT_FALSE(g->tool(k)->isVisible());
    EXPECT_EQ(g->held(), k + 1) << "cleared only 1 s after the placement";

    // Touches are off for 1 s: nothing is picked until then.
    const int other = (k + 1) % 4;
    headless.advanceTo(placedAt + 1 - kFrame);
    headless.tap(toolOnScreen(other));
    EXPECT_EQ(played("TapItem.mp3"), 1);
    EXPECT_EQ(g->held(), 0);
    headless.tap(toolOnScreen(other));
    EXPECT_EQ(played("TapItem.mp3"), 2);
  }
}

TEST_F(HiddenShapeTest, APlacedObjectIgnoresTheRestOfTheDrag) {
  HiddenShape* g = play();
  carryHome(2);
  const double placedAt = headless.now();
  const eng::Vec2 place = g->shadowPlace(2);
  // The finger wanders on across the hold and is lifted after it.
  for (int s = 0; s < 10; ++s) {
    headless.advance(0.15);
    headless.move(fingerFor({500 + 10.f * s, 500}));
  }
  headless.up(fingerFor({600, 500}));
  EXPECT_GT(headless.now(), placedAt + 1.4);
  EXPECT_EQ(g->held(), 0);
  EXPECT_TRUE(near(g->object(2)->position(), place));
  EXPECT_FALSE(g->tool(2)->isVisible());
  EXPECT_EQ(g->placedCount(), 1);
  EXPECT_EQ(praiseVoices(), 1);
  // The placed tool still stands there, hidden; a touch there picks the newcomer.
  EXPECT_EQ(g->tool(4)->position(), g->tool(2)->position());
  headless.down(toolOnScreen(2));
  EXPECT_EQ(g->held(), 5);
}

TEST_F(HiddenShapeTest, TheFirstFourPlacementsBringTheWaitingToolsIn) {
  struct Case {
    int order[4];
  };
  const Case cases[] = {{{2, 0, 3, 1}}, {{0, 1, 2, 3}}, {{3, 2, 1, 0}}};
  for (const Case& c : cases) {
    HiddenShape* g = play();
    for (int p = 0; p < 4; ++p) {
      SCOPED_TRACE(::testing::Message() << "placement " << p);
      const int k = c.order[p];
      EXPECT_EQ(g->tool(p + 4)->position(), kParking);
      placeAndWait(k);
      eng::Sprite* entered = g->tool(p + 4);
      EXPECT_EQ(entered->position(), kPanelPlaces[k]);
      EXPECT_TRUE(entered->isVisible());
      EXPECT_EQ(entered->runningActionCount(), 1);
      for (int w = p + 5; w < kObjects; ++w) EXPECT_EQ(g->tool(w)->position(), kParking);
    }
    // The newcomers can be picked where the placed tools still stand, hidden; the
    // fifth to eighth placements bring no one in and the panel empties.
    for (int k = 4; k < 7; ++k) {
      const eng::Vec2 at = g->tool(k)->position();
      placeAndWait(k);
      EXPECT_EQ(g->placedCount(), k + 1);
      for (int t = 0; t < kObjects; ++t) {
        if (g->tool(t)->isVisible()) {
          EXPECT_NE(g->tool(t)->position(), at) << t;
        }
      }
    }
    int visible = 0;
    for (int t = 0; t < kObjects; ++t) visible += g->tool(t)->isVisible() ? 1 : 0;
    EXPECT_EQ(visible, 1);
    placeAndWait(7);
    for (int t = 0; t < kObjects; ++t) EXPECT_FALSE(g->tool(t)->isVisible()) << t;
    EXPECT_EQ(g->placedCount(), 8);
  }
}

TEST_F(HiddenShapeTest, FrontRowShadowsAndTheirObjectsDrawOverTheBackRow) {
  HiddenShape* g = play(5);
  for (int k = 0; k < kObjects; ++k) placeAndWait(k);
  // The shadows have faded; draw order is what the placed objects keep.
  std::vector<eng::Node*> drawn;
  g->collectInDrawOrder(drawn);
  auto rank = [&drawn](const eng::Node* n) {
    return std::find(drawn.begin(), drawn.end(), n) - drawn.begin();
  };
  for (int a = 0; a < kObjects; ++a) {
    const bool aFront = g->shadowPlace(a).y < 300;
    EXPECT_EQ(g->object(a)->localZOrder(), aFront ? 2 : 1) << a;
    for (int b = 0; b < kObjects; ++b) {
      if (!aFront || g->shadowPlace(b).y < 300) continue;
      SCOPED_TRACE(::testing::Message() << "front " << a << ", back " << b);
      EXPECT_GT(rank(g->shadow(a)), rank(g->shadow(b)));
      EXPECT_GT(rank(g->object(a)), rank(g->shadow(b)));
      EXPECT_GT(rank(g->object(a)), rank(g->object(b)));
    }
  }
}

// --- the end of a view -------------------------------------------------------

TEST_F(HiddenShapeTest, EighthPlacementCelebratesAfterOneSecondAndTheNextViewAfterTwo) {
  HiddenShape* g = play();
  const std::vector<int> firstObjects = firstEight(*g);
  for (int k = 0; k < 7; ++k) placeAndWait(k);
  EXPECT_EQ(played("ViewDone.mp3"), 0);
  carryHome(7);
  const double eighth = headless.now();
  EXPECT_EQ(g->placedCount(), 8);
  const eng::Vec2 panelAt = g->panel()->position();

  headless.advanceTo(eighth + 1 - kFrame);
  EXPECT_EQ(played("ViewDone.mp3"), 0);
  EXPECT_EQ(g->panel()->position(), panelAt);
  EXPECT_EQ(g->held(), 8);
  headless.advanceTo(eighth + 1);
  EXPECT_EQ(g->held(), 0);
  EXPECT_EQ(played("ViewDone.mp3"), 1);
  const std::vector<Burst> b = bursts();
  ASSERT_EQ(b.size(), 9u);
  EXPECT_EQ(b.back().particles, 100);
  EXPECT_EQ(b.back().position, eng::Vec2(512, 384));
  // The panel leaves through the top over 1 s.
  headless.advanceTo(eighth + 1.5);
  EXPECT_NEAR(g->panel()->positionY(), panelAt.y + 500, 1);

  headless.advanceTo(eighth + 2 - kFrame);
  EXPECT_EQ(ofKind("scene").size(), 1u);
  EXPECT_FALSE(isDoneOnce);
  headless.advanceTo(eighth + 2);
  EXPECT_EQ(g->panel()->position(), eng::Vec2(panelAt.x, panelAt.y + 1000));
  const auto scenes = ofKind("scene");
  ASSERT_EQ(scenes.size(), 2u);
  EXPECT_EQ(scenes[1].details, "HiddenShape");
  EXPECT_TRUE(isDoneOnce);
  EXPECT_EQ(g->menuButton->opacity(), 254);

  headless.advance(1.1);  // through the fade
  HiddenShape* next = game();
  ASSERT_NE(next, g);
  EXPECT_EQ(next->menuButton->pictureName(), "setting_Back.png");
  EXPECT_TRUE(next->menuButton->flippedX());
  EXPECT_EQ(next->menuButton->runningActionCount(), 1);
  EXPECT_EQ(next->placedCount(), 0);
  EXPECT_NE(firstEight(*next), firstObjects) << "the next view draws a new set";
}

TEST_F(HiddenShapeTest, OnlyTheLatestPlacementsCallBacksRun) {
  // The seventh and eighth placements between 1 and 2 s apart: the seventh's second
  // call-back would otherwise open the next view early.
  for (double gap : {62 * kFrame, 1.5, 2 - 3 * kFrame}) {
    SCOPED_TRACE(gap);
    HiddenShape* g = play();
    for (int k = 0; k < 6; ++k) placeAndWait(k);
    carryHome(6);
    const double seventh = headless.now();
    headless.up(fingerFor(g->shadowPlace(6)));
    headless.advanceTo(seventh + gap - 2 * kFrame);
    carryHome(7);
    const double eighth = headless.now();
    ASSERT_EQ(g->placedCount(), 8);
    headless.advanceTo(eighth + 1 - kFrame);
    EXPECT_EQ(played("ViewDone.mp3"), 0);
    EXPECT_EQ(ofKind("scene").size(), 1u);
    headless.advanceTo(eighth + 1);
    EXPECT_EQ(played("ViewDone.mp3"), 1);
    headless.advanceTo(eighth + 2 - kFrame);
    EXPECT_EQ(ofKind("scene").size(), 1u);
    headless.advanceTo(eighth + 2);
    EXPECT_EQ(ofKind("scene").size(), 2u);
    headless.advance(1.5);
    EXPECT_EQ(ofKind("scene").size(), 2u);
  }
}

// --- the hint ----------------------------------------------------------------

// (The opening and the completed view: FollowingTheHint, over every game.)
TEST_F(HiddenShapeTest, HintOffersNoMoveWhileAnObjectIsHeld) {
  start();
  headless.advanceTo(2.0);
  HiddenShape* g = game();
  std::optional<Gesture> h = g->hint();
  ASSERT_TRUE(h);
  EXPECT_EQ(h->kind, Gesture::Kind::Drag);
  EXPECT_TRUE(near(h->from, toolOnScreen(0)));
  EXPECT_TRUE(near(h->to, fingerFor(g->shadowPlace(0))));

  headless.down(h->from);
  EXPECT_FALSE(g->hint()) << "an object is held";
  headless.move(h->to);
  EXPECT_EQ(g->placedCount(), 1);
  headless.up(h->to);
  EXPECT_FALSE(g->hint()) << "touches are held off";
  headless.advance(1.0);
  h = g->hint();
  ASSERT_TRUE(h);
  EXPECT_TRUE(near(h->from, toolOnScreen(1)));

  // Tool 1 coming back from a drop: the next tool is offered meanwhile.
  headless.down(toolOnScreen(1));
  headless.move(fingerFor({500, 500}));
  EXPECT_FALSE(g->hint());
  headless.up(fingerFor({500, 500}));
  h = g->hint();
  ASSERT_TRUE(h);
  EXPECT_TRUE(near(h->from, toolOnScreen(2)));
  EXPECT_TRUE(near(h->to, fingerFor(g->shadowPlace(2))));
  headless.advance(0.1);
  h = g->hint();
  ASSERT_TRUE(h);
  EXPECT_TRUE(near(h->from, toolOnScreen(1)));

  // Tool 4 entered where tool 0 was placed, and is offered from there.
  for (int k : {1, 2, 3}) placeAndWait(k);
  h = g->hint();
  ASSERT_TRUE(h);
  EXPECT_TRUE(near(h->from, screen(kPanelPlaces[0])));
  EXPECT_TRUE(near(h->to, fingerFor(g->shadowPlace(4))));
}

}  // namespace
}  // namespace pp
