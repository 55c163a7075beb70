// Remember music and sound: with the aid on, the title screen's switches as last left
// come back at the next launch through the volumes the switches set; with it off every
// launch starts with both on, as always.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "aid_fixture.hpp"
#include "app/aids.hpp"
#include "app/app_shell.hpp"
#include "engine/audio.hpp"
#include "engine/settings.hpp"
#include "engine/sprite.hpp"
#include "screens/main_screen/main_screen.hpp"
#include "screens/screens.hpp"

namespace pp {
namespace {

using testing::AidFixture;

class RememberSound : public AidFixture {
 protected:
  RememberSound() {
    registerScreens();
    registerStubs({kLevelScreen});
  }

  // A launch as the host makes it, with the store read from its file as at a real start;
  // returns the music and effects volumes set in the launch frame.
  std::vector<eng::AudioEvent> launch() {
    resetGlobals();
    eng::director().reset();
    eng::settings().setFile(eng::settings().file());
    headless.audio().clear();
    app = std::make_unique<AppShell>();
    EXPECT_TRUE(headless.launch(*app));
    std::vector<eng::AudioEvent> volumes;
    for (const eng::AudioEvent& e : headless.audio().events())
      if (e.kind == eng::AudioEvent::Kind::MusicVolume ||
          e.kind == eng::AudioEvent::Kind::EffectsVolume)
        volumes.push_back(e);
    return volumes;
  }
  // On the title screen, both switches pressed once they take presses.
  void switchBothOff() {
    headless.advanceTo(6);
    auto* title = dynamic_cast<MainScreen*>(eng::director().runningScene()->children()[0].get());
    ASSERT_NE(title, nullptr);
    headless.tap(centreOf(title->toggles.music));
    headless.advance(1.1);
    headless.tap(centreOf(title->toggles.sound));
    headless.step();
    EXPECT_EQ(Music, 0);
    EXPECT_EQ(Sound, 0);
  }

  std::unique_ptr<AppShell> app;
};

using Kind = eng::AudioEvent::Kind;

TEST_F(RememberSound, WithTheAidOnTheSwitchesComeBackAsLeft) {
  storeAidChoice(Aid::RememberSound, "on");
  launch();
  switchBothOff();
  const std::vector<eng::AudioEvent> volumes = launch();
  EXPECT_EQ(Music, 0);
  EXPECT_EQ(Sound, 0);
  ASSERT_EQ(volumes.size(), 2u);
  EXPECT_EQ(volumes[0].kind, Kind::MusicVolume);
  EXPECT_EQ(volumes[0].value, kSilentVolume);
  EXPECT_EQ(volumes[1].kind, Kind::EffectsVolume);
  EXPECT_EQ(volumes[1].value, kSilentVolume);
  // The title screen shows them off too.
  headless.advanceTo(4);
  auto* title = dynamic_cast<MainScreen*>(eng::director().runningScene()->children()[0].get());
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->toggles.music->pictureName(), "setting_Music_Off.png");
  EXPECT_EQ(title->toggles.sound->pictureName(), "setting_Sound_Off.png");
}

TEST_F(RememberSound, WithTheAidOffEveryLaunchStartsWithBothOn) {
  launch();
  switchBothOff();
  EXPECT_FALSE(eng::settings().has("aid-remembered-music"));
  const std::vector<eng::AudioEvent> volumes = launch();
  EXPECT_EQ(Music, 1);
  EXPECT_EQ(Sound, 1);
  ASSERT_EQ(volumes.size(), 1u);
  EXPECT_EQ(volumes[0].kind, Kind::MusicVolume);
  EXPECT_EQ(volumes[0].value, kMusicOnVolume);
}

TEST_F(RememberSound, TurningTheAidOnKeepsTheSwitchesAsTheyAreNow) {
  launch();
  switchBothOff();
  storeAidChoice(Aid::RememberSound, "on");
  launch();
  EXPECT_EQ(Music, 0);
  EXPECT_EQ(Sound, 0);
}

}  // namespace
}  // namespace pp
