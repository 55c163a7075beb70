#include "engine/backend/desktop.hpp"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/html5.h>
#endif

#include "engine/actions.hpp"
#include "engine/audio.hpp"
#include "engine/backend/sdl_audio.hpp"
#include "engine/backend/sdl_sink.hpp"
#include "engine/director.hpp"
#include "engine/stats_overlay.hpp"
#include "engine/texture.hpp"

namespace eng {

namespace {

using InputKind = Director::InputEvent::Kind;

#ifdef __EMSCRIPTEN__
// The browser paces frames (one per animation frame) and must never be blocked.
constexpr bool kBrowser = true;
#else
constexpr bool kBrowser = false;
#endif
// In the browser the clock moves in whole steps of this, as many as the real time since
// the last frame holds (at most kMaxSteps): the same frame times as the headless runner,
// whatever the display's rate.
constexpr double kBrowserStep = 1.0 / 60;
constexpr int kMaxSteps = 4;

// Finger ids are 64-bit; touches use small ints above the mouse's id 0.
int touchIdFor(SDL_FingerID finger) {
  return 1 + static_cast<int>(finger & 0x3fffffff);
}

class DesktopLoop {
 public:
  DesktopLoop(Application& app, const DesktopOptions& o) : app_(app), options_(o) {}
  ~DesktopLoop() {
    textures().releaseGpu();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  }

  bool open() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      std::fprintf(stderr, "error: no window system available: %s\n", SDL_GetError());
      return false;
    }
    const ContextAttributes a = app_.contextAttributes();
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, a.red);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, a.green);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, a.blue);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, a.alpha);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, a.depth);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, a.stencil);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, a.multisamples);
    window_ = SDL_CreateWindow(
        "", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, static_cast<int>(options_.window.width),
        static_cast<int>(options_.window.height), SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
      std::fprintf(stderr, "error: cannot open a window: %s\n", SDL_GetError());
      return false;
    }
    const bool vsync = options_.vsync && !kBrowser;
    Uint32 flags = SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    renderer_ = SDL_CreateRenderer(window_, -1, flags);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
      std::fprintf(stderr, "error: cannot create a renderer: %s\n", SDL_GetError());
      return false;
    }
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    director().setFrameSize({static_cast<float>(w), static_cast<float>(h)});
    director().onViewCreated = [this](const std::string& name) {
      SDL_SetWindowTitle(window_, name.c_str());
    };
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // fingers arrive once, as fingers
#ifdef __EMSCRIPTEN__
    // A hidden page gets no frames, so the change is handled when it happens.
    emscripten_set_visibilitychange_callback(
        this, false, [](int, const EmscriptenVisibilityChangeEvent* e, void* self) {
          auto* loop = static_cast<DesktopLoop*>(self);
          e->hidden ? loop->enterBackground() : loop->enterForeground();
          return EM_FALSE;
        });
#endif
    return true;
  }

  const DesktopOptions& options() const {
    return options_;
  }

  int run() {
    if (!app_.onLaunch()) return 1;
    while (frame()) {
    }
    return 0;
  }

  // One turn of the loop: events, the tick, the drawing. False once the run is over.
  bool frame() {
    if (director().hasEnded()) return false;
    const Uint64 freq = SDL_GetPerformanceFrequency();
    const Uint64 nowTicks = SDL_GetPerformanceCounter();
    if (first_) start_ = last_ = nowTicks;
    // A long stall (a dragged window, a debugger) must not jump the game ahead.
    const double dt = first_ ? 0.0 : std::min(0.1, static_cast<double>(nowTicks - last_) / freq);
    first_ = false;
    last_ = nowTicks;
    const double now = static_cast<double>(nowTicks - start_) / freq;
    if (options_.seconds > 0 && now >= options_.seconds) return false;
    if (!pollEvents()) return false;
    if (kBrowser) {
      stepInWholeFrames(dt);
    } else {
      if (options_.beforeFrame) options_.beforeFrame(director().time());
      director().tick(dt);
    }
    draw(dt);
    if (!options_.vsync && !kBrowser) waitForFrame(nowTicks, freq);
    return true;
  }

 private:
  void stepInWholeFrames(double dt) {
    if (!launched_) {  // the launch frame at 0, as the headless runner has it
      launched_ = true;
      tickOnce(0);
      return;
    }
    behind_ = std::min(behind_ + dt, kMaxSteps * kBrowserStep);
    while (behind_ + kTimeEpsilon >= kBrowserStep) {
      tickOnce(kBrowserStep);
      behind_ = std::max(0.0, behind_ - kBrowserStep);
    }
  }

  void tickOnce(double dt) {
    if (options_.beforeFrame) options_.beforeFrame(director().time());
    director().tick(dt);
  }

  void waitForFrame(Uint64 frameStart, Uint64 freq) {
    const double spent = static_cast<double>(SDL_GetPerformanceCounter() - frameStart) / freq;
    const double rest = director().frameInterval() - spent;
    if (rest > 0) SDL_Delay(static_cast<Uint32>(rest * 1000));
  }

  void draw(double dt) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    const Size design = director().designSize();
    Viewport vp{design.width, design.height, static_cast<float>(w), static_cast<float>(h)};
    director().buildFrame(queue_, vp);
    if (director().showStats()) {
      fps_ = dt > 0 ? 0.9 * fps_ + 0.1 / dt : fps_;
      appendStatsOverlay(queue_, vp, fps_, director().lastDrawCalls());
    }
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SdlDrawSink sink(renderer_);
    director().setLastDrawCalls(queue_.submit(sink));
    SDL_RenderPresent(renderer_);
  }

  Vec2 mouseToDesign(int x, int y) const {
    return director().viewToDesign({static_cast<float>(x), static_cast<float>(y)});
  }
  Vec2 fingerToDesign(float nx, float ny) const {
    const Size f = director().frameSize();
    return director().viewToDesign({nx * f.width, ny * f.height});
  }
  void post(InputKind k, int id, Vec2 p) {
    director().postInput({k, id, p, KeyCode::Unknown});
  }

  bool pollEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      switch (e.type) {
        case SDL_QUIT:
          return false;
        case SDL_WINDOWEVENT:
          onWindowEvent(e.window);
          break;
        case SDL_APP_WILLENTERBACKGROUND:
          enterBackground();
          break;
        case SDL_APP_DIDENTERFOREGROUND:
          enterForeground();
          break;
        case SDL_MOUSEBUTTONDOWN:
          if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) {
            mouseDown_ = true;
            post(InputKind::TouchBegan, 0, mouseToDesign(e.button.x, e.button.y));
          }
          break;
        case SDL_MOUSEMOTION:
          if (mouseDown_ && e.motion.which != SDL_TOUCH_MOUSEID)
            post(InputKind::TouchMoved, 0, mouseToDesign(e.motion.x, e.motion.y));
          break;
        case SDL_MOUSEBUTTONUP:
          if (e.button.button == SDL_BUTTON_LEFT && mouseDown_) {
            mouseDown_ = false;
            post(InputKind::TouchEnded, 0, mouseToDesign(e.button.x, e.button.y));
          }
          break;
        case SDL_FINGERDOWN:
          post(InputKind::TouchBegan, touchIdFor(e.tfinger.fingerId),
               fingerToDesign(e.tfinger.x, e.tfinger.y));
          break;
        case SDL_FINGERMOTION:
          post(InputKind::TouchMoved, touchIdFor(e.tfinger.fingerId),
               fingerToDesign(e.tfinger.x, e.tfinger.y));
          break;
        case SDL_FINGERUP:
          post(InputKind::TouchEnded, touchIdFor(e.tfinger.fingerId),
               fingerToDesign(e.tfinger.x, e.tfinger.y));
          break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
          onKey(e.key);
          break;
        default:
          break;
      }
    }
    return true;
  }

  void onKey(const SDL_KeyboardEvent& k) {
    const SDL_Keycode sym = k.keysym.sym;
    if (sym != SDLK_ESCAPE && sym != SDLK_AC_BACK) return;
    if (k.repeat) return;
    const InputKind kind = k.type == SDL_KEYDOWN ? InputKind::KeyPressed : InputKind::KeyReleased;
    director().postInput({kind, 0, {}, KeyCode::Back});
  }

  void onWindowEvent(const SDL_WindowEvent& w) {
    switch (w.event) {
      case SDL_WINDOWEVENT_SIZE_CHANGED:
        director().setFrameSize({static_cast<float>(w.data1), static_cast<float>(w.data2)});
        break;
      case SDL_WINDOWEVENT_MINIMIZED:
        enterBackground();
        break;
      case SDL_WINDOWEVENT_RESTORED:
        enterForeground();
        break;
      case SDL_WINDOWEVENT_FOCUS_LOST:
        if (mouseDown_) {  // the button may come up outside the window
          mouseDown_ = false;
          director().postInput({InputKind::TouchCancelled, 0, {}, KeyCode::Unknown});
        }
        break;
      default:
        break;
    }
  }

  void enterBackground() {
    if (inBackground_) return;
    inBackground_ = true;
    app_.onEnterBackground();
  }
  void enterForeground() {
    if (!inBackground_) return;
    inBackground_ = false;
    app_.onEnterForeground();
  }

  Application& app_;
  DesktopOptions options_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  RenderQueue queue_;
  bool mouseDown_ = false;
  bool inBackground_ = false;
  bool first_ = true;
  Uint64 start_ = 0;
  Uint64 last_ = 0;
  double behind_ = 0;  // browser: real time not yet stepped
  bool launched_ = false;
  double fps_ = 60;
};

}  // namespace

namespace {

void endRun(std::unique_ptr<DesktopLoop>& loop) {
  director().reset();  // scenes go while the renderer still exists
  loop.reset();
  audio().end();
  audio().setBackend(nullptr);
}

#ifdef __EMSCRIPTEN__
// The page's one loop; it lives until the app is over, then the program exits.
std::unique_ptr<DesktopLoop> browserLoop;

void browserFrame() {
  if (browserLoop->frame()) return;
  emscripten_cancel_main_loop();
  const auto ended = browserLoop->options().endedInBrowser;
  endRun(browserLoop);
  if (ended) ended(0);
  emscripten_force_exit(0);
}
#endif

}  // namespace

int runDesktop(Application& app, const DesktopOptions& options) {
  audio().setBackend(std::make_unique<SdlMixerAudioBackend>());
  auto loop = std::make_unique<DesktopLoop>(app, options);
  int status = 1;
#ifdef __EMSCRIPTEN__
  // The browser calls browserFrame once per animation frame and this call never returns;
  // everything on the caller's stack stays as it is.
  if (loop->open() && app.onLaunch()) {
    browserLoop = std::move(loop);
    emscripten_set_main_loop(browserFrame, 0, true);
  }
#else
  if (loop->open()) status = loop->run();
#endif
  endRun(loop);
  return status;
}

}  // namespace eng
