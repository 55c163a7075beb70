// Launch order, design size by orientation, the picture set by the frame,
// background/foreground volumes, and the two scene helpers.

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/app_shell.hpp"
#include "app/scene_helpers.hpp"
#include "app_fixture.hpp"
#include "engine/audio.hpp"
#include "engine/files.hpp"
#include "engine/settings.hpp"
#include "engine/sprite.hpp"
#include "engine/texture.hpp"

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

// The picture set at launch, with a small asset folder of its own: pic.png in both sets
// (the sharp one twice the size), plain.png only in the plain set.
struct SetCase {
  eng::Size frame;
  const char* folder;  // where pic.png is opened from
  float scale;
};

class PictureSetAtLaunch : public ::testing::TestWithParam<SetCase> {
 protected:
  PictureSetAtLaunch() {
    std::string templ = (std::filesystem::temp_directory_path() / "pp-picture-set-XXXXXX").string();
    dir_ = mkdtemp(templ.data()) ? templ + "/" : std::string();
    std::filesystem::create_directories(dir_ + "2x");
    writePicture(dir_ + "pic.png", 40, 20);
    writePicture(dir_ + "2x/pic.png", 80, 40);
    writePicture(dir_ + "plain.png", 30, 30);
    oldAssets_ = eng::files().assetsDir();
  }
  ~PictureSetAtLaunch() override {
    eng::textures().clear();  // nothing of the fixture stays for later tests
    eng::files().setAssetsDir(oldAssets_);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  static void writePicture(const std::string& path, int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(s, nullptr);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 40, 40, 255));
    ASSERT_EQ(IMG_SavePNG(s, path.c_str()), 0);
    SDL_FreeSurface(s);
  }

  std::string dir_;
  std::string oldAssets_;
};

TEST_P(PictureSetAtLaunch, ChoosesTheSetByPixelsPerPointAndKeepsSizesInPoints) {
  const SetCase& c = GetParam();
  struct Fixture : AppFixture {
    explicit Fixture(eng::Size f) : AppFixture(f, false) {}
    void TestBody() override {}
  } f(c.frame);
  eng::files().setAssetsDir(dir_);
  eng::Sprite* pic = nullptr;
  eng::Sprite* plain = nullptr;
  registerLoadingScreen([&](SceneCode, bool) {
    auto scene = eng::Scene::create();
    eng::Layer* layer = scene->addChild(eng::Layer::create());
    pic = createSprite(layer, "pic.png", {100, 100}, 0, 1, 1);
    plain = createSprite(layer, "plain.png", {300, 100}, 0, 1, 1);
    return scene;
  });
  AppShell shell;
  ASSERT_TRUE(f.headless.launch(shell));
  ASSERT_NE(pic, nullptr);
  EXPECT_FLOAT_EQ(eng::textures().pictureScale(), c.scale);
  const std::vector<std::string> opened = {dir_ + c.folder + "pic.png", dir_ + "plain.png"};
  EXPECT_EQ(eng::textures().openedFiles(), opened);
  EXPECT_EQ(pic->texture()->width(), static_cast<int>(40 * c.scale));
  // Sizes and hit boxes are in design points, whichever set was opened.
  EXPECT_EQ(pic->contentSize(), (eng::Size{40, 20}));
  EXPECT_EQ(pic->boundingBox(), (eng::Rect{80, 90, 40, 20}));
  EXPECT_EQ(plain->contentSize(), (eng::Size{30, 30}));
  EXPECT_EQ(plain->boundingBox(), (eng::Rect{285, 85, 30, 30}));
}

INSTANTIATE_TEST_SUITE_P(Frames, PictureSetAtLaunch,
                         ::testing::Values(SetCase{{1280, 720}, "", 1},
                                           SetCase{{2048, 1536}, "2x/", 2},
                                           SetCase{{2400, 1080}, "2x/", 2},
                                           SetCase{{1024, 768}, "", 1},
                                           // letterboxed: 1600 wide shows 1.56 pixels a point
                                           SetCase{{1600, 2000}, "2x/", 2}));

TEST(PictureSet, WithoutASharpFolderThePlainSetServesEveryFrame) {
  eng::Headless headless;
  const std::string oldAssets = eng::files().assetsDir();
  std::string templ = (std::filesystem::temp_directory_path() / "pp-plain-set-XXXXXX").string();
  ASSERT_NE(mkdtemp(templ.data()), nullptr);
  eng::files().setAssetsDir(templ);
  eng::textures().choosePictureSet(3.f);
  EXPECT_FLOAT_EQ(eng::textures().pictureScale(), 1.f);
  std::filesystem::create_directories(templ + "/2x");
  eng::textures().choosePictureSet(1.49f);
  EXPECT_FLOAT_EQ(eng::textures().pictureScale(), 1.f);
  eng::textures().choosePictureSet(1.5f);
  EXPECT_FLOAT_EQ(eng::textures().pictureScale(), 2.f);
  eng::textures().choosePictureSet(1.f);
  eng::files().setAssetsDir(oldAssets);
  std::filesystem::remove_all(templ);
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
