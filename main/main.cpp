// pebblepark: the app in a desktop window, or headless on a virtual clock with
// scripted input and a trace on stdout (the flags are listed by --help).

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/app_shell.hpp"
#include "app/language.hpp"
#include "app/play_diary.hpp"
#include "app/trace.hpp"
#include "engine/actions.hpp"
#include "engine/backend/desktop.hpp"
#include "engine/backend/headless.hpp"
#include "engine/backend/software_canvas.hpp"
#include "engine/director.hpp"
#include "engine/files.hpp"
#include "engine/platform.hpp"
#include "engine/settings.hpp"
#include "games/games.hpp"
#include "host/desktop_host.hpp"
#include "main/autoplay.hpp"
#include "main/frame_times.hpp"
#include "main/leave_guard.hpp"
#include "main/options.hpp"
#include "main/presented_log.hpp"
#include "main/program.hpp"
#include "main/script_runner.hpp"
#include "main/stop_signals.hpp"
#include "main/trace_printer.hpp"
#include "screens/screens.hpp"
#include "toolkit/random.hpp"

#ifdef __EMSCRIPTEN__
#include "web/web_host.hpp"
#endif

namespace pp::program {

namespace {

constexpr int kUsageError = 2;
constexpr int kStartError = 1;
constexpr const char* kWindowTitle = "Pebble Park Playtime";
constexpr const char* kAppId = "org.pebblepark.playtime";  // the desktop entry's name
// The 64-pixel desktop icon's PNG bytes, generated from packaging/icons at configure time.
constexpr unsigned char kWindowIcon[] = {
#include "main/window_icon.inc"
};

// The file that shows an asset folder is the app's: the music; in a page, where the sounds
// and fonts arrive after the first frame, the loading screen's picture (the first scenes'
// package).
#ifdef __EMSCRIPTEN__
constexpr const char* kAssetsMark = "LoadingScreen.png";
#else
constexpr const char* kAssetsMark = "music.mp3";
#endif

bool assetsPresent() {
  namespace fs = std::filesystem;
  const std::string& dir = eng::files().assetsDir();
  std::error_code ec;
  if (!fs::is_directory(eng::platform::pathFromUtf8(dir), ec)) {
    std::fprintf(stderr, "pebblepark: error: the asset directory %s does not exist\n", dir.c_str());
    return false;
  }
  if (!fs::is_regular_file(eng::platform::pathFromUtf8(eng::files().assetPath(kAssetsMark)), ec)) {
    std::fprintf(stderr, "pebblepark: error: the asset directory %s holds no %s\n", dir.c_str(),
                 kAssetsMark);
    return false;
  }
  return true;
}

// One copy owns the settings folder. A second window would lose the first one's saves (or
// its own), so it does not open; a headless run beside an open copy plays on and saves
// nothing. False when the run must not go on.
bool claimSettings(bool windowed) {
  eng::Settings& s = eng::settings();
  if (s.claimFolder() != eng::Settings::Claim::InUse) return true;
  const std::string folder =
      eng::platform::utf8FromPath(eng::platform::pathFromUtf8(s.file()).parent_path());
  if (windowed) {
    std::fprintf(stderr,
                 "pebblepark: error: %s is already open (another copy owns its settings in %s); "
                 "only one copy runs at a time\n",
                 kWindowTitle, folder.c_str());
    return false;
  }
  std::fprintf(stderr,
               "warning: another copy of the app owns the settings in %s; this run saves none\n",
               folder.c_str());
  return true;
}

// The frame as the window shows it, drawn again on a software canvas.
bool windowScreenshot(const std::string& path) {
  return eng::savePng(eng::captureFrame(), path);
}

// A script's `close`: what the window's close button does.
void closeAsTheWindowWould(ProgramApp& app) {
  if (app.onQuitRequest()) eng::director().end();
}

DesktopHost::Options hostOptions(const Options& o, bool windowed,
                                 const std::string& headlessDataDir = {}) {
  DesktopHost::Options h = DesktopHost::optionsFromEnvironment();
  if (std::string folder = picturesFolder(o, windowed, headlessDataDir); !folder.empty())
    h.picturesDir = std::move(folder);
  h.ads = o.ads;
  h.popup = o.popup;
  // In a window the app asks Stay / Leave over the scene. Headless, an asked popup only
  // waits for a script's confirm or cancel, the scene playing on and hearing every tap,
  // as a test's script expects; the self-player answers the popup itself.
  h.showQuestion = windowed && !o.autoplay;
  // The trace owns stdout when it is on.
  h.messages = o.trace ? stderr : stdout;
  // Headless, a store page is only reported: no browser opens from a test run.
  if (!windowed) h.openUrl = [](const std::string&) { return true; };
  if (o.kiosk) h.guardQuit = parentsGateBeforeQuit();
  return h;
}

// Whoever follows the run: the trace and the self-player, each when asked for.
class Observers {
 public:
  // Call after the director is set up and before the host, so the trace's scene hooks
  // run first.
  Observers(const Options& o, DesktopHost& host) {
    if (o.trace) {
      trace_ = std::make_unique<TracePrinter>(stdout);
      trace_->install();
    }
    if (o.autoplay) {
      Autoplay::Options a;
      a.viewsPerVisit = o.autoplayViews;
      autoplay_ =
          std::make_unique<Autoplay>(a, [&host](bool leave) { return host.answerPopup(leave); });
    }
    trace::setSink([this](const std::string& kind, const std::string& details) {
      if (trace_) trace_->line(kind, details);
      if (autoplay_ && kind == "scene") autoplay_->onSceneCreated(details);
      if (frameTimes_ && kind == "scene") frameTimes_->onScene(details);
      if (sceneShown_ && kind == "scene") sceneShown_(details);
    });
  }
  ~Observers() { trace::setSink(nullptr); }
  Observers(const Observers&) = delete;
  Observers& operator=(const Observers&) = delete;

  // Before the frame whose clock will read `frameTime`.
  void beforeFrame(double frameTime) {
    if (autoplay_) autoplay_->beforeFrame(frameTime);
    if (trace_ && windowed_) trace_->flush();
    if (frameTimes_) frameTimes_->frameBegins();
  }
  void afterDraw() {
    if (frameTimes_) frameTimes_->frameDrawn();
  }
  void exit(int status, double time) {
    if (trace_) trace_->exit(status, std::max(time, trace_->lastTime()));
    if (frameTimes_) frameTimes_->report();
  }
  void setWindowed() {
    windowed_ = true;
    frameTimes_ = FrameTimes::fromEnvironment();
  }
  // Told the name of each scene as it opens (the web page shows what belongs to it).
  void onScene(std::function<void(const std::string&)> sceneShown) {
    sceneShown_ = std::move(sceneShown);
  }

 private:
  std::unique_ptr<TracePrinter> trace_;
  std::unique_ptr<Autoplay> autoplay_;
  std::unique_ptr<FrameTimes> frameTimes_;  // measured windowed runs only
  std::function<void(const std::string&)> sceneShown_;
  bool windowed_ = false;
};

// A stop signal ends the run between two frames; what the app stored is on disk
// before the program goes (the writes flush already; this covers one still held).
void flushAfterStopSignal() {
  if (stopSignal() != 0) eng::settings().flush();
}

int runHeadless(const Options& o, std::vector<ScriptLine> script) {
  eng::Headless::Options ho;
  ho.frame = o.window;
  ho.fit = o.fit;
  ho.dataDir = o.dataDir;
  ho.recordAudio = false;
  eng::Headless headless(ho);
  if (!headless.hasDataDir()) {
    std::fprintf(stderr, "pebblepark: no folder to write in: %s; give one with --data-dir DIR\n",
                 headless.dataDirProblem().c_str());
    return kStartError;
  }
  claimSettings(false);
  DesktopHost host(hostOptions(o, false, headless.dataDir()));
  Observers observers(o, host);
  host.install();
  ProgramApp app(host);
  ScriptRunner runner(std::move(script),
                      {[&] { headless.enterBackground(); }, [&] { headless.enterForeground(); },
                       [&](const std::string& path) { return headless.screenshot(path); }, &host,
                       [&] { closeAsTheWindowWould(app); }});
  if (!headless.launch(app)) return kStartError;
  runner.afterFrame(headless.now());
  const double seconds = o.seconds.value_or(kDefaultHeadlessSeconds);
  while (!eng::director().hasEnded() && headless.now() + eng::kTimeEpsilon < seconds &&
         stopSignal() == 0) {
    const double next = headless.now() + eng::Headless::kFrame;
    runner.beforeFrame(next);
    observers.beforeFrame(next);
    headless.step();
    runner.afterFrame(headless.now());
  }
  savePlayDiary();
  flushAfterStopSignal();
  observers.exit(0, headless.now());
  return 0;
}

#ifdef __EMSCRIPTEN__
// In a web page the window is the page's canvas and the host is the page (web/).
using WindowHost = web::WebHost;
#else
using WindowHost = DesktopHost;
#endif

int runWindowed(const Options& o, std::vector<ScriptLine> script) {
  if (!o.dataDir.empty()) {
    eng::files().setWritableDir(o.dataDir);
    eng::settings().useDefaultFile();
  } else {
    eng::settings().setFile(eng::files().userSettingsFile());
  }
  if (!claimSettings(true)) return kStartError;
  WindowHost host(hostOptions(o, true));
  Observers observers(o, host);
  observers.setWindowed();
  host.install();
  ProgramApp app(host);
  ScriptRunner runner(std::move(script),
                      {[&] { app.onEnterBackground(); }, [&] { app.onEnterForeground(); },
                       windowScreenshot, &host, [&] { closeAsTheWindowWould(app); }});
  double lastFrame = 0;
  eng::DesktopOptions d;
  d.window = o.window;
  d.fit = o.fit;
  d.seconds = o.seconds.value_or(0);
  d.verbose = o.verbose;
  d.title = kWindowTitle;
  d.appId = kAppId;
  d.icon = kWindowIcon;
  d.fullscreen = o.fullscreen;
  d.kiosk = o.kiosk;
  d.beforeFrame = [&](double now) {
    lastFrame = now;
    runner.afterFrame(now);
    runner.beforeFrame(now);
    observers.beforeFrame(now);
  };
  d.afterDraw = [&] { observers.afterDraw(); };
  const std::unique_ptr<PresentedLog> presentedLog = PresentedLog::fromEnvironment();
  if (presentedLog) d.presentedCountEvery = PresentedLog::countEveryFromEnvironment();
  if (presentedLog)
    d.presented = [&](long pixels, int rectangles, long changed) {
      presentedLog->presented(pixels, rectangles, changed);
    };
  d.endedInBrowser = [&](int status) {
    savePlayDiary();
    observers.exit(status, lastFrame);
  };
  d.stopRequested = [] { return stopSignal() != 0; };
#ifdef __EMSCRIPTEN__
  d.soundsArriveLater = true;  // the page fetches them after the first frame
  observers.onScene(web::sceneShown);
#endif
  const int status = eng::runDesktop(app, d);
  savePlayDiary();
  flushAfterStopSignal();
  observers.exit(status, lastFrame);
  return status;
}

void registerEverything() {
  registerScreens();
  registerGames();
}

}  // namespace

int run(const std::vector<std::string>& args) {
  const Parsed parsed = parseOptions(args);
  if (!parsed.options) {
    std::fprintf(stderr, "pebblepark: %s\n%s", parsed.error.c_str(), usageHint());
    return kUsageError;
  }
  const Options& o = *parsed.options;
  if (o.help) {
    std::fputs(usageText(), stdout);
    return 0;
  }
  if (o.version) {
    std::printf("pebblepark %s\n", PP_VERSION);
    return 0;
  }
  std::vector<ScriptLine> script;
  if (!o.script.empty()) {
    std::string error;
    auto lines = loadScript(o.script, error);
    if (!lines) {
      std::fprintf(stderr, "pebblepark: %s\n", error.c_str());
      return kUsageError;
    }
    script = std::move(*lines);
  }
  if (!o.assetsDir.empty()) eng::files().setAssetsDir(o.assetsDir);
  if (!assetsPresent()) return kStartError;
  loadLanguages();
  if (o.language && !setLanguageOverride(*o.language)) {
    std::fprintf(stderr, "pebblepark: unknown language '%s' for setting language (%s)\n%s",
                 o.language->c_str(), languageList().c_str(), usageHint());
    return kUsageError;
  }
  if (o.seed) seedPlatformRandom(*o.seed);
  // Headless, the local time is the virtual clock's, from the given start or from now.
  if (o.localTime || o.headless) setLocalClockStart(o.localTime.value_or(systemLocalTime()));
  setAidOverrides(o.settings);
  registerEverything();
  catchStopSignals();
  return o.headless ? runHeadless(o, std::move(script)) : runWindowed(o, std::move(script));
}

}  // namespace pp::program
