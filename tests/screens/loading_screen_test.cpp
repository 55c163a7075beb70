// The loading screen on the virtual clock: its route times with and without an ad,
// the 10 s give-up, its dots, and that it takes no input.

#include <gtest/gtest.h>

#include "app/globals.hpp"
#include "app_fixture.hpp"
#include "bridge/bridge_class.hpp"
#include "bridge/entry_points.hpp"
#include "engine/settings.hpp"
#include "screens/loading_screen/loading_screen.hpp"
#include "screens/screens.hpp"

namespace pp {
namespace {

using testing::AppFixture;

class Loading : public AppFixture {
 protected:
  Loading() {
    registerScreens();
    registerStubs({0, 3, 20});
  }
  void boot(SceneCode code, bool ad) { headless.boot(LoadingScreen::scene(code, ad)); }
  LoadingScreen* screen() {
    return dynamic_cast<LoadingScreen*>(eng::director().runningScene()->children()[0].get());
  }
};

TEST_F(Loading, WithoutAnAdRoutesThreeSecondsAfterCreation) {
  boot(3, false);
  EXPECT_EQ(firstTime("scene", "LoadingScreen"), 0.0);
  headless.advance(4.5);
  const auto at = firstTime("scene", "Scene3");
  ASSERT_TRUE(at.has_value());
  EXPECT_NEAR(*at, 3.0, 1e-9);
  EXPECT_TRUE(host.calls.empty());
}

TEST_F(Loading, WithAnAdShowsItAtTheFirstPollThatSeesItAndRoutesASecondLater) {
  boot(20, true);
  headless.advanceTo(2.0);
  EXPECT_EQ(host.count("requestNewInterstitial"), 1);
  EXPECT_FALSE(eng::settings().getBool("FullScreenAdStatus", true));
  headless.advanceTo(2.5);
  callCheckFullScreenAdStatus();  // the host reports it between frames
  headless.advanceTo(2.6);
  EXPECT_EQ(host.count("ShowFullScreenAd"), 1);
  headless.advance(2);
  const auto at = firstTime("scene", "Scene20");
  ASSERT_TRUE(at.has_value());
  EXPECT_NEAR(*at, 3.6, 1e-9);
  EXPECT_EQ(host.count("requestNewInterstitial"), 1);
}

TEST_F(Loading, AnAdThatNeverArrivesIsGivenUpAfterTenSeconds) {
  boot(20, true);
  headless.advance(13);
  const auto at = firstTime("scene", "Scene20");
  ASSERT_TRUE(at.has_value());
  EXPECT_GE(*at, 11.0 - 1e-9);
  EXPECT_LE(*at, 11.1 + 1e-9);
  EXPECT_EQ(host.count("ShowFullScreenAd"), 0);
}

TEST_F(Loading, AMissingAdRequestMethodAlsoEndsInTheGiveUp) {
  host.missing = {"requestNewInterstitial"};
  boot(20, true);
  headless.advance(13);
  EXPECT_TRUE(firstTime("scene", "Scene20").has_value());
  EXPECT_EQ(host.count("ShowFullScreenAd"), 0);
}

TEST_F(Loading, AStaleReadyStatusDoesNotShortenALaterAdVisit) {
  callCheckFullScreenAdStatus();
  boot(20, true);
  headless.advance(5);
  EXPECT_EQ(host.count("ShowFullScreenAd"), 0);
  EXPECT_FALSE(firstTime("scene", "Scene20").has_value());
}

// The host's leave callback replaces a loading screen that waits for its ad (before
// its first poll, or while it polls); the replaced one makes no further host call,
// however its ad turns out: one request and at most one show per loading screen.
TEST_F(Loading, AReplacedLoadingScreenNoLongerAsksForOrShowsItsAd) {
  struct Case {
    double replacedAt;
    int requestsBefore;  // by the first screen, before it was replaced
  };
  const Case cases[] = {{1.5, 0}, {2.5, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.replacedAt);
    eng::director().reset();
    host.calls.clear();
    events.clear();
    boot(20, true);
    headless.advanceTo(c.replacedAt);
    EXPECT_EQ(host.count("requestNewInterstitial"), c.requestsBefore);
    keyBackPopupAction = 10;
    callBackOnKeyBack();  // a second loading screen for the picker, with an ad
    headless.advance(0.3);
    callCheckFullScreenAdStatus();  // an ad is ready while the first one fades out
    headless.advance(1.0);
    EXPECT_EQ(host.count("requestNewInterstitial"), c.requestsBefore);
    EXPECT_EQ(host.count("ShowFullScreenAd"), 0);
    EXPECT_EQ(ofKind("scene").size(), 2u);  // the first screen routed nowhere
    // The second screen asks for its own ad 2 s after it was created, shows it once.
    headless.advanceTo(c.replacedAt + 2.5);
    EXPECT_EQ(host.count("requestNewInterstitial"), c.requestsBefore + 1);
    callCheckFullScreenAdStatus();
    headless.advance(2);
    EXPECT_EQ(host.count("ShowFullScreenAd"), 1);
    const auto scenes = ofKind("scene");
    ASSERT_EQ(scenes.size(), 3u);
    EXPECT_EQ(scenes[2].details, "Scene20");
    EXPECT_NEAR(scenes[2].time, c.replacedAt + 3.6, 1e-6);
    headless.advance(12);
    EXPECT_EQ(host.count("requestNewInterstitial"), c.requestsBefore + 1);
    EXPECT_EQ(host.count("ShowFullScreenAd"), 1);
  }
}

TEST_F(Loading, UnknownOrUnbuiltCodesGoToTheTitleScreen) {
  boot(9, false);
  headless.advance(3.5);
  EXPECT_TRUE(firstTime("scene", "Scene0").has_value());
}

TEST_F(Loading, DotsVanishTogetherAndReturnOneASecond) {
  boot(20, true);  // waits for an ad that never comes, so it stays for two cycles
  LoadingScreen* s = screen();
  const auto& kids = s->children();
  auto dotsShown = [&] {
    int n = 0;
    for (std::size_t i = kids.size() - 3; i < kids.size(); ++i) n += kids[i]->opacity() == 255;
    return n;
  };
  headless.advance(0.5);
  EXPECT_EQ(dotsShown(), 0);
  headless.advance(1.0);
  EXPECT_EQ(dotsShown(), 1);
  headless.advance(1.0);
  EXPECT_EQ(dotsShown(), 2);
  headless.advance(1.0);
  EXPECT_EQ(dotsShown(), 3);
  headless.advance(1.0);  // a new cycle began at 4 s
  EXPECT_EQ(dotsShown(), 0);
  headless.advance(1.0);
  EXPECT_EQ(dotsShown(), 1);
}

TEST_F(Loading, TapsAndTheBackKeyDoNothing) {
  boot(3, false);
  headless.advance(2.2);
  headless.tap({512, 384});
  headless.back();
  EXPECT_EQ(eng::director().events().listenerCount(), 0u);
  headless.advance(1);
  EXPECT_NEAR(*firstTime("scene", "Scene3"), 3.0, 1e-9);
}

class LoadingPortrait : public AppFixture {
 public:
  LoadingPortrait() : AppFixture({768, 1024}) { registerScreens(); }
};

TEST_F(LoadingPortrait, LayoutFollowsTheOrientation) {
  headless.boot(LoadingScreen::scene(3, false));  // boot picks the portrait design
  auto* s = eng::director().runningScene()->children()[0].get();
  const auto& kids = s->children();
  // Band, background, text, three dots.
  ASSERT_EQ(kids.size(), 6u);
  EXPECT_EQ(kids[1]->position(), eng::Vec2(384, 512));
  EXPECT_EQ(kids[5]->position(), eng::Vec2(499, 332));
}

}  // namespace
}  // namespace pp
