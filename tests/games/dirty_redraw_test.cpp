// A window that redraws only what changed must show exactly what a full redraw shows.
// Every screen and game runs for a while on the virtual clock (the title with its
// turning rays and sparkles, each game followed through its hints), drawn frame by frame
// on one canvas that keeps its pixels, the way the window's software renderer does;
// every few frames the canvas must equal the frame drawn afresh, byte for byte.

#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <string>

#include "app/app_shell.hpp"
#include "app/routes.hpp"
#include "engine/backend/dirty_redraw.hpp"
#include "engine/backend/software_canvas.hpp"
#include "engine/director.hpp"
#include "engine/sprite.hpp"
#include "game_fixture.hpp"
#include "games/games.hpp"
#include "screens/parent_screen/parent_screen.hpp"
#include "screens/screens.hpp"

namespace pp::testing {
namespace {

struct ScreenRun {
  std::string name;
  int code;  // a scene code; kMainScreen launches the whole app from its loading screen
  float width, height;
};

class DirtyRedrawCanvas {
 public:
  DirtyRedrawCanvas(int w, int h) : canvas_(w, h) {}
  bool valid() const { return canvas_.valid(); }

  void drawFrame() {
    const eng::Size design = eng::director().designSize();
    const auto w = static_cast<float>(canvas_.width()), h = static_cast<float>(canvas_.height());
    eng::director().buildFrame(queue_, {design.width, design.height, w, h});
    const auto r = redraw_.draw(canvas_.renderer(), queue_, true, SDL_PIXELFORMAT_RGBA32);
    SDL_RenderFlush(canvas_.renderer());
    ++outcomes_[static_cast<int>(r.outcome)];
  }
  int count(eng::DirtyRedraw::Outcome o) const { return outcomes_[static_cast<int>(o)]; }

  // The first pixel where the canvas and a full redraw differ, or "" when none does.
  std::string differenceFromFullRedraw() const {
    const eng::Image mine = canvas_.readRgba();
    const eng::Image full = eng::captureFrame();
    if (mine.width != full.width || mine.height != full.height) return "size differs";
    for (int y = 0; y < mine.height; ++y)
      for (int x = 0; x < mine.width; ++x) {
        const std::uint8_t* a = mine.pixel(x, y);
        const std::uint8_t* b = full.pixel(x, y);
        if (a[0] != b[0] || a[1] != b[1] || a[2] != b[2] || a[3] != b[3])
          return "pixel " + std::to_string(x) + "," + std::to_string(y) + ": " +
                 std::to_string(a[0]) + "," + std::to_string(a[1]) + "," + std::to_string(a[2]) +
                 " instead of " + std::to_string(b[0]) + "," + std::to_string(b[1]) + "," +
                 std::to_string(b[2]);
      }
    return "";
  }

 private:
  eng::SoftwareCanvas canvas_;
  // Private uploads: this canvas's renderer goes away before the pictures do.
  eng::DirtyRedraw redraw_{eng::SdlDrawSink::Uploads::Private};
  eng::RenderQueue queue_;
  int outcomes_[3] = {0, 0, 0};
};

class DirtyRedrawEverywhere : public GameFixture, public ::testing::WithParamInterface<ScreenRun> {
 public:
  DirtyRedrawEverywhere() : GameFixture(eng::Size{GetParam().width, GetParam().height}) {}
};

// The title comes after the 3 s loading screen; a game shows its moves within 3 s.
constexpr double kTitleSeconds = 6.0;
constexpr double kSeconds = 3.0;
constexpr int kCompareEvery = 20;

TEST_P(DirtyRedrawEverywhere, RedrawingOnlyTheChangedBoxesLooksLikeAFullRedraw) {
  const ScreenRun& run = GetParam();
  registerScreens();
  registerGames();
  AppShell app;
  if (run.code == kMainScreen) {
    ASSERT_TRUE(headless.launch(app));
  } else if (run.code < 0) {
    headless.boot(ParentScreen::scene(kLevelScreen));
  } else {
    const SceneFactory* factory = sceneFactory(run.code);
    ASSERT_NE(factory, nullptr);
    headless.boot((*factory)());
  }
  DirtyRedrawCanvas canvas(static_cast<int>(run.width), static_cast<int>(run.height));
  ASSERT_TRUE(canvas.valid());
  int frame = 0;
  const double seconds = run.code == kMainScreen ? kTitleSeconds : kSeconds;
  while (headless.now() < seconds) {
    if (run.code > 0 && run.code != kLevelScreen && frame % 40 == 20) {
      if (const auto h = hintNow()) perform(*h, 8, 0.3);
    } else {
      headless.step();
    }
    canvas.drawFrame();
    if (++frame % kCompareEvery == 0) {
      const std::string difference = canvas.differenceFromFullRedraw();
      ASSERT_EQ(difference, "") << "at " << headless.now() << " s";
    }
  }
  EXPECT_EQ(canvas.differenceFromFullRedraw(), "");
  // The paths under test must actually have been taken.
  EXPECT_GT(canvas.count(eng::DirtyRedraw::Outcome::Boxes), 0);
}

std::vector<ScreenRun> everyScreenAndGame() {
  std::vector<ScreenRun> runs;
  for (const auto& [w, h] : {std::pair{1024.f, 768.f}, std::pair{1280.f, 720.f}}) {
    const std::string size =
        std::to_string(static_cast<int>(w)) + "x" + std::to_string(static_cast<int>(h));
    runs.push_back({"Title_" + size, kMainScreen, w, h});
    runs.push_back({"Picker_" + size, kLevelScreen, w, h});
    runs.push_back({"ParentsGate_" + size, -1, w, h});
    for (int code : builtGames())
      runs.push_back({"Game" + std::to_string(code) + "_" + size, code, w, h});
  }
  return runs;
}

INSTANTIATE_TEST_SUITE_P(Screens, DirtyRedrawEverywhere, ::testing::ValuesIn(everyScreenAndGame()),
                         [](const auto& tc) { return tc.param.name; });

}  // namespace
}  // namespace pp::testing
