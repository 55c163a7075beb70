// Launch order, design size by orientation, background/foreground volumes, and the
// two scene helpers.

#include <gtest/gtest.h>

#include "app/app_shell.hpp"
#include "app/scene_helpers.hpp"
#include "app_fixture.hpp"
#include "engine/audio.hpp"
#include "engine/settings.hpp"
#include "engine/sprite.hpp"

namespace pp {
namespace {

using testing::AppFixture;
using Kind = eng::AudioEvent::Kind;

struct FrameCase {
  eng::Size frame;
  bool hostAllowsPortrait;
  eng::Size design;
};

class LaunchByFrame : public ::testing::TestWithParam<FrameCase> {};

TEST_P(LaunchByFrame, ChoosesTheDesignSizeOnceFromTheFrame) {
  struct Fixture : AppFixture {
    Fixture(eng::Size f, bool portrait) : AppFixture(f, portrait) {}
    void TestBody() override {}
  } f(GetParam().frame, GetParam().hostAllowsPortrait);
  AppShell shell;
  ASSERT_TRUE(f.headless.launch(shell));
  EXPECT_EQ(eng::director().designSize(), GetParam().design);
  // Turning the device later does not change it.
  eng::director().setFrameSize({GetParam().frame.height, GetParam().frame.width});
  f.headless.advance(1);
  EXPECT_EQ(eng::director().designSize(), GetParam().design);
}

// The app's hosts are landscape: a tall or square window keeps the landscape design.
// Only a host that allows portrait gets the portrait design for such a frame.
INSTANTIATE_TEST_SUITE_P(Frames, LaunchByFrame,
                         ::testing::Values(FrameCase{{1280, 720}, false, {1024, 768}},
                                           FrameCase{{720, 1280}, false, {1024, 768}},
                                           FrameCase{{800, 800}, false, {1024, 768}},
                                           FrameCase{{1280, 720}, true, {1024, 768}},
                                           FrameCase{{720, 1280}, true, {768, 1024}},
                                           FrameCase{{800, 800}, true, {768, 1024}}));

TEST(LaunchInATallWindow, LetterboxesTheDesignAtTheVisibleLayerAspect) {
  struct Fixture : AppFixture {
    Fixture() : AppFixture({720, 1280}, false) {}
    void TestBody() override {}
  } f;
  AppShell shell;
  ASSERT_TRUE(f.headless.launch(shell));
  // 1280 x 768 points of layer (1024 design points squeezed by 0.8) fill 720 pixels wide.
  EXPECT_EQ(eng::director().designArea({720, 1280}), (eng::Rect{0, 424, 720, 432}));
}

class Shell : public AppFixture {};

TEST_F(Shell, LaunchSetsViewFlagsSettingsMusicAndTheFirstScene) {
  registerLoadingScreen([](SceneCode code, bool ad) {
    return testing::stubScene("Loading" + std::to_string(code) + (ad ? "ad" : ""));
  });
  eng::settings().setFloat("AdScaleRatio", 0.5f);
  AppShell shell;
  ASSERT_TRUE(headless.launch(shell));
  EXPECT_EQ(eng::director().viewName(), "pebbleparkplaytime");
  EXPECT_TRUE(isIphone5);
  EXPECT_FALSE(eng::director().showStats());
  EXPECT_DOUBLE_EQ(eng::director().frameInterval(), 1.0 / 60);
  EXPECT_FLOAT_EQ(eng::settings().getFloat("AdScaleRatio"), 1.0f);
  EXPECT_TRUE(eng::settings().has("isAdLoaded"));
  EXPECT_FALSE(eng::settings().getBool("isAdLoaded", true));

  const auto& audio = headless.audio().events();
  ASSERT_GE(audio.size(), 2u);
  EXPECT_EQ(audio[0].kind, Kind::MusicVolume);
  EXPECT_FLOAT_EQ(audio[0].value, 0.1f);
  EXPECT_EQ(audio[1].kind, Kind::PlayMusic);
  EXPECT_EQ(audio[1].file, "music.mp3");
  EXPECT_TRUE(audio[1].loop);
  EXPECT_EQ(ofKind("scene").at(0), (testing::Event{0.0, "scene", "Loading0"}));
}

struct VolumeCase {
  int music, sound;
  float musicAfter, effectsAfter;
};

TEST_F(Shell, BackgroundSilencesAndForegroundRestoresOnlyWhatIsSwitchedOn) {
  const VolumeCase cases[] = {
      {1, 1, 0.1f, 1.0f},
      {0, 1, kSilentVolume, 1.0f},
      {1, 0, 0.1f, kSilentVolume},
      {0, 0, kSilentVolume, kSilentVolume},
  };
  AppShell shell;
  ASSERT_TRUE(headless.launch(shell));
  for (const VolumeCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "Music " << c.music << " Sound " << c.sound);
    Music = c.music;
    Sound = c.sound;
    headless.enterBackground();
    EXPECT_TRUE(eng::director().isPaused());
    EXPECT_EQ(eng::audio().musicVolume(), kSilentVolume);
    EXPECT_EQ(eng::audio().effectsVolume(), kSilentVolume);
    headless.enterForeground();
    EXPECT_FALSE(eng::director().isPaused());
    EXPECT_EQ(eng::audio().musicVolume(), c.musicAfter);
    EXPECT_EQ(eng::audio().effectsVolume(), c.effectsAfter);
  }
}

TEST_F(Shell, BackgroundPausesTimers) {
  AppShell shell;
  ASSERT_TRUE(headless.launch(shell));
  auto scene = eng::Scene::create();
  int fired = 0;
  scene->scheduleOnce([&] { ++fired; }, 0.5f, "t");
  eng::director().replaceScene(std::move(scene));
  headless.step();
  headless.enterBackground();
  headless.advance(2);
  EXPECT_EQ(fired, 0);
  headless.enterForeground();
  headless.advance(0.6);
  EXPECT_EQ(fired, 1);
}

TEST_F(Shell, CreateSpriteKeepsTheNaturalSizeAtScaleOne) {
  eng::Layer parent;
  eng::Sprite* s = createSprite(&parent, "LoadingText.png", {10, 20}, 3, 1, 1);
  EXPECT_EQ(s->parent(), &parent);
  EXPECT_EQ(s->localZOrder(), 3);
  EXPECT_EQ(s->position(), eng::Vec2(10, 20));
  EXPECT_EQ(s->boundingBox().size, s->contentSize());
  eng::Sprite* half = createSprite(&parent, "LoadingText.png", {0, 0}, 0, 0.5f, 2);
  EXPECT_FLOAT_EQ(half->scaleX(), 0.5f);
  EXPECT_FLOAT_EQ(half->scaleY(), 2);
}

struct BandCase {
  eng::Size design;
  bool tall;
  float topEdgeY, centreX;
};

TEST_F(Shell, BlackBandSitsBelowTheDesignArea) {
  const BandCase cases[] = {
      {{1024, 768}, true, 0, 512},
      {{1024, 768}, false, 0, 512},
      {{768, 1024}, true, -130, 384},
      {{768, 1024}, false, 0, 384},
  };
  for (const BandCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.design.width << " tall " << c.tall);
    eng::director().setDesignSize(c.design);
    isIphone5 = c.tall;
    eng::Layer parent;
    AddBlackPartAtBottom(&parent);
    ASSERT_EQ(parent.children().size(), 1u);
    const eng::Node& band = *parent.children()[0];
    const eng::Rect box = band.boundingBox();
    EXPECT_FLOAT_EQ(box.maxY(), c.topEdgeY);
    EXPECT_FLOAT_EQ(box.midX(), c.centreX);
    EXPECT_FLOAT_EQ(box.size.width, c.design.width * 2);
    EXPECT_EQ(band.globalZOrder(), 10000);
    EXPECT_EQ(band.color(), eng::kBlack);
  }
}

}  // namespace
}  // namespace pp
