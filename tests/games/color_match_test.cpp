// The colour-matching game on the virtual clock, on a tall screen as the product runs
// it: the layer is squeezed 0.8 horizontally, so fingers go to screen points converted
// from layer positions.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/layers.hpp"
#include "engine/particles.hpp"
#include "engine/sprite.hpp"
#include "game_fixture.hpp"
#include "games/color_match/color_match.hpp"
#include "toolkit/feedback.hpp"
#include "toolkit/random.hpp"

namespace pp {
namespace {

constexpr int kJellies = ColorMatch::kJellyCount;
constexpr double kFrame = eng::Headless::kFrame;
constexpr float kHang = 100;  // a held jelly hangs this far above the finger

struct Burst {
  eng::Vec2 position;
  int particles;
};

class ColorMatchTest : public testing::GameFixture {
 public:
  ColorMatchTest() { isIphone5 = true; }

  void start(std::uint32_t seed = 1) { bootGame<ColorMatch>(seed); }
  // Started and past registration.
  ColorMatch* play(std::uint32_t seed = 1) {
    start(seed);
    headless.advance(2.0);
    return game();
  }
  ColorMatch* game() { return dynamic_cast<ColorMatch*>(runningGame()); }

  // A point of the content layer as a finger on the screen touches it.
  eng::Vec2 screen(eng::Vec2 content) {
    return game()->contentLayer()->convertToWorldSpace(content);
  }
  eng::Vec2 jellyOnScreen(int i) { return screen(game()->jelly(i)->position()); }
  // Where the finger goes so that the held jelly's centre lands on `content`.
  eng::Vec2 fingerFor(eng::Vec2 content) { return screen({content.x, content.y - kHang}); }
  eng::Vec2 cup(int i) { return game()->lowerCup(i)->position(); }

  // Picks jelly i and carries it straight to its own cup, without lifting the finger.
  void carryHome(int i) {
    headless.down(jellyOnScreen(i));
    headless.move(fingerFor(cup(i)));
  }

  // Carries the held jelly i 60 points below its home and lets go: the way home
  // crosses no other jelly.
  void releaseBelowHome(int i) {
    const eng::Vec2 home = game()->jellyHome(i);
    const eng::Vec2 finger = fingerFor({home.x, home.y - 60});
    headless.move(finger);
    headless.up(finger);
  }

  std::vector<Burst> bursts() {
    std::vector<Burst> out;
    for (const auto& child : game()->children())
      if (auto* p = dynamic_cast<eng::ParticleSystem*>(child.get()))
        out.push_back({p->position(), p->settings().totalParticles});
    return out;
  }
};

bool near(eng::Vec2 a, eng::Vec2 b, float tolerance = 1e-3f) {
  return a.distance(b) <= tolerance;
}

// --- the view -------------------------------------------------------------

TEST_F(ColorMatchTest, CupsRiseOneAfterAnotherIntoTwoRows) {
  start();
  ColorMatch* g = game();
  EXPECT_EQ(g->contentLayer()->localZOrder(), 8);
  EXPECT_EQ(g->contentLayer()->position(), eng::Vec2(0, 0));
  EXPECT_EQ(g->background->pictureName(), "CM_bg.png");
  EXPECT_EQ(g->background->position(), eng::Vec2(512, 384));
  struct Case {
    int cup;
    eng::Vec2 spot;
    int lowerZ, frontZ;
  };
  const Case cases[] = {{0, {359, 298}, 1, 4},
                        {1, {704, 298}, 1, 4},
                        {2, {156, 157}, 6, 8},
                        {3, {505, 157}, 6, 8},
                        {4, {857, 157}, 6, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cup);
    EXPECT_EQ(g->lowerCup(c.cup)->localZOrder(), c.lowerZ);
    EXPECT_EQ(g->cupFront(c.cup)->localZOrder(), c.frontZ);
    EXPECT_EQ(g->lowerCup(c.cup)->pictureName(), "CM_LowerCup.png");
    EXPECT_EQ(g->cupFront(c.cup)->pictureName(), "CM_Lowercup_up.png");
  }
  // Cup i waits (i + 1) × 0.2 s below the screen, then rises over 0.5 s.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cup);
    const double leaves = (c.cup + 1) * 0.2;
    headless.advanceTo(leaves - kFrame);
    const eng::Vec2 below{c.spot.x, c.spot.y - 1000};
    EXPECT_EQ(g->lowerCup(c.cup)->position(), below);
    EXPECT_EQ(g->cupFront(c.cup)->position(), below);
    if (c.cup > 0) {
      EXPECT_GT(g->lowerCup(c.cup - 1)->positionY(), cases[c.cup - 1].spot.y - 1000);
    }
  }
  headless.advanceTo(1.5);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cup);
    EXPECT_TRUE(near(g->lowerCup(c.cup)->position(), c.spot));
    EXPECT_TRUE(near(g->cupFront(c.cup)->position(), c.spot));
  }
}

TEST_F(ColorMatchTest, JelliesWobbleAtTheFiveHomesInShuffledOrder) {
  start();
  ColorMatch* g = game();
  const std::vector<eng::Vec2> listed = {
      {130, 525}, {359, 639}, {690, 639}, {901, 639}, {828, 466}};
  std::vector<eng::Vec2> homes;
  for (int i = 0; i < kJellies; ++i) {
    SCOPED_TRACE(i);
    eng::Sprite* j = g->jelly(i);
    homes.push_back(j->position());
    EXPECT_EQ(j->position(), g->jellyHome(i));
    EXPECT_EQ(j->localZOrder(), 0);
    EXPECT_EQ(j->pictureName(), "CM_Upperjelly.png");
    EXPECT_EQ(j->runningActionCount(), 1);
    ASSERT_EQ(j->children().size(), 1u);
    const auto* shine = dynamic_cast<const eng::Sprite*>(j->children().front().get());
    ASSERT_NE(shine, nullptr);
    EXPECT_EQ(shine->pictureName(), "CM_shine_jelly.png");
    const eng::Size size = j->contentSize();
    EXPECT_EQ(shine->position(), eng::Vec2(size.width / 2, size.height / 2));
    EXPECT_EQ(shine->color(), eng::kWhite);
  }
  EXPECT_TRUE(std::is_permutation(homes.begin(), homes.end(), listed.begin(), listed.end()));
  // Each half of the wobble takes 0.4 to 0.8 s: within 0.8 s every jelly has been
  // squeezed to (1.0, 0.9) and is on its way back.
  std::vector<float> lowest(kJellies, 1.f);
  for (int f = 0; f < 48; ++f) {
    headless.step();
    for (int i = 0; i < kJellies; ++i) {
      EXPECT_GE(g->jelly(i)->scaleY(), 0.9f - 1e-4f);
      EXPECT_LE(g->jelly(i)->scaleY(), 1.0f + 1e-4f);
      lowest[i] = std::min(lowest[i], g->jelly(i)->scaleY());
    }
  }
  for (int i = 0; i < kJellies; ++i) EXPECT_NEAR(lowest[i], 0.9f, 0.01f) << i;
}

TEST_F(ColorMatchTest, FiveDistinctColoursPerViewSharedByCupFrontAndJelly) {
  for (std::uint32_t seed : {1u, 2u, 3u, 17u, 99u, 12345u}) {
    SCOPED_TRACE(seed);
    start(seed);
    ColorMatch* g = game();
    std::vector<int> order = g->colourOrder();
    std::vector<int> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    std::vector<int> oneTo15(15);
    for (int n = 0; n < 15; ++n) oneTo15[n] = n + 1;
    EXPECT_EQ(sorted, oneTo15);
    std::set<std::tuple<int, int, int>> colours;
    for (int i = 0; i < kJellies; ++i) {
      const eng::Color3 c = ColorMatch::colour(order[i + 1]);
      EXPECT_EQ(g->jelly(i)->color(), c);
      EXPECT_EQ(g->lowerCup(i)->color(), c);
      EXPECT_EQ(g->cupFront(i)->color(), c);
      colours.insert({c.r, c.g, c.b});
    }
    EXPECT_EQ(colours.size(), 5u);
  }
}

TEST_F(ColorMatchTest, ColourTableByNumber) {
  struct Case {
    int number;
    eng::Color3 rgb;
  };
  const Case cases[] = {{1, {255, 0, 0}},   {5, {255, 215, 97}},   {6, {166, 166, 166}},
                        {7, {8, 180, 255}}, {11, {198, 242, 120}}, {14, {20, 152, 152}},
                        {15, {0, 155, 0}}};
  for (const Case& c : cases) EXPECT_EQ(ColorMatch::colour(c.number), c.rgb) << c.number;
  std::set<std::tuple<int, int, int>> all;
  for (int n = 1; n <= 15; ++n) {
    const eng::Color3 c = ColorMatch::colour(n);
    all.insert({c.r, c.g, c.b});
  }
  EXPECT_EQ(all.size(), 15u);
}

// The shared generator starts alike in every view here, so the homes and colours of a
// view tell how many shuffles made them.
TEST_F(ColorMatchTest, HomesTakeTwoToFiveShufflesAndColoursOneToFifteen) {
  start();
  std::set<int> homeShuffles, colourShuffles;
  for (std::uint32_t seed = 1; seed <= 300; ++seed) {
    resetShuffleGenerator();
    seedPlatformRandom(seed);
    const std::unique_ptr<ColorMatch> view = ColorMatch::create();
    std::vector<eng::Vec2> homes;
    for (int i = 0; i < kJellies; ++i) homes.push_back(view->jellyHome(i));

    resetShuffleGenerator();
    std::vector<eng::Vec2> h = {{130, 525}, {359, 639}, {690, 639}, {901, 639}, {828, 466}};
    int found = 0;
    for (int n = 1; n <= 8 && !found; ++n) {
      shuffleList(h);
      if (h != homes) continue;
      // The colours follow on the same generator; several n may give these homes.
      std::mt19937 saved = shuffleGenerator();
      std::vector<int> c(15);
      for (int k = 0; k < 15; ++k) c[k] = k + 1;
      for (int m = 1; m <= 20; ++m) {
        shuffleList(c);
        if (c == view->colourOrder()) {
          found = n;
          colourShuffles.insert(m);
          break;
        }
      }
      shuffleGenerator() = saved;
    }
    ASSERT_NE(found, 0) << "seed " << seed;
    homeShuffles.insert(found);
  }
  EXPECT_EQ(homeShuffles, (std::set<int>{2, 3, 4, 5}));
  EXPECT_GE(*colourShuffles.begin(), 1);
  EXPECT_LE(*colourShuffles.rbegin(), 15);
  EXPECT_TRUE(colourShuffles.count(1));  // the second test fails one time in 15
  EXPECT_GE(colourShuffles.size(), 5u);
}

// --- picking, moving, returning --------------------------------------------

TEST_F(ColorMatchTest, TouchesInTheFirstTwoSecondsDoNothing) {
  start();
  headless.advanceTo(1.9);
  const eng::Vec2 home = game()->jelly(0)->position();
  carryHome(0);
  headless.up(fingerFor(cup(0)));
  EXPECT_EQ(played("TapItem.mp3"), 0);
  EXPECT_EQ(game()->jelly(0)->position(), home);
  EXPECT_EQ(game()->matchedCount(), 0);
  headless.advanceTo(2.0);
  carryHome(0);
  EXPECT_EQ(played("TapItem.mp3"), 1);
  EXPECT_EQ(game()->matchedCount(), 1);
}

TEST_F(ColorMatchTest, WrongCupDoesNothingAndTheJellyReturnsHome) {
  struct Case {
    int jelly, cup;
  };
  const Case cases[] = {{0, 1}, {1, 0}, {2, 3}, {3, 4}, {4, 2}, {0, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "jelly " << c.jelly << " over cup " << c.cup);
    ColorMatch* g = play();
    eng::Sprite* jelly = g->jelly(c.jelly);
    headless.down(jellyOnScreen(c.jelly));
    EXPECT_EQ(g->heldItem(), c.jelly + 1);
    EXPECT_EQ(jelly->localZOrder(), 10);
    headless.move(fingerFor(cup(c.cup)));
    EXPECT_TRUE(near(jelly->position(), cup(c.cup), 0.01f));  // hangs 100 above the finger
    EXPECT_TRUE(jelly->boundingBox().contains(cup(c.cup)));
    headless.advance(0.5);  // resting over the wrong cup changes nothing
    EXPECT_NE(jelly->tag(), ColorMatch::kPlacedTag);
    EXPECT_EQ(g->matchedCount(), 0);
    EXPECT_EQ(headless.audio().effectsPlayed(), std::vector<std::string>{"TapItem.mp3"});
    headless.up(fingerFor(cup(c.cup)));
    EXPECT_EQ(g->heldItem(), 0);
    EXPECT_EQ(jelly->localZOrder(), 1);
    headless.advance(0.1);
    EXPECT_TRUE(near(jelly->position(), g->jellyHome(c.jelly)));
    EXPECT_EQ(jelly->runningActionCount(), 1);  // the wobble goes on
  }
}

TEST_F(ColorMatchTest, PlacementHappensDuringTheMoveOnceTheBoxCoversItsCup) {
  struct Case {
    int jelly;
    int placedZ;  // between the cup (1 or 6) and its front (4 or 8)
  };
  const Case cases[] = {{0, 3}, {1, 3}, {2, 7}, {3, 7}, {4, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.jelly);
    ColorMatch* g = play();
    eng::Sprite* jelly = g->jelly(c.jelly);
    const eng::Vec2 target = cup(c.jelly);
    headless.down(jellyOnScreen(c.jelly));
    // The box's left edge 2 points short of the cup's centre, then 2 points past it.
    float half = jelly->boundingBox().size.width / 2;
    headless.move(fingerFor({target.x + half + 2, target.y}));
    EXPECT_NE(jelly->tag(), ColorMatch::kPlacedTag);
    EXPECT_EQ(g->matchedCount(), 0);
    half = jelly->boundingBox().size.width / 2;
    headless.move(fingerFor({target.x + half - 2, target.y}));
    const double placedAt = headless.now();
    EXPECT_EQ(jelly->tag(), ColorMatch::kPlacedTag);
    EXPECT_EQ(jelly->localZOrder(), c.placedZ);
    EXPECT_EQ(g->matchedCount(), 1);
    EXPECT_EQ(praiseVoices(), 1);
    EXPECT_EQ(sparkles(), 1);
    const std::vector<Burst> b = bursts();
    ASSERT_EQ(b.size(), 1u);
    EXPECT_TRUE(near(b[0].position, target));
    EXPECT_EQ(b[0].particles, 50);
    // One jump of height 100 over 0.5 s to 50 above the cup's spot, finger still down.
    const eng::Vec2 rest{ColorMatch::cupSpot(c.jelly).x, ColorMatch::cupSpot(c.jelly).y + 50};
    EXPECT_EQ(jelly->runningActionCount(), 2);
    headless.advanceTo(placedAt + 0.25);
    EXPECT_GT(jelly->positionY(), std::max(rest.y, target.y));
    headless.advanceTo(placedAt + 0.5);
    EXPECT_TRUE(near(jelly->position(), rest));
  }
}

TEST_F(ColorMatchTest, APlacedJellyIgnoresTheRestOfTheDrag) {
  ColorMatch* g = play();
  carryHome(2);
  const double placedAt = headless.now();
  eng::Sprite* jelly = g->jelly(2);
  // The finger wanders on and is lifted after the hold is over; the jelly stays.
  for (int s = 0; s < 9; ++s) {
    headless.advance(0.15);
    headless.move(jellyOnScreen(0));
    if (headless.now() < placedAt + 1 - kFrame / 2) {
      EXPECT_EQ(g->heldItem(), 3);
    }
  }
  headless.up(jellyOnScreen(0));
  EXPECT_EQ(g->heldItem(), 0);  // step A, 1 s after the placement
  EXPECT_TRUE(near(jelly->position(), {156, 207}));
  EXPECT_EQ(jelly->localZOrder(), 7);
  EXPECT_EQ(played("ViewDone.mp3"), 0);  // only the fifth placement bursts
  EXPECT_EQ(bursts().size(), 1u);
  // A placed jelly cannot be picked again.
  headless.down(screen(jelly->position()));
  EXPECT_EQ(g->heldItem(), 0);
}

TEST_F(ColorMatchTest, AJellyGoingHomeCannotBePickedUntilItArrives) {
  ColorMatch* g = play();
  eng::Sprite* jelly = g->jelly(1);
  headless.down(jellyOnScreen(1));
  releaseBelowHome(1);
  const double released = headless.now();
  // A tap on the jelly wherever it is in each frame, until one picks it up.
  int taps = 0;
  while (played("TapItem.mp3") == 1 && taps < 20) {
    const bool arrived = jelly->runningActionCount() == 1;
    headless.tap(jellyOnScreen(1));
    ++taps;
    EXPECT_EQ(played("TapItem.mp3") == 2, arrived) << "tap " << taps;
  }
  EXPECT_EQ(played("TapItem.mp3"), 2);
  // The move home lasts 0.1 s; the first tap that picks comes in the frame after.
  EXPECT_NEAR(headless.now() - released, 0.1 + kFrame, kFrame / 2);
  EXPECT_GE(taps, 5);
}

TEST_F(ColorMatchTest, PlacementsLessThanASecondApartAreImpossible) {
  struct Case {
    double after;  // time of the next touch after a placement
    bool places;
  };
  const Case cases[] = {{0.5, false}, {59 * kFrame, false}, {61 * kFrame, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.after);
    ColorMatch* g = play();
    carryHome(0);
    headless.up(fingerFor(cup(0)));
    const double placedAt = headless.now();
    headless.advanceTo(placedAt + c.after - kFrame);
    carryHome(1);
    EXPECT_EQ(g->matchedCount(), c.places ? 2 : 1);
    EXPECT_EQ(played("TapItem.mp3"), c.places ? 2 : 1);
    if (!c.places) {
      EXPECT_TRUE(near(g->jelly(1)->position(), g->jellyHome(1)));
    }
  }
}

// --- the end of a view -------------------------------------------------------

TEST_F(ColorMatchTest, FifthPlacementBurstsAfterOneSecondAndTheNextViewAfterTwo) {
  ColorMatch* g = play();
  for (int i : {3, 0, 4, 1}) {
    carryHome(i);
    headless.up(fingerFor(cup(i)));
    headless.advance(1.1);
  }
  EXPECT_EQ(played("ViewDone.mp3"), 0);
  carryHome(2);
  const double fifth = headless.now();
  EXPECT_EQ(g->matchedCount(), 5);
  headless.up(fingerFor(cup(2)));

  headless.advanceTo(fifth + 1 - kFrame);
  EXPECT_EQ(played("ViewDone.mp3"), 0);
  EXPECT_EQ(bursts().size(), 5u);
  headless.advanceTo(fifth + 1);
  EXPECT_EQ(played("ViewDone.mp3"), 1);
  const std::vector<Burst> b = bursts();
  ASSERT_EQ(b.size(), 6u);
  EXPECT_EQ(b.back().particles, 100);
  EXPECT_EQ(b.back().position, eng::Vec2(512, 384));

  ColorMatch* next = expectNextViewAt<ColorMatch>(fifth + 2);
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->matchedCount(), 0);
}

// --- the hint ----------------------------------------------------------------

// (The opening and the completed view: FollowingTheHint, over every game.)
TEST_F(ColorMatchTest, HintOffersNoMoveWhileAJellyIsHeldOrOnItsWayHome) {
  start();
  headless.advanceTo(2.0);
  ColorMatch* g = game();
  std::optional<Gesture> h = g->hint();
  ASSERT_TRUE(h);
  EXPECT_EQ(h->kind, Gesture::Kind::Drag);
  EXPECT_TRUE(near(h->from, jellyOnScreen(0)));
  EXPECT_TRUE(near(h->to, fingerFor(cup(0))));

  headless.down(h->from);
  EXPECT_FALSE(g->hint()) << "a jelly is held";
  headless.move(h->to);
  EXPECT_EQ(g->matchedCount(), 1);
  headless.up(h->to);
  EXPECT_FALSE(g->hint()) << "touches are held off";
  headless.advance(1.0);
  h = g->hint();
  ASSERT_TRUE(h);
  EXPECT_TRUE(near(h->from, jellyOnScreen(1))) << "the first jelly still free";

  for (int i : {1, 2, 3}) {
    carryHome(i);
    headless.up(fingerFor(cup(i)));
    headless.advance(1.1);
  }
  // The last jelly on its way home: nothing to pick until it arrives.
  headless.down(jellyOnScreen(4));
  releaseBelowHome(4);
  EXPECT_FALSE(g->hint());
  headless.advance(0.1);
  h = g->hint();
  ASSERT_TRUE(h);
  EXPECT_TRUE(near(h->from, jellyOnScreen(4)));
}

}  // namespace
}  // namespace pp
