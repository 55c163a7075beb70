// The parents' gate on the virtual clock, pushed over a stand-in title screen: the
// outcome of every press sequence with and without an earlier restart, the words, the
// action codes, taps that must not count, the ways out and the touch gate.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "app_fixture.hpp"
#include "engine/label.hpp"
#include "engine/sprite.hpp"
#include "screens/parent_screen/parent_screen.hpp"
#include "toolkit/random.hpp"

namespace pp {
namespace {

using testing::AppFixture;

constexpr eng::Color3 kRed{255, 0, 0};
constexpr eng::Color3 kMatched{100, 0, 150};
constexpr const char* kWords[] = {"zero", "one", "two",   "three", "four",
                                  "five", "six", "seven", "eight", "nine"};

// Within one step of 8-bit truncation: a tint that ends on a frame boundary hands the
// next one a sliver of time, so an end colour can read one below its value.
bool nearColor(eng::Color3 a, eng::Color3 b) {
  return std::abs(a.r - b.r) <= 1 && std::abs(a.g - b.g) <= 1 && std::abs(a.b - b.b) <= 1;
}

// The first platform seed from `from` whose three digit draws satisfy `wanted`.
template <class Pred>
std::uint32_t seedWhoseDigits(Pred wanted, std::uint32_t from = 1) {
  for (std::uint32_t seed = from;; ++seed) {
    seedPlatformRandom(seed);
    std::array<int, 3> d{};
    for (int& v : d) v = static_cast<int>(platformRandom() % 10);
    if (wanted(d)) return seed;
  }
}

class ParentGate : public AppFixture {
 protected:
  explicit ParentGate(eng::Size frame = {1024, 768}) : AppFixture(frame) {
    isIphone5 = true;  // set at every launch, so the squeezed layout is the real one
  }

  // The title screen stand-in, with the gate pushed over it and one frame run.
  ParentScreen* open(int actionCode = ParentScreen::kMoreApps) {
    headless.boot(testing::stubScene("Title"));
    eng::director().pushScene(ParentScreen::scene(actionCode));
    headless.step();
    return gate();
  }
  ParentScreen* gate() const {
    if (eng::director().sceneStackSize() < 2) return nullptr;
    return dynamic_cast<ParentScreen*>(eng::director().runningScene()->children()[0].get());
  }
  // True once the gate has popped back to the title screen (and only it).
  bool backOnTitle() {
    headless.step();  // a pop asked for in a handler takes effect in the next frame
    return eng::director().sceneStackSize() == 1 && !eng::director().hasEnded();
  }

  // Tap points are design coordinates of the screen: the squeezed layer moves them.
  static eng::Vec2 onScreen(const eng::Node& node) {
    return node.parent()->convertToWorldSpace(node.position());
  }
  static eng::Vec2 onScreen(const ParentScreen& s, eng::Vec2 layerPoint) {
    return s.convertToWorldSpace(layerPoint);
  }
  void pressDigit(int digit) {
    headless.tap(onScreen(*gate()->digitDots[static_cast<std::size_t>(digit)]));
  }
  int nextDigit() const {
    return gate()->promptWords[static_cast<std::size_t>(gate()->found)]->tag();
  }
  void right() { pressDigit(nextDigit()); }
  void wrong() { pressDigit((nextDigit() + 1) % 10); }
  // Presses "R" and "W" from left to right; stops early once the gate has gone.
  void play(const std::string& presses) {
    for (char c : presses) {
      if (!gate()) return;
      c == 'R' ? right() : wrong();
    }
  }
  std::array<int, 3> tags() const {
    std::array<int, 3> t{};
    for (std::size_t i = 0; i < 3; ++i) t[i] = gate()->promptWords[i]->tag();
    return t;
  }
  int effects(const std::string& file) {
    const auto played = headless.audio().effectsPlayed();
    return static_cast<int>(std::count(played.begin(), played.end(), file));
  }
};

enum class Outcome { Passed, Closed, Restarted };

struct PressCase {
  const char* presses;
  Outcome fresh;         // from a gate that has not restarted
  Outcome afterRestart;  // from a gate that restarted once before
};
// clang-format off
constexpr PressCase kPressCases[] = {
    // presses   fresh                 after an earlier restart
    {"RRR",      Outcome::Passed,      Outcome::Passed},
    {"WRRR",     Outcome::Passed,      Outcome::Passed},
    {"WWRRR",    Outcome::Passed,      Outcome::Passed},
    {"WWW",      Outcome::Closed,      Outcome::Closed},
    {"RWW",      Outcome::Closed,      Outcome::Closed},
    {"RWR",      Outcome::Restarted,   Outcome::Closed},
    {"RRW",      Outcome::Restarted,   Outcome::Closed},
};
// clang-format on

class ParentGateSequence : public ParentGate,
                           public ::testing::WithParamInterface<std::tuple<PressCase, bool>> {};

TEST_P(ParentGateSequence, EndsAsTheGateRuleSays) {
  const auto [c, earlierRestart] = GetParam();
  ParentScreen* s = open(ParentScreen::kMoreApps);
  const auto words = tags();
  if (earlierRestart) {
    play("RRW");
    ASSERT_TRUE(s->restarted);
    ASSERT_EQ(gate(), s);
  }
  play(c.presses);
  const Outcome expected = earlierRestart ? c.afterRestart : c.fresh;
  EXPECT_EQ(host.calls, expected == Outcome::Passed ? std::vector<std::string>{"moreApps"}
                                                    : std::vector<std::string>{});
  if (expected == Outcome::Restarted) {
    ASSERT_EQ(gate(), s);
    EXPECT_TRUE(s->restarted);
    EXPECT_EQ(s->found, 0);
    EXPECT_EQ(s->presses, 0);
    EXPECT_EQ(tags(), words);  // the same words, all red again
    for (const eng::Label* w : s->promptWords) EXPECT_EQ(w->textColor(), kRed);
    EXPECT_FALSE(backOnTitle());
  } else {
    EXPECT_TRUE(backOnTitle());
  }
}

INSTANTIATE_TEST_SUITE_P(ParentGate, ParentGateSequence,
                         ::testing::Combine(::testing::ValuesIn(kPressCases), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<ParentGateSequence::ParamType>& param) {
                           return std::string(std::get<0>(param.param).presses) +
                                  (std::get<1>(param.param) ? "_afterRestart" : "_fresh");
                         });

TEST_F(ParentGate, WordsAreThreeIndependentPlatformDrawsShownAsNumberWords) {
  seedPlatformRandom(77);
  std::array<int, 3> expected{};
  for (int& d : expected) d = static_cast<int>(platformRandom() % 10);
  seedPlatformRandom(77);
  ParentScreen* s = open();
  EXPECT_EQ(firstTime("scene", "ParentScreen"), 0.0);  // the trace names it at creation
  EXPECT_EQ(tags(), expected);
  for (const eng::Label* w : s->promptWords) {
    EXPECT_EQ(w->text(), kWords[w->tag()]);
    EXPECT_EQ(w->textColor(), kRed);
  }
}

TEST_F(ParentGate, ThreeEqualWordsAreAnsweredByPressingThatDigitThreeTimes) {
  seedPlatformRandom(
      seedWhoseDigits([](const std::array<int, 3>& d) { return d[0] == d[1] && d[1] == d[2]; }));
  ParentScreen* s = open(ParentScreen::kRateUs);
  const int digit = s->promptWords[0]->tag();
  ASSERT_EQ(tags(), (std::array<int, 3>{digit, digit, digit}));
  for (int i = 0; i < 3; ++i) pressDigit(digit);
  EXPECT_EQ(host.calls, std::vector<std::string>{"RateUs"});
  EXPECT_TRUE(backOnTitle());
}

TEST_F(ParentGate, ALaterWordsDigitIsAWrongPress) {
  seedPlatformRandom(seedWhoseDigits(
      [](const std::array<int, 3>& d) { return d[0] != d[1] && d[1] != d[2] && d[0] != d[2]; }));
  ParentScreen* s = open();
  const auto w = tags();
  pressDigit(w[2]);  // the third word while the first is due
  EXPECT_EQ(s->found, 0);
  EXPECT_EQ(s->presses, 1);
  pressDigit(w[0]);
  EXPECT_EQ(s->found, 1);
  EXPECT_EQ(s->promptWords[0]->textColor(), kMatched);
  pressDigit(w[2]);  // the third word while the second is due
  EXPECT_EQ(s->found, 1);
  EXPECT_EQ(s->presses, 2);
  EXPECT_EQ(s->promptWords[2]->textColor(), kRed);
  pressDigit(w[1]);  // R W R: a restart, not a pass
  EXPECT_TRUE(s->restarted);
  EXPECT_TRUE(host.calls.empty());
}

struct ActionCase {
  int code;
  const char* hostCall;  // nullptr: none
};
// clang-format off
constexpr ActionCase kActionCases[] = {
    // code  host call
    {1,      "moreApps"},
    {2,      "RateUs"},
    {3,      "openShare"},
    {0,      nullptr},
    {4,      nullptr},
    {-1,     nullptr},
};
// clang-format on

class ParentGateAction : public ParentGate, public ::testing::WithParamInterface<ActionCase> {};

TEST_P(ParentGateAction, MakesItsHostCallOrNoneAndTheGateStillCloses) {
  const ActionCase c = GetParam();
  const std::filesystem::path picture = headless.dataDir() + "/imageNameToSave.png";
  open(c.code);
  play("RRR");
  if (c.hostCall)
    EXPECT_EQ(host.calls, std::vector<std::string>{c.hostCall});
  else
    EXPECT_TRUE(host.calls.empty());
  // Only sharing takes the snapshot, before it asks the host.
  EXPECT_EQ(std::filesystem::exists(picture), c.code == ParentScreen::kShare);
  EXPECT_TRUE(backOnTitle());
}

INSTANTIATE_TEST_SUITE_P(ParentGate, ParentGateAction, ::testing::ValuesIn(kActionCases),
                         [](const ::testing::TestParamInfo<ActionCase>& param) {
                           const int code = param.param.code;
                           return code < 0 ? "minus" + std::to_string(-code)
                                           : "code" + std::to_string(code);
                         });

TEST_F(ParentGate, TapsOnTheHeadingAWordOrEmptySpaceAreNotPresses) {
  ParentScreen* s = open();
  const eng::Vec2 betweenKeys = onScreen(*s, {309.5f, 329});  // between the 1 and 2 dots
  const eng::Vec2 aboveKeypad = onScreen(*s, {512, 420});
  for (eng::Vec2 p : {onScreen(*s->heading), onScreen(*s->promptWords[0]),
                      onScreen(*s->promptWords[1]), betweenKeys, aboveKeypad})
    headless.tap(p);
  EXPECT_EQ(s->presses, 0);
  EXPECT_EQ(s->found, 0);
  EXPECT_EQ(effects("TapItem.mp3"), 0);
  play("WW");  // two more wrong presses leave it open: nothing above counted
  EXPECT_EQ(gate(), s);
  EXPECT_EQ(effects("TapItem.mp3"), 2);
}

TEST_F(ParentGate, APressFlashesItsDot) {
  ParentScreen* s = open();
  pressDigit(7);
  headless.advance(0.1);
  EXPECT_TRUE(nearColor(s->digitDots[7]->color(), {100, 100, 100}));
  headless.advance(0.1);
  EXPECT_TRUE(nearColor(s->digitDots[7]->color(), eng::kWhite));
  EXPECT_EQ(s->digitDots[6]->color(), eng::kWhite);  // only the pressed digit's dot
}

TEST_F(ParentGate, TheCloseButtonPulsesClosesTheGateAndPops) {
  ParentScreen* s = open();
  headless.tap(onScreen(*s->closeButton));
  EXPECT_EQ(s->closeButton->opacity(), 254);
  EXPECT_EQ(effects("TapButton.mp3"), 1);
  // While it pulses nothing else is handled: not the digits, not the back key.
  play("RRR");
  headless.back();
  EXPECT_EQ(s->presses, 0);
  EXPECT_EQ(effects("TapItem.mp3"), 0);
  headless.advanceTo(0.35);
  EXPECT_EQ(gate(), s);
  EXPECT_EQ(s->closeButton->opacity(), 254);
  headless.advanceTo(0.45);
  EXPECT_TRUE(backOnTitle());
  EXPECT_TRUE(host.calls.empty());
}

TEST_F(ParentGate, TheBackKeyClosesTheGateAndPopsATenthOfASecondLater) {
  ParentScreen* s = open();
  headless.back();
  EXPECT_EQ(s->closeButton->opacity(), 254);
  headless.back();  // a second back key is behind the closed gate
  headless.tap(onScreen(*s->closeButton));
  EXPECT_EQ(effects("TapButton.mp3"), 0);
  headless.advance(0.05);
  EXPECT_EQ(gate(), s);
  headless.advance(0.1);
  EXPECT_TRUE(backOnTitle());
  headless.advance(1);
  EXPECT_EQ(eng::director().sceneStackSize(), 1u);  // the title screen is not popped too
}

TEST_F(ParentGate, TwoFingersClosingItInOneFramePopOnlyTheGate) {
  ParentScreen* s = open();
  play("WW");
  const int w = (nextDigit() + 1) % 10;
  const eng::Vec2 p = onScreen(*s->digitDots[static_cast<std::size_t>(w)]);
  constexpr int kBegan = static_cast<int>(eng::Director::InputEvent::Kind::TouchBegan);
  headless.post(p, 0, kBegan);
  headless.post(p, 1, kBegan);
  headless.back();  // and the back key in the same frame
  EXPECT_TRUE(backOnTitle());
  headless.advance(0.5);
  EXPECT_TRUE(backOnTitle());
}

TEST_F(ParentGate, KeypadAndWordDotsTakeTheirSizesFromThePicture) {
  ParentScreen* s = open();
  for (const eng::Sprite* dot : s->digitDots) {
    const eng::Rect box = dot->boundingBox();
    EXPECT_FLOAT_EQ(std::max(box.size.width, box.size.height), 100.f);
    EXPECT_EQ(dot->localZOrder(), -1);
  }
  for (const eng::Label* w : s->promptWords) {
    const eng::Node& dot = *w->children().at(0);
    EXPECT_FLOAT_EQ(dot.boundingBox().size.width, 180.f);
    EXPECT_EQ(dot.position(),
              (eng::Vec2{w->contentSize().width / 2, w->contentSize().height / 2 - 10}));
  }
}

TEST_F(ParentGate, TheHeadingCyclesRedGreenBlueOneSecondEach) {
  ParentScreen* s = open();
  const eng::Color3 tints[] = {{200, 0, 0}, {0, 180, 0}, {0, 0, 200}};
  std::vector<std::pair<double, int>> reached;  // when the heading reaches each tint
  while (headless.now() < 6.5) {
    headless.step();
    for (int i = 0; i < 3; ++i)
      if (nearColor(s->heading->color(), tints[i]) &&
          (reached.empty() || reached.back().second != i))
        reached.emplace_back(headless.now(), i);
  }
  ASSERT_EQ(reached.size(), 6u);
  EXPECT_NEAR(reached[0].first, 1.0, eng::Headless::kFrame * 1.01);
  for (std::size_t i = 0; i < reached.size(); ++i) {
    EXPECT_EQ(reached[i].second, static_cast<int>(i % 3));
    if (i > 0) {
      EXPECT_NEAR(reached[i].first - reached[i - 1].first, 1.0, 1e-6);
    }
  }
}

class ParentGatePortrait : public ParentGate {
 protected:
  ParentGatePortrait() : ParentGate({768, 1024}) {}
};

TEST_F(ParentGatePortrait, PassesWithThePortraitLayout) {
  ParentScreen* s = open(ParentScreen::kMoreApps);
  EXPECT_FLOAT_EQ(s->scaleY(), 0.8f);
  EXPECT_EQ(s->closeButton->position(), (eng::Vec2{713 + 130, 969}));
  play("RRR");
  EXPECT_EQ(host.calls, std::vector<std::string>{"moreApps"});
  EXPECT_TRUE(backOnTitle());
}

TEST_F(ParentGatePortrait, TheCloseButtonWorksAtItsPortraitPlace) {
  ParentScreen* s = open();
  headless.tap(onScreen(*s->closeButton));
  EXPECT_EQ(s->closeButton->opacity(), 254);
}

// The heading's box is narrower in portrait; text wrapped past its height would shrink.
TEST_F(ParentGatePortrait, TheHeadingFitsItsBox) {
  ParentScreen* s = open();
  ASSERT_TRUE(s->heading->fontAvailable()) << "Marker Felt.ttf is missing from the assets";
  EXPECT_EQ(s->heading->contentSize(), (eng::Size{668, 100}));
  EXPECT_LE(s->heading->textSize().height, 100.f);
  EXPECT_LE(s->heading->renderedFontSize(), 50.f);
}

// Width and height in pixels from a PNG file's header; {0, 0} when it is not a PNG.
std::pair<int, int> pngSize(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  unsigned char h[24] = {};
  if (!in.read(reinterpret_cast<char*>(h), sizeof h) || h[1] != 'P' || h[12] != 'I') return {0, 0};
  const auto be = [&](int at) {
    return (h[at] << 24) | (h[at + 1] << 16) | (h[at + 2] << 8) | h[at + 3];
  };
  return {be(16), be(20)};
}

// The bubbles behind the digits (100 across) and the words (180 wide) are drawn from a
// picture with at least as many pixels as they are shown wide, so they stay sharp.
TEST_F(ParentGate, BubblesAreDrawnFromAPictureAsLargeAsTheyAreShown) {
  ParentScreen* g = open();
  std::vector<const eng::Sprite*> dots(g->digitDots.begin(), g->digitDots.end());
  for (const eng::Label* word : g->promptWords)
    for (const auto& child : word->children())
      if (const auto* s = dynamic_cast<const eng::Sprite*>(child.get())) dots.push_back(s);
  ASSERT_EQ(dots.size(), 13u);
  for (const eng::Sprite* dot : dots) {
    const auto [w, h] = pngSize(std::string(PP_TEST_ASSETS_DIR) + "/" + dot->pictureName());
    const float shown = dot->contentSize().width * dot->scaleX();
    EXPECT_GE(shown, 99.f);
    EXPECT_GE(static_cast<float>(std::min(w, h)), shown)
        << dot->pictureName() << " is " << w << " pixels, shown " << shown;
  }
}

}  // namespace
}  // namespace pp
