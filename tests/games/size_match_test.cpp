// The size-matching game on the virtual clock, on a tall screen as the product runs it:
// the layer is squeezed 0.8 along the long axis, so fingers go to screen points
// converted from layer positions.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/layers.hpp"
#include "engine/particles.hpp"
#include "engine/sprite.hpp"
#include "game_fixture.hpp"
#include "games/size_match/size_match.hpp"
#include "toolkit/feedback.hpp"
#include "toolkit/random.hpp"

namespace pp {
namespace {

constexpr int kSlots = SizeMatch::kSlotCount;
constexpr double kFrame = eng::Headless::kFrame;
constexpr eng::Size kLandscape{1024, 768};
constexpr eng::Size kPortrait{768, 1024};

struct Burst {
  eng::Vec2 position;
  int particles;
};

bool near(eng::Vec2 a, eng::Vec2 b, float tolerance = 1e-3f) {
  return a.distance(b) <= tolerance;
}

class SizeMatchTest : public testing::GameFixture {
 public:
  explicit SizeMatchTest(eng::Size frame = kLandscape) : GameFixture(frame) { isIphone5 = true; }

  void start(std::uint32_t seed = 1) { bootGame<SizeMatch>(seed); }
  // Started and past registration.
  SizeMatch* play(std::uint32_t seed = 1) {
    start(seed);
    headless.advance(2.0);
    return game();
  }
  SizeMatch* game() { return dynamic_cast<SizeMatch*>(runningGame()); }

  // A point of the layer as a finger on the screen touches it.
  eng::Vec2 screen(eng::Vec2 layer) { return game()->convertToWorldSpace(layer); }
  eng::Vec2 middleOf(const eng::Rect& r) { return {r.midX(), r.midY()}; }
  eng::Vec2 pictureOnScreen(int slot) {
    return screen(middleOf(game()->item(slot)->boundingBox()));
  }
  eng::Vec2 zoneOnScreen(int slot) { return screen(middleOf(game()->acceptZone(slot))); }

  // Takes the picture of `slot` and carries it into the accept zone of `bucket`,
  // without lifting the finger.
  void carry(int slot, int bucket) {
    headless.down(pictureOnScreen(slot));
    headless.move(zoneOnScreen(bucket));
  }
  void carryHome(int slot) { carry(slot, slot); }
  void placeAndWait(int slot) {
    carryHome(slot);
    headless.up(zoneOnScreen(slot));
    headless.advance(1.1);
  }

  std::vector<Burst> bursts() {
    std::vector<Burst> out;
    for (const auto& child : game()->children())
      if (auto* p = dynamic_cast<eng::ParticleSystem*>(child.get()))
        out.push_back({p->position(), p->settings().totalParticles});
    return out;
  }
};

// --- the view ----------------------------------------------------------------

struct LayoutCase {
  const char* name;
  eng::Size frame;
  eng::Vec2 centre;
  eng::Vec2 layerScale;
  float menuX;  // pushed out by the edge offset
  std::vector<eng::Vec2> homes;
  std::vector<eng::Vec2> spots;
};

// clang-format off
const LayoutCase kLayouts[] = {
  //  name         frame       centre      layer scale  menu x     picture homes (table order)         bucket spots
  {"Landscape", kLandscape, {512, 384}, {0.8f, 1.0f}, 55 - 130, {{200, 400}, {512, 400}, {824, 400}}, {{200, 10}, {552, 10}, {874, 10}}},
  {"Portrait",  kPortrait,  {384, 512}, {1.0f, 0.8f}, 55 - 130, {{200, 400}, {384, 400}, {568, 400}}, {{200, 10}, {424, 10}, {618, 10}}},
};
// clang-format on
void PrintTo(const LayoutCase& c, std::ostream* os) {
  *os << c.name;
}

class SizeMatchLayout : public SizeMatchTest, public ::testing::WithParamInterface<LayoutCase> {
 protected:
  SizeMatchLayout() : SizeMatchTest(GetParam().frame) {}
};

TEST_P(SizeMatchLayout, BucketsSpringUpUnderAShuffledRowOfOnePictureInThreeSizes) {
  const LayoutCase& c = GetParam();
  const float scales[kSlots] = {1.0f, 0.85f, 0.7f};
  for (std::uint32_t seed : {1u, 2u, 5u, 40u}) {
    SCOPED_TRACE(seed);
    start(seed);
    SizeMatch* g = game();
    EXPECT_EQ(g->scaleX(), c.layerScale.x);
    EXPECT_EQ(g->scaleY(), c.layerScale.y);
    EXPECT_EQ(g->background->pictureName(), "SZ_bg.png");
    EXPECT_EQ(g->background->position(), c.centre);
    EXPECT_EQ(g->background->localZOrder(), 0);
    EXPECT_EQ(g->menuButton->position(), byOrientation({c.menuX, 713}, {c.menuX, 969}));
    EXPECT_EQ(g->menuButton->pictureName(), "setting_Menu.png");
    // No black band: every child but the bursts is a sprite of the view or the bar.
    for (const auto& child : g->children())
      EXPECT_NE(dynamic_cast<const eng::Sprite*>(child.get()), nullptr);

    const std::string picture = "SZ_Items" + std::to_string(g->pictureOrder().front()) + ".png";
    std::vector<eng::Vec2> homes;
    for (int slot = 1; slot <= kSlots; ++slot) {
      SCOPED_TRACE(slot);
      const float s = scales[slot - 1];
      EXPECT_EQ(SizeMatch::slotScale(slot), s);
      eng::Sprite* p = g->item(slot);
      homes.push_back(p->position());
      EXPECT_EQ(p->position(), g->itemHome(slot));
      EXPECT_EQ(p->pictureName(), picture);
      EXPECT_EQ(p->localZOrder(), 2);
      EXPECT_EQ(p->anchor(), eng::Vec2(0.5f, 0));
      EXPECT_EQ(p->scaleX(), s);
      EXPECT_EQ(p->scaleY(), s);
      EXPECT_NE(p->tag(), SizeMatch::kPlacedTag);
      EXPECT_EQ(p->runningActionCount(), 0);
      EXPECT_EQ(g->bucketSpot(slot), c.spots[slot - 1]);
      const eng::Vec2 below{c.spots[slot - 1].x, c.spots[slot - 1].y - 1000};
      struct Half {
        eng::Sprite* sprite;
        const char* asset;
        int z;
      };
      for (const Half& h : {Half{g->backBucket(slot), "SZ_back_bucket.png", 1},
                            Half{g->frontBucket(slot), "SZ_front_bucket.png", 3}}) {
        SCOPED_TRACE(h.asset);
        EXPECT_EQ(h.sprite->pictureName(), h.asset);
        EXPECT_EQ(h.sprite->position(), below);
        EXPECT_EQ(h.sprite->localZOrder(), h.z);
        EXPECT_EQ(h.sprite->anchor(), eng::Vec2(0.5f, 0));
        EXPECT_EQ(h.sprite->scaleX(), s);
        EXPECT_EQ(h.sprite->scaleY(), s);
        EXPECT_EQ(h.sprite->runningActionCount(), 1);
      }
    }
    EXPECT_TRUE(std::is_permutation(homes.begin(), homes.end(), c.homes.begin(), c.homes.end()));

    // The elastic rise overshoots on its way and rests on the spot after 1 s.
    bool overshot = false;
    while (headless.now() < 1 - kFrame / 2) {
      headless.step();
      overshot = overshot || g->backBucket(1)->positionY() > c.spots[0].y;
    }
    EXPECT_TRUE(overshot);
    for (int slot = 1; slot <= kSlots; ++slot) {
      EXPECT_TRUE(near(g->backBucket(slot)->position(), c.spots[slot - 1])) << slot;
      EXPECT_TRUE(near(g->frontBucket(slot)->position(), c.spots[slot - 1])) << slot;
    }
    headless.step();
    EXPECT_EQ(g->backBucket(3)->runningActionCount(), 0);
    // The accept zone: 100 wide on the bucket's middle, as high as the scaled bucket.
    for (int slot = 1; slot <= kSlots; ++slot) {
      const eng::Vec2 spot = c.spots[slot - 1];
      const float height = g->backBucket(slot)->contentSize().height * scales[slot - 1];
      EXPECT_EQ(g->acceptZone(slot), eng::Rect(spot.x - 50, spot.y, 100, height)) << slot;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(SizeMatch, SizeMatchLayout, ::testing::ValuesIn(kLayouts),
                         [](const auto& p) { return std::string(p.param.name); });

// The shared generator starts alike in every view here, so the row and the picture
// order of a view tell how many shuffles made them.
TEST_F(SizeMatchTest, RowTakesTwoOrThreeShufflesAndPicturesOneToSixteen) {
  start();
  std::set<int> rowShuffles, pictures;
  std::map<int, int> pictureShuffles;  // views by number of shuffles
  for (std::uint32_t seed = 1; seed <= 300; ++seed) {
    resetShuffleGenerator();
    seedPlatformRandom(seed);
    const std::unique_ptr<SizeMatch> view = SizeMatch::create();
    pictures.insert(view->pictureOrder().front());

    resetShuffleGenerator();
    std::vector<eng::Vec2> row = {{200, 400}, {512, 400}, {824, 400}};
    int found = 0;
    for (int n = 1; n <= 5 && !found; ++n) {
      shuffleList(row);
      if (row != view->itemHomes()) continue;
      // The picture order follows on the same generator; two n may give one row.
      const std::mt19937 saved = shuffleGenerator();
      std::vector<int> order(16);
      for (int k = 0; k < 16; ++k) order[k] = k + 1;
      for (int m = 1; m <= 20; ++m) {
        shuffleList(order);
        if (order == view->pictureOrder()) {
          found = n;
          ++pictureShuffles[m];
          break;
        }
      }
      shuffleGenerator() = saved;
    }
    ASSERT_NE(found, 0) << "seed " << seed;
    rowShuffles.insert(found);
  }
  EXPECT_EQ(rowShuffles, (std::set<int>{2, 3}));
  EXPECT_EQ(pictureShuffles.begin()->first, 1);
  EXPECT_LE(pictureShuffles.rbegin()->first, 16);
  EXPECT_GE(pictureShuffles.size(), 5u);
  // One shuffle only when the first r mod 16 is 0: about 300 / 16 views.
  EXPECT_GE(pictureShuffles[1], 8);
  EXPECT_LE(pictureShuffles[1], 30);
  EXPECT_GE(pictures.size(), 8u);  // the view's picture varies with the count
}

// --- taking, dragging, returning ------------------------------------------------

TEST_F(SizeMatchTest, TouchesInTheFirstTwoSecondsDoNothing) {
  start();
  headless.advanceTo(1.0);
  for (double t : {1.0, 1.5, 2.0 - 2 * kFrame}) {
    SCOPED_TRACE(t);
    headless.advanceTo(t);
    const eng::Vec2 home = game()->item(1)->position();
    carryHome(1);
    headless.up(zoneOnScreen(1));
    EXPECT_EQ(game()->heldItem(), 0);
    EXPECT_EQ(game()->item(1)->position(), home);
  }
  EXPECT_EQ(played("TapItem.mp3"), 0);
  EXPECT_EQ(game()->placedCount(), 0);
  headless.advanceTo(2.0);
  carryHome(1);
  EXPECT_EQ(played("TapItem.mp3"), 1);
  EXPECT_EQ(game()->placedCount(), 1);
}

TEST_F(SizeMatchTest, ATouchTakesOnlyAFreePictureAndRaisesIt) {
  SizeMatch* g = play();
  // Touches beside the pictures, on a bucket or on the sand take nothing.
  for (eng::Vec2 miss : {screen({512, 700}), screen({g->bucketSpot(2).x, 100}), screen({30, 30})}) {
    headless.tap(miss);
    EXPECT_EQ(g->heldItem(), 0);
  }
  EXPECT_EQ(played("TapItem.mp3"), 0);
  for (int slot = 1; slot <= kSlots; ++slot) {
    SCOPED_TRACE(slot);
    headless.down(pictureOnScreen(slot));
    EXPECT_EQ(g->heldItem(), slot);
    EXPECT_EQ(g->item(slot)->localZOrder(), 10);
    EXPECT_EQ(played("TapItem.mp3"), slot);
    // While one is held, another finger takes nothing.
    const int other = slot % kSlots + 1;
    headless.down(pictureOnScreen(other), 1);
    EXPECT_EQ(g->heldItem(), slot);
    EXPECT_EQ(played("TapItem.mp3"), slot);
    headless.up(pictureOnScreen(other), 1);  // ends the drag: the held picture goes home
    headless.up(pictureOnScreen(slot));
    EXPECT_EQ(g->heldItem(), 0);
    headless.advance(0.2);
  }
}

TEST_F(SizeMatchTest, TheHeldPictureStandsOnTheFingerOfWhicheverTouchMoves) {
  SizeMatch* g = play();
  headless.down(pictureOnScreen(2));
  headless.move(screen({300, 500}));
  EXPECT_TRUE(near(g->item(2)->position(), {300, 500}, 0.01f));  // its bottom centre
  // A second finger that took nothing still moves the held picture.
  headless.down(screen({700, 650}), 1);
  headless.move(screen({650, 600}), 1);
  EXPECT_TRUE(near(g->item(2)->position(), {650, 600}, 0.01f));
  headless.up(screen({650, 600}), 1);
  EXPECT_EQ(g->heldItem(), 0);
  headless.move(screen({100, 650}));
  headless.advance(0.1);
  EXPECT_TRUE(near(g->item(2)->position(), g->itemHome(2)));
}

TEST_F(SizeMatchTest, AnotherSizesBucketDoesNotTakeThePictureWhichSlidesHome) {
  struct Case {
    int slot, bucket;
  };
  const Case cases[] = {{1, 2}, {1, 3}, {2, 1}, {2, 3}, {3, 1}, {3, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "slot " << c.slot << " over bucket " << c.bucket);
    SizeMatch* g = play();
    eng::Sprite* p = g->item(c.slot);
    carry(c.slot, c.bucket);
    EXPECT_TRUE(p->boundingBox().intersects(g->acceptZone(c.bucket)));
    headless.advance(0.5);  // resting over the wrong bucket changes nothing
    EXPECT_NE(p->tag(), SizeMatch::kPlacedTag);
    EXPECT_EQ(p->opacity(), 255);
    EXPECT_EQ(g->placedCount(), 0);
    EXPECT_EQ(headless.audio().effectsPlayed(), std::vector<std::string>{"TapItem.mp3"});
    const eng::Vec2 from = p->position();
    headless.up(zoneOnScreen(c.bucket));
    EXPECT_EQ(g->heldItem(), 0);
    EXPECT_EQ(p->localZOrder(), 1);
    headless.advance(0.05);
    EXPECT_TRUE(near(p->position(), (from + g->itemHome(c.slot)) * 0.5f, 0.5f));
    headless.advance(0.05);
    EXPECT_TRUE(near(p->position(), g->itemHome(c.slot)));
  }
}

TEST_F(SizeMatchTest, APictureSlidingHomeCannotBeTakenUntilItArrives) {
  SizeMatch* g = play();
  eng::Sprite* p = g->item(3);
  headless.down(pictureOnScreen(3));
  const eng::Vec2 away = screen({g->itemHome(3).x, g->itemHome(3).y - 80});
  headless.move(away);
  headless.up(away);
  const double released = headless.now();
  // A tap on the picture wherever it is in each frame, until one takes it.
  int taps = 0;
  while (played("TapItem.mp3") == 1 && taps < 20) {
    const bool arrived = p->runningActionCount() == 0;
    headless.tap(pictureOnScreen(3));
    ++taps;
    EXPECT_EQ(played("TapItem.mp3") == 2, arrived) << "tap " << taps;
  }
  EXPECT_EQ(played("TapItem.mp3"), 2);
  EXPECT_NEAR(headless.now() - released, 0.1 + kFrame, kFrame / 2);
  EXPECT_GE(taps, 5);
}

// --- placing -------------------------------------------------------------------

// The finger carries the picture's bottom centre; the picture is placed in the move in
// which its box first touches the accept zone.
TEST_F(SizeMatchTest, PlacementHappensDuringTheMoveOnceTheBoxTouchesTheZone) {
  struct Case {
    const char* name;
    float dx, dy;  // finger from the zone's top middle, in units of the box's half width
    float dyPoints;
    bool places;
  };
  // clang-format off
  const Case cases[] = {
    {"above the zone",         0,     0,  3, false},
    {"rim just inside",        0,     0, -3, true},
    {"left, box short",       -1, -0.5f,  0, false},
    {"right, box short",       1, -0.5f,  0, false},
  };
  // clang-format on
  for (int slot = 1; slot <= kSlots; ++slot) {
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << "slot " << slot << ", " << c.name);
      SizeMatch* g = play();
      eng::Sprite* p = g->item(slot);
      const eng::Rect zone = g->acceptZone(slot);
      const float half = p->boundingBox().size.width / 2;
      // Sideways cases stop 3 points short of the zone's side.
      const float side = c.dx == 0 ? 0 : c.dx * (zone.size.width / 2 + half + 3);
      const eng::Vec2 finger{zone.midX() + side,
                             zone.maxY() + c.dy * zone.size.height + c.dyPoints};
      headless.down(pictureOnScreen(slot));
      headless.move(screen(finger));
      EXPECT_EQ(p->tag() == SizeMatch::kPlacedTag, c.places);
      EXPECT_EQ(g->placedCount(), c.places ? 1 : 0);
      if (c.places) continue;
      // 6 points further in, the box reaches the zone.
      const eng::Vec2 in{finger.x - (c.dx == 0 ? 0 : c.dx * 6),
                         c.dx == 0 ? finger.y - 6 : finger.y};
      headless.move(screen(in));
      EXPECT_EQ(p->tag(), SizeMatch::kPlacedTag);
      EXPECT_EQ(g->placedCount(), 1);
    }
  }
}

TEST_F(SizeMatchTest, APlacedPictureHopsIntoItsBucketWithPraiseAndASparkle) {
  for (int slot = 1; slot <= kSlots; ++slot) {
    SCOPED_TRACE(slot);
    SizeMatch* g = play();
    eng::Sprite* p = g->item(slot);
    carryHome(slot);
    const double placedAt = headless.now();
    EXPECT_EQ(p->tag(), SizeMatch::kPlacedTag);
    EXPECT_EQ(p->opacity(), 254);
    EXPECT_EQ(p->localZOrder(), 2);  // between the back (1) and the front (3)
    EXPECT_EQ(g->placedCount(), 1);
    EXPECT_EQ(praiseVoices(), 1);
    EXPECT_EQ(sparkles(), 1);
    EXPECT_EQ(played("ViewDone.mp3"), 0);
    const std::vector<Burst> b = bursts();
    ASSERT_EQ(b.size(), 1u);
    EXPECT_TRUE(near(b[0].position, g->bucketSpot(slot)));
    EXPECT_EQ(b[0].particles, 50);
    // One jump of height 100 over 0.5 s to 200 above the bucket's spot.
    const eng::Vec2 from = p->position();
    const eng::Vec2 rest{g->bucketSpot(slot).x, g->bucketSpot(slot).y + 200};
    EXPECT_EQ(p->runningActionCount(), 1);
    headless.advanceTo(placedAt + 0.25);
    EXPECT_GT(p->positionY(), std::max(from.y, rest.y) + 50);
    headless.advanceTo(placedAt + 0.5);
    EXPECT_TRUE(near(p->position(), rest));
    EXPECT_EQ(p->runningActionCount(), 0);
  }
}

TEST_F(SizeMatchTest, TheRestOfThePlacingTouchHasNoEffect) {
  SizeMatch* g = play();
  carryHome(2);
  const double placedAt = headless.now();
  eng::Sprite* p = g->item(2);
  const eng::Vec2 rest{g->bucketSpot(2).x, 210};
  // The finger wanders on in every frame, across the time touches come back on, and is
  // lifted after that.
  while (headless.now() < placedAt + 1.3) {
    const eng::Vec2 wander =
        headless.now() < placedAt + 0.6 ? pictureOnScreen(1) : screen({512, 500});
    headless.move(wander);
    if (headless.now() < placedAt + 1 - kFrame / 2) {
      EXPECT_EQ(g->heldItem(), 2);
    }
    if (headless.now() > placedAt + 0.5 + kFrame / 2) {
      EXPECT_TRUE(near(p->position(), rest)) << headless.now() - placedAt;
    }
  }
  headless.up(screen({512, 500}));
  EXPECT_EQ(g->heldItem(), 0);  // the first completion step let go of it
  EXPECT_TRUE(near(p->position(), rest));
  EXPECT_EQ(p->localZOrder(), 2);
  EXPECT_EQ(p->runningActionCount(), 0);
  EXPECT_EQ(played("TapItem.mp3"), 1);
  EXPECT_EQ(bursts().size(), 1u);  // only the third placement bursts large
  // A placed picture cannot be taken again.
  headless.tap(screen(middleOf(p->boundingBox())));
  EXPECT_EQ(g->heldItem(), 0);
  EXPECT_EQ(played("TapItem.mp3"), 1);
}

TEST_F(SizeMatchTest, TouchesInTheSecondAfterAPlacementDoNothing) {
  struct Case {
    double after;  // time of the next touch after a placement
    bool handled;
  };
  const Case cases[] = {{0.5, false}, {59 * kFrame, false}, {61 * kFrame, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.after);
    // A picture is not taken.
    SizeMatch* g = play();
    carryHome(1);
    headless.up(zoneOnScreen(1));
    double placedAt = headless.now();
    headless.advanceTo(placedAt + c.after - kFrame);
    carryHome(3);
    EXPECT_EQ(g->placedCount(), c.handled ? 2 : 1);
    EXPECT_EQ(played("TapItem.mp3"), c.handled ? 2 : 1);
    if (!c.handled) {
      EXPECT_TRUE(near(g->item(3)->position(), g->itemHome(3)));
    }
    // Nor is the Menu button pressed: the touch listener itself is off.
    g = play();
    carryHome(1);
    placedAt = headless.now();
    EXPECT_FALSE(g->acceptsTouches());
    headless.advanceTo(placedAt + c.after - kFrame);
    headless.tap(screen(g->menuButton->position()));
    EXPECT_EQ(host.count("exitGameAdPopup"), c.handled ? 1 : 0);
    EXPECT_EQ(played("TapButton.mp3"), c.handled ? 1 : 0);
    host.calls.clear();
  }
}

TEST_F(SizeMatchTest, TheBackKeyStillWorksWhileTouchesAreHeldOff) {
  SizeMatch* g = play();
  carryHome(1);
  headless.advance(0.3);
  headless.back();
  EXPECT_EQ(host.count("exitGameAdPopup"), 1);
  EXPECT_EQ(g->menuButton->opacity(), 254);
}

// Where a placed picture (210 to 410 high) overlaps a picture at home (from 400 up),
// the placed one is passed over even in an earlier slot.
TEST_F(SizeMatchTest, APlacedPictureIsPassedOverWhereItCoversAPictureAtHome) {
  std::uint32_t seed = 1;
  while (true) {
    play(seed);
    if (game()->itemHome(1) != eng::Vec2(200, 400)) break;
    ++seed;
  }
  SizeMatch* g = game();
  int above = 0;  // the slot at home right above the large bucket
  for (int slot = 2; slot <= kSlots; ++slot)
    if (g->itemHome(slot) == eng::Vec2(200, 400)) above = slot;
  ASSERT_NE(above, 0);
  placeAndWait(1);
  const eng::Vec2 both{200, 405};
  ASSERT_TRUE(g->item(1)->boundingBox().contains(both));
  ASSERT_TRUE(g->item(above)->boundingBox().contains(both));
  headless.down(screen(both));
  EXPECT_EQ(g->heldItem(), above);
}

class SizeMatchPortraitTest : public SizeMatchTest {
 public:
  SizeMatchPortraitTest() : SizeMatchTest(kPortrait) {}
};

// In portrait the large and the medium picture overlap by a point when they stand side
// by side; a touch there takes the earlier slot.
TEST_F(SizeMatchPortraitTest, OverlappingPicturesAreTakenInSlotOrder) {
  std::uint32_t seed = 1;
  while (std::abs(play(seed)->itemHome(1).x - game()->itemHome(2).x) != 184) ++seed;
  SizeMatch* g = game();
  const eng::Rect large = g->item(1)->boundingBox(), medium = g->item(2)->boundingBox();
  ASSERT_TRUE(large.intersects(medium));
  const float x = g->itemHome(1).x < g->itemHome(2).x ? (large.maxX() + medium.minX()) / 2
                                                      : (large.minX() + medium.maxX()) / 2;
  const eng::Vec2 both{x, 450};
  ASSERT_TRUE(large.contains(both));
  ASSERT_TRUE(medium.contains(both));
  headless.down(screen(both));
  EXPECT_EQ(g->heldItem(), 1);
  headless.up(screen(both));
  headless.advance(0.2);
  // Once the large one is placed, the same point takes the medium one.
  placeAndWait(1);
  headless.down(screen(both));
  EXPECT_EQ(g->heldItem(), 2);
}

// --- the end of a view -----------------------------------------------------------

TEST_F(SizeMatchTest, ThirdPlacementBurstsAfterOneSecondAndTheNextViewAfterTwo) {
  SizeMatch* g = play();
  for (int slot : {3, 1}) {
    carryHome(slot);
    headless.up(zoneOnScreen(slot));
    headless.advance(2.1);  // past both steps: nothing happens before the third
  }
  EXPECT_EQ(played("ViewDone.mp3"), 0);
  EXPECT_EQ(ofKind("scene").size(), 1u);
  carryHome(2);
  const double third = headless.now();
  EXPECT_EQ(g->placedCount(), 3);
  headless.up(zoneOnScreen(2));

  headless.advanceTo(third + 1 - kFrame);
  EXPECT_EQ(played("ViewDone.mp3"), 0);
  EXPECT_EQ(g->heldItem(), 2);
  headless.advanceTo(third + 1);
  EXPECT_EQ(g->heldItem(), 0);
  EXPECT_EQ(played("ViewDone.mp3"), 1);
  const std::vector<Burst> b = bursts();
  ASSERT_EQ(b.size(), 4u);
  EXPECT_EQ(b.back().particles, 100);
  EXPECT_EQ(b.back().position, eng::Vec2(512, 384));

  SizeMatch* next = expectNextViewAt<SizeMatch>(third + 2);
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->placedCount(), 0);
  EXPECT_EQ(next->heldItem(), 0);
  for (int slot = 1; slot <= kSlots; ++slot) {
    EXPECT_NE(next->item(slot)->tag(), SizeMatch::kPlacedTag);
    EXPECT_EQ(next->item(slot)->opacity(), 255);
  }
}

// --- the hint ------------------------------------------------------------------

// (The opening, the completed view and following the hint through three views, in both
// orientations: FollowingTheHint, over every game.)
TEST_F(SizeMatchTest, HintOffersNoMoveWhileAPictureIsHeldOrOnItsWayHome) {
  start();
  headless.advanceTo(2.0);
  SizeMatch* g = game();
  std::optional<Gesture> h = g->hint();
  ASSERT_TRUE(h);
  EXPECT_EQ(h->kind, Gesture::Kind::Drag);
  EXPECT_TRUE(near(h->from, pictureOnScreen(1)));
  EXPECT_TRUE(near(h->to, zoneOnScreen(1)));

  headless.down(h->from);
  EXPECT_FALSE(g->hint()) << "a picture is held";
  headless.move(h->to);
  EXPECT_EQ(g->placedCount(), 1);
  EXPECT_FALSE(g->hint()) << "touches are held off";
  headless.up(h->to);
  headless.advance(1.0);
  h = g->hint();
  ASSERT_TRUE(h);
  EXPECT_TRUE(near(h->from, pictureOnScreen(2))) << "the first picture still free";

  placeAndWait(2);
  // The last picture on its way home: nothing to take until it arrives.
  headless.down(pictureOnScreen(3));
  const eng::Vec2 away = screen({g->itemHome(3).x, g->itemHome(3).y - 80});
  headless.move(away);
  headless.up(away);
  EXPECT_FALSE(g->hint());
  headless.advance(0.1);
  h = g->hint();
  ASSERT_TRUE(h);
  EXPECT_TRUE(near(h->from, pictureOnScreen(3)));
  EXPECT_TRUE(near(h->to, zoneOnScreen(3)));
}

}  // namespace
}  // namespace pp
