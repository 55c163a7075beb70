#include "main/options.hpp"

#include <charconv>
#include <cmath>
#include <functional>
#include <map>

#include "engine/number_text.hpp"

namespace pp::program {

namespace {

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
      {"--autoplay-views",
       {true,
        [](Options& o, const std::string& v) {
          return parseNumber(v, o.autoplayViews) && o.autoplayViews > 0;
        }}},
  };
  return table;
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
    if (it == flags().end()) return {std::nullopt, "unknown option '" + args[i] + "'"};
    const Flag& flag = it->second;
    if (!flag.takesValue && value) return {std::nullopt, name + " takes no value"};
    if (flag.takesValue && !value) {
      if (i + 1 >= args.size()) return {std::nullopt, name + " needs a value"};
      value = args[++i];
    }
    if (!flag.apply(o, value.value_or(""))) {
      return {std::nullopt, "bad value '" + *value + "' for " + name};
    }
  }
  return {o, {}};
}

const char* usageText() {
  return R"(usage: pebblepark [options]

  --headless              no window, no audio device, virtual clock at fixed 1/60 s steps
  --seconds T             quit after T seconds (headless default 10; window: until closed)
  --window WxH            window size; headless: the device frame size (default 1280x720)
  --seed N                seed the platform random source (default: unseeded)
  --script FILE           scripted input, one "T command ..." line each
  --trace                 print the trace on stdout
  --ads off|sim[:S]|never ad service: none (default), simulated (ready after S s,
                          default 1), or one that never fills
  --popup ask|confirm|cancel
                          how the leave/exit popup is answered (default ask)
  --data-dir DIR          writable directory
  --assets DIR            asset directory
  --autoplay              the app plays itself
  --autoplay-views N      leave a game after N completed views (default 3)
  --help                  this text

Script lines (times in seconds from launch, points in design coordinates):
  T tap X Y | T down X Y | T move X Y | T up X Y | T drag X1 Y1 X2 Y2 D | T back
  T background | T foreground | T confirm | T cancel | T callback NAME [ARG]
  T screenshot FILE                                  # starts a comment
)";
}

}  // namespace pp::program
