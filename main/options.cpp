#include "main/options.hpp"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>

#include "app/language.hpp"
#include "engine/number_text.hpp"
#include "engine/platform.hpp"

namespace pp::program {

namespace {

// Takes the `language=CODE` pairs out of a --settings text (the last one wins; the code is
// checked once the catalogues are read) and returns the aids' pairs, nothing when there
// are none.
std::optional<std::string> takeLanguage(const std::string& text,
                                        std::optional<std::string>& language) {
  const std::string key = std::string(kLanguageKey) + "=";
  std::optional<std::string> rest;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t comma = std::min(text.find(',', start), text.size());
    const std::string pair = text.substr(start, comma - start);
    if (pair.starts_with(key))
      language = pair.substr(key.size());
    else
      rest = rest ? *rest + "," + pair : pair;
    start = comma + 1;
  }
  return rest;
}

// The largest window (and headless frame) side: a screenshot of it is a 256 MB picture.
constexpr int kMaxWindowSide = 8192;

template <class T>
bool parseNumber(const std::string& text, T& out) {
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc{} && ptr == end && !text.empty();
}

// Floating-point from_chars is missing from some C++ libraries (WebAssembly's).
bool parseNumber(const std::string& text, double& out) {
  return eng::readNumber(text, out);
}

bool parseSeconds(const std::string& text, double& out) {
  return parseNumber(text, out) && std::isfinite(out) && out >= 0;
}

bool parseWindow(const std::string& text, eng::Size& out) {
  const auto x = text.find('x');
  if (x == std::string::npos) return false;
  int w = 0, h = 0;
  if (!parseNumber(text.substr(0, x), w) || !parseNumber(text.substr(x + 1), h)) return false;
  if (w <= 0 || h <= 0) return false;
  out = {static_cast<float>(w), static_cast<float>(h)};
  return true;
}

// A flag's handler reads its value (when it takes one) and reports whether it was good.
struct Flag {
  bool takesValue;
  std::function<bool(Options&, const std::string&)> apply;
  const char* allowed = nullptr;  // named in the one-line error for a bad value
};

const std::map<std::string, Flag>& flags() {
  static const std::map<std::string, Flag> table = {
      {"--headless", {false, [](Options& o, const std::string&) { return o.headless = true; }}},
      {"--trace", {false, [](Options& o, const std::string&) { return o.trace = true; }}},
      {"--help", {false, [](Options& o, const std::string&) { return o.help = true; }}},
      {"--autoplay", {false, [](Options& o, const std::string&) { return o.autoplay = true; }}},
      {"--seconds",
       {true,
        [](Options& o, const std::string& v) {
          double s = 0;
          if (!parseSeconds(v, s)) return false;
          o.seconds = s;
          return true;
        }}},
      {"--window",
       {true, [](Options& o, const std::string& v) { return parseWindow(v, o.window); }}},
      {"--seed",
       {true,
        [](Options& o, const std::string& v) {
          std::uint32_t n = 0;
          if (!parseNumber(v, n)) return false;
          o.seed = n;
          return true;
        }}},
      {"--script",
       {true,
        [](Options& o, const std::string& v) {
          o.script = v;
          return !v.empty();
        }}},
      {"--ads",
       {true,
        [](Options& o, const std::string& v) {
          const auto ads = parseAdSettings(v);
          if (ads) o.ads = *ads;
          return ads.has_value();
        }}},
      {"--popup",
       {true,
        [](Options& o, const std::string& v) {
          const auto mode = parsePopupMode(v);
          if (mode) o.popup = *mode;
          return mode.has_value();
        }}},
      {"--data-dir",
       {true,
        [](Options& o, const std::string& v) {
          o.dataDir = v;
          return !v.empty();
        }}},
      {"--assets",
       {true,
        [](Options& o, const std::string& v) {
          o.assetsDir = v;
          return !v.empty();
        }}},
      {"--pictures-dir",
       {true,
        [](Options& o, const std::string& v) {
          o.picturesDir = v;
          return !v.empty();
        }}},
      {"--autoplay-views",
       {true,
        [](Options& o, const std::string& v) {
          return parseNumber(v, o.autoplayViews) && o.autoplayViews > 0;
        }}},
      {"--fit",
       {true,
        [](Options& o, const std::string& v) {
          if (v == "box")
            o.fit = eng::FrameFit::Box;
          else if (v == "window")
            o.fit = eng::FrameFit::Window;
          else
            return false;
          return true;
        },
        "box or window"}},
      {"--verbose", {false, [](Options& o, const std::string&) { return o.verbose = true; }}},
      {"--settings",
       {true,
        [](Options& o, const std::string& v) {
          std::string error;
          const std::optional<std::string> aids = takeLanguage(v, o.language);
          if (!aids) return true;
          auto choices = parseAidChoices(*aids, error);
          if (!choices) return false;
          o.settings.insert(o.settings.end(), choices->begin(), choices->end());
          return true;
        },
        "remember-sound=on|off, hint-hand=off|8|15, tap-to-move=on|off, "
        "colour-patterns=on|off, play-limit=off|10|20|30, language=CODE"}},
      {"--local-time",
       {true,
        [](Options& o, const std::string& v) {
          o.localTime = parseLocalTime(v);
          return o.localTime.has_value();
        },
        "YYYY-MM-DDTHH:MM[:SS], a real local date and time"}},
      // Desktop conventions: short help, version, full screen, kiosk.
      {"-h", {false, [](Options& o, const std::string&) { return o.help = true; }}},
      {"--version", {false, [](Options& o, const std::string&) { return o.version = true; }}},
      {"--fullscreen", {false, [](Options& o, const std::string&) { return o.fullscreen = true; }}},
      {"--kiosk", {false, [](Options& o, const std::string&) { return o.kiosk = true; }}},
  };
  return table;
}

// A value as an error message shows it: a long one (a pasted file, say) is cut.
constexpr std::size_t kShownValueBytes = 60;
std::string shown(const std::string& text) {
  if (text.size() <= kShownValueBytes) return text;
  std::size_t cut = kShownValueBytes;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
    --cut;  // whole characters
  return text.substr(0, cut) + "... (" + std::to_string(text.size()) + " bytes)";
}

}  // namespace

Parsed parseOptions(const std::vector<std::string>& args) {
  Options o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::optional<std::string> value;
    if (const auto eq = name.find('='); name.starts_with("--") && eq != std::string::npos) {
      value = name.substr(eq + 1);
      name.resize(eq);
    }
    const auto it = flags().find(name);
    if (it == flags().end()) return {std::nullopt, "unknown option '" + shown(args[i]) + "'"};
    const Flag& flag = it->second;
    if (!flag.takesValue && value) return {std::nullopt, name + " takes no value"};
    if (flag.takesValue && !value) {
      if (i + 1 >= args.size()) return {std::nullopt, name + " needs a value"};
      value = args[++i];
    }
    if (!flag.apply(o, value.value_or(""))) {
      std::string error = "bad value '" + shown(*value) + "' for " + name;
      if (flag.allowed) error += std::string(" (") + flag.allowed + ")";
      return {std::nullopt, error};
    }
  }
  if (o.window.width > kMaxWindowSide || o.window.height > kMaxWindowSide) {
    const std::string limit = std::to_string(kMaxWindowSide);
    return {std::nullopt, "--window " + std::to_string(static_cast<int>(o.window.width)) + "x" +
                              std::to_string(static_cast<int>(o.window.height)) +
                              " is larger than the " + limit + "x" + limit + " that can be drawn"};
  }
  return {o, {}};
}

std::string picturesFolder(const Options& o, bool windowed, const std::string& dataDir) {
  if (!o.picturesDir.empty()) return o.picturesDir;
  if (windowed || dataDir.empty()) return {};
  return eng::platform::utf8FromPath(eng::platform::pathFromUtf8(dataDir) / "Pictures");
}

const char* usageText() {
  return R"(usage: pebblepark [options]

  --headless              no window, no audio device, virtual clock at fixed 1/60 s steps
  --seconds T             quit after T seconds (headless default 10; window: until closed)
  --window WxH            window size; headless: the device frame size (default 1280x720)
  --fit box|window        box (default): the design keeps its shape in the largest
                          centred 1280:768 box, the scene going on around it; window:
                          stretched to the whole window
  --seed N                seed the platform random source (default: unseeded)
  --script FILE           scripted input, one "T command ..." line each
  --trace                 print the trace on stdout
  --ads off|sim[:S]|never ad service: none (default), simulated (ready after S s,
                          default 1), or one that never fills
  --popup ask|confirm|cancel
                          how the leave/exit popup is answered (default ask)
  --data-dir DIR          writable directory
  --assets DIR            asset directory
  --pictures-dir DIR      where saved and shared pictures go, under "Pebble Park"
                          (default: the desktop's pictures folder; headless: the
                          data directory's Pictures folder, so a test run's pictures
                          go with it)
  --autoplay              the app plays itself
  --autoplay-views N      leave a game after N completed views (default 3)
  --help                  this text
  --settings KEY=VALUE[,KEY=VALUE...]
                          the parents' aids for this run: remember-sound=on|off,
                          hint-hand=off|8|15, tap-to-move=on|off, colour-patterns=on|off,
                          play-limit=off|10|20|30 (minutes), language=CODE (the parents'
                          words: a language there is a catalogue for, as en or de)
  --local-time YYYY-MM-DDTHH:MM[:SS]
                          what the local clock reads at launch, for the play report
                          and the play-time limit's days; the run's clock advances it
                          (headless default: the computer's clock at launch)
  -h                      the same
  --version               print the version and exit
  --fullscreen            start full screen (F11 switches in a window)
  --kiosk                 a child's play time: full screen, and closing the window,
                          Alt+F4, Ctrl+Q or leaving from the title screen asks the
                          parents' question first
  --verbose               say which renderer the window uses, and why: SDL's software
                          renderer where GL would be a software rasteriser (no GPU
                          device), else SDL's default; SDL_RENDER_DRIVER overrides both;
                          at the end, how many frames were drawn, redrawn in part, skipped

Script lines (times in seconds from launch, points in design coordinates):
  T tap X Y | T down X Y | T move X Y | T up X Y | T drag X1 Y1 X2 Y2 D | T back
  T background | T foreground | T confirm | T cancel | T callback NAME [ARG]
  T screenshot FILE                                  # starts a comment
  T close                 the window's close button

Environment:
  PEBBLEPARK_ASSETS       asset directory when --assets is not given (default:
                          share/pebblepark beside the program's folder)
  PEBBLEPARK_MORE_APPS_URL, PEBBLEPARK_RATE_URL
                          pages the parents' More apps and Rate us buttons open
  PEBBLEPARK_FRAME_TIMES  when set, a window run prints on stderr when its first frame
                          showed and, at the end, its frame times by scene
  SDL_RENDER_DRIVER       the window's renderer (software, opengl, opengles2, ...),
                          instead of the program's choice (see --verbose)
  LIBGL_ALWAYS_SOFTWARE   when set (not 0 or false), the window uses SDL's software
                          renderer, as where there is no GPU device
  PEBBLEPARK_PRESENTED    a file: a window run writes there, for every frame it shows,
                          the seconds since launch, the pixels sent, in how many
                          rectangles, and how many changed (costs time: measuring only)
  PEBBLEPARK_PRESENTED_EVERY
                          N: count the changed pixels on every N-th frame only (-1 on
                          the others), so that counting weighs less on what it measures
  LC_ALL, LC_MESSAGES, LANG, LANGUAGE
                          the language of the parents' words, as gettext reads them,
                          unless the settings screen or --settings language= chose one
  XDG_CONFIG_HOME         settings in $XDG_CONFIG_HOME/pebblepark (default ~/.config)
  XDG_DATA_HOME           snapshots in $XDG_DATA_HOME/pebblepark (default ~/.local/share)
  XDG_PICTURES_DIR        where saved pictures go (else the desktop's user-dirs.dirs,
                          else ~/Pictures), under "Pebble Park"

Exit status:
  0  the time is up, the window was closed, the app ended through its exit popup, or
     SIGTERM, SIGINT or SIGHUP stopped it (within one frame, settings written, in
     every state: the Stay / Leave question up, in the background, loading)
  1  the asset directory is missing or holds no music.mp3, no window can be opened, or
     the app is already open: one copy at a time owns its settings, so a second window
     for the same settings exits 1 (a headless run beside it plays on and saves none)
  2  a bad command line or script (nothing runs)
  128+N  a second stop signal N came while the program was shutting down: it ended at
     once
)";
}

const char* usageHint() {
  return "usage: pebblepark [options] (pebblepark --help lists them)\n";
}

}  // namespace pp::program
