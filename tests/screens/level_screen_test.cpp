// The game picker on the virtual clock: what its creation sets, the yellow icon of the
// last chosen game, the icon choice and its route, Home, the back key and its gate.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "app_fixture.hpp"
#include "bridge/entry_points.hpp"
#include "engine/director.hpp"
#include "engine/sprite.hpp"
#include "screens/level_screen/level_screen.hpp"
#include "screens/main_screen/main_screen.hpp"
#include "screens/screens.hpp"

namespace pp {
namespace {

using testing::AppFixture;

constexpr eng::Color3 kYellow{255, 255, 0};

eng::Vec2 tapPoint(const eng::Node* n) {
  const eng::Rect box = n->boundingBox();
  return n->parent()->convertToWorldSpace({box.midX(), box.midY()});
}

class Picker : public AppFixture {
 protected:
  Picker() {
    isIphone5 = true;  // as at every launch
    registerScreens();
    registerStubs({kMainScreen});
    for (const GameEntry& g : kGames) registerStubs({g.code});
  }
  // Any transition of an earlier case must be over, or the picker would wait behind it.
  LevelScreen* boot() {
    EXPECT_FALSE(eng::director().inTransition());
    headless.boot(LevelScreen::scene());
    return running();
  }
  static LevelScreen* running() {
    return dynamic_cast<LevelScreen*>(eng::director().runningScene()->children()[0].get());
  }
  eng::Sprite* icon(int k) const { return screen->icons[static_cast<std::size_t>(k - 1)]; }
  std::vector<int> yellowIcons() const {
    std::vector<int> ks;
    for (int k = 1; k <= LevelScreen::kIconCount; ++k)
      if (icon(k)->color() == kYellow) ks.push_back(k);
    return ks;
  }
  int loadingScreens() const {
    int n = 0;
    for (const auto& e : ofKind("scene")) n += e.details == "LoadingScreen";
    return n;
  }
  void tapOn(const eng::Node* n) { headless.tap(tapPoint(n)); }
  void pressSameFrame(std::initializer_list<eng::Vec2> points) {
    using K = eng::Director::InputEvent::Kind;
    for (eng::Vec2 p : points) {
      headless.post(p, 0, static_cast<int>(K::TouchBegan));
      headless.post(p, 0, static_cast<int>(K::TouchEnded));
    }
    headless.step();
  }

  LevelScreen* screen = nullptr;
};

TEST_F(Picker, CreationAsksForTheBannerAndStartsAFreshVisit) {
  keyBackPopupAction = 10;
  isDoneOnce = true;
  screen = boot();
  EXPECT_EQ(host.count("requestBannerAd"), 1);
  EXPECT_EQ(keyBackPopupAction, 0);
  EXPECT_FALSE(isDoneOnce);
  EXPECT_EQ(screen->scaleX(), 0.8f);
  headless.advanceTo(3.0);
  EXPECT_NEAR(screen->homeButton->position().x, -75, 0.01);
  EXPECT_NEAR(screen->homeButton->position().y, 713, 0.01);
  EXPECT_NEAR(screen->toggles.sound->position().x, 1099, 0.01);
  EXPECT_NEAR(screen->toggles.music->position().y, 608, 0.01);
  // Icon k shows its own picture where the path puts it.
  EXPECT_EQ(icon(1)->pictureName(), "Level1.png");
  EXPECT_EQ(icon(11)->pictureName(), "Level11.png");
  EXPECT_EQ(icon(5)->position(), eng::Vec2(940, 415));
}

TEST_F(Picker, TheLastChosenGameIsYellow) {
  struct Case {
    int whichLevel;
    std::vector<int> yellow;
  };
  const Case cases[] = {{0, {1}}, {1, {1}}, {7, {7}}, {11, {11}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.whichLevel);
    whichLevel = c.whichLevel;
    screen = boot();
    EXPECT_EQ(yellowIcons(), c.yellow);
  }
}

TEST_F(Picker, FromTheTitleIconOneIsYellowAndBackFromAGameThatGamesIcon) {
  whichLevel = 9;
  headless.boot(MainScreen::scene());  // the title sets whichLevel to 1
  eng::director().replaceScene(LevelScreen::scene());
  headless.step();
  screen = running();
  EXPECT_EQ(yellowIcons(), std::vector<int>{1});

  headless.advance(2.5);
  tapOn(icon(7));
  EXPECT_EQ(yellowIcons(), std::vector<int>{7});  // at once, before the route
  headless.advance(4.0);
  ASSERT_TRUE(firstTime("scene", "Scene7").has_value());
  // The game's confirmed leave popup brings the picker back with an ad.
  EXPECT_EQ(keyBackPopupAction, 10);
  callBackOnKeyBack();
  headless.advance(2.5);
  callCheckFullScreenAdStatus();
  headless.advance(3.0);
  ASSERT_EQ(ofKind("scene").back().details, "LevelScreen");
  screen = running();
  EXPECT_EQ(yellowIcons(), std::vector<int>{7});
}

TEST_F(Picker, AnIconStartsItsGameThroughTheLoadingScreenWithoutAnAd) {
  for (int k : {1, 6, 11}) {
    SCOPED_TRACE(k);
    events.clear();
    host.calls.clear();
    headless.audio().clear();
    screen = boot();
    headless.advance(2.5);
    tapOn(icon(k));
    const double tappedAt = headless.now();
    EXPECT_EQ(whichLevel, k);
    EXPECT_EQ(keyBackPopupAction, 10);
    EXPECT_EQ(screen->homeButton->opacity(), 254);
    // The sparkle's sound, and no tap sound.
    const auto played = headless.audio().effectsPlayed();
    ASSERT_EQ(played.size(), 1u);
    EXPECT_TRUE(played[0] == "Sparkle_1.mp3" || played[0] == "Sparkle_2.mp3");
    headless.advance(5.0);
    const auto loading = firstTime("scene", "LoadingScreen");
    const auto game = firstTime("scene", "Scene" + std::to_string(k));
    ASSERT_TRUE(loading.has_value());
    ASSERT_TRUE(game.has_value());
    EXPECT_NEAR(*loading - tappedAt, 0.4, 1.5 * eng::Headless::kFrame);  // the press pulse
    EXPECT_NEAR(*game - *loading, 3.0, 1.5 * eng::Headless::kFrame);     // no ad to wait for
    EXPECT_EQ(host.count("requestNewInterstitial"), 0);
  }
}

TEST_F(Picker, OverlappingIconsChooseTheLowerNumber) {
  struct Case {
    int lower, upper;  // upper is moved half onto lower; it is drawn above it
  };
  const Case cases[] = {{2, 3}, {5, 11}, {1, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.lower) + " under " + std::to_string(c.upper));
    screen = boot();
    const eng::Vec2 at = icon(c.lower)->position();
    icon(c.upper)->setPosition(at.x + 50, at.y);
    headless.advance(2.5);
    headless.tap(screen->convertToWorldSpace({at.x + 25, at.y}));
    EXPECT_EQ(whichLevel, c.lower);
  }
}

TEST_F(Picker, OneGameStartsHoweverFastASecondTapComes) {
  for (int gapFrames : {0, 1, 12, 30}) {
    SCOPED_TRACE(gapFrames);
    events.clear();
    screen = boot();
    headless.advance(2.5);
    const eng::Vec2 first = tapPoint(icon(4)), second = tapPoint(icon(9));
    if (gapFrames == 0) {
      pressSameFrame({first, second});
    } else {
      headless.tap(first);
      for (int i = 1; i < gapFrames; ++i) headless.step();
      headless.tap(second);
    }
    EXPECT_EQ(whichLevel, 4);
    EXPECT_EQ(yellowIcons(), std::vector<int>{4});
    headless.advance(5.0);  // through the game's fade-in
    EXPECT_EQ(loadingScreens(), 1);
    EXPECT_TRUE(firstTime("scene", "Scene4").has_value());
    EXPECT_FALSE(firstTime("scene", "Scene9").has_value());
  }
}

TEST_F(Picker, HomeAndTheBackKeyGoToTheTitleScreenWithoutAnAd) {
  struct Case {
    const char* what;
    bool viaBack;
    double delay;  // from the press to the loading screen
    int taps;
  };
  const Case cases[] = {{"home", false, 0.4, 1}, {"back", true, 0.1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    events.clear();
    headless.audio().clear();
    screen = boot();
    headless.advance(2.5);
    if (c.viaBack)
      headless.back();
    else
      tapOn(screen->homeButton);
    const double pressedAt = headless.now();
    EXPECT_EQ(screen->homeButton->opacity(), 254);
    EXPECT_EQ(static_cast<int>(headless.audio().effectsPlayed().size()), c.taps);
    headless.advance(0.05);
    headless.back();  // the gate stays closed
    tapOn(screen->toggles.music);
    EXPECT_EQ(Music, 1);
    headless.advance(4.5);
    const auto loading = firstTime("scene", "LoadingScreen");
    ASSERT_TRUE(loading.has_value());
    EXPECT_NEAR(*loading - pressedAt, c.delay, 1.5 * eng::Headless::kFrame);
    EXPECT_EQ(loadingScreens(), 1);
    EXPECT_NEAR(*firstTime("scene", "Scene0") - *loading, 3.0, 1.5 * eng::Headless::kFrame);
    EXPECT_EQ(host.count("exitGameAdPopup"), 0);  // the picker shows no popup of its own
  }
}

TEST_F(Picker, InputCountsOnlyFromTwoSecondsAndNotWhileATogglesGateIsClosed) {
  screen = boot();
  headless.advanceTo(1.9);
  headless.back();
  tapOn(icon(3));
  headless.advance(1.0);
  EXPECT_EQ(loadingScreens(), 0);
  EXPECT_EQ(whichLevel, 1);

  tapOn(screen->toggles.sound);
  headless.advance(0.5);
  headless.back();
  tapOn(icon(3));
  tapOn(screen->homeButton);
  EXPECT_EQ(whichLevel, 1);
  headless.advance(1.0);
  EXPECT_EQ(loadingScreens(), 0);
}

TEST_F(Picker, ATapOnTheBackgroundDoesNothingAndLeavesTheGateOpen) {
  screen = boot();
  headless.advance(2.5);
  headless.tap(screen->convertToWorldSpace({500, 560}));  // between the rows of icons
  EXPECT_EQ(screen->homeButton->opacity(), 255);
  EXPECT_TRUE(headless.audio().effectsPlayed().empty());
  tapOn(icon(2));
  EXPECT_EQ(whichLevel, 2);
}

// Each icon waits its own random time between pulses, the same on every repetition.
TEST_F(Picker, EachIconPulsesOnItsOwnFixedRhythm) {
  screen = boot();
  std::vector<std::vector<double>> starts(LevelScreen::kIconCount);
  std::vector<float> last(LevelScreen::kIconCount, 1.0f);
  while (headless.now() < 14.0) {
    headless.step();
    for (int k = 1; k <= LevelScreen::kIconCount; ++k) {
      const float s = icon(k)->scale();
      auto i = static_cast<std::size_t>(k - 1);
      if (last[i] == 1.0f && s > 1.0f) starts[i].push_back(headless.now());
      last[i] = s;
    }
  }
  std::set<long> periods;
  for (int k = 1; k <= LevelScreen::kIconCount; ++k) {
    SCOPED_TRACE(k);
    const auto& st = starts[static_cast<std::size_t>(k - 1)];
    ASSERT_GE(st.size(), 3u);
    EXPECT_GE(st[0], 1.0);
    EXPECT_LE(st[0], 4.0 + 2 * eng::Headless::kFrame);
    const double period = st[1] - st[0];
    EXPECT_GE(period, 1.2 - eng::Headless::kFrame);
    EXPECT_LE(period, 4.2 + eng::Headless::kFrame);
    for (std::size_t i = 2; i < st.size(); ++i)
      EXPECT_NEAR(st[i] - st[i - 1], period, 1.5 * eng::Headless::kFrame);
    periods.insert(std::lround(period * 60));
  }
  EXPECT_GT(periods.size(), 1u);  // drawn per icon, not once for all
}

}  // namespace
}  // namespace pp
