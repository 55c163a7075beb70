// The play-time limit on the virtual clock: time counts only in game views in the
// foreground, a view running when time is up is finished first, the calm break screen
// fades the music and stays until the parents' gate is answered, and a background does
// not reset the clock.

#include <gtest/gtest.h>

#include <string>

#include "aid_fixture.hpp"
#include "app/aids.hpp"
#include "app/app_shell.hpp"
#include "engine/audio.hpp"
#include "engine/label.hpp"
#include "engine/sprite.hpp"
#include "engine/texture.hpp"
#include "plain_game.hpp"
#include "screens/break_screen/break_screen.hpp"
#include "screens/parent_screen/parent_screen.hpp"
#include "screens/screens.hpp"
#include "toolkit/mini_game.hpp"

namespace pp {
namespace {

using testing::AidFixture;

using testing::PlainGame;

class PlayLimit : public AidFixture {
 protected:
  PlayLimit() {
    registerScreens();
    testing::chooseAids("play-limit=10");
  }
  // The music volumes asked for since the recorder was last cleared.
  std::vector<float> musicVolumes() {
    std::vector<float> out;
    for (const eng::AudioEvent& e : headless.audio().events())
      if (e.kind == eng::AudioEvent::Kind::MusicVolume) out.push_back(e.value);
    return out;
  }

  AppShell app;  // its background and foreground hooks, as the host calls them
};

TEST_F(PlayLimit, TimeUpFinishesTheViewThenTheBreakStaysUntilTheGateIsAnswered) {
  headless.boot(PlainGame::scene());
  headless.advance(599);
  EXPECT_NEAR(playTimeUsed(), 599, 0.05);
  EXPECT_FALSE(playTimeIsUp());
  headless.advance(120);  // time is up, but the view runs on until it is done
  EXPECT_TRUE(playTimeIsUp());
  EXPECT_NE(top<PlainGame>(), nullptr);
  EXPECT_TRUE(ofKind("scene").size() == 1u);

  headless.audio().clear();
  PlainGame* finished = top<PlainGame>();
  finished->completeView();
  headless.advance(1.2);  // the completion fade, then the break over the fresh view
  ASSERT_NE(top<BreakScreen>(), nullptr);
  EXPECT_EQ(eng::director().sceneStackSize(), 2u);
  const auto scenes = ofKind("scene");
  ASSERT_GE(scenes.size(), 3u);
  EXPECT_EQ(scenes[scenes.size() - 2].details, "PlainGame");
  EXPECT_EQ(scenes.back().details, "BreakScreen");
  // The music fades to silence in two seconds, and the break does not end by itself.
  headless.advance(2.1);
  std::vector<float> volumes = musicVolumes();
  ASSERT_EQ(volumes.size(), 8u);
  for (std::size_t i = 1; i < volumes.size(); ++i) EXPECT_LT(volumes[i], volumes[i - 1]);
  EXPECT_EQ(volumes.back(), kSilentVolume);
  headless.advance(600);
  headless.back();
  headless.tap({512, 384});
  headless.step();
  EXPECT_NE(top<BreakScreen>(), nullptr);

  // A wrong answer leaves the break where it was.
  headless.tap(centreOf(top<BreakScreen>()->parentsButton));
  headless.step();
  ASSERT_NE(top<ParentScreen>(), nullptr);
  EXPECT_EQ(top<ParentScreen>()->actionCode, ParentScreen::kEndBreak);
  answerGate(false);
  EXPECT_NE(top<BreakScreen>(), nullptr);

  headless.advance(1.1);  // the parents' button's 1 s gate
  headless.tap(centreOf(top<BreakScreen>()->parentsButton));
  headless.step();
  headless.audio().clear();
  answerGate(true);
  EXPECT_NE(top<PlainGame>(), nullptr);
  EXPECT_EQ(eng::director().sceneStackSize(), 1u);
  EXPECT_EQ(musicVolumes(), std::vector<float>{kMusicOnVolume});
  EXPECT_LT(playTimeUsed(), 0.1);  // a fresh ten minutes
  EXPECT_FALSE(playTimeIsUp());
}

TEST_F(PlayLimit, TimeInTheBackgroundDoesNotCountAndABackgroundDoesNotResetTheClock) {
  headless.boot(PlainGame::scene());
  headless.advance(300);
  app.onEnterBackground();
  headless.advance(3600);
  app.onEnterForeground();
  EXPECT_NEAR(playTimeUsed(), 300, 0.05);
  headless.advance(300);
  EXPECT_TRUE(playTimeIsUp());
  top<PlainGame>()->completeView();
  headless.advance(1.2);
  EXPECT_NE(top<BreakScreen>(), nullptr);
}

TEST_F(PlayLimit, AViewStartedAfterTimeIsUpGetsTheBreakAtOnceAndTimeOffGameViewsIsNotPlay) {
  registerStubs({kLevelScreen});
  headless.boot(PlainGame::scene());
  headless.advance(700);
  // Back on the picker: no game view counts, none gets a break.
  eng::director().replaceScene(testing::stubScene("Picker"));
  headless.advance(900);
  EXPECT_EQ(top<BreakScreen>(), nullptr);
  const double used = playTimeUsed();
  headless.advance(60);
  EXPECT_EQ(playTimeUsed(), used);
  eng::director().replaceScene(PlainGame::scene());
  headless.advance(0.1);
  EXPECT_NE(top<BreakScreen>(), nullptr);
}

TEST_F(PlayLimit, WithTheLimitOffTimeIsNeverUp) {
  clearAidOverrides();
  headless.boot(PlainGame::scene());
  headless.advance(7200);
  EXPECT_FALSE(playTimeIsUp());
  top<PlainGame>()->completeView();
  headless.advance(2);
  EXPECT_NE(top<PlainGame>(), nullptr);
  EXPECT_EQ(eng::director().sceneStackSize(), 1u);
}

}  // namespace
}  // namespace pp
