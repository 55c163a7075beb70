// The memory game on the virtual clock: its content, where the cards lie, the opening
// show, which taps turn a card up, pairs and mismatches with their timings, the
// celebration and the next view, and its hint followed through the normal input path.

#include "games/memory_game/memory_game.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/director.hpp"
#include "engine/particles.hpp"
#include "engine/sprite.hpp"
#include "game_fixture.hpp"
#include "toolkit/feedback.hpp"
#include "toolkit/random.hpp"

namespace pp {
namespace {

using testing::GameFixture;

constexpr double kFrame = eng::Headless::kFrame;
constexpr int kCards = MemoryGame::kCardCount;

// clang-format off
//                                      landscape     portrait
constexpr eng::Vec2 kPlaces[kCards][2] = {{{150, 618}, {150, 874}},
                                          {{512, 618}, {384, 874}},
                                          {{874, 618}, {618, 874}},
                                          {{300, 468}, {300, 724}},
                                          {{712, 468}, {584, 724}},
                                          {{150, 338}, {150, 594}},
                                          {{512, 338}, {384, 594}},
                                          {{874, 338}, {618, 594}}};
// clang-format on

// A view's content depends only on the two random sources.
void restartRandom(std::uint32_t seed) {
  resetShuffleGenerator();
  seedPlatformRandom(seed);
}

int placeIndex(eng::Vec2 p, bool landscape) {
  for (int i = 0; i < kCards; ++i)
    if (kPlaces[i][landscape ? 0 : 1] == p) return i;
  return -1;
}

// Which places hold the same picture, as sorted pairs of place indices.
std::set<std::pair<int, int>> pairedPlaces(const MemoryGame& g, bool landscape) {
  std::set<std::pair<int, int>> out;
  for (int c = 0; c < kCards; ++c) {
    const int a = placeIndex(g.backs()[c]->position(), landscape);
    const int b = placeIndex(g.backs()[g.partnerOf(c)]->position(), landscape);
    out.insert({std::min(a, b), std::max(a, b)});
  }
  return out;
}

class MemoryGameFixture : public GameFixture {
 protected:
  explicit MemoryGameFixture(eng::Size frame = {1024, 768}) : GameFixture(frame) {
    isIphone5 = true;
  }

  void boot(std::uint32_t seed) {
    restartRandom(seed);
    headless.boot(MemoryGame::scene());
  }
  // Boots and waits until the opening show is over.
  void bootPlayable(std::uint32_t seed) {
    boot(seed);
    headless.advanceTo(3.0 + 2 * kFrame);
  }

  MemoryGame& game() {
    auto* g = dynamic_cast<MemoryGame*>(runningGame());
    if (!g) ADD_FAILURE() << "no MemoryGame view is running";
    return *g;
  }
  eng::Vec2 screen(eng::Vec2 layerPoint) { return game().convertToWorldSpace(layerPoint); }
  // The card's place, which is the centre of its back even while the back is hidden.
  eng::Vec2 centre(int card) { return game().backs()[card]->position(); }
  void tapCard(int card) { headless.tap(screen(centre(card))); }
  void tapLayer(eng::Vec2 layerPoint) { headless.tap(screen(layerPoint)); }

  // Two cards with different pictures.
  std::pair<int, int> mismatch() {
    const int a = 0;
    int b = 1;
    while (b == game().partnerOf(a)) ++b;
    return {a, b};
  }
  // The cards of the pictures other than those of the given cards, one per picture.
  std::vector<int> otherPictures(std::initializer_list<int> taken) {
    std::vector<int> out;
    for (int c = 0; c < kCards; ++c) {
      bool used = false;
      for (int t : taken) used = used || c == t || c == game().partnerOf(t);
      for (int o : out) used = used || c == game().partnerOf(o);
      if (!used) out.push_back(c);
    }
    return out;
  }
  void waitUntilTappable(int card) {
    const double until = headless.now() + 3;
    while (!game().isTappable(card) && headless.now() < until) headless.step();
  }

  int taps() { return played("TapItem.mp3"); }
  std::vector<const eng::ParticleSystem*> bursts() {
    std::vector<const eng::ParticleSystem*> out;
    for (const auto& child : game().children())
      if (const auto* p = dynamic_cast<const eng::ParticleSystem*>(child.get())) out.push_back(p);
    return out;
  }
};

void expectScale(const eng::Node* n, float x, float y, float tolerance, const char* what) {
  EXPECT_NEAR(n->scaleX(), x, tolerance) << what;
  EXPECT_NEAR(n->scaleY(), y, tolerance) << what;
}

// --- content ---------------------------------------------------------------

TEST(MemoryGameContent, FourDistinctPicturesEachOnExactlyTwoCardsDealtOnEveryPlace) {
  eng::Headless headless;
  std::set<int> picturesSeen;
  for (std::uint32_t seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    restartRandom(seed);
    const auto g = MemoryGame::create();
    ASSERT_NE(g, nullptr);
    std::map<int, int> cardsPerPicture;
    std::set<int> places;
    for (int c = 0; c < kCards; ++c) {
      const eng::Sprite* face = g->faces()[c];
      const int n = face->tag();
      ++cardsPerPicture[n];
      picturesSeen.insert(n);
      EXPECT_GE(n, 1);
      EXPECT_LE(n, 16);
      EXPECT_EQ(n, g->faces()[c % 4]->tag()) << "cards l and l + 4 share a picture";
      ASSERT_EQ(face->children().size(), 1u);
      const auto* object = dynamic_cast<const eng::Sprite*>(face->children().front().get());
      ASSERT_NE(object, nullptr);
      EXPECT_EQ(object->pictureName(), "Memory_Item" + std::to_string(n) + ".png");
      places.insert(placeIndex(g->backs()[c]->position(), true));
    }
    EXPECT_EQ(cardsPerPicture.size(), 4u);
    for (const auto& [picture, cards] : cardsPerPicture) EXPECT_EQ(cards, 2) << picture;
    EXPECT_EQ(places, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7}));
  }
  EXPECT_EQ(picturesSeen.size(), 16u);
}

TEST(MemoryGameContent, PairsLieOnDifferentPlacesFromViewToView) {
  eng::Headless headless;
  restartRandom(5);
  std::set<std::set<std::pair<int, int>>> layouts;
  std::set<int> placesOfCardZero;
  for (int view = 0; view < 12; ++view) {
    const auto g = MemoryGame::create();
    layouts.insert(pairedPlaces(*g, true));
    placesOfCardZero.insert(placeIndex(g->backs()[0]->position(), true));
  }
  // 105 ways to pair eight places; twelve views in a row nearly never repeat one.
  EXPECT_GE(layouts.size(), 10u);
  EXPECT_GE(placesOfCardZero.size(), 4u);
}

// --- layout ----------------------------------------------------------------

struct LayoutCase {
  const char* name;
  eng::Size frame;
  bool landscape;
  eng::Vec2 background;
};

// clang-format off
const LayoutCase kLayouts[] = {
  // name         frame         landscape  background
  {"Landscape", {1024,  768},  true,      {512, 384}},
  {"Portrait",  { 768, 1024},  false,     {384, 512}},
};
// clang-format on
void PrintTo(const LayoutCase& c, std::ostream* os) {
  *os << c.name;
}

class MemoryGameLayout : public MemoryGameFixture,
                         public ::testing::WithParamInterface<LayoutCase> {
 protected:
  MemoryGameLayout() : MemoryGameFixture(GetParam().frame) {}
};

TEST_P(MemoryGameLayout, CardsLieOnTheEightPlacesWithTheirFramesBelow) {
  const LayoutCase& c = GetParam();
  boot(7);
  MemoryGame& g = game();
  EXPECT_EQ(g.background->pictureName(), "Memory_bg.png");
  EXPECT_EQ(g.background->position(), c.background);
  EXPECT_EQ(g.background->localZOrder(), 0);
  EXPECT_FLOAT_EQ(g.cardScale(), 1);

  std::set<int> places;
  for (int card = 0; card < kCards; ++card) {
    SCOPED_TRACE("card " + std::to_string(card));
    const eng::Sprite* back = g.backs()[card];
    const eng::Sprite* face = g.faces()[card];
    const eng::Sprite* frame = g.framePictures()[card];
    const int place = placeIndex(back->position(), c.landscape);
    ASSERT_GE(place, 0);
    places.insert(place);
    EXPECT_EQ(back->pictureName(), "CardBG_1.png");
    EXPECT_EQ(back->localZOrder(), 0);
    EXPECT_EQ(back->opacity(), 255);
    expectScale(back, 1, 1, 0, "back");
    EXPECT_EQ(face->pictureName(), "CardBG_1.png");
    EXPECT_EQ(face->position(), back->position());
    EXPECT_EQ(face->localZOrder(), 2);
    EXPECT_EQ(face->opacity(), 0);
    expectScale(face, 0, 0, 0, "face");
    EXPECT_EQ(frame->pictureName(), "Memory_frame.png");
    EXPECT_EQ(frame->position(), back->position() + eng::Vec2(0, -100));
    EXPECT_EQ(frame->localZOrder(), 0);
    expectScale(frame, 1, 1, 0, "frame");
    // The frame's top edge meets the card's.
    EXPECT_FLOAT_EQ(frame->boundingBox().maxY(), back->boundingBox().maxY());

    const auto* object = dynamic_cast<const eng::Sprite*>(face->children().front().get());
    const eng::Size f = face->contentSize();
    EXPECT_EQ(object->position(), eng::Vec2(f.width / 2, f.height / 2 - 30));
    expectScale(object, 0.6f, 0.6f, 0, "object");
    EXPECT_EQ(object->opacity(), 255) << "the object shows though its face is transparent";
  }
  EXPECT_EQ(places.size(), 8u);
}

INSTANTIATE_TEST_SUITE_P(MemoryGame, MemoryGameLayout, ::testing::ValuesIn(kLayouts),
                         [](const auto& p) { return std::string(p.param.name); });

struct CardScaleCase {
  float backWidth;
  bool landscape;
  float scale;
};

// clang-format off
const CardScaleCase kCardScales[] = {
  // back width  landscape  scale
  {150,          true,      1},
  {150,          false,     1},
  {400,          true,      974.f / 1200},
  {400,          false,     718.f / 1200},
  {240,          false,     718.f / 720},
  {239,          false,     1},
  {240,          true,      1},
};
// clang-format on

TEST(MemoryGameCardScale, ThreeBacksSideBySideFitTheVisibleWidth) {
  for (const CardScaleCase& c : kCardScales) {
    SCOPED_TRACE(std::to_string(c.backWidth) + (c.landscape ? " landscape" : " portrait"));
    EXPECT_FLOAT_EQ(MemoryGame::cardScaleFor(c.backWidth, c.landscape), c.scale);
  }
}

// --- the opening show --------------------------------------------------------

struct ShowSample {
  double time;
  float backX, backY;
  float faceX, faceY;
};

// clang-format off
const ShowSample kShow[] = {
  // time   back          face
  {0.95,    1,    1,      0,     0},
  {1.15,    0.5f, 1,      0,     0},
  {1.45,    0,    0,      0.5f,  1},
  {1.70,    0,    0,      0.975f, 0.975f},
  {1.80,    0,    0,      0.95f, 0.95f},
  {2.00,    0,    0,      1,     1},
  {2.20,    0,    0,      0.95f, 0.95f},
  {2.55,    0,    0,      0.5f,  1},
  {2.85,    0.5f, 1,      0,     0},
  {3.05,    1,    1,      0,     0},
};
// clang-format on

using MemoryGameOpeningShow = MemoryGameFixture;

TEST_F(MemoryGameOpeningShow, EveryCardShowsItsPictureFromOnePointThreeToTwoPointSevenSeconds) {
  boot(3);
  for (const ShowSample& s : kShow) {
    headless.advanceTo(s.time);
    SCOPED_TRACE("t = " + std::to_string(s.time));
    for (int card = 0; card < kCards; ++card) {
      expectScale(game().backs()[card], s.backX, s.backY, 0.03f, "back");
      expectScale(game().faces()[card], s.faceX, s.faceY, 0.03f, "face");
    }
  }
  for (int card = 0; card < kCards; ++card) {
    EXPECT_EQ(game().backs()[card]->runningActionCount(), 0);
    EXPECT_EQ(game().faces()[card]->runningActionCount(), 0);
    EXPECT_TRUE(game().isTappable(card));
  }
}

TEST_F(MemoryGameOpeningShow, CardsTakeNoTapsUntilItEndsWhileTheMenuWorksAtOnce) {
  boot(3);
  headless.advanceTo(0.1);
  tapCard(0);
  EXPECT_EQ(taps(), 0);
  headless.advanceTo(0.2);
  headless.tap(screen(game().menuButton->position()));
  EXPECT_EQ(host.count("exitGameAdPopup"), 1);
  EXPECT_EQ(played("TapButton.mp3"), 1);
  headless.advanceTo(1.25);
  headless.back();
  EXPECT_EQ(host.count("exitGameAdPopup"), 2) << "the back key works at once too";
  headless.advanceTo(2.3);

  for (double t : {2.35, 2.5, 2.7, 2.95}) {
    SCOPED_TRACE("t = " + std::to_string(t));
    headless.advanceTo(t);
    ASSERT_EQ(game().menuButton->opacity(), 255);
    tapCard(0);
    EXPECT_EQ(taps(), 0);
    EXPECT_EQ(game().openCard(), -1);
    EXPECT_EQ(game().backs()[0]->opacity(), 255);
  }
  headless.advanceTo(3.0 + 2 * kFrame);
  tapCard(0);
  EXPECT_EQ(taps(), 1);
  EXPECT_EQ(game().openCard(), 0);
}

// --- turning cards -----------------------------------------------------------

using MemoryGameTurn = MemoryGameFixture;

TEST_F(MemoryGameTurn, ATappedCardTurnsUpAndStaysOpenForItsPartner) {
  bootPlayable(11);
  const int card = 3;
  tapCard(card);
  const double t0 = headless.now();
  EXPECT_EQ(taps(), 1);
  EXPECT_EQ(game().openCard(), card);
  EXPECT_EQ(game().backs()[card]->opacity(), 254);

  const eng::Sprite* back = game().backs()[card];
  const eng::Sprite* face = game().faces()[card];
  headless.advanceTo(t0 + 0.15);
  expectScale(back, 0.5f, 1, 0.06f, "back narrows");
  expectScale(face, 0, 0, 0, "face waits");
  headless.advanceTo(t0 + 0.45);
  expectScale(back, 0, 0, 0, "back hidden");
  expectScale(face, 0.5f, 1, 0.06f, "face widens");
  headless.advanceTo(t0 + 2);
  expectScale(face, 1, 1, 0, "face up");
  EXPECT_EQ(game().openCard(), card);

  // The open card again, and a point between the cards, do nothing.
  tapCard(card);
  tapLayer({512, 740});
  EXPECT_EQ(taps(), 1);
  EXPECT_EQ(game().openCard(), card);
  EXPECT_EQ(game().pairsFound(), 0);
}

TEST_F(MemoryGameTurn, APairStaysOpenForGoodWithPraiseAndSparklesOnBothCards) {
  bootPlayable(13);
  const int a = 1, b = game().partnerOf(1);
  tapCard(a);
  tapCard(b);
  const double t0 = headless.now();
  EXPECT_EQ(praiseVoices(), 1);
  EXPECT_EQ(game().pairsFound(), 1);
  EXPECT_EQ(game().openCard(), -1);

  // Another card turned up before the sparkles does not move them.
  const int c = otherPictures({a})[0];
  headless.advanceTo(t0 + 0.3);
  tapCard(c);
  ASSERT_EQ(game().openCard(), c);

  headless.advanceTo(t0 + 0.9 - 2 * kFrame);
  EXPECT_EQ(sparkles(), 0);
  EXPECT_TRUE(bursts().empty());
  headless.advanceTo(t0 + 0.9 + 2 * kFrame);
  EXPECT_EQ(sparkles(), 2);
  std::set<std::pair<float, float>> at;
  for (const eng::ParticleSystem* p : bursts()) at.insert({p->positionX(), p->positionY()});
  EXPECT_EQ(at, (std::set<std::pair<float, float>>{{centre(a).x, centre(a).y},
                                                   {centre(b).x, centre(b).y}}));

  headless.advance(5);
  for (int card : {a, b}) {
    EXPECT_EQ(game().backs()[card]->opacity(), 254);
    expectScale(game().faces()[card], 1, 1, 0, "face stays up");
    tapCard(card);
  }
  EXPECT_EQ(taps(), 3);
  EXPECT_EQ(game().openCard(), c);
  EXPECT_EQ(praiseVoices(), 1);
}

TEST_F(MemoryGameTurn, DifferentPicturesTurnBackAndTakeTapsAgainAfterOnePointTwoSeconds) {
  bootPlayable(17);
  const auto [a, b] = mismatch();
  tapCard(a);
  headless.advance(0.5);
  tapCard(b);
  const double t0 = headless.now();
  EXPECT_EQ(game().openCard(), -1);
  EXPECT_EQ(game().pairsFound(), 0);

  headless.advanceTo(t0 + 0.6 - 2 * kFrame);
  expectScale(game().faces()[a], 1, 1, 0, "the open card's face still up");
  EXPECT_GT(game().faces()[b]->scaleX(), 0.8f) << "the second face still widening";
  headless.advanceTo(t0 + 0.75);
  for (int card : {a, b}) expectScale(game().faces()[card], 0.5f, 1, 0.06f, "faces narrow");
  headless.advanceTo(t0 + 0.9 + 2 * kFrame);
  for (int card : {a, b}) expectScale(game().faces()[card], 0, 0, 0, "faces gone");
  headless.advanceTo(t0 + 1.05);
  for (int card : {a, b}) {
    expectScale(game().backs()[card], 0.5f, 1, 0.06f, "backs widen");
    EXPECT_EQ(game().backs()[card]->opacity(), 254);
  }
  tapCard(a);
  EXPECT_EQ(taps(), 2) << "a card turning back takes no tap";

  headless.advanceTo(t0 + 1.2 + 2 * kFrame);
  for (int card : {a, b}) {
    expectScale(game().backs()[card], 1, 1, 0, "backs whole");
    EXPECT_EQ(game().backs()[card]->opacity(), 255);
  }
  tapCard(b);
  EXPECT_EQ(taps(), 3);
  EXPECT_EQ(game().openCard(), b);
  EXPECT_EQ(praiseVoices(), 0);
  EXPECT_EQ(sparkles(), 0);
  EXPECT_EQ(headless.audio().effectsPlayed(), std::vector<std::string>(3, "TapItem.mp3"));
}

TEST_F(MemoryGameTurn, AThirdCardDuringTheTurnBackBecomesTheOpenCard) {
  bootPlayable(19);
  const auto [a, b] = mismatch();
  const int c = otherPictures({a, b})[0];
  const int cPartner = game().partnerOf(c);
  tapCard(a);
  tapCard(b);
  const double t0 = headless.now();
  headless.advanceTo(t0 + 0.3);
  tapCard(c);
  EXPECT_EQ(game().openCard(), c);
  headless.advanceTo(t0 + 1.0);
  tapCard(a);
  tapCard(b);
  EXPECT_EQ(taps(), 3);
  EXPECT_EQ(game().openCard(), c);

  tapCard(cPartner);
  EXPECT_EQ(game().pairsFound(), 1);
  EXPECT_EQ(game().openCard(), -1);
  waitUntilTappable(a);
  tapCard(a);
  EXPECT_EQ(game().openCard(), a);
}

// --- completion --------------------------------------------------------------

using MemoryGameCompletion = MemoryGameFixture;

TEST_F(MemoryGameCompletion, TheFourthPairClosesTheViewCelebratesAndANewViewFollows) {
  bootPlayable(23);
  EXPECT_EQ(game().menuButton->pictureName(), "setting_Menu.png");
  const std::vector<int> firsts = otherPictures({});
  ASSERT_EQ(firsts.size(), 4u);
  for (int i = 0; i < 3; ++i) {
    tapCard(firsts[i]);
    tapCard(game().partnerOf(firsts[i]));
  }
  EXPECT_EQ(game().pairsFound(), 3);
  headless.back();  // the back key still works
  EXPECT_EQ(host.count("exitGameAdPopup"), 1);
  headless.advance(1.1);
  ASSERT_EQ(game().menuButton->opacity(), 255);

  tapCard(firsts[3]);
  tapCard(game().partnerOf(firsts[3]));
  const double fourth = headless.now();
  EXPECT_EQ(game().pairsFound(), 4);
  EXPECT_EQ(game().menuButton->opacity(), 254);
  EXPECT_EQ(praiseVoices(), 4);

  // The Menu button and the back key are dead until the next view.
  headless.advance(0.5);
  headless.back();
  headless.tap(screen(game().menuButton->position()));
  EXPECT_EQ(host.count("exitGameAdPopup"), 1);
  EXPECT_EQ(played("TapButton.mp3"), 0);

  headless.advanceTo(fourth + 1.5 - 2 * kFrame);
  EXPECT_EQ(played("ViewDone.mp3"), 0);
  headless.advanceTo(fourth + 1.5 + 2 * kFrame);
  EXPECT_EQ(played("ViewDone.mp3"), 1);
  EXPECT_FALSE(isDoneOnce);
  EXPECT_EQ(game().menuButton->opacity(), 254);

  headless.advanceTo(fourth + 3.0 - 2 * kFrame);
  EXPECT_EQ(ofKind("scene").size(), 1u);
  headless.advanceTo(fourth + 3.0 + 2 * kFrame);
  const auto views = ofKind("scene");
  ASSERT_EQ(views.size(), 2u);
  EXPECT_EQ(views[1].details, "MemoryGame");
  EXPECT_TRUE(isDoneOnce);

  headless.advance(1.0);  // the fade swaps the views at half time
  MemoryGame& next = game();
  EXPECT_EQ(next.pairsFound(), 0);
  EXPECT_EQ(next.openCard(), -1);
  EXPECT_EQ(next.menuButton->pictureName(), "setting_Back.png");
  EXPECT_TRUE(next.menuButton->flippedX());
  EXPECT_EQ(next.menuButton->opacity(), 255);
}

// --- the hint ----------------------------------------------------------------

// (The opening show and following the hint through views in a row, in both orientations:
// FollowingTheHint, over every game.)
using MemoryGameHint = MemoryGameFixture;

TEST_F(MemoryGameHint, PointsAtACardWhosePartnerIsFreeAndChangesNothing) {
  bootPlayable(37);
  const auto h = hintNow();
  ASSERT_TRUE(h.has_value());
  const int card = game().cardAt(game().convertToNodeSpace(h->from));
  ASSERT_GE(card, 0);
  const auto again = hintNow();
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(again->from, h->from);
  EXPECT_EQ(game().openCard(), -1);
  EXPECT_TRUE(headless.audio().effectsPlayed().empty());

  headless.tap(h->from);
  const auto partner = hintNow();
  ASSERT_TRUE(partner.has_value());
  EXPECT_EQ(game().cardAt(game().convertToNodeSpace(partner->from)), game().partnerOf(card));
}

TEST_F(MemoryGameHint, HasNoMoveWhileAPartnerTurnsBackOrTheGateIsShut) {
  bootPlayable(41);
  ASSERT_TRUE(hintNow().has_value());

  // a's partner is turning back when a is opened: the only right move is to wait.
  const int a = 0, aPartner = game().partnerOf(0);
  const int x = otherPictures({a})[0];
  tapCard(aPartner);
  tapCard(x);
  tapCard(a);
  ASSERT_EQ(game().openCard(), a);
  EXPECT_FALSE(hintNow().has_value()) << "partner turning back";
  waitUntilTappable(aPartner);
  const auto h = hintNow();
  ASSERT_TRUE(h.has_value());
  EXPECT_EQ(game().cardAt(game().convertToNodeSpace(h->from)), aPartner);

  headless.tap(screen(game().menuButton->position()));
  EXPECT_FALSE(hintNow().has_value()) << "gate closed by the Menu button";
}

}  // namespace
}  // namespace pp
