// Nothing drawn stretched: on the frames families own, every screen's layer maps its
// points to pixels alike across and down, so a picture drawn round shows round. The app
// is launched as the program launches it (its box on every frame), then every screen and
// game is shown in turn.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/app_shell.hpp"
#include "app/routes.hpp"
#include "engine/director.hpp"
#include "engine/layers.hpp"
#include "engine/sprite.hpp"
#include "game_fixture.hpp"
#include "games/games.hpp"
#include "screens/parent_screen/parent_screen.hpp"
#include "screens/screens.hpp"

namespace pp::testing {
namespace {

struct Frame {
  const char* name;
  eng::Size size;
};

constexpr Frame kFrames[] = {{"phone_2400x1080", {2400, 1080}},
                             {"tablet_2048x1536", {2048, 1536}},
                             {"desktop_1280x720", {1280, 720}},
                             {"phone_844x390", {844, 390}}};

class RoundOnEveryFrame : public GameFixture, public ::testing::WithParamInterface<Frame> {
 public:
  RoundOnEveryFrame() : GameFixture(GetParam().size, false) {}

  // Pixels across over pixels down for one layer point of each layer of the running
  // scene (its screen), through the frame's viewport.
  void expectEveryLayerRound(const std::string& what) {
    SCOPED_TRACE(what);
    const eng::Scene* scene = eng::director().runningScene();
    ASSERT_NE(scene, nullptr);
    const eng::Affine toPixels = eng::director().viewportFor(GetParam().size).designToPixels();
    int layers = 0;
    for (const auto& child : scene->children()) {
      const eng::Affine m = toPixels * child->nodeToWorld();
      const float across = std::hypot(m.a, m.b), down = std::hypot(m.c, m.d);
      EXPECT_GE(across / down, 0.97f) << child->name;
      EXPECT_LE(across / down, 1.03f) << child->name;
      ++layers;
    }
    EXPECT_GT(layers, 0);
  }
  void show(std::unique_ptr<eng::Scene> scene, const std::string& what) {
    eng::director().replaceScene(std::move(scene));
    headless.advance(0.1);
    expectEveryLayerRound(what);
  }
};

TEST_P(RoundOnEveryFrame, EveryScreenAndGameIsDrawnRound) {
  registerScreens();
  registerGames();
  AppShell app;
  ASSERT_TRUE(headless.launch(app));
  expectEveryLayerRound("loading screen");
  headless.advanceTo(3.5);
  expectEveryLayerRound("title screen");
  show(ParentScreen::scene(kLevelScreen), "parents' gate");
  for (SceneCode code : {kLevelScreen, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}) {
    const SceneFactory* factory = sceneFactory(code);
    ASSERT_NE(factory, nullptr) << code;
    show((*factory)(), "scene code " + std::to_string(code));
  }
}

INSTANTIATE_TEST_SUITE_P(Frames, RoundOnEveryFrame, ::testing::ValuesIn(kFrames),
                         [](const auto& tp) { return std::string(tp.param.name); });

}  // namespace
}  // namespace pp::testing
