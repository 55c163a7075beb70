// The play report and the play-time limit across real launches of the program: a week of
// self-played launches on given local dates (one across midnight), then the report,
// opened through the parents' gate by a script, reads exactly what the traces show was
// played; the limit's allowance carries over to the next launch of the same day.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/game_list.hpp"
#include "shell.hpp"

namespace {

namespace fs = std::filesystem;
using pp::testing::quoted;

// Leaving a game view for another screen fades for a second, the view still playing.
constexpr double kLeavingFade = 1.0;

struct Line {
  double time;
  std::string kind;
  std::string details;
};

struct Launch {
  int status = -1;
  std::string out, err;
  std::vector<Line> lines;

  std::vector<std::string> details(const std::string& kind) const {
    std::vector<std::string> found;
    for (const Line& l : lines)
      if (l.kind == kind) found.push_back(l.details);
    return found;
  }
  double firstTime(const std::string& kind, const std::string& details) const {
    for (const Line& l : lines)
      if (l.kind == kind && l.details == details) return l.time;
    return -1;
  }
};

int gameCode(const std::string& scene) {
  for (const pp::GameEntry& g : pp::kGames)
    if (g.name == scene) return g.code;
  return 0;
}

// What a self-played launch shows in its trace: the play seconds before and after a
// moment (midnight), and the views completed per game before and after it. A view is
// completed when the next view of the same game appears.
struct Played {
  double seconds[2] = {0, 0};
  std::map<int, int> views[2];
};

Played playedIn(const Launch& r, double end, double midnight) {
  Played p;
  auto addSpan = [&](double from, double to) {
    p.seconds[0] += std::max(0.0, std::min(to, midnight) - from);
    p.seconds[1] += std::max(0.0, to - std::max(from, midnight));
  };
  std::string current;
  double since = 0;
  for (const Line& l : r.lines) {
    if (l.kind != "scene") continue;
    const int code = gameCode(l.details);
    if (code != 0 && l.details == current) ++p.views[l.time < midnight ? 0 : 1][code];
    if (code != 0 && current.empty()) since = l.time;
    if (code == 0 && !current.empty()) addSpan(since, std::min(end, l.time + kLeavingFade));
    current = code != 0 ? l.details : "";
  }
  if (!current.empty()) addSpan(since, end);
  return p;
}

class PlayReportProgram : public ::testing::Test {
 protected:
  PlayReportProgram() {
    std::string templ = (fs::temp_directory_path() / "pebblepark-report-XXXXXX").string();
    dir = mkdtemp(templ.data()) ? fs::path(templ) : fs::path();
  }
  ~PlayReportProgram() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  Launch run(std::vector<std::string> args, const std::string& script = {}) {
    args.insert(args.end(), {"--headless", "--trace", "--data-dir", (dir / "data").string()});
    if (!script.empty()) {
      std::ofstream(dir / "script.txt") << script;
      args.insert(args.end(), {"--script", (dir / "script.txt").string()});
    }
    std::string command = quoted(PEBBLEPARK_BIN);
    for (const std::string& a : args) {
      command += ' ';
      command += quoted(a);
    }
    command += " 2>";
    command += quoted((dir / "err.txt").string());
    const pp::testing::ShellResult shell = pp::testing::runShell(command);
    Launch r;
    r.status = shell.status;
    r.out = shell.out;
    std::ifstream errors(dir / "err.txt");
    std::ostringstream e;
    e << errors.rdbuf();
    r.err = e.str();
    std::istringstream in(r.out);
    for (std::string text; std::getline(in, text);) {
      std::istringstream fields(text);
      Line l;
      fields >> l.time >> l.kind;
      std::getline(fields >> std::ws, l.details);
      r.lines.push_back(l);
    }
    return r;
  }

  // A self-played launch; what it played, split at `midnight` seconds into the run.
  Played play(const std::string& localTime, int seconds, double midnight = 1e9,
              const std::string& settings = "") {
    std::vector<std::string> args = {"--autoplay",           "--seed",  "7",
                                     "--local-time",         localTime, "--seconds",
                                     std::to_string(seconds)};
    if (!settings.empty()) args.insert(args.end(), {"--settings", settings});
    const Launch r = run(args);
    EXPECT_EQ(r.status, 0) << r.err;
    last = r;
    return playedIn(r, seconds, midnight);
  }

  // Opens the report from the title screen, through the gear and the parents' gate,
  // whose digits a first run up to the gate reads from its trace.
  Launch openReport(const std::string& localTime) {
    // Design points of the screen: the title's gear, the gate's keypad, the settings
    // screen's report button, beside its close button (the screens are squeezed to 0.8 about the
    // middle).
    const std::string gear = "6 tap 42 398\n";
    const std::vector<std::string> base = {"--seed", "9", "--local-time", localTime};
    std::vector<std::string> probe = base;
    probe.insert(probe.end(), {"--seconds", "7"});
    const std::vector<std::string> digits = run(probe, gear).details("gate");
    EXPECT_EQ(digits.size(), 1u);
    if (digits.empty()) return {};
    std::string script = gear;
    std::istringstream words(digits[0]);
    double t = 7;
    for (int digit; words >> digit; t += 0.3) {
      const int column = digit == 0 ? 4 : (digit - 1) % 5;
      const double x = 512 + ((242 + 135 * column) - 512) * 0.8;
      const double y = digit >= 1 && digit <= 5 ? 329 : 184;
      std::ostringstream tap;
      tap << t << " tap " << x << " " << y << "\n";
      script += tap.str();
    }
    script += "9.5 tap 889 713\n";
    std::vector<std::string> args = base;
    args.insert(args.end(), {"--seconds", "11"});
    return run(args, script);
  }

  // Each day's play seconds as the store beside the settings holds them.
  std::map<std::string, double> storedSeconds() const {
    std::ifstream in(dir / "data" / "play-report.txt");
    std::map<std::string, double> out;
    for (std::string line; std::getline(in, line);) {
      const std::string prefix = "day-", suffix = "-play=float:";
      const std::size_t at = line.find(suffix);
      if (!line.starts_with(prefix) || at == std::string::npos) continue;
      out[line.substr(prefix.size(), at - prefix.size())] =
          std::stod(line.substr(at + suffix.size()));
    }
    return out;
  }

  fs::path dir;
  Launch last;
};

// The whole minutes the report shows for `seconds` of play; a total too near a whole
// minute to tell from the trace's three decimals would make the test guess.
int minutesOf(double seconds) {
  const double m = seconds / 60;
  EXPECT_GT(std::abs(m * 60 - std::round(m) * 60), 0.5) << seconds << " s is too near a minute";
  return static_cast<int>(std::floor(m));
}

TEST_F(PlayReportProgram, TheReportShowsExactlyTheWeekPlayedOverSeveralLaunches) {
  // The Friday before the week, then Monday twice, Wednesday night into Thursday,
  // Saturday; the report opens on Sunday.
  const Played friday = play("2027-01-01T10:00", 130);
  const Played monday1 = play("2027-01-04T09:00", 400);
  const Played monday2 = play("2027-01-04T18:30:30", 330);
  const Played wednesday = play("2027-01-06T23:52", 900, 480);
  const Played saturday = play("2027-01-09T10:00", 1000);
  const Launch report = openReport("2027-01-10T10:00");
  ASSERT_EQ(report.status, 0) << report.err;
  ASSERT_NE(report.firstTime("scene", "ReportScreen"), -1) << report.out;

  const std::vector<std::string> days = {
      "2027-01-04 " + std::to_string(minutesOf(monday1.seconds[0] + monday2.seconds[0])),
      "2027-01-05 0",
      "2027-01-06 " + std::to_string(minutesOf(wednesday.seconds[0])),
      "2027-01-07 " + std::to_string(minutesOf(wednesday.seconds[1])),
      "2027-01-08 0",
      "2027-01-09 " + std::to_string(minutesOf(saturday.seconds[0])),
      "2027-01-10 0"};
  EXPECT_EQ(report.details("report"), days) << report.out;
  // The seconds behind the minutes, as the store holds them: within a frame for each
  // time a game view was left (the trace tells scene changes, not frames of fades).
  const std::map<std::string, double> stored = storedSeconds();
  const std::map<std::string, double> played = {
      {"2027-01-01", friday.seconds[0]},
      {"2027-01-04", monday1.seconds[0] + monday2.seconds[0]},
      {"2027-01-06", wednesday.seconds[0]},
      {"2027-01-07", wednesday.seconds[1]},
      {"2027-01-09", saturday.seconds[0]}};
  ASSERT_EQ(stored.size(), played.size());
  for (const auto& [day, seconds] : played) {
    ASSERT_TRUE(stored.count(day)) << day;
    EXPECT_NEAR(stored.at(day), seconds, 0.5) << day;
  }
  std::vector<std::string> games;
  int weekViews = 0;
  for (int code = 1; code <= pp::kGameCount; ++code) {
    int week = 0;
    for (const Played* p : {&monday1, &monday2, &wednesday, &saturday})
      for (const auto& views : p->views) week += views.count(code) ? views.at(code) : 0;
    const int all = week + (friday.views[0].count(code) ? friday.views[0].at(code) : 0);
    weekViews += week;
    games.push_back(std::to_string(code) + " " + std::to_string(week) + " " + std::to_string(all));
  }
  EXPECT_EQ(report.details("report-game"), games) << report.out;
  // The week is worth checking: views in it, and some only in the week before.
  EXPECT_GT(weekViews, 20);
  EXPECT_GT(friday.views[0].size(), 0u);
  EXPECT_GT(wednesday.seconds[1], 60);
}

TEST_F(PlayReportProgram, TheLimitHoldsAcrossLaunchesOfTheSameDayAndStartsOverTheNextDay) {
  const std::string limit = "play-limit=10";
  const Played morning = play("2027-01-04T09:00", 500, 1e9, limit);
  EXPECT_EQ(last.firstTime("push", "BreakScreen"), -1) << last.out;
  ASSERT_GT(morning.seconds[0], 300);
  ASSERT_LT(morning.seconds[0], 600);
  // The same day: only what is left of the ten minutes, so the break comes well before
  // a fresh allowance could run out.
  play("2027-01-04T13:00", 500, 1e9, limit);
  const double breakAt = last.firstTime("push", "BreakScreen");
  ASSERT_GT(breakAt, 0) << last.out;
  const Played untilBreak = playedIn(last, breakAt, 1e9);
  EXPECT_LT(untilBreak.seconds[0], 600 - morning.seconds[0] + 60) << last.out;
  // The next day starts with the whole ten minutes.
  play("2027-01-05T09:00", 500, 1e9, limit);
  EXPECT_EQ(last.firstTime("push", "BreakScreen"), -1) << last.out;
}

TEST_F(PlayReportProgram, ADamagedStoreIsKeptAsideAndTheReportOpensEmpty) {
  play("2027-01-04T09:00", 200);
  const fs::path store = dir / "data" / "play-report.txt";
  ASSERT_TRUE(fs::exists(store));
  std::string bytes;
  {
    std::ifstream in(store, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  bytes.resize(bytes.size() / 2);  // a write cut short by a power cut
  std::ofstream(store, std::ios::binary | std::ios::trunc) << bytes;

  const Launch report = openReport("2027-01-05T10:00");
  ASSERT_EQ(report.status, 0) << report.err;
  const std::vector<std::string> days = report.details("report");
  ASSERT_EQ(days.size(), 7u) << report.out;
  for (const std::string& day : days) EXPECT_TRUE(day.ends_with(" 0")) << day;
  for (const std::string& game : report.details("report-game"))
    EXPECT_TRUE(game.ends_with(" 0 0")) << game;
  // The first launch after the damage kept the damaged bytes aside, whole.
  std::ifstream aside(store.string() + ".damaged-1", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(aside), {}), bytes);
}

TEST_F(PlayReportProgram, ABadLocalTimeIsAUsageError) {
  for (const char* bad : {"2027-02-30T10:00", "2027-01-04", "10:00", "2027-01-04T24:00",
                          "2027-01-04T10:00:61", "1969-12-31T23:59", "2027-1-4T10:00"}) {
    SCOPED_TRACE(bad);
    const Launch r = run({"--local-time", bad, "--seconds", "1"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(std::string("bad value '") + bad + "' for --local-time"),
              std::string::npos)
        << r.err;
  }
  const Launch good = run({"--local-time", "2027-01-04 10:00:30", "--seconds", "1"});
  EXPECT_EQ(good.status, 0) << good.err;
  const Launch help = run({"--help"});
  EXPECT_NE(help.out.find("--local-time YYYY-MM-DDTHH:MM[:SS]"), std::string::npos);
}

}  // namespace
