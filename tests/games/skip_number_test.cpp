// The train game on the virtual clock, on a tall screen as the product runs it (the
// layer is squeezed 0.8 horizontally, so fingers go to screen points converted from
// layer positions): where the train and the answers stand, the content rules, the
// drag with its frown and its right answer, the celebration and the next view, and
// the hint followed through the normal input path.

#include "games/skip_number/skip_number.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/director.hpp"
#include "engine/layers.hpp"
#include "engine/particles.hpp"
#include "engine/sprite.hpp"
#include "game_fixture.hpp"
#include "toolkit/feedback.hpp"
#include "toolkit/random.hpp"

namespace pp {
namespace {

constexpr int kWagons = SkipNumber::kWagonCount;
constexpr int kAnswers = SkipNumber::kAnswerCount;
constexpr double kFrame = eng::Headless::kFrame;
const std::vector<eng::Vec2> kListedHomes = {{131, 396}, {415, 557}, {639, 395}, {907, 560}};

void expectNear(eng::Vec2 actual, eng::Vec2 expected, float tolerance = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
}

std::string itemPicture(int number) {
  return "SZ_Items" + std::to_string(number) + ".png";
}

struct Burst {
  eng::Vec2 position;
  int particles;
};

class SkipNumberTest : public testing::GameFixture {
 public:
  explicit SkipNumberTest(eng::Size frame = {1024, 768}) : GameFixture(frame) { isIphone5 = true; }

  void start(std::uint32_t seed = 1) { bootGame<SkipNumber>(seed); }
  // Touches registered; the train is still driving in.
  SkipNumber* play(std::uint32_t seed = 1) {
    start(seed);
    headless.advanceTo(2.0);
    return game();
  }
  // The train has stopped.
  SkipNumber* playAtRest(std::uint32_t seed = 1) {
    start(seed);
    headless.advanceTo(3.0);
    return game();
  }
  SkipNumber* game() { return dynamic_cast<SkipNumber*>(runningGame()); }

  eng::Vec2 screen(eng::Vec2 layerPoint) { return game()->convertToWorldSpace(layerPoint); }
  eng::Vec2 answerMiddle(int k) {
    const eng::Rect box = game()->answer(k)->boundingBox();
    return screen({box.midX(), box.midY()});
  }
  eng::Vec2 gap() { return game()->wagonPicturePosition(game()->gapWagon()); }
  // The finger that puts the middle of a held picture's box `offset` away from `p` (the
  // picture's bottom centre follows the finger).
  eng::Vec2 fingerCovering(eng::Vec2 p, eng::Vec2 offset = {0, 0}) {
    const float half = game()->answer(1)->boundingBox().size.height / 2;
    return screen({p.x + offset.x, p.y - half + offset.y});
  }
  // A wagon other than the gap.
  int fullWagon() { return game()->gapWagon() % kWagons + 1; }

  void carry(int k, eng::Vec2 finger) {
    headless.down(answerMiddle(k));
    headless.move(finger);
  }

  std::vector<Burst> bursts() {
    std::vector<Burst> out;
    for (const auto& child : game()->children())
      if (auto* p = dynamic_cast<eng::ParticleSystem*>(child.get()))
        out.push_back({p->position(), p->settings().totalParticles});
    return out;
  }
  bool everyAnswerHome() {
    for (int k = 1; k <= kAnswers; ++k)
      if (game()->answer(k)->position().distance(game()->candidateHome(k)) > 1e-3f) return false;
    return true;
  }
};

// --- the view ------------------------------------------------------------------

struct Placed {
  const char* what;
  eng::Sprite* (*sprite)(const SkipNumber&);
  const char* asset;
  eng::Vec2 position;
  float scale;
};

// clang-format off
const Placed kTrain[] = {
    {"engine",  [](const SkipNumber& g) { return g.engineSprite(); }, "Skip_engine.png", {134, 134}, 1},
    {"wagon 1", [](const SkipNumber& g) { return g.wagon(1); },  "Skip_train.png", {390, 130}, 1},
    {"wagon 2", [](const SkipNumber& g) { return g.wagon(2); },  "Skip_train.png", {646, 130}, 1},
    {"wagon 3", [](const SkipNumber& g) { return g.wagon(3); },  "Skip_train.png", {901, 130}, 1},
    {"wheel 1", [](const SkipNumber& g) { return g.wheel(1); },  "Skip_wheel.png", { 47,  75}, 0.9f},
    {"wheel 2", [](const SkipNumber& g) { return g.wheel(2); },  "Skip_wheel.png", {112,  73}, 0.9f},
    {"wheel 3", [](const SkipNumber& g) { return g.wheel(3); },  "Skip_wheel.png", {186,  74}, 1},
    {"wheel 4", [](const SkipNumber& g) { return g.wheel(4); },  "Skip_wheel.png", {341,  69}, 1},
    {"wheel 5", [](const SkipNumber& g) { return g.wheel(5); },  "Skip_wheel.png", {430,  70}, 1},
    {"wheel 6", [](const SkipNumber& g) { return g.wheel(6); },  "Skip_wheel.png", {602,  73}, 1},
    {"wheel 7", [](const SkipNumber& g) { return g.wheel(7); },  "Skip_wheel.png", {685,  75}, 1},
    {"wheel 8", [](const SkipNumber& g) { return g.wheel(8); },  "Skip_wheel.png", {852,  72}, 1},
    {"wheel 9", [](const SkipNumber& g) { return g.wheel(9); },  "Skip_wheel.png", {944,  75}, 1},
    {"eyes 1",  [](const SkipNumber& g) { return g.eyes(1); },   "Skip_Eyes.png",  {388, 167}, 1},
    {"eyes 2",  [](const SkipNumber& g) { return g.eyes(2); },   "Skip_Eyes.png",  {639, 167}, 1},
    {"eyes 3",  [](const SkipNumber& g) { return g.eyes(3); },   "Skip_Eyes.png",  {896, 168}, 1},
    {"mouth 1", [](const SkipNumber& g) { return g.mouth(1); },  "Skip_Smile.png", {388, 117}, 1},
    {"mouth 2", [](const SkipNumber& g) { return g.mouth(2); },  "Skip_Smile.png", {639, 117}, 1},
    {"mouth 3", [](const SkipNumber& g) { return g.mouth(3); },  "Skip_Smile.png", {896, 118}, 1}};
// clang-format on

void expectTrainLaidOut(const SkipNumber& g) {
  for (const Placed& p : kTrain) {
    SCOPED_TRACE(p.what);
    const eng::Sprite* s = p.sprite(g);
    EXPECT_EQ(s->parent(), g.trainLayer());
    EXPECT_EQ(s->pictureName(), p.asset);
    EXPECT_EQ(s->position(), p.position);
    EXPECT_EQ(s->anchor(), eng::Vec2(0.5f, 0.5f));
    EXPECT_FLOAT_EQ(s->scaleX(), p.scale);
    EXPECT_FLOAT_EQ(s->scaleY(), p.scale);
    EXPECT_EQ(s->localZOrder(), 0);
    EXPECT_FALSE(s->flippedY());
  }
  const eng::Vec2 picture[kWagons] = {{388, 217}, {639, 217}, {896, 218}};
  for (int n = 1; n <= kWagons; ++n) {
    SCOPED_TRACE(n);
    const eng::Sprite* s = g.wagonPicture(n);
    EXPECT_EQ(s->parent(), g.trainLayer());
    EXPECT_EQ(s->pictureName(), itemPicture(g.pictureOrder()[0]));
    EXPECT_EQ(s->position(), picture[n - 1]);
    EXPECT_EQ(s->anchor(), eng::Vec2(0.5f, 0));
    EXPECT_FLOAT_EQ(s->scaleX(), 0.7f);
    EXPECT_EQ(s->localZOrder(), 1);
    EXPECT_EQ(s->opacity(), n == g.gapWagon() ? 0 : 255);
  }
}

TEST_F(SkipNumberTest, TheTrainIsLaidOutInItsOwnLayerAndDrivesInOverThreeSeconds) {
  start();
  SkipNumber* g = game();
  EXPECT_EQ(g->background->pictureName(), "Skip_bg.png");
  EXPECT_EQ(g->background->position(), eng::Vec2(512, 384));
  EXPECT_EQ(g->trainLayer()->parent(), g);
  EXPECT_EQ(g->trainLayer()->position(), eng::Vec2(1024, 0));
  expectTrainLaidOut(*g);
  // No black band in this game.
  for (const auto& child : g->children())
    EXPECT_EQ(dynamic_cast<const eng::ColorLayer*>(child.get()), nullptr);
  // Answers above the train, the top bar above both.
  EXPECT_EQ(g->children().front().get(), g->background);
  EXPECT_EQ(g->children()[1].get(), g->trainLayer());
  EXPECT_EQ(g->menuButton->localZOrder(), 100);

  headless.advanceTo(1.5);
  expectNear(g->trainLayer()->position(), {512, 0}, 0.01f);
  for (int i = 1; i <= SkipNumber::kWheelCount; ++i)
    EXPECT_NEAR(g->wheel(i)->rotation(), -135, 0.01f);
  headless.advanceTo(3.0);
  EXPECT_EQ(g->trainLayer()->position(), eng::Vec2(0, 0));
  EXPECT_EQ(g->trainLayer()->runningActionCount(), 0);
  // The wheels turn once anticlockwise over 4 s.
  headless.advanceTo(4.0);
  for (int i = 1; i <= SkipNumber::kWheelCount; ++i) {
    EXPECT_FLOAT_EQ(g->wheel(i)->rotation(), -360) << i;
    EXPECT_EQ(g->wheel(i)->runningActionCount(), 0) << i;
  }
}

class SkipNumberPortraitTest : public SkipNumberTest {
 public:
  SkipNumberPortraitTest() : SkipNumberTest({768, 1024}) {}
};

TEST_F(SkipNumberPortraitTest, OnlyTheBackgroundAndTheTrainsEntryDependOnTheOrientation) {
  start();
  SkipNumber* g = game();
  EXPECT_EQ(g->background->position(), eng::Vec2(384, 512));
  EXPECT_EQ(g->trainLayer()->position(), eng::Vec2(768, 0));
  EXPECT_FLOAT_EQ(g->scaleY(), 0.8f);
  expectTrainLaidOut(*g);
  std::vector<eng::Vec2> homes;
  for (int k = 1; k <= kAnswers; ++k) homes.push_back(g->answer(k)->position());
  EXPECT_TRUE(std::is_permutation(homes.begin(), homes.end(), kListedHomes.begin()));
  headless.advanceTo(3.0);
  EXPECT_EQ(g->trainLayer()->position(), eng::Vec2(0, 0));
}

TEST_F(SkipNumberTest, AnswersShowTheFirstFourPicturesAtShuffledHomesAndOneMatchesTheTrain) {
  std::set<int> gaps;
  for (std::uint32_t seed : {1u, 2u, 3u, 4u, 5u, 17u, 99u, 12345u}) {
    SCOPED_TRACE(seed);
    start(seed);
    SkipNumber* g = game();
    std::vector<int> sorted = g->pictureOrder();
    std::sort(sorted.begin(), sorted.end());
    std::vector<int> oneTo16(16);
    for (int n = 0; n < 16; ++n) oneTo16[n] = n + 1;
    EXPECT_EQ(sorted, oneTo16);

    std::vector<eng::Vec2> homes;
    std::set<std::string> pictures;
    for (int k = 1; k <= kAnswers; ++k) {
      const eng::Sprite* a = g->answer(k);
      EXPECT_EQ(a->parent(), g);
      EXPECT_EQ(a->pictureName(), itemPicture(g->pictureOrder()[k - 1]));
      EXPECT_EQ(a->position(), g->candidateHome(k));
      EXPECT_EQ(a->anchor(), eng::Vec2(0.5f, 0));
      EXPECT_FLOAT_EQ(a->scaleX(), 0.65f);
      EXPECT_EQ(a->localZOrder(), 0);
      EXPECT_EQ(a->opacity(), 255);
      homes.push_back(a->position());
      pictures.insert(a->pictureName());
    }
    EXPECT_TRUE(std::is_permutation(homes.begin(), homes.end(), kListedHomes.begin()));
    EXPECT_EQ(pictures.size(), 4u);
    int matching = 0;
    for (int k = 1; k <= kAnswers; ++k)
      matching += g->answer(k)->pictureName() == g->wagonPicture(1)->pictureName() ? 1 : 0;
    EXPECT_EQ(matching, 1);
    EXPECT_EQ(g->answer(1)->pictureName(), g->wagonPicture(1)->pictureName());
    ASSERT_GE(g->gapWagon(), 1);
    ASSERT_LE(g->gapWagon(), 3);
    gaps.insert(g->gapWagon());
    EXPECT_EQ(g->heldItem(), 0);
  }
  EXPECT_EQ(gaps, (std::set<int>{1, 2, 3}));
}

// The platform source decides how often each list is shuffled and which wagon has the
// gap; the shared generator, reset for every view here, does the shuffles. So a seed's
// draws, read by the rules of the view set-up, predict the whole view.
struct Predicted {
  int homeShuffles = 0;
  int pictureShuffles = 0;
  int gapWagon = 0;
  std::vector<eng::Vec2> homes;
  std::vector<int> pictures;
};

Predicted predict(std::uint32_t seed) {
  Predicted p;
  seedPlatformRandom(seed);
  // Homes: after the n-th shuffle another when (r mod 3) >= n - 1.
  p.homeShuffles = 1;
  while (platformRandom() % 3 >= static_cast<std::uint32_t>(p.homeShuffles - 1)) ++p.homeShuffles;
  // Pictures: after the first, another as long as the count so far <= (r mod 16).
  p.pictureShuffles = 1;
  while (static_cast<std::uint32_t>(p.pictureShuffles) <= platformRandom() % 16)
    ++p.pictureShuffles;
  p.gapWagon = 1 + static_cast<int>(platformRandom() % 3);
  resetShuffleGenerator();
  p.homes = kListedHomes;
  for (int n = 0; n < p.homeShuffles; ++n) shuffleList(p.homes);
  for (int k = 1; k <= 16; ++k) p.pictures.push_back(k);
  for (int m = 0; m < p.pictureShuffles; ++m) shuffleList(p.pictures);
  return p;
}

TEST_F(SkipNumberTest, ShuffleCountsAndTheGapFollowTheDrawsOfThePlatformSource) {
  start();
  std::set<int> homeShuffles, pictureShuffles;
  int onePictureShuffle = 0;
  constexpr std::uint32_t kSeeds = 400;
  for (std::uint32_t seed = 1; seed <= kSeeds; ++seed) {
    SCOPED_TRACE(seed);
    const Predicted p = predict(seed);
    resetShuffleGenerator();
    seedPlatformRandom(seed);
    const std::unique_ptr<SkipNumber> view = SkipNumber::create();
    std::vector<eng::Vec2> homes;
    for (int k = 1; k <= kAnswers; ++k) homes.push_back(view->candidateHome(k));
    ASSERT_EQ(homes, p.homes);
    ASSERT_EQ(view->pictureOrder(), p.pictures);
    ASSERT_EQ(view->gapWagon(), p.gapWagon);
    homeShuffles.insert(p.homeShuffles);
    pictureShuffles.insert(p.pictureShuffles);
    onePictureShuffle += p.pictureShuffles == 1 ? 1 : 0;
  }
  EXPECT_EQ(homeShuffles, (std::set<int>{2, 3, 4}));
  EXPECT_EQ(*pictureShuffles.begin(), 1);
  EXPECT_LE(*pictureShuffles.rbegin(), 16);
  EXPECT_GE(pictureShuffles.size(), 6u);
  // A single shuffle when the first r mod 16 is 0: one view in 16.
  EXPECT_NEAR(onePictureShuffle, kSeeds / 16.0, 12);
}

// --- the drag ---------------------------------------------------------------------

TEST_F(SkipNumberTest, TouchesInTheFirstTwoSecondsDoNothing) {
  start();
  headless.advanceTo(1.9);
  const eng::Vec2 home = game()->answer(1)->position();
  headless.down(answerMiddle(1));
  headless.advanceTo(3.0);
  headless.move(fingerCovering(gap()));
  headless.up(fingerCovering(gap()));
  EXPECT_EQ(played("TapItem.mp3"), 0);
  EXPECT_EQ(game()->heldItem(), 0);
  EXPECT_EQ(game()->answer(1)->position(), home);
  EXPECT_FALSE(game()->solved());

  start();
  headless.advanceTo(2.0 - kFrame);
  headless.down(answerMiddle(2));
  EXPECT_EQ(game()->heldItem(), 0) << "the frame before registration";
  headless.up(answerMiddle(2));
  headless.down(answerMiddle(2));
  EXPECT_EQ(played("TapItem.mp3"), 1);
  EXPECT_EQ(game()->heldItem(), 2);
}

TEST_F(SkipNumberTest, AWrongPictureOverTheGapFrownsAndDroppedAnywhereGoesHome) {
  enum class Over { Gap, Grass, FullWagon };
  struct Case {
    int slot;
    Over over;  // where it is dropped
  };
  const Case cases[] = {{2, Over::Gap},   {3, Over::Gap},       {4, Over::Gap},
                        {2, Over::Grass}, {4, Over::FullWagon}, {3, Over::FullWagon}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "slot " << c.slot << " case " << static_cast<int>(c.over));
    const bool frowns = c.over == Over::Gap;
    SkipNumber* g = playAtRest(3);
    const int n = g->gapWagon();
    eng::Sprite* a = g->answer(c.slot);
    headless.down(answerMiddle(c.slot));
    EXPECT_EQ(g->heldItem(), c.slot);
    EXPECT_EQ(a->localZOrder(), 3);
    EXPECT_EQ(played("TapItem.mp3"), 1);
    const eng::Vec2 drop = c.over == Over::Gap ? fingerCovering(gap())
                           : c.over == Over::Grass
                               ? screen({512, 300})
                               : fingerCovering(g->wagonPicturePosition(fullWagon()));
    headless.move(drop);
    expectNear(a->position(), game()->convertToNodeSpace(drop), 0.01f);
    EXPECT_EQ(g->mouth(n)->flippedY(), frowns);
    headless.up(drop);
    EXPECT_EQ(g->heldItem(), 0);
    EXPECT_EQ(a->localZOrder(), 3) << "stays above the others";
    headless.advance(0.2 - kFrame);
    EXPECT_GT(a->position().distance(g->candidateHome(c.slot)), 1.f);
    headless.advance(kFrame);
    expectNear(a->position(), g->candidateHome(c.slot));
    // The gap stays empty; a frown stays.
    EXPECT_EQ(g->wagonPicture(n)->opacity(), 0);
    headless.advance(1.0);
    EXPECT_EQ(g->mouth(n)->flippedY(), frowns);
    EXPECT_EQ(praiseVoices(), 0);
    EXPECT_FALSE(g->solved());
    for (int w = 1; w <= kWagons; ++w) {
      if (w != n) {
        EXPECT_FALSE(g->mouth(w)->flippedY()) << "wagon " << w;
      }
    }
  }
}

TEST_F(SkipNumberTest, TheRightPictureIsTakenAsSoonAsItsBoxCoversTheGapsAnchor) {
  struct Case {
    eng::Vec2 offset;  // of the box's middle from the gap picture's anchor
    bool accepted;
  };
  const float half = 65;  // half of a 200-point picture at 0.65
  const Case cases[] = {{{half + 2, 0}, false},  {{half - 2, 0}, true},  {{-half - 2, 0}, false},
                        {{-half + 2, 0}, true},  {{0, half + 2}, false}, {{0, half - 2}, true},
                        {{0, -half - 2}, false}, {{0, -half + 2}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.offset.x << ", " << c.offset.y);
    SkipNumber* g = playAtRest(5);
    const int n = g->gapWagon();
    headless.down(answerMiddle(1));
    headless.move(fingerCovering(gap(), c.offset));
    EXPECT_EQ(g->solved(), c.accepted);
    EXPECT_EQ(praiseVoices(), c.accepted ? 1 : 0);
    EXPECT_EQ(g->wagonPicture(n)->opacity(), 0);
  }
}

TEST_F(SkipNumberTest, TheRightPictureOverAVisibleWagonPictureDoesNothing) {
  SkipNumber* g = playAtRest(2);
  for (int w = 1; w <= kWagons; ++w) {
    if (w == g->gapWagon()) continue;
    SCOPED_TRACE(w);
    headless.down(answerMiddle(1));
    headless.move(fingerCovering(g->wagonPicturePosition(w)));
    headless.advance(0.3);
    EXPECT_FALSE(g->solved());
    EXPECT_FALSE(g->mouth(w)->flippedY());
    headless.up(fingerCovering(g->wagonPicturePosition(w)));
    headless.advance(0.3);
  }
  EXPECT_EQ(praiseVoices(), 0);
  EXPECT_TRUE(everyAnswerHome());
}

TEST_F(SkipNumberTest, TheRightAnswerSmilesJumpsIntoTheGapAndLocksTouchesForASecond) {
  SkipNumber* g = playAtRest(4);
  const int n = g->gapWagon();
  // A frown first, which the right answer takes away.
  carry(3, fingerCovering(gap()));
  headless.up(fingerCovering(gap()));
  ASSERT_TRUE(g->mouth(n)->flippedY());
  headless.advance(0.3);

  carry(1, screen({512, 330}));
  const eng::Vec2 target = gap();
  headless.move(fingerCovering(target));
  const double solvedAt = headless.now();
  ASSERT_TRUE(g->solved());
  EXPECT_EQ(praiseVoices(), 1);
  EXPECT_FALSE(g->mouth(n)->flippedY());
  eng::Sprite* right = g->answer(1);
  EXPECT_EQ(right->runningActionCount(), 1);

  // Taps during the lock do nothing.
  headless.advanceTo(solvedAt + 0.5);
  EXPECT_GT(right->positionY(), target.y + 50) << "one jump of height 100";
  headless.tap(answerMiddle(2));
  EXPECT_EQ(played("TapItem.mp3"), 2);
  EXPECT_EQ(g->answer(2)->localZOrder(), 0);
  EXPECT_EQ(g->heldItem(), 1);
  EXPECT_FALSE(g->hint());

  headless.advanceTo(solvedAt + 1.0 - 2 * kFrame);
  headless.tap(screen(g->menuButton->position()));
  EXPECT_EQ(host.count("exitGameAdPopup"), 0) << "even the top bar is locked";
  headless.advanceTo(solvedAt + 1.0);
  expectNear(right->position(), target);
  EXPECT_EQ(right->opacity(), 255);
  EXPECT_EQ(g->wagonPicture(n)->opacity(), 0);
  headless.advanceTo(solvedAt + 1.1);
  EXPECT_EQ(right->opacity(), 0);
  EXPECT_EQ(g->wagonPicture(n)->opacity(), 255);
  EXPECT_EQ(g->heldItem(), 0);
}

TEST_F(SkipNumberTest, TheTouchLockAfterTheRightAnswerLastsOneSecond) {
  struct Case {
    double after;
    bool menuWorks;
  };
  const Case cases[] = {{0.5, false}, {1.0 - kFrame, false}, {1.0 + kFrame, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.after);
    host.calls.clear();
    SkipNumber* g = playAtRest(4);
    carry(1, fingerCovering(gap()));
    headless.up(fingerCovering(gap()));
    const double solvedAt = headless.now();
    headless.advanceTo(solvedAt + c.after - kFrame);
    headless.tap(screen(g->menuButton->position()));
    EXPECT_EQ(host.count("exitGameAdPopup"), c.menuWorks ? 1 : 0);
  }
}

TEST_F(SkipNumberTest, TheTrainLeavesWithTheBurstAndTheNextViewFollowsTwoSecondsLater) {
  SkipNumber* g = playAtRest(6);
  carry(1, fingerCovering(gap()));
  const double solvedAt = headless.now();
  ASSERT_TRUE(g->solved());
  EXPECT_EQ(g->heldItem(), 1) << "held until the celebration";

  headless.advanceTo(solvedAt + 1.1 - kFrame);
  EXPECT_EQ(played("ViewDone.mp3"), 0);
  EXPECT_EQ(g->menuButton->opacity(), 255);
  EXPECT_EQ(g->trainLayer()->position(), eng::Vec2(0, 0));
  headless.advanceTo(solvedAt + 1.1);
  EXPECT_EQ(g->heldItem(), 0);
  EXPECT_EQ(played("ViewDone.mp3"), 1);
  const std::vector<Burst> b = bursts();
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(b[0].position, eng::Vec2(512, 384));
  EXPECT_EQ(b[0].particles, 100);
  EXPECT_EQ(g->menuButton->opacity(), 254);
  for (int i = 1; i <= SkipNumber::kWheelCount; ++i)
    EXPECT_EQ(g->wheel(i)->runningActionCount(), 1) << i;
  const float turned = g->wheel(4)->rotation();

  // The gate is shut: touches and the back key do nothing.
  headless.advanceTo(solvedAt + 2.0);
  headless.back();
  headless.tap(screen(g->menuButton->position()));
  EXPECT_EQ(host.count("exitGameAdPopup"), 0);
  headless.advanceTo(solvedAt + 2.6);
  expectNear(g->trainLayer()->position(), {-650, 0}, 0.01f);
  EXPECT_NEAR(g->wheel(4)->rotation(), turned - 135, 0.01f);

  SkipNumber* next = expectNextViewAt<SkipNumber>(solvedAt + 3.1);
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->heldItem(), 0);
  EXPECT_FALSE(next->solved());
}

// --- what a finger can do besides the plain drag -----------------------------------

// Touches start at 2 s while the train still drives in until 3 s: the gap is where the
// child sees it, not where it will stop.
TEST_F(SkipNumberTest, WhileTheTrainArrivesTheGapIsWhereItIsSeen) {
  SkipNumber* g = play(8);
  headless.advanceTo(2.4);
  const eng::Vec2 resting = g->wagonPicture(g->gapWagon())->position();
  const eng::Vec2 seen = gap();
  ASSERT_GT(seen.x - resting.x, 150.f);
  headless.down(answerMiddle(1));
  headless.move(fingerCovering(resting));
  EXPECT_FALSE(g->solved()) << "an empty piece of track";
  headless.move(fingerCovering(gap()));
  const double solvedAt = headless.now();
  ASSERT_TRUE(g->solved());
  // The jump lands once the train has stopped, on the gap.
  headless.advanceTo(solvedAt + 1.0);
  EXPECT_EQ(g->trainLayer()->position(), eng::Vec2(0, 0));
  expectNear(g->answer(1)->position(), gap());
}

TEST_F(SkipNumberTest, AWrongPictureFrownsOnlyOverTheGapItsWagonShowsNow) {
  SkipNumber* g = play(8);
  headless.advanceTo(2.4);
  const int n = g->gapWagon();
  headless.down(answerMiddle(2));
  headless.move(fingerCovering(g->wagonPicture(n)->position()));
  EXPECT_FALSE(g->mouth(n)->flippedY());
  headless.move(fingerCovering(gap()));
  EXPECT_TRUE(g->mouth(n)->flippedY());
}

TEST_F(SkipNumberTest, TheRestOfTheDragAfterTheRightAnswerIsIgnored) {
  SkipNumber* g = playAtRest(9);
  carry(1, fingerCovering(gap()));
  const double solvedAt = headless.now();
  ASSERT_TRUE(g->solved());
  const eng::Vec2 target = gap();
  // The finger stays down and wanders on after the lock is over.
  for (int f = 0; f < 12; ++f) {
    headless.advanceTo(solvedAt + 0.95 + f * kFrame);
    headless.move(fingerCovering(target, {static_cast<float>(f % 2) * 40 - 20, 0}));
  }
  headless.up(screen({512, 330}));
  EXPECT_EQ(praiseVoices(), 1);
  headless.advanceTo(solvedAt + 1.2);
  EXPECT_EQ(g->answer(1)->opacity(), 0);
  expectNear(g->answer(1)->position(), target);
  headless.advanceTo(solvedAt + 5);
  const auto scenes = ofKind("scene");
  EXPECT_EQ(scenes.size(), 2u) << "one next view";
  EXPECT_EQ(played("ViewDone.mp3"), 1);
}

TEST_F(SkipNumberTest, NoNewDragStartsOnceTheViewIsSolved) {
  SkipNumber* g = playAtRest(9);
  carry(1, fingerCovering(gap()));
  headless.up(fingerCovering(gap()));
  const double solvedAt = headless.now();
  // Between the end of the lock and the celebration the gate is still open.
  headless.advanceTo(solvedAt + 1.0 + kFrame);
  ASSERT_EQ(g->menuButton->opacity(), 255);
  headless.down(answerMiddle(3));
  headless.move(screen({512, 330}));
  EXPECT_EQ(played("TapItem.mp3"), 1);
  headless.advanceTo(solvedAt + 1.5);
  headless.up(screen({512, 330}));
  expectNear(g->answer(3)->position(), g->candidateHome(3));
}

TEST_F(SkipNumberTest, APictureTakenOnItsWayHomeFollowsTheFingerAndStillEndsAtHome) {
  SkipNumber* g = playAtRest(10);
  eng::Sprite* a = g->answer(2);
  carry(2, screen({512, 250}));
  headless.up(screen({512, 250}));
  headless.advance(0.05);
  ASSERT_GT(a->runningActionCount(), 0) << "still sliding home";
  const eng::Vec2 caught = answerMiddle(2);
  headless.down(caught);
  ASSERT_EQ(g->heldItem(), 2);
  const eng::Vec2 finger = screen({300, 300});
  headless.move(finger);
  headless.advance(0.3);
  expectNear(a->position(), g->convertToNodeSpace(finger), 0.01f);
  // Let go twice in quick succession; the picture ends at its home.
  headless.up(finger);
  headless.advance(0.1);
  headless.down(answerMiddle(2));
  headless.up(answerMiddle(2));
  headless.advance(0.3);
  expectNear(a->position(), g->candidateHome(2));
}

TEST_F(SkipNumberTest, ASecondFingerCannotStrandTheHeldPicture) {
  SkipNumber* g = playAtRest(11);
  headless.down(answerMiddle(2), 0);
  headless.move(screen({512, 300}), 0);
  headless.down(answerMiddle(3), 1);
  EXPECT_EQ(g->heldItem(), 2);
  EXPECT_EQ(played("TapItem.mp3"), 1);
  headless.up(screen({512, 300}), 0);
  headless.up(answerMiddle(3), 1);
  headless.advance(0.3);
  EXPECT_TRUE(everyAnswerHome());
  EXPECT_EQ(g->heldItem(), 0);
}

TEST_F(SkipNumberTest, ABackKeyPressJustBeforeTheCelebrationDoesNotReopenTheGate) {
  for (bool laterView : {false, true}) {
    SCOPED_TRACE(laterView ? "a later view" : "the first view");
    isDoneOnce = laterView;
    host.calls.clear();
    SkipNumber* g = playAtRest(12);
    carry(1, fingerCovering(gap()));
    const double solvedAt = headless.now();
    headless.advanceTo(solvedAt + 0.5);
    headless.back();
    EXPECT_EQ(host.count("exitGameAdPopup"), 1);
    headless.advanceTo(solvedAt + 2.5);
    EXPECT_EQ(g->menuButton->opacity(), 254);
    headless.back();
    headless.tap(screen(g->menuButton->position()));
    EXPECT_EQ(host.count("exitGameAdPopup"), 1);
    // A later view's Menu button keeps pulsing through the celebration.
    EXPECT_EQ(g->menuButton->pictureName(), laterView ? "setting_Back.png" : "setting_Menu.png");
    if (laterView) {
      const float pulse = g->menuButton->scaleX();
      headless.advance(0.15);
      EXPECT_NE(g->menuButton->scaleX(), pulse);
    }
    headless.advanceTo(solvedAt + 3.1);
    EXPECT_EQ(ofKind("scene").back().details, "SkipNumber");
    EXPECT_EQ(ofKind("scene").size(), 2u);
  }
}

// --- the hint ---------------------------------------------------------------------

// (The opening while the train drives in, the solved view and following the hint, in
// both orientations: FollowingTheHint, over every game.)
TEST_F(SkipNumberTest, HintOffersNoMoveWhileAPictureIsHeldOrTheRightOneGoesHome) {
  start(13);
  headless.advanceTo(3.0);
  SkipNumber* g = game();
  std::optional<Gesture> h = g->hint();
  ASSERT_TRUE(h);
  EXPECT_EQ(h->kind, Gesture::Kind::Drag);
  expectNear(h->from, answerMiddle(1));
  expectNear(h->to, fingerCovering(gap()));

  headless.down(answerMiddle(2));
  EXPECT_FALSE(g->hint()) << "a picture is held";
  headless.up(answerMiddle(2));
  EXPECT_TRUE(g->hint()) << "the wrong picture is on its way home";

  carry(1, screen({512, 300}));
  headless.up(screen({512, 300}));
  EXPECT_FALSE(g->hint()) << "the right picture is on its way home";
  headless.advance(0.2);
  h = g->hint();
  ASSERT_TRUE(h);
  expectNear(h->from, answerMiddle(1));
}

}  // namespace
}  // namespace pp
