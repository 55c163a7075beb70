// A window that redraws only what changed must show exactly what a full redraw shows.
// Every screen and game runs for a while on the virtual clock (the title with its
// turning rays and sparkles, each game followed through its hints), drawn frame by frame
// on one canvas that keeps its pixels, the way the window's software renderer does;
// every few frames the canvas must equal the frame drawn afresh, byte for byte.

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/aids.hpp"
#include "app/app_shell.hpp"
#include "app/routes.hpp"
#include "engine/backend/dirty_redraw.hpp"
#include "engine/backend/sdl_sink.hpp"
#include "engine/backend/software_canvas.hpp"
#include "engine/director.hpp"
#include "engine/frame_diff.hpp"
#include "engine/node.hpp"
#include "engine/sprite.hpp"
#include "engine/texture.hpp"
#include "game_fixture.hpp"
#include "games/games.hpp"
#include "screens/parent_screen/parent_screen.hpp"
#include "screens/report_screen/report_screen.hpp"
#include "screens/screens.hpp"
#include "screens/settings_screen/settings_screen.hpp"

namespace pp::testing {
namespace {

// Screens reached by pushing them rather than through a scene code.
constexpr int kGateRun = -1;
constexpr int kSettingsRun = -2;
constexpr int kReportRun = -3;

struct ScreenRun {
  std::string name;
  // A scene code (kMainScreen launches the whole app from its loading screen), or one of
  // the pushed screens above.
  int code;
  float width, height;
  // The screen's pixel format: RGBA32 as the headless screenshots, or a window's XRGB.
  Uint32 format = SDL_PIXELFORMAT_RGBA32;
};

// A surface of the given format with SDL's software renderer on it, as a window's.
class Screen {
 public:
  Screen(int w, int h, Uint32 format)
      : surface_(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format)),
        renderer_(surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr) {}
  ~Screen() {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
  }
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;
  SDL_Renderer* renderer() const { return renderer_; }
  SDL_Surface* surface() const { return surface_; }

 private:
  SDL_Surface* surface_;
  SDL_Renderer* renderer_;
};

std::string describePixel(const std::uint8_t* a, const std::uint8_t* b, int x, int y) {
  return "pixel " + std::to_string(x) + "," + std::to_string(y) + ": " + std::to_string(a[0]) +
         "," + std::to_string(a[1]) + "," + std::to_string(a[2]) + " instead of " +
         std::to_string(b[0]) + "," + std::to_string(b[1]) + "," + std::to_string(b[2]);
}

// The first pixel where two same-sized surfaces of one format differ, or "". A byte no
// channel uses (the X of XRGB) is the blitter's business and not compared.
std::string differenceBetween(SDL_Surface* mine, SDL_Surface* full) {
  const SDL_PixelFormat* f = mine->format;
  const Uint32 used = f->Rmask | f->Gmask | f->Bmask | f->Amask;
  for (int y = 0; y < mine->h; ++y)
    for (int x = 0; x < mine->w; ++x) {
      const auto* a = static_cast<const std::uint8_t*>(mine->pixels) + y * mine->pitch + x * 4;
      const auto* b = static_cast<const std::uint8_t*>(full->pixels) + y * full->pitch + x * 4;
      Uint32 pa = 0, pb = 0;
      std::memcpy(&pa, a, 4);
      std::memcpy(&pb, b, 4);
      if ((pa & used) != (pb & used)) return describePixel(a, b, x, y);
    }
  return "";
}

class DirtyRedrawCanvas {
 public:
  // RGBA32 draws on the software canvas the headless screenshots use; another format on
  // a plain surface of it.
  DirtyRedrawCanvas(int w, int h, Uint32 format) : width_(w), height_(h), format_(format) {
    if (format == SDL_PIXELFORMAT_RGBA32) {
      canvas_.emplace(w, h);
    } else {
      screen_.emplace(w, h, format);
      shown_.emplace(w, h, format);
      SDL_SetSurfaceBlendMode(screen_->surface(), SDL_BLENDMODE_NONE);
      redraw_.turnPicturesHere(true);  // as the window does
      redraw_.drawsOn(screen_->surface());
    }
  }
  bool valid() const { return renderer() != nullptr; }

  void drawFrame() {
    buildQueue();
    const auto r = redraw_.draw(renderer(), queue_, true, format_);
    SDL_RenderFlush(renderer());
    ++outcomes_[static_cast<int>(r.outcome)];
    if (r.outcome == eng::DirtyRedraw::Outcome::Boxes) ++boxFrames_[r.boxesOnScreen ? 1 : 0];
    if (screen_) present(r.outcome);
  }
  int count(eng::DirtyRedraw::Outcome o) const { return outcomes_[static_cast<int>(o)]; }
  // Frames whose changed boxes were composed on a scratch copy (false) or on the screen.
  int boxFrames(bool onScreen) const { return boxFrames_[onScreen ? 1 : 0]; }

  // The first pixel where the screen and a full redraw differ, or "" when none does. On
  // RGBA32 the full redraw is the headless screenshot itself.
  std::string differenceFromFullRedraw() {
    if (canvas_) return differenceFromScreenshot();
    Screen& fresh = fresh_.emplace(width_, height_, format_);
    eng::DirtyRedraw full(eng::SdlDrawSink::Uploads::Private);
    full.turnPicturesHere(true);
    full.drawsOn(fresh.surface());
    buildQueue();
    full.draw(fresh.renderer(), queue_, false, format_);
    SDL_RenderFlush(fresh.renderer());
    const std::string drawn = differenceBetween(screen_->surface(), fresh.surface());
    const std::string shown = differenceBetween(shown_->surface(), fresh.surface());
    full.releaseGpu();
    fresh_.reset();
    if (!drawn.empty()) return drawn;
    return shown.empty() ? "" : "shown on the display: " + shown;
  }

 private:
  SDL_Renderer* renderer() const {
    return canvas_ ? canvas_->renderer() : screen_ ? screen_->renderer() : nullptr;
  }
  // As the window builds and places its frame: the design in its box and the scene
  // around it, letterboxed where the window's shape asks.
  void buildQueue() {
    const eng::Size output{static_cast<float>(width_), static_cast<float>(height_)};
    eng::director().buildFrame(queue_, eng::director().viewportFor(output));
    const eng::Rect area = eng::director().shownArea(output);
    eng::setDesignViewport(renderer(), area);
    if (fresh_) eng::setDesignViewport(fresh_->renderer(), area);
  }

  std::string differenceFromScreenshot() const {
    const eng::Image mine = canvas_->readRgba();
    const eng::Image full = eng::captureFrame();
    if (mine.width != full.width || mine.height != full.height) return "size differs";
    for (int y = 0; y < mine.height; ++y)
      for (int x = 0; x < mine.width; ++x) {
        const std::uint8_t* a = mine.pixel(x, y);
        const std::uint8_t* b = full.pixel(x, y);
        if (std::memcmp(a, b, 4) != 0) return describePixel(a, b, x, y);
      }
    return "";
  }

  // What a window sends on to the display: after a frame of changed boxes only their
  // rectangles, else the whole screen. The display must come to show the full redraw.
  void present(eng::DirtyRedraw::Outcome outcome) {
    using Outcome = eng::DirtyRedraw::Outcome;
    if (outcome == Outcome::Unchanged) return;
    if (outcome == Outcome::Full) {
      SDL_BlitSurface(screen_->surface(), nullptr, shown_->surface(), nullptr);
      return;
    }
    for (SDL_Rect r : redraw_.changedRects()) {
      SDL_Rect to = r;
      SDL_BlitSurface(screen_->surface(), &r, shown_->surface(), &to);
    }
  }

  int width_, height_;
  Uint32 format_;
  std::optional<eng::SoftwareCanvas> canvas_;
  std::optional<Screen> screen_;
  std::optional<Screen> shown_;
  std::optional<Screen> fresh_;  // while a full redraw is drawn to compare with
  // Private uploads: this renderer goes away before the pictures do.
  eng::DirtyRedraw redraw_{eng::SdlDrawSink::Uploads::Private};
  eng::RenderQueue queue_;
  int outcomes_[3] = {0, 0, 0};
  int boxFrames_[2] = {0, 0};
};

class DirtyRedrawEverywhere : public GameFixture, public ::testing::WithParamInterface<ScreenRun> {
 public:
  // A landscape host, as the window is: a tall frame letterboxes the landscape design.
  DirtyRedrawEverywhere()
      : GameFixture(eng::Size{GetParam().width, GetParam().height}, /*hostAllowsPortrait=*/false) {}

 protected:
  // Starts the run's screen or game as the window would show it, at its size.
  void bootRun(const ScreenRun& run, AppShell& app);
  // The run's seconds, a frame at a time: each game followed through its hints, the
  // settings pressed now and then; `drawn` after every frame, with its number.
  void playRun(const ScreenRun& run, const std::function<void(int)>& drawn);
};

// The title comes after the 3 s loading screen; a game shows its moves within 3 s.
constexpr double kTitleSeconds = 6.0;
constexpr double kSeconds = 3.0;
constexpr int kCompareEvery = 20;

// The settings screen changes only when pressed: every so often a chip of its rows.
void pressASettingsChip(eng::Headless& headless, int press) {
  eng::Scene* scene = eng::director().runningScene();
  auto* screen = scene && !scene->children().empty()
                     ? dynamic_cast<SettingsScreen*>(scene->children()[0].get())
                     : nullptr;
  if (!screen || screen->chips.empty()) return;
  const eng::Sprite* chip =
      screen->chips[static_cast<std::size_t>(press) % screen->chips.size()].sprite;
  const eng::Rect box = chip->boundingBox();
  headless.tap(chip->parent()->convertToWorldSpace({box.midX(), box.midY()}));
}

bool isGame(int code) {
  const std::vector<int> games = builtGames();
  return std::find(games.begin(), games.end(), code) != games.end();
}
// The tidy-room game, whose pictures drawn whole reach past their changed boxes.
constexpr int kTidyRoomGame = 10;
// From this window width the sharp picture set is drawn.
constexpr float kSharpWidth = 1920.f;
// The box the launch shows the design in: 1024 points squeezed by 0.8 over 768.
constexpr float kBoxAspect = 1280.f / 768.f;

void DirtyRedrawEverywhere::bootRun(const ScreenRun& run, AppShell& app) {
  // The picture set a launch at this size would choose (the sharp one from 1.5 pixels
  // per point), also for a screen booted on its own, in the launch's box.
  eng::director().setLetterboxAspect(kBoxAspect);
  eng::textures().choosePictureSet(eng::director().pixelsPerPoint());
  registerScreens();
  registerGames();
  if (run.code == kMainScreen) {
    ASSERT_TRUE(headless.launch(app));
  } else if (run.code == kGateRun) {
    headless.boot(ParentScreen::scene(kLevelScreen));
  } else if (run.code == kSettingsRun) {
    headless.boot(SettingsScreen::scene());
  } else if (run.code == kReportRun) {
    headless.boot(ReportScreen::scene());
  } else {
    const SceneFactory* factory = sceneFactory(run.code);
    ASSERT_NE(factory, nullptr);
    headless.boot((*factory)());
  }
  if (run.width >= kSharpWidth) {
    ASSERT_EQ(eng::textures().pictureScale(), 2.f);
  }
}

void DirtyRedrawEverywhere::playRun(const ScreenRun& run, const std::function<void(int)>& drawn) {
  int frame = 0;
  const double seconds = run.code == kMainScreen ? kTitleSeconds : kSeconds;
  while (headless.now() < seconds) {
    if (isGame(run.code) && frame % 40 == 20) {
      if (const auto h = hintNow()) perform(*h, 8, 0.3);
    } else if (run.code == kSettingsRun && frame % 40 == 20) {
      pressASettingsChip(headless, frame / 40);
    } else {
      headless.step();
    }
    drawn(++frame);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

TEST_P(DirtyRedrawEverywhere, RedrawingOnlyTheChangedBoxesLooksLikeAFullRedraw) {
  const ScreenRun& run = GetParam();
  AppShell app;
  bootRun(run, app);
  if (HasFatalFailure()) return;
  DirtyRedrawCanvas canvas(static_cast<int>(run.width), static_cast<int>(run.height), run.format);
  ASSERT_TRUE(canvas.valid());
  playRun(run, [&](int frame) {
    canvas.drawFrame();
    if (frame % kCompareEvery == 0) {
      const std::string difference = canvas.differenceFromFullRedraw();
      ASSERT_EQ(difference, "") << "at " << headless.now() << " s";
    }
  });
  if (HasFatalFailure()) return;
  EXPECT_EQ(canvas.differenceFromFullRedraw(), "");
  // The paths under test must actually have been taken: the title's moving pictures
  // and the parents' gate (its tinting heading over a white layer, filled box by box)
  // stay inside their boxes, composed on the screen; in the tidy-room game pictures drawn
  // whole reach past their boxes, composed on the scratch copy.
  // (The weekly report stands still: it is checked as drawn whole.)
  if (run.code != kReportRun) {
    EXPECT_GT(canvas.count(eng::DirtyRedraw::Outcome::Boxes), 0);
  }
  const bool letterboxed = run.width <= run.height;  // checks only where its boxes land
  if ((run.code == kMainScreen || run.code == kGateRun) && !letterboxed) {
    EXPECT_GT(canvas.boxFrames(true), 0);
  }
  if (run.code == kTidyRoomGame) {
    EXPECT_GT(canvas.boxFrames(false), 0);
  }
}

// The window builds no frame while the scene graph's draw version stands as it was at
// the frame it built last (for the same viewport). Every frame it would skip must be
// the one on screen, on every screen and game, through hints, taps and fades.
TEST_P(DirtyRedrawEverywhere, AFrameSkippedWhileTheDrawVersionStandsIsTheOneOnScreen) {
  const ScreenRun& run = GetParam();
  AppShell app;
  bootRun(run, app);
  if (HasFatalFailure()) return;
  const eng::Size output{run.width, run.height};
  eng::RenderQueue queue;
  eng::FrameDiff onScreen;
  std::optional<std::uint64_t> built;
  int skipped = 0;
  playRun(run, [&](int) {
    const std::optional<std::uint64_t> before = built;
    eng::director().buildFrame(queue, eng::director().viewportFor(output));
    built = eng::Node::drawVersion();
    const bool same = onScreen.sameAsLast(queue);
    if (before == built) {
      ++skipped;
      ASSERT_TRUE(same) << "changed at " << headless.now() << " s with the draw version as it was";
    }
    if (!same) onScreen.remember();
  });
  // Games, the picker, the settings and the report wait for a touch; the title's rays,
  // the gate's heading and the break's pictures move every frame.
  if (run.code != kMainScreen && run.code != kGateRun && run.code != kBreakScreen) {
    EXPECT_GT(skipped, 0);
  }
}

std::vector<ScreenRun> everyScreenAndGame() {
  std::vector<ScreenRun> runs;
  for (const auto& [w, h] : {std::pair{1024.f, 768.f}, std::pair{1280.f, 720.f}}) {
    const std::string size =
        std::to_string(static_cast<int>(w)) + "x" + std::to_string(static_cast<int>(h));
    runs.push_back({"Title_" + size, kMainScreen, w, h});
    runs.push_back({"Picker_" + size, kLevelScreen, w, h});
    runs.push_back({"ParentsGate_" + size, kGateRun, w, h});
    runs.push_back({"Break_" + size, kBreakScreen, w, h});
    runs.push_back({"Settings_" + size, kSettingsRun, w, h});
    runs.push_back({"Report_" + size, kReportRun, w, h});
    for (int code : builtGames())
      runs.push_back({"Game" + std::to_string(code) + "_" + size, code, w, h});
  }
  // A window's surface has no alpha: the changed boxes are composed in its format.
  const std::pair<const char*, int> windowed[] = {{"Title", kMainScreen},
                                                  {"Picker", kLevelScreen},
                                                  {"ParentsGate", kGateRun},
                                                  {"Break", kBreakScreen},
                                                  {"Settings", kSettingsRun},
                                                  {"Game1", 1},
                                                  {"Game3", 3},
                                                  {"Game9", 9}};
  for (const auto& [name, code] : windowed)
    for (const auto& [w, h] : {std::pair{1280.f, 720.f}, std::pair{kSharpWidth, 1080.f}})
      runs.push_back({std::string(name) + "_window_" + std::to_string(static_cast<int>(w)) + "x" +
                          std::to_string(static_cast<int>(h)),
                      code, w, h, SDL_PIXELFORMAT_RGB888});
  // A tall window letterboxes the design: its boxes lie off the window's corner.
  runs.push_back({"Title_window_720x1280", kMainScreen, 720.f, 1280.f, SDL_PIXELFORMAT_RGB888});
  return runs;
}

INSTANTIATE_TEST_SUITE_P(Screens, DirtyRedrawEverywhere, ::testing::ValuesIn(everyScreenAndGame()),
                         [](const auto& tc) { return tc.param.name; });

}  // namespace
}  // namespace pp::testing
