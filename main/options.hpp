#pragma once
// The command line of the pebblepark program.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/aids.hpp"
#include "app/local_clock.hpp"
#include "engine/frame_fit.hpp"
#include "engine/math.hpp"
#include "host/desktop_host.hpp"

namespace pp::program {

struct Options {
  bool headless = false;
  std::optional<double> seconds;  // headless default: kDefaultHeadlessSeconds
  eng::Size window{1280, 720};
  eng::FrameFit fit = eng::FrameFit::Box;  // --fit
  std::optional<std::uint32_t> seed;
  std::string script;
  bool trace = false;
  AdSettings ads;
  PopupMode popup = PopupMode::Ask;
  std::string dataDir;
  std::string assetsDir;
  std::string picturesDir;  // saved and shared pictures; headless default: the data folder's
  bool autoplay = false;
  int autoplayViews = 3;
  bool help = false;
  bool verbose = false;
  AidChoices settings;  // --settings: the parents' aids for this run
  // --local-time: what the local clock reads at launch; the run's clock advances it.
  std::optional<LocalSeconds> localTime;
  std::optional<std::string>
      language;  // --settings language=CODE, checked once the catalogues are read
  // Desktop conventions.
  bool version = false;
  bool fullscreen = false;  // start full screen; F11 switches either way
  bool kiosk = false;       // full screen; leaving the app asks the parents' question
};

inline constexpr double kDefaultHeadlessSeconds = 10.0;

struct Parsed {
  std::optional<Options> options;  // nothing: `error` says why
  std::string error;
};

// Flags take their value as the next argument or after '=' ("--seconds=4").
Parsed parseOptions(const std::vector<std::string>& args);

// Where a run's saved and shared pictures go: --pictures-dir; else, headless, the
// "Pictures" folder in the run's data folder (a test run must not fill the user's
// pictures folder); else empty, for the desktop's own pictures folder.
std::string picturesFolder(const Options& o, bool windowed, const std::string& dataDir);

const char* usageText();
// The one line after a bad command line's error, instead of the whole usage.
const char* usageHint();

}  // namespace pp::program
