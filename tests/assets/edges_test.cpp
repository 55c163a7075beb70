// Art to the screen's edges. Stretched to the window (--fit window), a landscape window
// shows 1280 x 768 design points of every layer (squeezed to 0.8 across), so the
// columns outside the middle 80% of the window, beyond the 1024-wide design, must show
// the backgrounds' art, not black. In the box (the default) the frame shows the design
// in its largest centred 1280:768 box and the scene around it, so from 4:3 to 21:9 no
// pixel of the whole frame may be black, but for the black band some screens lay below
// the design, and the title's sun measures round. The real program is run headless at
// several window sizes with a script that walks to each screen and game and takes
// screenshots.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/game_list.hpp"
#include "asset_support.hpp"

namespace pp::asset_test {
namespace {

namespace fs = std::filesystem;

#ifdef PEBBLEPARK_BIN

struct Window {
  int width, height;
  bool box;  // the default fit, else --fit window
};
constexpr Window kWindows[] = {{1280, 720, false}, {2048, 1536, false}, {2400, 1080, false},
                               {2048, 1536, true}, {1280, 800, true},   {1280, 720, true},
                               {2400, 1080, true}, {844, 390, true},    {2520, 1080, true}};

// A script point: design x of a layer, seen through the 0.8 squeeze about x = 512.
double screenX(double layerX) {
  return 512 + (layerX - 512) * 0.8;
}

// The games that lay a black band below the design; every other game lays none.
constexpr std::string_view kBandGames[] = {"Dressup", "Counting", "WeightCompare", "StackSort"};

bool laysABand(std::string_view game) {
  return std::find(std::begin(kBandGames), std::end(kBandGames), game) != std::end(kBandGames);
}

constexpr double kPlayX = 917, kPlayY = 150;               // the title's Play button
constexpr double kMoreAppsX = 55 - 130, kMoreAppsY = 713;  // a parents' button

class ArtToTheEdges : public ::testing::TestWithParam<Window> {
 protected:
  ArtToTheEdges() {
    std::string templ = (fs::temp_directory_path() / "pebblepark-edges-XXXXXX").string();
    dir = mkdtemp(templ.data()) ? fs::path(templ) : fs::path();
  }
  ~ArtToTheEdges() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  // Runs the program with the script; returns its trace.
  std::string run(const std::string& script, double seconds) {
    std::ofstream(dir / "script.txt") << script;
    const Window w = GetParam();
    const std::string command =
        "cd '" + dir.string() + "' && '" + PEBBLEPARK_BIN + "' --headless --trace --seed 5 --fit " +
        (w.box ? "box" : "window") + " --assets '" + PP_TEST_ASSETS_DIR + "' --window " +
        std::to_string(w.width) + "x" + std::to_string(w.height) + " --seconds " +
        std::to_string(seconds) + " --script script.txt >trace.txt";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
    std::ifstream in(dir / "trace.txt");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // Near-black pixels: stretched, in the columns beyond the design width on either
  // side; in the box, anywhere but in the screen's black band (`band`) below the box.
  void expectArtToTheEdges(const std::string& shot, bool band = false) {
    SCOPED_TRACE(shot);
    const auto p = loadPictureFile((dir / shot).string());
    ASSERT_TRUE(p) << "no screenshot";
    const Window w = GetParam();
    ASSERT_EQ(p->width, w.width);
    ASSERT_EQ(p->height, w.height);
    // Stretched, the design's 1024 columns fill the middle 80%; leave a 2-pixel seam.
    const int left = w.box ? 0 : static_cast<int>(p->width * 0.1) - 2;
    const int right = w.box ? 0 : static_cast<int>(p->width * 0.9) + 2;
    // The box's bottom edge: the box is as high as the frame, or as wide as it at 5:3.
    const int boxHeight = std::min(w.height, static_cast<int>(std::lround(w.width * 0.6)));
    const int bandFrom =
        band ? static_cast<int>(std::lround((w.height - boxHeight) / 2.0)) + boxHeight - 1
             : p->height;
    int black = 0, checked = 0;
    for (int y = 0; y < std::min(p->height, bandFrom); ++y) {
      for (int x = 0; x < p->width; ++x) {
        if (x >= left && x < right) continue;
        const std::uint8_t* px = p->pixel(x, y);
        black += px[0] < 12 && px[1] < 12 && px[2] < 12;
        ++checked;
      }
    }
    EXPECT_GT(checked, 0);
    EXPECT_EQ(black, 0) << black << " of " << checked << " pixels beyond the design are black";
  }

  static std::string at(double t, const std::string& line) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g ", t);
    return buf + line + "\n";
  }
  static std::string tap(double t, double layerX, double y) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "tap %g %g", screenX(layerX), y);
    return at(t, buf);
  }

  // The title's sun, a disc of sun yellow, as the largest 4-connected patch of that
  // colour in the shot: its width over its height.
  double sunWidthOverHeight(const std::string& shot) {
    const auto p = loadPictureFile((dir / shot).string());
    if (!p) return 0;
    const auto isSun = [&](int x, int y) {
      const std::uint8_t* c = p->pixel(x, y);
      return c[0] > 235 && c[1] > 175 && c[1] < 230 && c[2] < 110;
    };
    std::vector<bool> seen(static_cast<std::size_t>(p->width) * p->height);
    std::size_t best = 0;
    double ratio = 0;
    for (int y0 = 0; y0 < p->height; ++y0)
      for (int x0 = 0; x0 < p->width; ++x0) {
        if (seen[y0 * p->width + x0] || !isSun(x0, y0)) continue;
        std::vector<std::pair<int, int>> todo{{x0, y0}};
        seen[y0 * p->width + x0] = true;
        int left = x0, right = x0, top = y0, bottom = y0;
        std::size_t count = 0;
        while (!todo.empty()) {
          const auto [x, y] = todo.back();
          todo.pop_back();
          ++count;
          left = std::min(left, x), right = std::max(right, x);
          top = std::min(top, y), bottom = std::max(bottom, y);
          for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
            const int nx = x + dx, ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= p->width || ny >= p->height) continue;
            if (seen[ny * p->width + nx] || !isSun(nx, ny)) continue;
            seen[ny * p->width + nx] = true;
            todo.push_back({nx, ny});
          }
        }
        if (count > best) best = count, ratio = (right - left + 1.0) / (bottom - top + 1.0);
      }
    return ratio;
  }

  fs::path dir;
};

TEST_P(ArtToTheEdges, LoadingTitleAndParentsGate) {
  const std::string trace = run(at(1, "screenshot loading.png") + at(6.5, "screenshot title.png") +
                                    tap(8, kMoreAppsX, kMoreAppsY) + at(10, "screenshot gate.png"),
                                10.5);
  ASSERT_NE(trace.find("scene ParentScreen"), std::string::npos) << trace;
  expectArtToTheEdges("loading.png", true);
  expectArtToTheEdges("title.png");
  expectArtToTheEdges("gate.png", true);
  // The sun measures round in the box; stretched, it is as wide as the stretch (1.33 on
  // a 20:9 frame, 0.8 at 4:3), which shows the measure sees a distortion.
  const Window w = GetParam();
  const double stretch = w.box ? 1.0 : (w.width / static_cast<double>(w.height)) / (1280.0 / 768);
  EXPECT_NEAR(sunWidthOverHeight("title.png") / stretch, 1.0, 0.03) << "the sun's width / height";
}

TEST_P(ArtToTheEdges, PickerAndEveryGame) {
  for (const pp::GameEntry& g : pp::kGames) {
    SCOPED_TRACE(g.name);
    const std::string trace = run(tap(7, kPlayX, kPlayY) + at(14, "screenshot picker.png") +
                                      tap(15, g.icon.x, g.icon.y) + at(22, "screenshot game.png"),
                                  22.5);
    ASSERT_NE(trace.find(std::string("scene ") + g.name), std::string::npos) << trace;
    if (&g == &pp::kGames[0]) expectArtToTheEdges("picker.png");
    expectArtToTheEdges("game.png", laysABand(g.name));
  }
}

INSTANTIATE_TEST_SUITE_P(Windows, ArtToTheEdges, ::testing::ValuesIn(kWindows), [](const auto& w) {
  return std::to_string(w.param.width) + "x" + std::to_string(w.param.height) +
         (w.param.box ? "" : "_stretched");
});

#else

TEST(ArtToTheEdges, NeedsTheProgram) {
  GTEST_SKIP() << "built without the pebblepark program";
}

#endif

}  // namespace
}  // namespace pp::asset_test
