// The title screen on the virtual clock: layout at rest, its touch gate, Play's route,
// the parents' buttons, the celebration's cool-down, the back key; and the music and
// sound toggles it shares with the game picker.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "app_fixture.hpp"
#include "engine/audio.hpp"
#include "engine/director.hpp"
#include "engine/sprite.hpp"
#include "screens/level_screen/level_screen.hpp"
#include "screens/main_screen/main_screen.hpp"
#include "screens/screens.hpp"

namespace pp {
namespace {

using eng::AudioEvent;
using testing::AppFixture;

// Where a tap lands on a node: the centre of its bounding box, in screen coordinates.
eng::Vec2 tapPoint(const eng::Node* n) {
  const eng::Rect box = n->boundingBox();
  return n->parent()->convertToWorldSpace({box.midX(), box.midY()});
}

int count(const std::vector<std::string>& v, const std::string& s) {
  return static_cast<int>(std::count(v.begin(), v.end(), s));
}

class Title : public AppFixture {
 protected:
  explicit Title(eng::Size frame = {1024, 768}, bool hostAllowsPortrait = true)
      : AppFixture(frame, hostAllowsPortrait) {
    isIphone5 = true;  // as at every launch
    registerScreens();
    registerStubs({20});
  }
  MainScreen* boot() {
    headless.boot(MainScreen::scene());
    screen = dynamic_cast<MainScreen*>(eng::director().runningScene()->children()[0].get());
    return screen;
  }
  void tapOn(const eng::Node* n) { headless.tap(tapPoint(n)); }
  // Nothing there but the background, in screen coordinates.
  void tapBackground() { headless.tap({600, 450}); }
  int played(const std::string& file) { return count(headless.audio().effectsPlayed(), file); }

  MainScreen* screen = nullptr;
};

TEST_F(Title, CreationResetsTheVisitStateAndEverythingComesToRestInItsPlace) {
  whichLevel = 7;
  keyBackPopupAction = 10;
  boot();
  EXPECT_EQ(whichLevel, 1);
  EXPECT_EQ(keyBackPopupAction, -1);
  EXPECT_EQ(screen->scaleX(), 0.8f);
  EXPECT_EQ(screen->scaleY(), 1.0f);
  headless.advanceTo(4.5);  // entries, slides and Play's first hop are over
  struct Rest {
    const char* what;
    const eng::Node* node;
    eng::Vec2 at;
  };
  const Rest rests[] = {
      {"title", screen->title, {482, 120}},
      {"play", screen->playButton, {917, 50}},
      {"more apps", screen->moreAppsButton, {-75, 713}},
      {"share", screen->shareButton, {-75, 608}},
      {"rate", screen->rateButton, {-75, 503}},
      {"sound", screen->toggles.sound, {1099, 713}},
      {"music", screen->toggles.music, {1099, 608}},
  };
  for (const Rest& r : rests) {
    EXPECT_NEAR(r.node->position().x, r.at.x, 0.01) << r.what;
    EXPECT_NEAR(r.node->position().y, r.at.y, 0.01) << r.what;
  }
  // Squeezed by 0.8, the outer columns still land on the screen.
  for (const Rest& r : rests) {
    const eng::Vec2 p = tapPoint(r.node);
    EXPECT_TRUE(p.x > 0 && p.x < 1024) << r.what << " at " << p.x;
  }
}

class TitlePortrait : public Title {
 protected:
  TitlePortrait() : Title({768, 1024}) {}
};

TEST_F(TitlePortrait, SideColumnsTakeTheirPortraitPlacesAndTheScreenIsSqueezedVertically) {
  boot();
  headless.advanceTo(3.0);
  EXPECT_EQ(screen->scaleX(), 1.0f);
  EXPECT_EQ(screen->scaleY(), 0.8f);
  EXPECT_NEAR(screen->moreAppsButton->position().x, -75, 0.01);
  EXPECT_NEAR(screen->moreAppsButton->position().y, 969, 0.01);
  EXPECT_NEAR(screen->rateButton->position().y, 759, 0.01);
  EXPECT_NEAR(screen->toggles.music->position().x, 843, 0.01);
  EXPECT_NEAR(screen->toggles.music->position().y, 864, 0.01);
  EXPECT_NEAR(screen->title->position().x, 354, 0.01);
}

// A tall desktop window shows the landscape title letterboxed; a click on Play, in
// window points, maps through the letterbox and sets off for the picker.
class TitleInATallWindow : public Title {
 protected:
  TitleInATallWindow() : Title({720, 1280}, false) {}
};

TEST_F(TitleInATallWindow, PlayIsInsideTheLetterboxAndAClickOnItLeadsToThePicker) {
  boot();
  ASSERT_EQ(eng::director().designSize(), (eng::Size{1024, 768}));
  EXPECT_EQ(screen->scaleX(), 0.8f);  // the landscape layout, as in a wide window
  headless.advanceTo(5.0);
  const eng::Rect area = eng::director().designArea({720, 1280});
  ASSERT_GT(area.minY(), 0.f);
  const eng::Vec2 inWindow = eng::director().designToView(tapPoint(screen->playButton));
  EXPECT_TRUE(area.contains(inWindow)) << inWindow.x << "," << inWindow.y;
  headless.tap(eng::director().viewToDesign(inWindow));
  EXPECT_EQ(played("TapButton.mp3"), 1);
  headless.advance(1.0);
  EXPECT_TRUE(firstTime("scene", "LoadingScreen").has_value());
  // A click in the bar above the letterbox lands above the design area.
  EXPECT_GT(eng::director().viewToDesign({inWindow.x, area.minY() - 20}).y, 768.f);
}

TEST_F(Title, TapsInTheFirstTwoSecondsDoNothing) {
  boot();
  headless.advanceTo(1.9);
  tapOn(screen->toggles.music);
  tapOn(screen->playButton);
  tapBackground();
  headless.back();
  EXPECT_EQ(Music, 1);
  EXPECT_TRUE(headless.audio().events().empty());
  EXPECT_EQ(screen->playButton->opacity(), 255);
  EXPECT_TRUE(host.calls.empty());
  headless.advanceTo(2.1);
  tapOn(screen->toggles.music);
  EXPECT_EQ(Music, 0);
}

// A second press meets the gate for a whole second: the fade from 254 reaches 255 only
// when it completes.
TEST_F(Title, ASecondToggleTapWithinASecondMeetsTheClosedGate) {
  struct Case {
    double gap;
    int expectedMusic;
  };
  const Case cases[] = {{0.2, 0}, {0.95, 0}, {1.05, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gap);
    Music = 1;
    boot();
    headless.advance(2.5);
    tapOn(screen->toggles.music);
    EXPECT_EQ(screen->playButton->opacity(), 254);
    headless.advance(c.gap);
    tapOn(screen->toggles.music);
    EXPECT_EQ(Music, c.expectedMusic);
  }
}

TEST_F(Title, WhileTheGateIsClosedNotEvenTheBackgroundCelebrates) {
  boot();
  headless.advanceTo(2.5);
  tapOn(screen->toggles.sound);
  headless.advance(0.5);
  tapBackground();
  EXPECT_EQ(played("ViewDone.mp3"), 0);
  EXPECT_EQ(screen->title->opacity(), 255);
}

TEST_F(Title, PlayGoesToTheLoadingScreenForThePickerWithAnAdAndClosesTheGateForGood) {
  boot();
  headless.advanceTo(5.0);
  tapOn(screen->playButton);
  const double tappedAt = headless.now();
  EXPECT_EQ(played("TapButton.mp3"), 1);
  EXPECT_EQ(played("Sparkle_1.mp3") + played("Sparkle_2.mp3"), 1);
  EXPECT_EQ(screen->playButton->opacity(), 254);
  headless.advance(0.3);
  tapOn(screen->toggles.music);  // the screen is on its way out
  EXPECT_EQ(Music, 1);
  EXPECT_EQ(screen->playButton->opacity(), 254);

  headless.advance(3.0);
  const auto loading = firstTime("scene", "LoadingScreen");
  ASSERT_TRUE(loading.has_value());
  // The press pulse takes 0.1 s + 0.4 s; the route then starts.
  EXPECT_NEAR(*loading - tappedAt, 0.5, 1.5 * eng::Headless::kFrame);
  // With an ad: the loading screen asks for it at its first poll, 2 s after creation.
  EXPECT_EQ(host.count("requestNewInterstitial"), 1);
  EXPECT_FALSE(firstTime("scene", "Scene20").has_value());  // still waiting for the ad
}

TEST_F(Title, EachParentsButtonPushesTheParentsScreenWithItsActionCode) {
  struct Case {
    const char* what;
    eng::Sprite* MainScreen::*button;
    int code;
  };
  const Case cases[] = {{"more apps", &MainScreen::moreAppsButton, 1},
                        {"rate", &MainScreen::rateButton, 2},
                        {"share", &MainScreen::shareButton, 3},
                        {"settings", &MainScreen::settingsButton, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    boot();
    std::vector<int> codes;
    screen->openParentsGate = [&codes, real = screen->openParentsGate](int code) {
      codes.push_back(code);
      return real(code);
    };
    headless.advance(2.5);
    headless.audio().clear();
    tapOn(screen->*c.button);
    headless.step();  // the push takes effect at the start of the next frame
    EXPECT_EQ(codes, std::vector<int>{c.code});
    EXPECT_EQ(played("TapButton.mp3"), 1);
    ASSERT_EQ(eng::director().sceneStackSize(), 2u);
    EXPECT_EQ(eng::director().runningScene()->children()[0]->name, "ParentScreen");
    EXPECT_FALSE(screen->isRunning());  // paused beneath
    eng::director().popScene();
    headless.step();
    EXPECT_TRUE(screen->isRunning());
  }
}

TEST_F(Title, TwoTapsOnMoreAppsInOneFramePushOneParentsScreen) {
  boot();
  int opened = 0;
  screen->openParentsGate = [&opened, real = screen->openParentsGate](int code) {
    ++opened;
    return real(code);
  };
  headless.advanceTo(2.5);
  const eng::Vec2 p = tapPoint(screen->moreAppsButton);
  using K = eng::Director::InputEvent::Kind;
  for (int i = 0; i < 2; ++i) {
    headless.post(p, 0, static_cast<int>(K::TouchBegan));
    headless.post(p, 0, static_cast<int>(K::TouchEnded));
  }
  headless.step();
  headless.step();
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(eng::director().sceneStackSize(), 2u);
}

TEST_F(Title, TheCelebrationGoesOffAtMostOnceEveryThreeSeconds) {
  boot();
  headless.advanceTo(2.5);
  tapBackground();
  const double first = headless.now();
  EXPECT_EQ(played("ViewDone.mp3"), 1);
  EXPECT_TRUE(headless.audio().effectsPlayed().size() == 1);  // no tap sound with it
  struct Case {
    double after;
    int total;
  };
  const Case cases[] = {{1.0, 1}, {2.9, 1}, {3.05, 2}, {4.0, 2}};
  for (const Case& c : cases) {
    headless.advanceTo(first + c.after - eng::Headless::kFrame);
    tapBackground();
    EXPECT_EQ(played("ViewDone.mp3"), c.total) << c.after;
  }
  // It never touches the screen's gate.
  EXPECT_EQ(screen->playButton->opacity(), 255);
}

TEST_F(Title, TheBackKeyAsksForTheExitPopupOncePerOpenGate) {
  boot();
  headless.advanceTo(2.5);
  headless.back();
  EXPECT_EQ(host.count("exitGameAdPopup"), 1);
  EXPECT_EQ(screen->playButton->opacity(), 254);
  headless.advance(0.5);
  headless.back();  // mid-fade
  EXPECT_EQ(host.count("exitGameAdPopup"), 1);
  headless.advance(0.6);
  headless.back();
  EXPECT_EQ(host.count("exitGameAdPopup"), 2);
}

// ---- the toggles, the same on the title screen and the picker ----------------------

struct ScreenKind {
  const char* name;
  std::function<std::unique_ptr<eng::Scene>()> scene;
  std::function<SoundToggles&(eng::Node*)> toggles;
  std::function<eng::Node*(eng::Node*)> gate;
};

const ScreenKind kScreens[] = {
    {"MainScreen", [] { return MainScreen::scene(); },
     [](eng::Node* n) -> SoundToggles& { return dynamic_cast<MainScreen*>(n)->toggles; },
     [](eng::Node* n) -> eng::Node* { return dynamic_cast<MainScreen*>(n)->playButton; }},
    {"LevelScreen", [] { return LevelScreen::scene(); },
     [](eng::Node* n) -> SoundToggles& { return dynamic_cast<LevelScreen*>(n)->toggles; },
     [](eng::Node* n) -> eng::Node* { return dynamic_cast<LevelScreen*>(n)->homeButton; }},
};

void PrintTo(const ScreenKind& k, std::ostream* os) {
  *os << k.name;
}

class Toggles : public AppFixture, public ::testing::WithParamInterface<ScreenKind> {
 protected:
  Toggles() { isIphone5 = true; }
  eng::Node* boot() {
    headless.boot(GetParam().scene());
    return eng::director().runningScene()->children()[0].get();
  }
};

TEST_P(Toggles, StartOffWhenSwitchedOffEarlierAndLeaveTheVolumesAlone) {
  struct Case {
    int music, sound;
    const char* musicPicture;
    const char* soundPicture;
  };
  const Case cases[] = {
      {1, 1, "setting_Music_On.png", "setting_Sound_On.png"},
      {0, 1, "setting_Music_Off.png", "setting_Sound_On.png"},
      {1, 0, "setting_Music_On.png", "setting_Sound_Off.png"},
      {0, 0, "setting_Music_Off.png", "setting_Sound_Off.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.music) + std::to_string(c.sound));
    Music = c.music;
    Sound = c.sound;
    headless.audio().clear();
    SoundToggles& t = GetParam().toggles(boot());
    headless.advance(2.5);
    EXPECT_EQ(t.music->pictureName(), c.musicPicture);
    EXPECT_EQ(t.sound->pictureName(), c.soundPicture);
    for (const AudioEvent& e : headless.audio().events()) {
      EXPECT_NE(e.kind, AudioEvent::Kind::MusicVolume);
      EXPECT_NE(e.kind, AudioEvent::Kind::EffectsVolume);
    }
    EXPECT_EQ(Music, c.music);
    EXPECT_EQ(Sound, c.sound);
  }
}

// The music toggle sounds its tap first; the sound toggle switches first and sounds its
// tap after, so the tap is heard only when sound has just come on.
TEST_P(Toggles, EachTapFlipsItsSwitchWithItsPictureVolumeAndTapSoundInOrder) {
  using K = AudioEvent::Kind;
  struct Case {
    const char* what;
    bool musicToggle;
    int before;
    std::vector<AudioEvent> expected;
    const char* picture;
  };
  const AudioEvent tap{K::PlayEffect, "TapButton.mp3", 0, {}, false};
  const Case cases[] = {
      {"music off", true, 1, {tap, {K::MusicVolume, "", kSilentVolume}}, "setting_Music_Off.png"},
      {"music on", true, 0, {tap, {K::MusicVolume, "", kMusicOnVolume}}, "setting_Music_On.png"},
      {"sound off",
       false,
       1,
       {{K::EffectsVolume, "", kSilentVolume}, tap},
       "setting_Sound_Off.png"},
      {"sound on",
       false,
       0,
       {{K::EffectsVolume, "", kEffectsOnVolume}, tap},
       "setting_Sound_On.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    (c.musicToggle ? Music : Sound) = c.before;
    eng::Node* s = boot();
    SoundToggles& t = GetParam().toggles(s);
    eng::Sprite* toggle = c.musicToggle ? t.music : t.sound;
    headless.advance(2.5);
    headless.audio().clear();
    headless.tap(tapPoint(toggle));
    EXPECT_EQ(headless.audio().events(), c.expected);
    EXPECT_EQ(toggle->pictureName(), c.picture);
    EXPECT_EQ(c.musicToggle ? Music : Sound, 1 - c.before);
    // The gate closes for a second and opens again; the screen stays.
    EXPECT_EQ(GetParam().gate(s)->opacity(), 254);
    headless.advance(1.1);
    EXPECT_EQ(GetParam().gate(s)->opacity(), 255);
    EXPECT_EQ(toggle->scale(), 1.0f);
  }
}

TEST_P(Toggles, TheSilentVolumeIsTheSmallestNormalFloat) {
  boot();
  headless.advance(2.5);
  SoundToggles& t = GetParam().toggles(eng::director().runningScene()->children()[0].get());
  headless.tap(tapPoint(t.music));
  headless.advance(1.1);
  headless.tap(tapPoint(t.sound));
  EXPECT_EQ(eng::audio().musicVolume(), std::numeric_limits<float>::min());
  EXPECT_EQ(eng::audio().effectsVolume(), std::numeric_limits<float>::min());
}

INSTANTIATE_TEST_SUITE_P(BothScreens, Toggles, ::testing::ValuesIn(kScreens),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace pp
