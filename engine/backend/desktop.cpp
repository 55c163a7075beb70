#include "engine/backend/desktop.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/html5.h>
#endif

#include "engine/actions.hpp"
#include "engine/audio.hpp"
#include "engine/backend/deferred_audio.hpp"
#include "engine/backend/dirty_redraw.hpp"
#include "engine/backend/renderer_choice.hpp"
#include "engine/backend/sdl_audio.hpp"
#include "engine/backend/sdl_sink.hpp"
#include "engine/director.hpp"
#include "engine/node.hpp"
#include "engine/platform.hpp"
#include "engine/sdl_owners.hpp"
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

bool isSet(const char* variable) {
  const char* value = std::getenv(variable);
  return value && *value;
}

// The window systems worth trying, in order. SDL would otherwise fall back to its
// off-screen driver without a display and "open" a window nobody sees. An explicit
// SDL_VIDEODRIVER is the user's choice and is left to SDL (an empty name here).
std::vector<std::string> windowSystems() {
  // In the browser there is one: the page's canvas.
  if (kBrowser || isSet("SDL_VIDEODRIVER") || platform::windowSystemAlwaysPresent()) return {""};
  std::vector<std::string> systems;
  if (isSet("WAYLAND_DISPLAY")) systems.push_back("wayland");
  if (isSet("DISPLAY")) systems.push_back("x11");
  std::error_code ec;
  if (std::filesystem::exists("/dev/dri", ec)) systems.push_back("kmsdrm");  // a bare console
  return systems;
}

// Brings up video on the first window system that works; one line on stderr when none.
bool initVideo() {
  const std::vector<std::string> systems = windowSystems();
  if (systems.empty()) {
    std::fprintf(stderr,
                 "error: no display to open a window on (DISPLAY and WAYLAND_DISPLAY are not "
                 "set); use --headless to run without one\n");
    return false;
  }
  std::string failures;
  for (const std::string& system : systems) {
    if (!system.empty()) SDL_SetHint(SDL_HINT_VIDEODRIVER, system.c_str());
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0) return true;
    failures +=
        (failures.empty() ? "" : "; ") + (system.empty() ? "" : system + ": ") + SDL_GetError();
  }
  std::fprintf(stderr, "error: no window system available: %s\n", failures.c_str());
  return false;
}

#ifdef __EMSCRIPTEN__
// clang-format off
EM_JS(int, pageHasWebGl, (), {
  const probe = document.createElement("canvas");
  return (probe.getContext("webgl2") || probe.getContext("webgl")) ? 1 : 0;
});
// clang-format on
// Without WebGL SDL's software renderer draws a frame of the window's size in CSS pixels;
// a canvas sized for a dense screen would show it in its top-left corner while taps map to
// all of it. There the canvas keeps the CSS size (the browser scales it up).
bool drawsAtScreenDensity() {
  return pageHasWebGl() != 0;
}
#else
bool drawsAtScreenDensity() {
  return true;
}
#endif

// Finger ids are 64-bit; touches use small ints above the mouse's id 0.
constexpr int kBackgroundWaitMs = 100;

// The pixels of a row that differ from the copy of what was shown (the unused byte
// aside), bringing the copy up to date. Written without a branch so that the compiler
// turns it into vector code: the measured runs count every pixel sent, and a branch per
// pixel made the counting a third of a moving game's own CPU.
long countChangedRow(const Uint32* __restrict shown, Uint32* __restrict kept, int n) {
  long changed = 0;
  for (int x = 0; x < n; ++x) changed += ((shown[x] ^ kept[x]) & 0xffffffu) != 0;
  std::memcpy(kept, shown, static_cast<std::size_t>(n) * sizeof(Uint32));
  return changed;
}

int touchIdFor(SDL_FingerID finger) {
  return 1 + static_cast<int>(finger & 0x3fffffff);
}

class DesktopLoop {
 public:
  DesktopLoop(Application& app, const DesktopOptions& o, std::function<void()> afterFirstFrame)
      : app_(app), options_(o), afterFirstFrame_(std::move(afterFirstFrame)) {}
  ~DesktopLoop() {
    textures().releaseGpu();
    redraw_.releaseGpu();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  }

  bool open() {
    // In a page SDL draws with the page's WebGL; the desktop's choice does not apply.
    const RendererChoice choice =
        kBrowser ? RendererChoice{"", "the page's WebGL", false} : chooseRendererHere();
    applyRendererChoice(choice);
    applyDesktopHints();
    if (!initVideo()) return false;
    const ContextAttributes a = app_.contextAttributes();
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, a.red);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, a.green);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, a.blue);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, a.alpha);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, a.depth);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, a.stencil);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, a.multisamples);
    Uint32 windowFlags = SDL_WINDOW_RESIZABLE;
    if (drawsAtScreenDensity()) windowFlags |= SDL_WINDOW_ALLOW_HIGHDPI;
    if (options_.fullscreen || options_.kiosk) windowFlags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED,
                               SDL_WINDOWPOS_CENTERED, static_cast<int>(options_.window.width),
                               static_cast<int>(options_.window.height), windowFlags);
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
    keepsPixels_ = keepsPixelsBetweenFrames(renderer_);
    // SDL's software renderer draws turned pictures by a slow general path.
    redraw_.turnPicturesHere(keepsPixels_);
    if (options_.verbose) {
      SDL_RendererInfo info{};
      SDL_GetRendererInfo(renderer_, &info);
      std::fprintf(stderr, "renderer: %s (%s)\n", info.name ? info.name : "?",
                   choice.reason.c_str());
    }
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    director().setFrameSize({static_cast<float>(w), static_cast<float>(h)});
    director().setFrameFit(options_.fit);
    int pixelsWide = 0, pixelsHigh = 0;
    SDL_GetRendererOutputSize(renderer_, &pixelsWide, &pixelsHigh);
    if (w > 0)
      director().setPixelsPerViewPoint(static_cast<float>(pixelsWide) / static_cast<float>(w));
    viewCreated_ = director().onViewCreated([this](const std::string& name) {
      if (options_.title.empty()) SDL_SetWindowTitle(window_, name.c_str());
    });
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
    setWindowIcon();
    if (options_.kiosk) SDL_SetWindowKeyboardGrab(window_, SDL_TRUE);
    return true;
  }

  const DesktopOptions& options() const {
    return options_;
  }

  int run() {
    if (!app_.onLaunch()) return 1;
    while (frame()) {
    }
    if (options_.verbose) reportFrames();
    return 0;
  }

  // For --verbose, at the end of the run.
  void reportFrames() const {
    const double seconds = static_cast<double>(SDL_GetPerformanceCounter() - start_) /
                           static_cast<double>(SDL_GetPerformanceFrequency());
    std::fprintf(stderr,
                 "frames: %llu in %.1f s (%.1f a second); drawn whole %ld, as changed boxes "
                 "%ld, unchanged and skipped %ld\n",
                 static_cast<unsigned long long>(director().frameCount()), seconds,
                 seconds > 0 ? static_cast<double>(director().frameCount()) / seconds : 0.0,
                 drawn_[static_cast<int>(DirtyRedraw::Outcome::Full)],
                 drawn_[static_cast<int>(DirtyRedraw::Outcome::Boxes)],
                 drawn_[static_cast<int>(DirtyRedraw::Outcome::Unchanged)]);
  }

  // One turn of the loop: events, the tick, the drawing. False once the run is over.
  bool frame() {
    if (director().hasEnded()) return false;
    const Uint64 freq = SDL_GetPerformanceFrequency();
    const Uint64 nowTicks = SDL_GetPerformanceCounter();
    if (first_) start_ = last_ = nowTicks;
    // A long stall (a dragged window, a debugger) must not jump the game ahead.
    const double dt =
        first_ ? 0.0
               : std::min(0.1, static_cast<double>(nowTicks - last_) / static_cast<double>(freq));
    first_ = false;
    last_ = nowTicks;
    const double now = static_cast<double>(nowTicks - start_) / static_cast<double>(freq);
    if (options_.seconds > 0 && now >= options_.seconds) return false;
    if (options_.stopRequested && options_.stopRequested()) return false;
    if (!pollEvents()) return false;
    if (kBrowser) {
      stepInWholeFrames(dt);
    } else {
      if (options_.beforeFrame) options_.beforeFrame(director().time());
      director().tick(dt);
    }
    draw(dt);
    if (afterFirstFrame_) {
      afterFirstFrame_();
      afterFirstFrame_ = nullptr;
    }
    if (options_.afterDraw) options_.afterDraw();
    if (!kBrowser) pace(nowTicks, freq);  // the browser paces by its animation frames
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

  void applyDesktopHints() {
    // Closing the window is a question for the app (onQuitRequest), not an SDL_QUIT;
    // SDL_QUIT then only comes from the system (a signal, the session ending).
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    if (options_.stopRequested) SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // SDL reads the window class from the environment; one set by the user wins.
    if (!options_.appId.empty()) {
      SDL_setenv("SDL_VIDEO_X11_WMCLASS", options_.appId.c_str(), 0);
      SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", options_.appId.c_str(), 0);
    }
    if (!options_.title.empty()) SDL_SetHint(SDL_HINT_APP_NAME, options_.title.c_str());
    if (options_.kiosk) {
      // A kiosk stays on screen when another window would take the focus.
      SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
      // With the keyboard grabbed, SDL itself minimises a full-screen window on Alt+Tab
      // (so that a grab cannot trap the user); in a kiosk that is a way out for a child.
      SDL_SetHint(SDL_HINT_ALLOW_ALT_TAB_WHILE_GRABBED, "0");
    }
  }

  void setWindowIcon() {
    if (options_.icon.empty()) return;
    SDL_RWops* bytes =
        SDL_RWFromConstMem(options_.icon.data(), static_cast<int>(options_.icon.size()));
    const OwnedSurface picture(bytes ? IMG_LoadPNG_RW(bytes) : nullptr);
    if (bytes) SDL_RWclose(bytes);
    if (!picture) {
      std::fprintf(stderr, "warning: cannot read the window icon: %s\n", SDL_GetError());
      return;
    }
    SDL_SetWindowIcon(window_, picture.get());
  }

  void toggleFullscreen() {
    if (options_.kiosk) return;  // a kiosk stays full screen
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  }

  // False when the app agreed to end.
  bool askToQuit() {
    return !app_.onQuitRequest();
  }

  // The loop never runs faster than the frame interval, whatever the renderer does: a
  // software renderer does not wait for the screen, a skipped frame presents nothing to
  // wait on, and a fast screen's refresh would go above 60. Deadlines follow one another
  // so that a sleep cut to whole milliseconds does not add up to a faster rate.
  void pace(Uint64 frameStart, Uint64 freq) {
    if (director().isPaused()) {
      // Nothing runs while paused (the app is in the background): wake for the next
      // event, or ten times a second for the game-thread queue and the time limit.
      SDL_WaitEventTimeout(nullptr, kBackgroundWaitMs);
      deadline_ = 0;
      return;
    }
    const auto interval =
        static_cast<Uint64>(director().frameInterval() * static_cast<double>(freq));
    const Uint64 now = SDL_GetPerformanceCounter();
    deadline_ = deadline_ == 0 || deadline_ + interval < frameStart ? frameStart + interval
                                                                    : deadline_ + interval;
    if (now >= deadline_) return;
    const double ms = static_cast<double>(deadline_ - now) * 1000.0 / static_cast<double>(freq);
    SDL_Delay(static_cast<Uint32>(std::ceil(ms)));
  }

  void draw(double dt) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    const Size output{static_cast<float>(w), static_cast<float>(h)};
    const Viewport vp = director().viewportFor(output);
    const Rect area = director().shownArea(output);
    // Nothing drawn has changed since the last frame built, for the same place: that
    // frame is on screen, and building this one would only find it equal.
    const bool stats = director().showStats();
    if (!stats && built_ && built_->version == Node::drawVersion() && built_->viewport == vp &&
        built_->area == area) {
      ++drawn_[static_cast<int>(DirtyRedraw::Outcome::Unchanged)];
      return;
    }
    director().buildFrame(queue_, vp);
    built_ = Built{Node::drawVersion(), vp, area};
    if (stats) {
      fps_ = dt > 0 ? 0.9 * fps_ + 0.1 / dt : fps_;
      appendStatsOverlay(queue_, vp, fps_, director().lastDrawCalls());
    }
    // The whole window is cleared on a full redraw: letterbox bars stay black.
    setDesignViewport(renderer_, area);
    // A frame that shows exactly what is on screen is neither drawn nor presented.
    redraw_.drawsOn(keepsPixels_ ? SDL_GetWindowSurface(window_) : nullptr);
    const DirtyRedraw::Result r = redraw_.draw(renderer_, queue_, keepsPixels_, screenFormat());
    ++drawn_[static_cast<int>(r.outcome)];
    if (r.outcome == DirtyRedraw::Outcome::Unchanged) return;
    director().setLastDrawCalls(r.drawCalls);
    present(r.outcome);
  }

  // The software renderer draws on the window's surface: after a frame of changed boxes
  // only those rectangles go to the display server, not the whole window.
  void present(DirtyRedraw::Outcome outcome) {
    if (!keepsPixels_ || outcome != DirtyRedraw::Outcome::Boxes) {
      SDL_RenderPresent(renderer_);
      reportPresented(-1, 1);
      return;
    }
    SDL_RenderFlush(renderer_);
    const std::vector<SDL_Rect>& rects = redraw_.changedRects();
    long pixels = 0;
    for (const SDL_Rect& r : rects) pixels += static_cast<long>(r.w) * r.h;
    if (!rects.empty() &&
        SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size())) != 0) {
      SDL_RenderPresent(renderer_);
      pixels = -1;
    }
    reportPresented(pixels, static_cast<int>(rects.size()));
  }

  // `pixels` -1: the whole window.
  void reportPresented(long pixels, int rectangles) {
    if (!options_.presented) return;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    const bool whole = pixels < 0;
    if (whole) {
      pixels = static_cast<long>(w) * h;
      rectangles = 1;
    }
    long changed = -1;
    if (keepsPixels_) {
      const SDL_Rect all{0, 0, w, h};
      const int every = std::max(1, options_.presentedCountEvery);
      const long phase = ++framesSent_ % every;
      // Frames far apart cost little to count, and a scene showing a few a second would
      // otherwise have none counted: each is counted once the copy holds the one before.
      const Uint32 now = SDL_GetTicks();
      const bool sparse = framesSent_ == 1 || now - lastSentAt_ >= kSparseFrameGapMs;
      lastSentAt_ = now;
      if (every == 1 || ((phase == 0 || sparse) && copyHoldsLastSent_)) {
        changed = 0;
        if (whole)
          changed = countChanged(all);
        else
          for (const SDL_Rect& r : redraw_.changedRects()) changed += countChanged(r);
        copyHoldsLastSent_ = true;  // the changed boxes were brought up to date
      } else if (phase == every - 1 || sparse) {
        keepShownCopy(all);  // the frame the next one is counted against
        copyHoldsLastSent_ = true;
      } else {
        copyHoldsLastSent_ = false;
      }
    }
    options_.presented(pixels, rectangles, changed);
  }

  // Calls `each(shown, kept, width)` for every row of `r` on the window's surface, with
  // the same row of the copy of what is shown.
  template <class EachRow>
  void forEachShownRow(const SDL_Rect& r, EachRow&& each) {
    SDL_Surface* s = SDL_GetWindowSurface(window_);
    if (!s || s->format->BytesPerPixel != 4) return;
    const std::size_t size = static_cast<std::size_t>(s->w) * static_cast<std::size_t>(s->h);
    if (shownCopy_.size() != size) shownCopy_.assign(size, 0);
    SDL_Rect c{};
    const SDL_Rect surface{0, 0, s->w, s->h};
    if (!SDL_IntersectRect(&r, &surface, &c)) return;
    for (int y = c.y; y < c.y + c.h; ++y) {
      const auto* shown =
          reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) +
                                          static_cast<std::ptrdiff_t>(y) * s->pitch) +
          c.x;
      Uint32* kept =
          shownCopy_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(s->w) + c.x;
      each(shown, kept, c.w);
    }
  }

  // The window's surface inside `r`, copied as it is shown.
  void keepShownCopy(const SDL_Rect& r) {
    forEachShownRow(r, [](const Uint32* shown, Uint32* kept, int n) {
      std::memcpy(kept, shown, static_cast<std::size_t>(n) * sizeof(Uint32));
    });
  }

  // The pixels inside `r` that differ from what was shown before; the copy of what is
  // shown is brought up to date. Measuring must cost little beside what is measured: rows
  // that did not change are passed over whole, and the others counted before they are
  // copied.
  long countChanged(const SDL_Rect& r) {
    long changed = 0;
    forEachShownRow(r, [&changed](const Uint32* shown, Uint32* kept, int n) {
      if (std::memcmp(shown, kept, static_cast<std::size_t>(n) * sizeof(Uint32)) != 0)
        changed += countChangedRow(shown, kept, n);
    });
    return changed;
  }

  // The format of the pixels the renderer draws into: the window's surface for the
  // software renderer (the scratch copy of changed boxes must blend exactly as it does).
  Uint32 screenFormat() const {
    if (keepsPixels_)
      if (SDL_Surface* s = SDL_GetWindowSurface(window_)) return s->format->format;
    return SDL_GetWindowPixelFormat(window_);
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
          if (e.window.event == SDL_WINDOWEVENT_CLOSE && !askToQuit()) return false;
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
          if (isQuitShortcut(e.key)) {
            // The shortcut asks; its key is not a key press for the app as well (a
            // question just asked would take its release as an answer).
            if (!askToQuit()) return false;
            break;
          }
          if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat) toggleFullscreen();
          onKey(e.key);
          break;
        case SDL_KEYUP:
          onKey(e.key);
          break;
        default:
          break;
      }
    }
    return true;
  }

  // Alt+F4 reaches the app itself when the keyboard is grabbed (kiosk) or the desktop
  // leaves it alone; Ctrl+Q is the common quit key.
  static bool isQuitShortcut(const SDL_KeyboardEvent& k) {
    if (k.repeat) return false;
    const Uint16 mods = k.keysym.mod;
    return (k.keysym.sym == SDLK_F4 && (mods & KMOD_ALT) != 0) ||
           (k.keysym.sym == SDLK_q && (mods & KMOD_CTRL) != 0);
  }

  // Escape and the Android back key are the back key; other keys come as what they are,
  // modifiers and F11 left out (a child pressing keys meets the question's "any key").
  static KeyCode keyCodeOf(SDL_Keycode sym) {
    switch (sym) {
      case SDLK_ESCAPE:
      case SDLK_AC_BACK:
        return KeyCode::Back;
      case SDLK_RETURN:
      case SDLK_KP_ENTER:
        return KeyCode::Enter;
      case SDLK_SPACE:
        return KeyCode::Space;
      case SDLK_LCTRL:
      case SDLK_RCTRL:
      case SDLK_LSHIFT:
      case SDLK_RSHIFT:
      case SDLK_LALT:
      case SDLK_RALT:
      case SDLK_LGUI:
      case SDLK_RGUI:
      case SDLK_MODE:
      case SDLK_CAPSLOCK:
      case SDLK_NUMLOCKCLEAR:
      case SDLK_F11:
        return KeyCode::Unknown;
      default:
        return KeyCode::Other;
    }
  }

  void onKey(const SDL_KeyboardEvent& k) {
    if (k.repeat) return;
    const KeyCode code = keyCodeOf(k.keysym.sym);
    if (code == KeyCode::Unknown) return;
    const InputKind kind = k.type == SDL_KEYDOWN ? InputKind::KeyPressed : InputKind::KeyReleased;
    director().postInput({kind, 0, {}, code});
  }

  void onWindowEvent(const SDL_WindowEvent& w) {
    switch (w.event) {
      case SDL_WINDOWEVENT_EXPOSED:
        forgetScreen();  // the window system lost what was on screen
        break;
      case SDL_WINDOWEVENT_SIZE_CHANGED:
        forgetScreen();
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

  void forgetScreen() {
    redraw_.forget();
    built_.reset();
  }

  void enterBackground() {
    if (inBackground_) return;
    inBackground_ = true;
    app_.onEnterBackground();
    audio().backend().holdOutput(true);
  }
  void enterForeground() {
    if (!inBackground_) return;
    inBackground_ = false;
    audio().backend().holdOutput(false);
    app_.onEnterForeground();
  }

  Application& app_;
  DesktopOptions options_;
  std::function<void()> afterFirstFrame_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  RenderQueue queue_;
  DirtyRedraw redraw_;
  // What the frame on screen was built from: the scene graph's draw version and where
  // the design went. Nothing while the screen cannot be trusted.
  struct Built {
    std::uint64_t version;
    Viewport viewport;
    Rect area;
  };
  std::optional<Built> built_;
  bool keepsPixels_ = false;
  long drawn_[3] = {0, 0, 0};       // by DirtyRedraw::Outcome, for --verbose
  long framesSent_ = 0;             // frames reported to options_.presented
  Uint32 lastSentAt_ = 0;           // SDL_GetTicks() of the last of them
  bool copyHoldsLastSent_ = false;  // shownCopy_ is the last frame sent, whole
  static constexpr Uint32 kSparseFrameGapMs = 100;
  std::vector<Uint32> shownCopy_;  // what the window shows, for options_.presented
  Uint64 deadline_ = 0;
  bool mouseDown_ = false;
  bool inBackground_ = false;
  bool first_ = true;
  Uint64 start_ = 0;
  Uint64 last_ = 0;
  double behind_ = 0;  // browser: real time not yet stepped
  bool launched_ = false;
  double fps_ = 60;
  Subscription viewCreated_;  // names the window; goes with the loop
};

}  // namespace

namespace {

// The deferred audio starts once the first frame is drawn and the sounds are there.
struct AudioStart {
  DeferredAudioBackend* audio = nullptr;
  bool firstFrameDrawn = false;
  bool soundsMissing = false;
  void startIfReady() const {
    if (audio && firstFrameDrawn && !soundsMissing) audio->start();
  }
};
AudioStart audioStart;

void endRun(std::unique_ptr<DesktopLoop>& loop) {
  director().reset();  // scenes go while the renderer still exists
  loop.reset();
  audio().end();
  audio().setBackend(nullptr);
  audioStart = AudioStart{};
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
  // The audio device opens once the first frame is on screen, and only once there is a
  // window: without one the program stops at one line.
  audioStart = AudioStart{};
  audioStart.soundsMissing = options.soundsArriveLater;
  auto loop = std::make_unique<DesktopLoop>(app, options, [] {
    audioStart.firstFrameDrawn = true;
    audioStart.startIfReady();
  });
  int status = 1;
  if (loop->open()) {
    auto deferred = std::make_unique<DeferredAudioBackend>(
        [] { return std::make_unique<SdlMixerAudioBackend>(); });
    audioStart.audio = deferred.get();
    audio().setBackend(std::move(deferred));
#ifdef __EMSCRIPTEN__
    // The browser calls browserFrame once per animation frame and this call never
    // returns; everything on the caller's stack stays as it is.
    if (app.onLaunch()) {
      browserLoop = std::move(loop);
      emscripten_set_main_loop(browserFrame, 0, true);
    }
#else
    status = loop->run();
#endif
  }
  endRun(loop);
  return status;
}

void soundFilesArrived() {
  audioStart.soundsMissing = false;
  audioStart.startIfReady();
}

}  // namespace eng
