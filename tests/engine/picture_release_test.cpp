// Memory follows the scenes: at a scene change the pictures no live scene shows give
// their pixels back, and a released picture comes back unchanged when drawn again.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/backend/headless.hpp"
#include "engine/backend/software_canvas.hpp"
#include "engine/director.hpp"
#include "engine/files.hpp"
#include "engine/layers.hpp"
#include "engine/sprite.hpp"
#include "engine/texture.hpp"

namespace eng {
namespace {

constexpr const char* kFirst = "CM_bg.png";
constexpr const char* kSecond = "CM_LowerCup.png";
constexpr const char* kShared = "CM_Upperjelly.png";

std::unique_ptr<Scene> sceneShowing(std::initializer_list<const char*> pictures) {
  auto scene = Scene::create();
  float x = 300;
  for (const char* name : pictures) {
    auto sprite = Sprite::create(name);
    sprite->setPosition({x, 384});
    x += 200;
    scene->addChild(std::move(sprite));
  }
  return scene;
}

class PictureRelease : public ::testing::Test {
 protected:
  PictureRelease() {
    files().setAssetsDir(PP_TEST_ASSETS_DIR);
    textures().clear();
  }
  ~PictureRelease() override {
    director().reset();  // no sprite outlives the pictures it points at
    textures().clear();
  }
  static const Texture* picture(const char* name) { return textures().get(name); }
  Headless headless;
};

TEST_F(PictureRelease, ASceneChangeFreesOnlyWhatNoLiveSceneShows) {
  headless.boot(sceneShowing({kFirst, kShared}));
  const Texture* first = picture(kFirst);
  const Texture* shared = picture(kShared);
  ASSERT_TRUE(first->resident());
  const int width = first->width(), height = first->height();

  director().replaceScene(sceneShowing({kSecond, kShared}), 1.0f);
  headless.step();
  EXPECT_TRUE(first->resident()) << "the outgoing scene still shows during the fade";
  headless.advance(1.1);
  EXPECT_FALSE(first->resident()) << "gone with the outgoing scene";
  EXPECT_TRUE(shared->resident());
  EXPECT_TRUE(picture(kSecond)->resident());
  EXPECT_EQ(first->width(), width) << "its size stays known";
  EXPECT_EQ(first->height(), height);

  director().pushScene(sceneShowing({kFirst}));
  headless.step();
  EXPECT_TRUE(picture(kSecond)->resident()) << "the scene beneath a pushed one stays";
}

TEST_F(PictureRelease, AReleasedPictureDrawsAsBefore) {
  headless.boot(sceneShowing({kFirst, kSecond}));
  const Image before = headless.capture();
  director().replaceScene(sceneShowing({kShared}));
  headless.step();
  ASSERT_FALSE(picture(kFirst)->resident());
  director().replaceScene(sceneShowing({kFirst, kSecond}));
  headless.step();
  const Image after = headless.capture();
  EXPECT_TRUE(before.rgba == after.rgba);
  EXPECT_TRUE(picture(kFirst)->resident());
}

TEST_F(PictureRelease, PicturesMadeInMemoryKeepTheirPixels) {
  const auto solid = Texture::solid(8, 8, 0xff00ffff);
  solid->releasePixels();
  EXPECT_TRUE(solid->resident());
  EXPECT_NE(solid->surface(), nullptr);
}

}  // namespace
}  // namespace eng
