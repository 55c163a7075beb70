// The pebblepark program end to end: the real binary, run headless in a temporary
// folder with a script, read back through its exit status, trace and files.

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <set>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "scoped_env.hpp"
#include "shell.hpp"

namespace {

namespace fs = std::filesystem;

struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
  std::vector<std::string> lines;  // stdout, line by line

  bool hasLine(const std::string& line) const {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
};

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

using pp::testing::quoted;

// The red, green and blue of a PNG's pixel (x, y counted from the top left).
std::optional<std::array<Uint8, 3>> pixelAt(const fs::path& png, int x, int y) {
  SDL_Surface* raw = IMG_Load(png.string().c_str());
  if (!raw) return std::nullopt;
  SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(raw);
  if (!s) return std::nullopt;
  std::optional<std::array<Uint8, 3>> out;
  if (x >= 0 && y >= 0 && x < s->w && y < s->h) {
    const auto* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
    out = std::array<Uint8, 3>{p[0], p[1], p[2]};
  }
  SDL_FreeSurface(s);
  return out;
}

class Program : public ::testing::Test {
 protected:
  Program() {
    std::string templ = (fs::temp_directory_path() / "pebblepark-e2e-XXXXXX").string();
    dir = mkdtemp(templ.data()) ? fs::path(templ) : fs::path();
    // A windowed run without --data-dir keeps its settings under the home folder: each
    // test has its own, so that no test touches the user's settings or takes their lock
    // from another test running beside it.
    ownHome.emplace("HOME", (dir / "own-home").string());
    ownConfig.emplace("XDG_CONFIG_HOME", (dir / "own-home" / ".config").string());
    ownData.emplace("XDG_DATA_HOME", (dir / "own-home" / ".local" / "share").string());
  }
  ~Program() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  // Runs the program in `dir`, with the script (when given) as "script.txt".
  Outcome run(std::vector<std::string> args, const std::string& script = {}) {
    if (!script.empty()) {
      std::ofstream(dir / "script.txt") << script;
      args.push_back("--script");
      args.push_back("script.txt");
    }
    std::string command = "cd ";
    command += quoted(dir.string());
    command += " && ";
    command += prefix;
    command += quoted(PEBBLEPARK_BIN);
    for (const std::string& a : args) {
      command += ' ';
      command += quoted(a);
    }
    command += " >out.txt 2>err.txt";
    Outcome r;
    const int raw = std::system(command.c_str());
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = readFile(dir / "out.txt");
    r.err = readFile(dir / "err.txt");
    std::istringstream in(r.out);
    for (std::string line; std::getline(in, line);) r.lines.push_back(line);
    return r;
  }

  // Starts the program in `dir` in the background (the shell becomes the program, so
  // the pid is the program's), its trace in out.txt.
  pid_t start(std::vector<std::string> args, const std::string& script = {}) {
    if (!script.empty()) {
      std::ofstream(dir / "script.txt") << script;
      args.push_back("--script");
      args.push_back("script.txt");
    }
    std::string command = "cd " + quoted(dir.string()) + " && exec " + quoted(PEBBLEPARK_BIN);
    for (const std::string& a : args) command += ' ' + quoted(a);
    command += " >out.txt 2>err.txt";
    const pid_t pid = fork();
    if (pid == 0) {
      execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    return pid;
  }
  // Waits up to `limit` seconds for the program to end: its exit status (-1 when it was
  // killed by a signal, -2 when it did not end) and the seconds it took.
  static std::pair<int, double> finish(pid_t pid, double limit) {
    const auto t0 = std::chrono::steady_clock::now();
    const auto seconds = [&] {
      return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    };
    int raw = 0;
    while (waitpid(pid, &raw, WNOHANG) == 0) {
      if (seconds() > limit) {
        kill(pid, SIGKILL);
        waitpid(pid, &raw, 0);
        return {-2, seconds()};
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, seconds()};
  }

  fs::path dir;
  std::optional<pp::testing::ScopedEnv> ownHome, ownConfig, ownData;
  std::string prefix;  // put before the program on the shell line ("TMPDIR=x ", "timeout 2 ")
};

TEST_F(Program, LaunchShowsTheLoadingScreenAndRoutesToTheTitleScreenAtThreeSeconds) {
  const Outcome r = run({"--headless", "--trace", "--seconds", "4"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> launch = {
      "0.000 setting AdScaleRatio 1", "0.000 setting isAdLoaded false", "0.000 volume music 0.1",
      "0.000 music music.mp3",        "0.000 scene LoadingScreen",
  };
  ASSERT_GE(r.lines.size(), launch.size() + 2) << r.out;
  EXPECT_EQ(std::vector<std::string>(r.lines.begin(), r.lines.begin() + 5), launch);
  EXPECT_TRUE(r.hasLine("3.000 scene MainScreen")) << r.out;
  EXPECT_EQ(r.lines.back(), "4.000 exit 0");
}

TEST_F(Program, WithoutTraceNothingIsPrinted) {
  const Outcome r = run({"--headless", "--seconds", "1"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
}

TEST_F(Program, BadScriptLinesStopTheProgramBeforeAnythingRuns) {
  struct Case {
    const char* script;
    const char* message;
  };
  const Case cases[] = {
      {"1 tap 10 10\n2 jump 1 2\n", "script.txt:2: unknown command 'jump'"},
      {"# comment\n\n1 tap 10\n", "script.txt:3: expected 'T tap X Y'"},
      {"1 tap 10 ten\n", "script.txt:1: expected 'T tap X Y'"},
      {"soon back\n", "script.txt:1: a line starts with its time"},
      {"-1 back\n", "script.txt:1: a line starts with its time"},
      {"1 back now\n", "script.txt:1: expected 'T back'"},
      {"1 drag 0 0 10 10 0\n", "script.txt:1: expected 'T drag X1 Y1 X2 Y2 D' with a drag time"},
      {"1 callback callSetAppType\n", "script.txt:1: callSetAppType takes an int"},
      {"1 callback callSetRewardedVideoClosed maybe\n",
       "script.txt:1: callSetRewardedVideoClosed takes a bool"},
      {"1 callback callBackOnKeyBack 1\n", "script.txt:1: callBackOnKeyBack takes none"},
      {"1 callback callNothing\n", "script.txt:1: unknown entry point 'callNothing'"},
      {"1 screenshot\n", "script.txt:1: expected 'T screenshot FILE'"},
      {"1\n", "script.txt:1: a command must follow the time"},
      {"1 tap 1e39 10\n", "script.txt:1: expected 'T tap X Y'"},
      {"1 drag 0 0 -1e39 10 1\n", "script.txt:1: expected 'T drag X1 Y1 X2 Y2 D'"},
      {"1 callback callScaleMyView 1e39\n", "script.txt:1: callScaleMyView takes a float"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    const Outcome r = run({"--headless", "--trace", "--seconds", "1"}, c.script);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");  // not even the launch ran
  }
}

TEST_F(Program, BadCommandLinesExitWithStatusTwoAndTheUsage) {
  const std::vector<std::vector<std::string>> cases = {
      {"--bogus"},          {"--headless", "--seconds"}, {"--seconds", "-1"},
      {"--window", "0x5"},  {"--window", "big"},         {"--ads", "maybe"},
      {"--popup", "later"}, {"--fit", "stretch"},        {"--fit"},
      {"--seed", "-3"},     {"--autoplay-views", "0"},   {"--trace=yes"},
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(args.front());
    const Outcome r = run(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("usage: pebblepark"), std::string::npos) << r.err;
  }
  const Outcome help = run({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("--ads off|sim[:S]|never"), std::string::npos);
}

// --verbose only speaks about the window's renderer: the help says how it is chosen,
// and a headless run with it traces exactly what it does without it.
TEST_F(Program, VerboseIsAFlagThatLeavesAHeadlessRunAlone) {
  const Outcome help = run({"--help"});
  EXPECT_NE(help.out.find("--verbose"), std::string::npos);
  EXPECT_NE(help.out.find("SDL_RENDER_DRIVER"), std::string::npos);
  EXPECT_EQ(run({"--verbose=yes"}).status, 2);
  const Outcome plain = run({"--headless", "--trace", "--seconds", "4"});
  const Outcome verbose = run({"--headless", "--trace", "--seconds", "4", "--verbose"});
  EXPECT_EQ(verbose.status, 0);
  EXPECT_EQ(verbose.out, plain.out);
  EXPECT_NE(plain.out.find("scene MainScreen"), std::string::npos);
}

TEST_F(Program, ABadCommandLineGetsOneLineAndAHintNotTheWholeUsage) {
  const Outcome r = run({"--bogus"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err,
            "pebblepark: unknown option '--bogus'\n"
            "usage: pebblepark [options] (pebblepark --help lists them)\n");
  EXPECT_EQ(r.out, "");
}

TEST_F(Program, HelpVersionAndTheDesktopFlags) {
  const Outcome help = run({"--help"});
  const Outcome shortHelp = run({"-h"});
  EXPECT_EQ(shortHelp.status, 0);
  EXPECT_EQ(shortHelp.out, help.out);
  for (const char* listed :
       {"--version", "--fullscreen", "--kiosk", "PEBBLEPARK_ASSETS", "PEBBLEPARK_MORE_APPS_URL",
        "XDG_CONFIG_HOME", "XDG_PICTURES_DIR", "SDL_RENDER_DRIVER", "LIBGL_ALWAYS_SOFTWARE",
        "Exit status:", "\n  0  ", "\n  1  ", "\n  2  "})
    EXPECT_NE(help.out.find(listed), std::string::npos) << listed;

  const Outcome version = run({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "pebblepark " PP_VERSION "\n");

  for (const char* flag : {"--fullscreen", "--kiosk"}) {
    SCOPED_TRACE(flag);
    const Outcome r = run({"--headless", "--trace", "--seconds", "4", flag});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.hasLine("3.000 scene MainScreen")) << r.out;
    EXPECT_EQ(run({std::string(flag) + "=yes"}).status, 2);
  }
}

TEST_F(Program, RunsWithNoAssetFlagFromAnyFolder) {
  // Beside the program, the build tree stands in for share/pebblepark.
  const char* saved = std::getenv("PEBBLEPARK_ASSETS");
  const std::string keep = saved ? saved : "";
  unsetenv("PEBBLEPARK_ASSETS");
  const Outcome r = run({"--headless", "--trace", "--seconds", "4"});
  if (saved) setenv("PEBBLEPARK_ASSETS", keep.c_str(), 1);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");  // no missing picture or sound
  EXPECT_TRUE(r.hasLine("3.000 scene MainScreen")) << r.out;
}

TEST_F(Program, TheWindowsCloseButtonAsksFirst) {
  struct Case {
    std::vector<std::string> flags;
    const char* script;
    const char* lastLine;
    bool gate;  // the parents' gate shows
  };
  const Case cases[] = {
      {{"--popup", "ask"}, "6 close\n7 confirm\n", "7.000 exit 0", false},
      {{"--popup", "ask"}, "6 close\n7 cancel\n", "9.000 exit 0", false},
      {{"--popup", "ask"}, "6 close\n", "9.000 exit 0", false},
      {{"--popup", "confirm"}, "6 close\n", "6.017 exit 0", false},
      {{"--kiosk", "--popup", "confirm"}, "6 close\n", "9.000 exit 0", true},
      {{"--kiosk", "--popup", "confirm"}, "6 back\n", "9.000 exit 0", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    std::vector<std::string> args = {"--headless", "--trace", "--seconds", "9"};
    args.insert(args.end(), c.flags.begin(), c.flags.end());
    const Outcome r = run(args, c.script);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.lines.back(), c.lastLine) << r.out;
    EXPECT_EQ(r.out.find("callBackOnKeyBack"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("scene ParentScreen") != std::string::npos, c.gate) << r.out;
  }
  const Outcome bad = run({"--headless"}, "1 close now\n");
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("script.txt:1: expected 'T close'"), std::string::npos) << bad.err;
}

// A fixture home, and SDL's dummy window so a window opens without a display.
struct WindowedInAFixtureHome {
  explicit WindowedInAFixtureHome(const fs::path& folder) : home("HOME", folder.string()) {}
  pp::testing::ScopedEnv home;
  pp::testing::ScopedEnv config{"XDG_CONFIG_HOME", std::nullopt};
  pp::testing::ScopedEnv data{"XDG_DATA_HOME", std::nullopt};
  pp::testing::ScopedEnv video{"SDL_VIDEODRIVER", "dummy"};
  pp::testing::ScopedEnv audio{"SDL_AUDIODRIVER", "dummy"};
};

TEST_F(Program, InAWindowTheSettingsMoveOnceToTheConfigFolder) {
  const WindowedInAFixtureHome windowed(dir / "home");
  const fs::path oldPlace = dir / "home/.local/share/pebblepark";
  const fs::path newFile = dir / "home/.config/pebblepark/settings.txt";
  // An earlier version kept its settings in the data folder.
  ASSERT_EQ(run({"--headless", "--seconds", "1", "--data-dir", oldPlace.string()}).status, 0);
  ASSERT_TRUE(fs::exists(oldPlace / "settings.txt"));
  const std::string before = readFile(oldPlace / "settings.txt");

  const Outcome r = run({"--seconds", "1"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err.find("warning"), std::string::npos) << r.err;  // read back, not damaged
  EXPECT_FALSE(fs::exists(oldPlace / "settings.txt"));
  EXPECT_EQ(readFile(newFile), before);  // the same values, written again at launch
}

TEST_F(Program, AMissingAssetDirectoryIsAnErrorAtStart) {
  const Outcome r = run({"--headless", "--assets", (dir / "nowhere").string()});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("nowhere"), std::string::npos) << r.err;
  fs::create_directories(dir / "empty");
  const Outcome empty = run({"--headless", "--assets", (dir / "empty").string()});
  EXPECT_EQ(empty.status, 1);
  EXPECT_NE(empty.err.find("music.mp3"), std::string::npos) << empty.err;
}

TEST_F(Program, ADataDirectoryHoldsTheSettingsAndAnUnwritableOneOnlyWarns) {
  const Outcome r = run({"--headless", "--seconds", "1", "--data-dir", (dir / "data").string()});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::exists(dir / "data" / "settings.txt"));

  std::ofstream(dir / "blocker") << "a file where the directory should be";
  const Outcome blocked = run(
      {"--headless", "--trace", "--seconds", "4", "--data-dir", (dir / "blocker" / "d").string()});
  EXPECT_EQ(blocked.status, 0);
  EXPECT_NE(blocked.err.find("warning"), std::string::npos);
  EXPECT_TRUE(blocked.hasLine("3.000 scene MainScreen")) << blocked.out;
}

TEST_F(Program, AScreenshotIsAPngOfTheWindowSize) {
  const Outcome r =
      run({"--headless", "--window", "640x480", "--seconds", "1.5"}, "1 screenshot shot.png\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string png = readFile(dir / "shot.png");
  ASSERT_GE(png.size(), 24u);
  EXPECT_EQ(png.substr(1, 3), "PNG");
  auto be32 = [&](std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(png[at + i]);
    return v;
  };
  EXPECT_EQ(be32(16), 640u);  // the IHDR chunk's width and height
  EXPECT_EQ(be32(20), 480u);
}

TEST_F(Program, ScriptedCallbacksAndAppHooksShowInTheTraceAtTheirTimes) {
  const Outcome r = run({"--headless", "--trace", "--seconds", "3"},
                        "1 callback callScaleMyView 0.5\n"
                        "1.5 callback callSetAppType 1\n"
                        "2 background   # the app goes away\n"
                        "2.5 foreground\n");
  ASSERT_EQ(r.status, 0) << r.err;
  for (const char* line : {
           "1.000 callback callScaleMyView 0.5",
           "1.000 setting isAdLoaded true",
           "1.000 setting AdScaleRatio 0.5",
           "1.500 callback callSetAppType 1",
           "2.000 volume music 1.1754944e-38",
           "2.000 volume effects 1.1754944e-38",
           "2.500 volume music 0.1",
           "2.500 volume effects 1",
       })
    EXPECT_TRUE(r.hasLine(line)) << line << "\n" << r.out;
}

TEST_F(Program, TheLeavePopupOnTheTitleScreen) {
  struct Case {
    const char* popup;
    const char* script;
    const char* leaveLine;  // nullptr: the app plays on to the end
  };
  const Case cases[] = {
      {"ask", "6 back\n7 confirm\n", "7.000 callback callBackOnKeyBack"},
      {"ask", "6 back\n7 cancel\n", nullptr},
      {"ask", "6 back\n", nullptr},
      {"confirm", "6 back\n", "6.017 callback callBackOnKeyBack"},
      {"cancel", "6 back\n", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.popup) + ": " + c.script);
    const Outcome r =
        run({"--headless", "--trace", "--seconds", "9", "--popup", c.popup}, c.script);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.hasLine("6.000 host exitGameAdPopup")) << r.out;
    if (c.leaveLine) {
      EXPECT_TRUE(r.hasLine(c.leaveLine)) << r.out;
      // The title screen's popup ends the app, in the same frame.
      EXPECT_EQ(r.lines.back(), std::string(c.leaveLine, 5) + " exit 0");
    } else {
      EXPECT_EQ(r.out.find("callBackOnKeyBack"), std::string::npos) << r.out;
      EXPECT_EQ(r.lines.back(), "9.000 exit 0");
    }
  }
}

// SIGTERM, SIGINT and SIGHUP end the run at the next frame in every state, as a closed
// window does: status 0, the trace's exit line, the settings on disk. --seconds ends a
// run with the question up too.
TEST_F(Program, StopSignalsAndTheTimeLimitEndTheRunInEveryState) {
  struct Case {
    const char* state;
    bool window;  // SDL's dummy window on the real clock, else headless
    const char* script;
    int signal;          // 0: none, the run's --seconds ends it
    double waitSeconds;  // real time before the signal
  };
  const Case cases[] = {
      {"headless, a popup waiting", false, "0.5 close\n", SIGTERM, 1.0},
      {"window, the question up", true, "0.5 close\n", SIGINT, 1.5},
      {"window, in the background", true, "0.5 background\n", SIGHUP, 1.5},
      {"window, the first loading screen waiting", true, "", SIGTERM, 1.0},
      {"window, the question up until --seconds", true, "0.5 close\n", 0, 0},
  };
  pp::testing::ScopedEnv video("SDL_VIDEODRIVER", "dummy");
  pp::testing::ScopedEnv audio("SDL_AUDIODRIVER", "dummy");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    const fs::path data = dir / "data";
    fs::remove_all(data);
    std::vector<std::string> args = {"--trace", "--data-dir", data.string(), "--seconds",
                                     c.signal ? "1000000000" : "2"};
    if (!c.window) args.insert(args.begin(), "--headless");
    const pid_t pid = start(args, c.script);
    ASSERT_GT(pid, 0);
    std::this_thread::sleep_for(std::chrono::duration<double>(c.waitSeconds));
    if (c.signal) kill(pid, c.signal);
    // Generous: a hang shows as the limit; the time measured is printed for the record.
    const auto [status, took] = finish(pid, c.signal ? 5 : 15);
    std::printf("  %s: ended %.3f s after %s\n", c.state, took,
                c.signal ? strsignal(c.signal) : "the start");
    EXPECT_EQ(status, 0) << readFile(dir / "err.txt");
    const std::string out = readFile(dir / "out.txt");
    EXPECT_NE(out.rfind(" exit 0\n"), std::string::npos) << out.substr(out.size() - 200);
    EXPECT_EQ(out.rfind(" exit 0\n") + 8, out.size()) << "the exit line comes last";
    EXPECT_TRUE(fs::exists(data / "settings.txt"));
  }
}

// Two stop signals at once: the first asks for the shutdown, the second, arriving before
// the shutdown is over, ends the program there and then with 128 + its number. (Both are
// held back while the program is stopped, then delivered together as it goes on.)
TEST_F(Program, ASecondStopSignalDuringTheShutdownEndsTheProgramAtOnce) {
  const pid_t pid = start({"--headless", "--seconds", "1000000000"}, "0.5 close\n");
  ASSERT_GT(pid, 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  kill(pid, SIGSTOP);
  kill(pid, SIGHUP);
  kill(pid, SIGTERM);
  kill(pid, SIGCONT);
  const int status = finish(pid, 5).first;
  EXPECT_TRUE(status == 128 + SIGHUP || status == 128 + SIGTERM) << status;
}

// Headless, an asked popup shows no question: it waits for the script's confirm or
// cancel while the scene plays on and hears every tap (a tap on Play still leads on to
// the picker).
TEST_F(Program, HeadlessAnAskedPopupWaitsForTheScriptAndTheScenePlaysOn) {
  const Outcome r = run({"--headless", "--trace", "--seconds", "12"},
                        "6 back\n6.5 tap 692 384\n8 tap 836 150\n11 confirm\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(r.hasLine("6.000 host exitGameAdPopup")) << r.out;
  // Play's fade-in (from the back key's press) goes on under the popup: tapped at 8 s.
  EXPECT_TRUE(r.hasLine("8.500 scene LoadingScreen")) << r.out;
  // The confirm answers the popup still pending (the title's: it ends the app).
  EXPECT_TRUE(r.hasLine("11.000 callback callBackOnKeyBack")) << r.out;
  EXPECT_EQ(r.lines.back(), "11.000 exit 0");
}

// In a window (SDL's dummy one, on the real clock) the title screen's back key asks the
// app's own question: a screenshot shows it; a press on Quit let go after 1 s stays,
// one held on quits 1.5 s after it began.
TEST_F(Program, InAWindowTheQuestionIsDrawnAndQuitNeedsAPressHeldForOneAndAHalfSeconds) {
  pp::testing::ScopedEnv video("SDL_VIDEODRIVER", "dummy");
  pp::testing::ScopedEnv audio("SDL_AUDIODRIVER", "dummy");
  const std::string ask = "6 back\n6.5 screenshot question.png\n7 down 692 384\n";
  struct Case {
    const char* press;
    bool quits;
  };
  const Case cases[] = {{"8 up 692 384\n", false}, {"", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.quits ? "held" : "let go after 1 s");
    // A frame of 1280:768 shape: the 1024 x 768 design stretched 1.25 times across.
    const Outcome r = run({"--trace", "--window", "1280x768", "--seconds", "10"}, ask + c.press);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(" host exitGameAdPopup"), std::string::npos) << r.out;
    const std::size_t at = r.out.find(" callback callBackOnKeyBack");
    if (!c.quits) {
      EXPECT_EQ(at, std::string::npos) << r.out;
      continue;
    }
    ASSERT_NE(at, std::string::npos) << r.out;
    const double when = std::stod(r.out.substr(r.out.rfind('\n', at) + 1));
    // The press began at the first frame from 7 s on; the answer comes 1.5 s later.
    EXPECT_GT(when, 8.5 - 1e-6);
    EXPECT_LT(when, 8.6);
    EXPECT_EQ(r.lines.back().substr(r.lines.back().find(' ')), " exit 0");
  }
  // Stay's green disc above its arrow, design point (350, 464).
  const auto rgb = pixelAt(dir / "question.png", 437, 768 - 464);
  ASSERT_TRUE(rgb);
  const auto [r, g, b] = *rgb;
  EXPECT_TRUE(g > 150 && r < 140 && b < 140) << int(r) << "," << int(g) << "," << int(b);
}

}  // namespace

// Games on the picker that autoplay must get through.
constexpr std::size_t kBuiltGameCount = 11;

namespace pp_e2e {

// The "T scene NAME" lines of a trace, as (time, name).
std::vector<std::pair<double, std::string>> scenes(const std::vector<std::string>& lines) {
  std::vector<std::pair<double, std::string>> out;
  for (const std::string& l : lines) {
    std::istringstream in(l);
    double t = 0;
    std::string kind, name;
    if (in >> t >> kind >> name && kind == "scene") out.emplace_back(t, name);
  }
  return out;
}

double timeOf(const std::vector<std::string>& lines, const std::string& suffix, double after = 0) {
  for (const std::string& l : lines) {
    std::istringstream in(l);
    double t = 0;
    std::string rest;
    in >> t;
    std::getline(in, rest);
    if (t >= after && rest == " " + suffix) return t;
  }
  return -1;
}

}  // namespace pp_e2e

TEST_F(Program, ScriptedVisitFromTheTitleThroughThePickerIntoAGame) {
  // The Play button rests at (917, 50) on its bottom edge, 200 high; the layer is
  // squeezed 0.8 about x = 512. Icon 3 stands at (711, 110).
  const Outcome r = run({"--headless", "--trace", "--seconds", "17"},
                        "6 tap 836 150\n"
                        "12.5 tap 671 110\n");
  ASSERT_EQ(r.status, 0) << r.err;
  using pp_e2e::timeOf;
  EXPECT_DOUBLE_EQ(timeOf(r.lines, "scene MainScreen"), 3.0) << r.out;
  const double loadingPicker = timeOf(r.lines, "scene LoadingScreen", 4);
  EXPECT_NEAR(loadingPicker, 6.5, 0.02) << r.out;  // after Play's 0.5 s press
  EXPECT_NEAR(timeOf(r.lines, "host requestNewInterstitial"), loadingPicker + 2, 0.02);
  const double picker = timeOf(r.lines, "scene LevelScreen");
  EXPECT_GT(picker, timeOf(r.lines, "host ShowFullScreenAd"));
  EXPECT_NEAR(picker, loadingPicker + 3.1, 0.02);  // the ad is reported one poll later
  EXPECT_NEAR(timeOf(r.lines, "host requestBannerAd"), picker, 0.02);
  const double loadingGame = timeOf(r.lines, "scene LoadingScreen", picker);
  EXPECT_NEAR(loadingGame, 12.9, 0.02) << r.out;  // after the icon's 0.4 s press
  EXPECT_NEAR(timeOf(r.lines, "scene ColorMatch"), loadingGame + 3, 0.02) << r.out;
}

// A tall or square window shows the landscape design letterboxed, a wide one in its box
// (or stretched with --fit window), and script points stay landscape design points: the
// same tap on Play reaches the picker in every window and either fit.
TEST_F(Program, InEveryWindowShapeATapOnPlayReachesThePicker) {
  for (const char* window : {"720x1280", "800x800", "2048x1536", "2400x1080", "844x390"}) {
    for (const char* fit : {"box", "window"}) {
      SCOPED_TRACE(std::string(window) + " " + fit);
      const Outcome r =
          run({"--headless", "--trace", "--window", window, "--fit", fit, "--seconds", "10.5"},
              "6 tap 836 150\n");
      ASSERT_EQ(r.status, 0) << r.err;
      EXPECT_NEAR(pp_e2e::timeOf(r.lines, "scene LevelScreen"), 9.6, 0.02) << r.out;
    }
  }
}

// What every self-played run shows: each visit but the last (cut off by the time limit)
// showed its views before leaving for the picker, the picker moved on each time, and
// every built game was visited. Screens other than games do not count as visits.
void expectEveryGameVisited(const Outcome& r) {
  // Visits in order: the game and how many views of it were shown in a row.
  std::vector<std::pair<std::string, int>> visits;
  const std::set<std::string> screens = {"LoadingScreen", "MainScreen",     "LevelScreen",
                                         "ParentScreen",  "SettingsScreen", "BreakScreen"};
  for (const auto& [t, name] : pp_e2e::scenes(r.lines)) {
    if (screens.count(name)) continue;
    if (!visits.empty() && visits.back().first == name)
      ++visits.back().second;
    else
      visits.emplace_back(name, 1);
  }
  // Every visit but the last (cut off by the time limit) showed four views, three of
  // them completed, before leaving for the picker; the dress-up game has one view. The
  // picker moved on to another game each time.
  std::set<std::string> games;
  for (std::size_t i = 0; i + 1 < visits.size(); ++i) {
    games.insert(visits[i].first);
    EXPECT_GE(visits[i].second, visits[i].first == "Dressup" ? 1 : 4) << visits[i].first << "\n"
                                                                      << r.out;
    EXPECT_NE(visits[i].first, visits[i + 1].first);
  }
  EXPECT_GE(games.size(), kBuiltGameCount) << r.out;
}

TEST_F(Program, AutoplayCompletesViewsOfEveryBuiltGameAndMovesOn) {
  // Long enough to go once round every game on the picker.
  const Outcome r = run({"--headless", "--trace", "--autoplay", "--seconds", "700"});
  ASSERT_EQ(r.status, 0) << r.err;
  expectEveryGameVisited(r);
}

TEST_F(Program, AutoplayWithEveryAidOnStillCompletesEveryGame) {
  // Drags are played as two taps; the play-time limit's break comes and the self-player
  // answers its gate as a parent would, and play goes on. Ten minutes of game views (the
  // fade between two views counted once) take a little over twelve in the app.
  const Outcome r = run({"--headless", "--trace", "--autoplay", "--seconds", "800", "--settings",
                         "remember-sound=on,hint-hand=8,tap-to-move=on,colour-patterns=on,"
                         "play-limit=10"});
  ASSERT_EQ(r.status, 0) << r.err;
  expectEveryGameVisited(r);
  const double pushed = pp_e2e::timeOf(r.lines, "push BreakScreen");
  EXPECT_GT(pushed, 600) << r.out;  // ten minutes in the games take longer in the app
  const double gate = pp_e2e::timeOf(r.lines, "push ParentScreen", pushed);
  EXPECT_GT(gate, pushed) << r.out;
  EXPECT_GT(pp_e2e::timeOf(r.lines, "pop", gate), gate) << r.out;
}

TEST_F(Program, BadSettingsAreAUsageError) {
  for (const char* bad : {"hint-hand=9", "tap-to-move", "sparkles=on", "play-limit=10,"}) {
    SCOPED_TRACE(bad);
    const Outcome r = run({"--headless", "--settings", bad});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(std::string("bad value '") + bad + "' for --settings"), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("hint-hand=off|8|15"), std::string::npos) << r.err;  // the usage
  }
}

// --- the parents' language -----------------------------------------------------------

TEST_F(Program, AnUnknownLanguageIsAUsageErrorNamingTheLanguagesThereAre) {
  for (const char* bad :
       {"language=xx", "language=", "language=de_XX", "hint-hand=8,language=../x"}) {
    SCOPED_TRACE(bad);
    const Outcome r = run({"--headless", "--settings", bad});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("for setting language (de, el, en, es, fr, it, nl, pl, pt, ru, tr, uk)"),
              std::string::npos)
        << r.err;
  }
  const Outcome r = run({"--headless", "--settings", "language=de,"});
  EXPECT_EQ(r.status, 2) << "a trailing comma is as bad as with the other settings";
}

TEST_F(Program, TheGateIsInTheLocalesLanguageOrTheOneTheSettingsChoose) {
  // The gear below the title screen's parents' buttons, then the gate's picture.
  const std::string script = "6 tap 54 400\n7 screenshot gate.png\n";
  const auto gate = [&](const std::string& env, std::vector<std::string> more = {}) {
    prefix = "env -u LANGUAGE -u LC_MESSAGES LC_ALL= " + env + " ";
    std::vector<std::string> args = {"--headless", "--seed", "3", "--seconds", "7.5"};
    args.insert(args.end(), more.begin(), more.end());
    const Outcome r = run(args, script);
    EXPECT_EQ(r.status, 0) << env << r.err;
    return readFile(dir / "gate.png");
  };
  const std::string plain = gate("LANG=C");
  ASSERT_FALSE(plain.empty());
  EXPECT_EQ(gate("LANG=en_US.UTF-8"), plain);
  EXPECT_EQ(gate("LANG=ja_JP.UTF-8"), plain);  // no catalogue: English
  const std::string german = gate("LANG=de_DE.UTF-8");
  EXPECT_NE(german, plain);
  EXPECT_EQ(gate("LANG=C", {"--settings", "language=de"}), german);
  EXPECT_EQ(gate("LANG=ru_RU.UTF-8 LANGUAGE=de:ru", {}), german);
  EXPECT_EQ(gate("LANG=ru_RU.UTF-8", {"--settings", "hint-hand=8,language=en"}), plain);
}

// --- nothing lost ------------------------------------------------------------------

TEST_F(Program, ADamagedSettingsFileIsKeptAsideUnderANameTheWarningGives) {
  fs::create_directories(dir / "data");
  std::ofstream(dir / "data" / "settings.txt") << "pebblepark-settings 1\nMusic=bool:tr";
  const Outcome r = run({"--headless", "--seconds", "1", "--data-dir", (dir / "data").string()});
  EXPECT_EQ(r.status, 0) << r.err;
  const fs::path aside = dir / "data" / "settings.txt.damaged-1";
  EXPECT_EQ(readFile(aside), "pebblepark-settings 1\nMusic=bool:tr");
  EXPECT_NE(r.err.find(aside.string()), std::string::npos) << r.err;
  EXPECT_TRUE(readFile(dir / "data" / "settings.txt").starts_with("pebblepark-settings 1\n"));
}

// Whether some process holds a lock on the file (as the system's lock table lists it).
bool lockedBySomeone(const fs::path& file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) return false;
  std::ifstream locks("/proc/locks");
  const std::string inode = ":" + std::to_string(st.st_ino) + " ";
  for (std::string line; std::getline(locks, line);)
    if (line.find("FLOCK") != std::string::npos && line.find(inode) != std::string::npos)
      return true;
  return false;
}

TEST_F(Program, ASecondWindowSaysTheAppIsAlreadyOpenAndAHeadlessRunBesideItSavesNothing) {
  const WindowedInAFixtureHome windowed(dir / "home");
  const fs::path settingsDir = dir / "home/.config/pebblepark";
  // The first copy, in a window for a few seconds.
  const std::string first = "cd " + quoted(dir.string()) + " && { " + quoted(PEBBLEPARK_BIN) +
                            " --seconds 4 >first-out.txt 2>first-err.txt & echo $! >first.pid; }";
  ASSERT_EQ(std::system(first.c_str()), 0);
  bool locked = false;
  for (int i = 0; i < 100 && !locked; ++i) {
    locked = lockedBySomeone(settingsDir / "settings.txt.lock");
    if (!locked) ::usleep(50 * 1000);
  }
  ASSERT_TRUE(locked) << "the first copy never took its lock: " << readFile(dir / "first-err.txt");
  const std::string before = readFile(settingsDir / "settings.txt");

  const Outcome second = run({"--seconds", "1"});
  EXPECT_EQ(second.status, 1);
  EXPECT_NE(second.err.find("already open"), std::string::npos) << second.err;
  EXPECT_EQ(std::count(second.err.begin(), second.err.end(), '\n'), 1) << second.err;

  const Outcome beside = run({"--headless", "--seconds", "1", "--data-dir", settingsDir.string()},
                             "0.5 tap 512 384\n");
  EXPECT_EQ(beside.status, 0) << beside.err;
  EXPECT_NE(beside.err.find("saves none"), std::string::npos) << beside.err;
  EXPECT_EQ(readFile(settingsDir / "settings.txt"), before);

  // Once the first copy has ended, a window opens again.
  std::string pid = readFile(dir / "first.pid");
  pid = pid.substr(0, pid.find('\n'));
  ASSERT_FALSE(pid.empty());
  for (int i = 0; i < 200 && fs::exists("/proc/" + pid); ++i) ::usleep(50 * 1000);
  EXPECT_FALSE(fs::exists("/proc/" + pid)) << "the first copy did not end";
  EXPECT_EQ(readFile(dir / "first-err.txt").find("error"), std::string::npos);
  const Outcome later = run({"--seconds", "0.5"});
  EXPECT_EQ(later.status, 0) << later.err;
}

TEST_F(Program, AScreenshotOntoADeviceAPipeOrALinkLeavesItAsItWas) {
  ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
  const bool device = ::mknod((dir / "full").c_str(), S_IFCHR | 0600, makedev(1, 7)) == 0;
  fs::create_directories(dir / "real");
  std::ofstream(dir / "real" / "shot.png") << "an older picture";
  fs::create_symlink("real/shot.png", dir / "link.png");
  const Outcome r = run({"--headless", "--seconds", "1.5"},
                        "1 screenshot pipe\n1 screenshot full\n1 screenshot link.png\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("not writing pipe"), std::string::npos) << r.err;
  EXPECT_EQ(fs::symlink_status(dir / "pipe").type(), fs::file_type::fifo);
  if (device) {
    EXPECT_NE(r.err.find("not writing full"), std::string::npos) << r.err;
    EXPECT_EQ(fs::symlink_status(dir / "full").type(), fs::file_type::character);
  }
  EXPECT_TRUE(fs::is_symlink(dir / "link.png"));
  EXPECT_TRUE(readFile(dir / "real" / "shot.png").starts_with("\x89PNG"));
}

// From the picker into the dress-up game (icon 1 at (116, 120), squeezed 0.8 about
// x = 512); each of its four categories opened, its first piece worn and the panel closed;
// then its camera, which saves the picture to the gallery at 27.75 s.
constexpr const char* kDressUpAndSave =
    "6.008 tap 836 150\n12.508 tap 195 120\n"
    "18.042 tap 945.6 134\n18.558 tap 945.6 129\n19.075 tap 837.6 594\n"
    "19.592 tap 945.6 264\n20.108 tap 945.6 229\n20.625 tap 837.6 594\n"
    "21.142 tap 945.6 394\n21.658 tap 945.6 329\n22.175 tap 837.6 594\n"
    "22.692 tap 945.6 524\n23.208 tap 945.6 429\n23.725 tap 837.6 594\n"
    "27.742 tap 126.4 713\n";

TEST_F(Program, AHeadlessRunKeepsItsPicturesInItsDataFolderUnlessAFolderIsGiven) {
  const pp::testing::ScopedEnv home("HOME", (dir / "home").string());
  const pp::testing::ScopedEnv pictures("XDG_PICTURES_DIR", std::nullopt);
  const pp::testing::ScopedEnv config("XDG_CONFIG_HOME", std::nullopt);
  const pp::testing::ScopedEnv tmp("TMPDIR", (dir / "tmp").string());
  fs::create_directories(dir / "home");
  fs::create_directories(dir / "tmp");
  struct Case {
    std::vector<std::string> flags;
    std::string savedUnder;  // the start of the path the run says it saved to
    fs::path kept;           // where the picture stays after the run (empty: nowhere)
  };
  const Case cases[] = {
      {{}, (dir / "tmp").string() + "/pebblepark-", {}},
      {{"--data-dir", (dir / "data").string()},
       (dir / "data" / "Pictures" / "Pebble Park").string() + "/",
       dir / "data" / "Pictures" / "Pebble Park"},
      {{"--pictures-dir", (dir / "shots").string()},
       (dir / "shots" / "Pebble Park").string() + "/",
       dir / "shots" / "Pebble Park"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags.empty() ? "no folder given" : c.flags[0]);
    std::vector<std::string> args{"--headless", "--seconds", "28.5"};
    args.insert(args.end(), c.flags.begin(), c.flags.end());
    const Outcome r = run(args, kDressUpAndSave);
    ASSERT_EQ(r.status, 0) << r.err;
    constexpr std::string_view kSaved = "saved to the gallery: ";
    ASSERT_TRUE(r.out.starts_with(kSaved)) << r.out << r.err;
    EXPECT_EQ(r.out.substr(kSaved.size(), c.savedUnder.size()), c.savedUnder) << r.out;
    if (!c.kept.empty()) {
      ASSERT_TRUE(fs::is_directory(c.kept));
      EXPECT_EQ(std::distance(fs::directory_iterator(c.kept), fs::directory_iterator()), 1);
    }
    EXPECT_TRUE(fs::is_empty(dir / "home")) << "nothing goes into the user's pictures";
  }
  EXPECT_TRUE(fs::is_empty(dir / "tmp")) << "the throw-away data folder goes with its run";
}

TEST_F(Program, TemporarySettingsFilesAKilledRunLeftGoAtTheNextStartAndLinksAreNotFollowed) {
  const fs::path data = dir / "data";
  fs::create_directories(data);
  std::ofstream(dir / "victim") << "precious";
  fs::create_symlink(dir / "victim", data / "settings.txt.tmp");
  std::ofstream(data / "settings.txt.tmp-k1ll3d00") << "pebblepark-settings 1\n";
  const Outcome r = run({"--headless", "--seconds", "1", "--data-dir", data.string()});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(fs::exists(fs::symlink_status(data / "settings.txt.tmp")));
  EXPECT_FALSE(fs::exists(data / "settings.txt.tmp-k1ll3d00"));
  EXPECT_EQ(readFile(dir / "victim"), "precious");
  EXPECT_TRUE(readFile(data / "settings.txt").starts_with("pebblepark-settings 1\n"));
}

TEST_F(Program, AScriptMayStartWithAByteOrderMarkAndALongBadValueIsCut) {
  const Outcome bom = run({"--headless", "--trace", "--seconds", "1"},
                          "\xEF\xBB\xBF"
                          "0.5 back\n");
  EXPECT_EQ(bom.status, 0) << bom.err;
  const Outcome bad = run({"--headless", "--seconds", std::string(100000, '9') + "x"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_LT(bad.err.size(), 300u) << bad.err.size() << " bytes";
  EXPECT_NE(bad.err.find("100001 bytes"), std::string::npos) << bad.err.substr(0, 300);
}

TEST_F(Program, AnUnusableTemporaryFolderFallsBackAndNothingIsWrittenToTheRoot) {
  std::ofstream(dir / "a-file") << "not a folder";
  const bool rootHadSettings = fs::exists("/settings.txt") || fs::exists("/settings.txt.tmp");
  const std::string tmpdirs[] = {"/nonexistent", (dir / "a-file").string(), "/proc"};
  for (const std::string& tmpdir : tmpdirs) {
    SCOPED_TRACE(tmpdir);
    prefix = "TMPDIR=" + quoted(tmpdir) + " ";
    const Outcome r = run({"--headless", "--trace", "--seconds", "4"}, "3.5 screenshot s.png\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.hasLine("3.000 scene MainScreen")) << r.out;
    EXPECT_NE(r.err.find(tmpdir), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("working in /tmp/"), std::string::npos) << r.err;
    EXPECT_TRUE(fs::exists(dir / "s.png"));
    if (!rootHadSettings) {
      EXPECT_FALSE(fs::exists("/settings.txt"));
      EXPECT_FALSE(fs::exists("/settings.txt.tmp"));
    }
  }
}

// The trace reaches its file line by line: a program killed mid-run has printed
// everything up to that moment.
TEST_F(Program, AKilledRunKeepsItsTraceUpToTheMoment) {
  // A run far longer than the three seconds it is given, playing by itself so that trace
  // lines keep coming until the kill.
  prefix = "timeout -s KILL 3 ";
  const Outcome r = run({"--headless", "--trace", "--autoplay", "--seconds", "1000000"});
  EXPECT_EQ(r.status, 128 + SIGKILL);  // timeout says the program was killed
  EXPECT_TRUE(r.hasLine("0.000 music music.mp3")) << r.out;
  EXPECT_TRUE(r.hasLine("0.000 scene LoadingScreen")) << r.out;
  EXPECT_TRUE(r.out.ends_with("\n")) << r.out;
}

// --- no display, no sound card ------------------------------------------------------

TEST_F(Program, WithoutADisplayTheWindowedProgramExitsOneWithOneLine) {
  if (fs::exists("/dev/dri")) GTEST_SKIP() << "a console that can show a window";
  prefix = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ";
  const Outcome r = run({"--seconds", "1"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("no display"), std::string::npos) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  EXPECT_EQ(r.out, "");
}

// --- sizes -------------------------------------------------------------------------

TEST_F(Program, WindowsBeyondWhatCanBeDrawnAreRefused) {
  for (const char* size : {"30000x30000", "8193x100", "100x8193"}) {
    SCOPED_TRACE(size);
    const Outcome r =
        run({"--headless", "--window", size, "--seconds", "1"}, "0.5 screenshot a.png\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(std::string("--window ") + size), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("8192x8192"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dir / "a.png"));
  }
  const Outcome edge =
      run({"--headless", "--window", "8192x64", "--seconds", "1"}, "0.5 screenshot a.png\n");
  EXPECT_EQ(edge.status, 0) << edge.err;
  EXPECT_TRUE(fs::exists(dir / "a.png"));
}

TEST_F(Program, ScriptPathsThatAreNoScriptFileAreRefusedByName) {
  fs::create_directories(dir / "folder");
  {
    std::ofstream big(dir / "big.txt", std::ios::binary);
    const std::string line = "1 back   # padding the script past its limit ....\n";
    for (std::size_t n = 0; n <= (std::size_t{64} << 20) / line.size(); ++n) big << line;
  }
  struct Case {
    std::string path;
    const char* message;
  };
  const Case cases[] = {
      {(dir / "folder").string(), "a directory"},
      {"/dev/null", "a device"},
      {(dir / "big.txt").string(), "64 MB"},
      {(dir / "missing.txt").string(), "cannot read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const Outcome r = run({"--headless", "--trace", "--seconds", "1", "--script", c.path});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(c.path + ": "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
}

// --- drawing odd scales ------------------------------------------------------------

TEST_F(Program, OddViewScalesFromTheHostDrawWithOneWarning) {
  const Outcome r = run({"--headless", "--seconds", "6"},
                        "4 callback callScaleMyView -1\n4.5 callback callScaleMyView 0\n"
                        "4.7 callback callScaleMyView 1e30\n5 screenshot a.png\n"
                        "5.5 callback callScaleMyView 1e-30\n5.9 screenshot b.png\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(readFile(dir / "a.png").substr(1, 3), "PNG");
  EXPECT_EQ(readFile(dir / "b.png").substr(1, 3), "PNG");
  std::size_t warnings = 0;
  for (std::size_t at = r.err.find("view scale"); at != std::string::npos;
       at = r.err.find("view scale", at + 1))
    ++warnings;
  EXPECT_EQ(warnings, 1u) << r.err;
}

// --- scene changes while a scene is leaving ---------------------------------------

TEST_F(Program, ALeaveConfirmedDuringAGamesCompletionWaitIsNotUndone) {
  // Autoplay completes a view just before 28.9; the parent's leave comes during the
  // game's 2 s completion wait, which must not bring the game back.
  const Outcome r =
      run({"--headless", "--trace", "--autoplay", "--seed", "1", "--ads", "sim", "--seconds", "36"},
          "28.9 back\n29 confirm\n");
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_TRUE(r.hasLine("29.000 callback callBackOnKeyBack")) << r.out;
  std::vector<std::string> after;
  for (const auto& [t, name] : pp_e2e::scenes(r.lines))
    if (t >= 29.0) after.push_back(name);
  ASSERT_GE(after.size(), 2u) << r.out;
  EXPECT_EQ(after[0], "LoadingScreen");
  EXPECT_EQ(after[1], "LevelScreen") << r.out;
  EXPECT_TRUE(r.hasLine("29.000 scene LoadingScreen")) << r.out;
}

// A route asked for while another fade runs starts at once: the loading screen's
// 3.0 s (no ad) or 11.0-11.1 s (an ad that never comes) count from its scene line.
TEST_F(Program, ARouteDuringAFadeCountsFromItsSceneLine) {
  struct Case {
    const char* ads;
    const char* script;  // callbacks land in the fade-in of the picker or of a game
    double from, to;     // the next scene after the last loading screen, after its line
  };
  const Case cases[] = {
      {"off", "6 tap 836 150\n10 callback callBackOnKeyBack\n", 3.0, 3.0},
      {"off",
       "6 tap 836 150\n9.7 callback callBackOnKeyBack\n9.8 callback callBackOnKeyBack\n"
       "9.9 callback callBackOnKeyBack\n10 callback callBackOnKeyBack\n"
       "10.1 callback callBackOnKeyBack\n",
       3.0, 3.0},
      {"never", "6 tap 836 150\n20.5 tap 671 110\n24.2 callback callBackOnKeyBack\n", 11.0, 11.1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    const Outcome r = run({"--headless", "--trace", "--ads", c.ads, "--seconds", "40"}, c.script);
    ASSERT_EQ(r.status, 0) << r.err;
    const auto all = pp_e2e::scenes(r.lines);
    double lastCallback = 0;
    for (const std::string& l : r.lines)
      if (l.find(" callback callBackOnKeyBack") != std::string::npos) lastCallback = std::stod(l);
    ASSERT_GT(lastCallback, 0) << r.out;
    auto loading = std::find_if(all.begin(), all.end(), [&](const auto& s) {
      return s.first >= lastCallback && s.second == "LoadingScreen";
    });
    ASSERT_NE(loading, all.end()) << r.out;
    EXPECT_DOUBLE_EQ(loading->first, lastCallback) << r.out;
    ASSERT_NE(loading + 1, all.end()) << r.out;
    const double wait = (loading + 1)->first - loading->first;
    EXPECT_GE(wait, c.from - 1e-6) << r.out;
    EXPECT_LE(wait, c.to + 1e-6) << r.out;
  }
}
