#pragma once
// Measured runs (bench/web_vs_desktop.sh): with PEBBLEPARK_FRAME_TIMES set in the
// environment, a windowed run says on stderr when its first frame is on screen and, at its
// end, the wall time of its frames by scene, in the words the web page prints on the
// browser's console. A frame's time runs from the start of its tick to the end of its
// drawing and present; the wait for the next frame is left out.

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pp::program {

class FrameTimes {
 public:
  // Null unless PEBBLEPARK_FRAME_TIMES is set.
  static std::unique_ptr<FrameTimes> fromEnvironment();

  void onScene(const std::string& name) { current_ = name; }
  void frameBegins();
  void frameDrawn();
  void report() const;

 private:
  using Clock = std::chrono::steady_clock;
  struct Scene {
    int frames = 0;
    double totalMs = 0;
    double worstMs = 0;
  };
  // Scenes with fewer frames are left out of the report (a scene only passed through).
  static constexpr int kFewestFrames = 30;

  std::map<std::string, Scene> byScene_;
  std::vector<std::string> order_;
  std::string current_;
  std::string frameScene_;
  std::optional<Clock::time_point> frameStart_;
  Clock::time_point launched_ = Clock::now();
  bool firstReported_ = false;
};

}  // namespace pp::program
