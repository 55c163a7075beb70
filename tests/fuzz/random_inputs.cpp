// Random input for the pebblepark program: seeded scripts of valid lines (taps, drags,
// fingers, the back key, background and foreground, popup answers, every native entry
// point with odd arguments, screenshots) under random flags (ads, popup, window shape,
// autoplay), each run headless and its exit status, stderr and trace checked:
//   - the run ends with status 0 and an "exit 0" line, within its wall-time limit;
//   - no sanitizer report;
//   - one scene change at a time: once a loading screen shows, no other scene arrives
//     before its three seconds are up (a leaving scene never undoes a change);
//   - each loading screen asks for at most one ad and shows at most one;
//   - the music is never lost: after the last foreground its volume is what it was.
// Every screen and game reached across the runs is reported (and, with
// --require-coverage, required).
//
//   random_inputs --bin build/asan/main/pebblepark --runs 40 --events 600 --seed 1

#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/game_list.hpp"

namespace {

namespace fs = std::filesystem;

// --- what a run must reach ---------------------------------------------------------

constexpr std::array kScreens = {"LoadingScreen", "MainScreen", "LevelScreen", "ParentScreen"};

// --- the generator -------------------------------------------------------------------

struct Point {
  float x, y;
};

// Places worth pressing more often than chance would: the Play button, the parents'
// buttons and toggles on the title screen, the picker's icons (from the games list) and
// Home, a game's Menu and Camera corners, the parents' gate answers.
constexpr Point kTitleSpots[] = {{836, 150}, {917, 150}, {55, 713},  {55, 608},
                                 {55, 503},  {55, 398},  {969, 608}, {969, 503}};
constexpr Point kLaterSpots[] = {{60, 700},  {960, 700}, {512, 384}, {300, 300},
                                 {700, 300}, {512, 200}, {512, 560}};

const std::vector<Point>& hotSpots() {
  static const std::vector<Point> spots = [] {
    std::vector<Point> all(std::begin(kTitleSpots), std::end(kTitleSpots));
    for (const pp::GameEntry& g : pp::kGames) all.push_back({g.icon.x, g.icon.y});
    all.insert(all.end(), std::begin(kLaterSpots), std::end(kLaterSpots));
    return all;
  }();
  return spots;
}

constexpr const char* kWindows[] = {"1280x720",  "1024x768", "768x1024", "720x1280",
                                    "1920x1080", "800x600",  "600x800",  "2048x1536"};
constexpr const char* kAds[] = {"off", "sim", "sim:0", "sim:0.3", "sim:2.5", "never", "sim:1000"};
// "confirm" ends the app at the first back key on the title screen: the rarest.
constexpr const char* kPopups[] = {"ask", "ask", "ask", "cancel", "cancel", "confirm"};
constexpr const char* kOddFloats[] = {"0.765625", "0.5",   "1", "-1",  "0",     "-0",
                                      "1e30",     "1e-30", "3", "0.1", "1e-45", "-3.4e38"};
constexpr const char* kOddInts[] = {"0", "1", "2", "-1", "2147483647", "-2147483648", "7"};
constexpr const char* kBools[] = {"true", "false", "1", "0"};

// Autoplay leaving each game after one view goes round all of them in about this long.
constexpr double kCoverageSeconds = 900;

struct Run {
  int index = 0;
  std::uint64_t seed = 0;
  std::vector<std::string> args;
  std::string script;
  int events = 0;
  double seconds = 0;
  std::vector<std::pair<double, bool>> backgrounds;  // (time, true = background)
};

class Generator {
 public:
  explicit Generator(std::uint64_t seed) : rng_(seed) {}

  Run make(int index, int events, bool coverageRun) {
    Run r;
    r.index = index;
    r.seed = rng_();
    r.args = {"--headless", "--trace", "--seed", std::to_string(r.seed % 100000)};
    // A coverage run's script answers no popup (autoplay does) and presses no back key.
    r.args.insert(r.args.end(),
                  {"--ads", pick(kAds), "--popup", coverageRun ? "ask" : pick(kPopups)});
    gentle_ = coverageRun;
    r.args.insert(r.args.end(), {"--window", coverageRun ? "1280x720" : pick(kWindows)});
    const bool autoplay = coverageRun || chance(0.6);
    if (autoplay) {
      r.args.push_back("--autoplay");
      r.args.insert(r.args.end(),
                    {"--autoplay-views", coverageRun ? "1" : std::to_string(1 + rng_() % 3)});
    }
    std::ostringstream s;
    // Coverage runs go round every game: few stray events, more time.
    const double meanGap = coverageRun ? kCoverageSeconds / events : 0.12;
    double t = 0;
    int screenshots = 0;
    bool background = false;
    for (int n = 0; n < events;) {
      t += std::exponential_distribution<double>(1.0 / meanGap)(rng_);
      if (chance(0.05)) t = std::floor(t * 10) / 10;  // lines that share a frame
      n += line(s, t, background, screenshots, r);
    }
    if (background) {  // end in the foreground, so the music check applies
      t += 0.5;
      s << t << " foreground\n";
      r.backgrounds.emplace_back(t, false);
    }
    r.script = s.str();
    r.events = static_cast<int>(std::count(r.script.begin(), r.script.end(), '\n'));
    r.seconds = std::ceil(std::max(t, coverageRun ? kCoverageSeconds : 0.0)) + 4;
    r.args.insert(r.args.end(), {"--seconds", std::to_string(static_cast<int>(r.seconds))});
    return r;
  }

 private:
  bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }
  template <std::size_t N>
  const char* pick(const char* const (&items)[N]) {
    return items[rng_() % N];
  }
  Point point() {
    if (chance(0.35)) {
      const Point p = hotSpots()[rng_() % hotSpots().size()];
      return {p.x + jitter(), p.y + jitter()};
    }
    // Mostly on the design area, sometimes well off it.
    std::uniform_real_distribution<float> x(-120, 1150), y(-120, 1150);
    return {std::round(x(rng_)), std::round(y(rng_))};
  }
  float jitter() { return std::uniform_real_distribution<float>(-12, 12)(rng_); }
  static std::string xy(Point p) {
    std::ostringstream s;
    s << p.x << ' ' << p.y;
    return s.str();
  }

  // One script event (a finger's down/move/up counts as its lines); returns the lines.
  int line(std::ostringstream& s, double& t, bool& background, int& screenshots, Run& r) {
    const double roll = std::uniform_real_distribution<double>(0, 1)(rng_);
    s.precision(6);
    s << std::fixed;
    if (roll < 0.45) {
      s << t << " tap " << xy(point()) << '\n';
      return 1;
    }
    if (roll < 0.59) {
      const double d = std::uniform_real_distribution<double>(0.02, 1.2)(rng_);
      s << t << " drag " << xy(point()) << ' ' << xy(point()) << ' ' << d << '\n';
      return 1;
    }
    if (roll < 0.71) {  // a finger by hand: down, a few moves, up (sometimes never up)
      s << t << " down " << xy(point()) << '\n';
      int lines = 1;
      const int moves = static_cast<int>(rng_() % 5);
      for (int i = 0; i < moves; ++i, ++lines) {
        t += 0.02 + 0.05 * static_cast<double>(rng_() % 4);
        s << t << " move " << xy(point()) << '\n';
      }
      if (!chance(0.1)) {
        t += 0.03;
        s << t << " up " << xy(point()) << '\n';
        ++lines;
      }
      return lines;
    }
    // The back key and a confirmed popup end the app on the title screen: now and then.
    if (roll < 0.73) {
      s << t << (gentle_ ? " tap " + xy(point()) + "\n" : " back\n");
      return 1;
    }
    if (roll < 0.765) {
      if (gentle_)
        s << t << " tap " << xy(point()) << '\n';
      else
        s << t << (chance(0.55) ? " cancel\n" : " confirm\n");
      return 1;
    }
    if (roll < 0.825) {
      background = !background;
      s << t << (background ? " background\n" : " foreground\n");
      r.backgrounds.emplace_back(t, background);
      return 1;
    }
    if (roll < 0.985) {
      s << t << " callback " << entryPoint() << '\n';
      return 1;
    }
    if (screenshots >= 2) {
      s << t << " tap " << xy(point()) << '\n';
      return 1;
    }
    s << t << " screenshot shot" << screenshots++ << ".png\n";
    return 1;
  }

  std::string entryPoint() {
    switch (rng_() % 8) {
      case 0:
        return std::string("callScaleMyView ") + pick(kOddFloats);
      case 1:
        return std::string("callSetAppType ") + pick(kOddInts);
      case 2:
        return "callCheckFullScreenAdStatus";
      case 3:
        return "callCheckRewardedVideoAdStatus";
      case 4:
        return std::string("callSetRewardedVideoClosed ") + pick(kBools);
      case 5:
        return std::string("callSetRewardedVideoCompleted ") + pick(kBools);
      case 6:
        // The leave answer ends the app on the title screen: now and then only.
        if (!gentle_ && chance(0.1)) return "callBackOnKeyBack";
        return "callCheckFullScreenAdStatus";
      default:
        return std::string("callScaleMyView ") + pick(kOddFloats);
    }
  }

  std::mt19937_64 rng_;
  bool gentle_ = false;  // no line that ends the app
};

// --- the checker ---------------------------------------------------------------------

struct TraceLine {
  double time = 0;
  std::string kind, details;
};

std::vector<TraceLine> parseTrace(const std::string& out) {
  std::vector<TraceLine> lines;
  std::istringstream in(out);
  for (std::string l; std::getline(in, l);) {
    std::istringstream w(l);
    TraceLine t;
    if (!(w >> t.time >> t.kind)) continue;
    std::getline(w, t.details);
    if (!t.details.empty() && t.details.front() == ' ') t.details.erase(0, 1);
    lines.push_back(std::move(t));
  }
  return lines;
}

bool hasSanitizerReport(const std::string& err) {
  for (const char* mark : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:",
                           "SUMMARY: UndefinedBehaviorSanitizer", "SUMMARY: AddressSanitizer"})
    if (err.find(mark) != std::string::npos) return true;
  return false;
}

constexpr double kLoadingShortest = 3.0;
constexpr double kEps = 1e-3;

// What is wrong with a finished run's trace; empty when nothing is.
std::vector<std::string> checkTrace(const std::vector<TraceLine>& trace, const Run& run) {
  std::vector<std::string> problems;
  auto problem = [&](double t, const std::string& what) {
    std::ostringstream s;
    s.precision(3);
    s << std::fixed << t << ": " << what;
    problems.push_back(s.str());
  };
  if (trace.empty() || trace.back().kind != "exit" || trace.back().details != "0")
    problem(trace.empty() ? 0 : trace.back().time, "the trace does not end with 'exit 0'");
  std::optional<double> loadingAt;
  int requests = 0, shows = 0;
  double last = 0;
  for (const TraceLine& l : trace) {
    if (l.time + kEps < last) problem(l.time, "the trace goes back in time");
    last = std::max(last, l.time);
    if (l.kind == "scene" && l.details == "LoadingScreen") {
      loadingAt = l.time;
      requests = shows = 0;
    } else if (l.kind == "scene" && loadingAt && l.time + kEps < *loadingAt + kLoadingShortest) {
      problem(l.time, "scene " + l.details + " arrived while the loading screen shown at " +
                          std::to_string(*loadingAt) + " had not had its 3 s");
    }
    if (l.kind == "host" && l.details == "requestNewInterstitial" && ++requests > 1)
      problem(l.time, "a second ad request for one loading screen");
    if (l.kind == "host" && l.details == "ShowFullScreenAd" && ++shows > 1)
      problem(l.time, "a second ad shown for one loading screen");
  }
  // The music: started once, and after the last foreground back at the volume it had.
  int started = 0;
  for (const TraceLine& l : trace) started += l.kind == "music";
  if (started != 1) problem(0, "the music started " + std::to_string(started) + " times");
  bool background = false;
  std::size_t next = 0;
  std::optional<std::string> wanted, current;
  for (const TraceLine& l : trace) {
    while (next < run.backgrounds.size() && run.backgrounds[next].first <= l.time + kEps)
      background = run.backgrounds[next++].second;
    if (l.kind != "volume" || !l.details.starts_with("music ")) continue;
    current = l.details.substr(6);
    if (!background) wanted = current;
  }
  const bool endsInForeground = run.backgrounds.empty() || !run.backgrounds.back().second;
  const bool endedEarly = !trace.empty() && trace.back().time + 1 < run.seconds;
  if (endsInForeground && !endedEarly && wanted && current && *wanted != *current)
    problem(trace.empty() ? 0 : trace.back().time,
            "the music volume is " + *current + " after the foreground, not " + *wanted);
  return problems;
}

// --- running ----------------------------------------------------------------------------

std::string quoted(const std::string& arg) {
  std::string q(1, '\'');
  for (char c : arg) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + '\'';
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

fs::path tempRoot() {
  std::error_code ec;
  fs::path root = fs::temp_directory_path(ec);
  return ec ? fs::path("/tmp") : root;
}

struct Options {
  std::string bin;
  int runs = 20;
  int events = 500;
  long total = 0;  // with --total: go on until this many events took effect
  std::uint64_t seed = 1;
  int jobs = 4;
  int wallLimit = 600;  // seconds a single run may take
  bool requireCoverage = false;
  bool verbose = false;
  bool keepAll = false;
  fs::path keep = tempRoot() / "pebblepark-random-failures";
};

// Script lines whose time the run reached.
int eventsUpTo(const std::string& script, double end) {
  int n = 0;
  std::istringstream in(script);
  for (std::string line; std::getline(in, line);)
    n += std::strtod(line.c_str(), nullptr) <= end + kEps;
  return n;
}

struct Totals {
  std::mutex mutex;
  long pending = 0;   // with --total: events of the runs under way, at most
  long events = 0;    // script lines that took effect (up to the run's last frame)
  long scripted = 0;  // all script lines
  double played = 0;  // virtual seconds, summed over the runs
  int runs = 0, crashes = 0, hangs = 0, sanitizer = 0, failedChecks = 0, badExits = 0;
  std::set<std::string> reached;
};

void keepFailure(const Options& o, const fs::path& runDir, const Run& run,
                 const std::vector<std::string>& problems) {
  const fs::path to = o.keep / ("run-" + std::to_string(run.index));
  std::error_code ec;
  fs::create_directories(o.keep, ec);
  fs::remove_all(to, ec);
  fs::copy(runDir, to, fs::copy_options::recursive, ec);
  std::ofstream why(to / "problems.txt");
  for (const std::string& p : problems) why << p << '\n';
  std::string command = "cd " + quoted(to.string()) + " && " + quoted(o.bin);
  for (const std::string& a : run.args) command += ' ' + quoted(a);
  why << "again: " << command << " --script script.txt\n";
}

void runOne(const Options& o, const Run& run, Totals& totals) {
  std::string templ = (tempRoot() / "pebblepark-random-XXXXXX").string();
  if (!mkdtemp(templ.data())) return;
  const fs::path dir = templ;
  std::ofstream(dir / "script.txt") << run.script;
  std::string command = "cd " + quoted(dir.string()) + " && timeout -s KILL " +
                        std::to_string(o.wallLimit) + ' ' + quoted(o.bin);
  for (const std::string& a : run.args) command += ' ' + quoted(a);
  command += " --script script.txt >out.txt 2>err.txt";
  const int raw = std::system(command.c_str());
  const int status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  const std::string out = readFile(dir / "out.txt");
  const std::string err = readFile(dir / "err.txt");
  const std::vector<TraceLine> trace = parseTrace(out);

  std::vector<std::string> problems;
  const bool hung = status == 128 + SIGKILL;
  const bool crashed = !hung && status >= 128;
  const bool sanitizer = hasSanitizerReport(err);
  if (hung) problems.push_back("no end within " + std::to_string(o.wallLimit) + " s (killed)");
  if (crashed) problems.push_back("crashed: status " + std::to_string(status));
  if (sanitizer) problems.push_back("sanitizer report on stderr");
  if (!hung && !crashed && status != 0)
    problems.push_back("exit status " + std::to_string(status) + ": " + err.substr(0, 300));
  std::vector<std::string> checks;
  if (!hung && !crashed && status == 0) checks = checkTrace(trace, run);
  problems.insert(problems.end(), checks.begin(), checks.end());

  {
    std::lock_guard lock(totals.mutex);
    ++totals.runs;
    const double end = trace.empty() ? 0 : trace.back().time;
    const int delivered = eventsUpTo(run.script, end);
    totals.events += delivered;
    totals.scripted += run.events;
    totals.played += end;
    totals.hangs += hung;
    totals.crashes += crashed;
    totals.sanitizer += sanitizer;
    totals.badExits += !hung && !crashed && status != 0;
    totals.failedChecks += !checks.empty();
    for (const TraceLine& l : trace)
      if (l.kind == "scene" || l.kind == "push") totals.reached.insert(l.details);
    if (o.verbose)
      std::printf("run %d: %d of %d events, %.3f s played, exit %d\n", run.index, delivered,
                  run.events, end, status);
    if (problems.empty() && o.keepAll) keepFailure(o, dir, run, {"(kept with --keep-all)"});
    if (!problems.empty()) {
      std::fprintf(stderr, "run %d (seed %llu): %s\n", run.index,
                   static_cast<unsigned long long>(run.seed), problems.front().c_str());
      keepFailure(o, dir, run, problems);
    }
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
}

bool parseArgs(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
    if (a == "--bin") {
      o.bin = value();
    } else if (a == "--runs") {
      o.runs = std::atoi(value().c_str());
    } else if (a == "--events") {
      o.events = std::atoi(value().c_str());
    } else if (a == "--total") {
      o.total = std::atol(value().c_str());
    } else if (a == "--seed") {
      o.seed = std::strtoull(value().c_str(), nullptr, 10);
    } else if (a == "--jobs") {
      o.jobs = std::max(1, std::atoi(value().c_str()));
    } else if (a == "--wall-limit") {
      o.wallLimit = std::max(1, std::atoi(value().c_str()));
    } else if (a == "--keep") {
      o.keep = value();
    } else if (a == "--keep-all") {
      o.keepAll = true;
    } else if (a == "--verbose") {
      o.verbose = true;
    } else if (a == "--require-coverage") {
      o.requireCoverage = true;
    } else {
      return false;
    }
  }
  if (o.bin.empty()) return false;
  o.bin = fs::absolute(o.bin).string();  // the runs start in folders of their own
  return o.runs > 0 && o.events > 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!parseArgs(argc, argv, o)) {
    std::fprintf(stderr,
                 "usage: random_inputs --bin PEBBLEPARK [--runs N | --total EVENTS] [--events E] "
                 "[--seed S] [--jobs J] [--wall-limit SECONDS] [--keep DIR] [--keep-all] "
                 "[--verbose] [--require-coverage]\n");
    return 2;
  }
  const auto start = std::chrono::steady_clock::now();
  Generator generator(o.seed);
  Totals totals;
  std::mutex generating;
  int made = 0;
  // Runs are made in order from the one seed (the same seed gives the same runs); the
  // first goes round every game on autoplay. With --total, runs go on until that many
  // events have taken effect.
  auto nextRun = [&]() -> std::optional<Run> {
    std::lock_guard lock(generating);
    if (o.total > 0) {
      std::lock_guard counted(totals.mutex);
      if (totals.events + totals.pending >= o.total) return std::nullopt;
      totals.pending += o.events;
    } else if (made >= o.runs) {
      return std::nullopt;
    }
    const bool coverage = made == 0 && (o.runs > 1 || o.total > 0);
    return generator.make(made++, coverage ? 40 : o.events, coverage);
  };
  std::vector<std::thread> workers;
  for (int j = 0; j < o.jobs; ++j)
    workers.emplace_back([&] {
      while (std::optional<Run> run = nextRun()) {
        runOne(o, *run, totals);
        if (o.total > 0) {
          std::lock_guard counted(totals.mutex);
          totals.pending -= o.events;
        }
      }
    });
  for (std::thread& w : workers) w.join();
  o.runs = made;
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  std::vector<std::string> missing;
  for (const char* name : kScreens)
    if (!totals.reached.count(name)) missing.push_back(name);
  for (const pp::GameEntry& g : pp::kGames)
    if (!totals.reached.count(g.name)) missing.push_back(g.name);
  std::printf(
      "random inputs (seed %llu): %d runs, %ld events taking effect (of %ld scripted), %d "
      "crashes, %d hangs, %d sanitizer reports, %d runs failing the trace checks, %d bad exits; "
      "%.0f s played in %.1f s wall\n",
      static_cast<unsigned long long>(o.seed), totals.runs, totals.events, totals.scripted,
      totals.crashes, totals.hangs, totals.sanitizer, totals.failedChecks, totals.badExits,
      totals.played, wall);
  std::printf("reached %zu of %zu screens and games",
              std::size(kScreens) + std::size(pp::kGames) - missing.size(),
              std::size(kScreens) + std::size(pp::kGames));
  for (const std::string& m : missing)
    std::printf("%s %s", m == missing.front() ? "; missing:" : ",", m.c_str());
  std::printf("\n");
  const bool failed = totals.crashes || totals.hangs || totals.sanitizer || totals.failedChecks ||
                      totals.badExits || totals.runs != o.runs;
  if (failed) std::printf("failing runs kept in %s\n", o.keep.c_str());
  return failed || (o.requireCoverage && !missing.empty()) ? 1 : 0;
}
