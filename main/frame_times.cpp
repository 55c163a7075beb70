/*
 * Times frames and sums them by scene for a report on stderr. A frame counts once frameBegins and
 * then frameDrawn have run, under the scene name that was current at its beginning. The first
 * counted frame also prints how long the start took.
 */
#include "main/frame_times.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace pp::program {

std::unique_ptr<FrameTimes> FrameTimes::fromEnvironment() {
  const char* wanted = std::getenv("PEBBLEPARK_FRAME_TIMES");
  if (wanted == nullptr || *wanted == '\0') return nullptr;
  return std::make_unique<FrameTimes>();
}

void FrameTimes::frameBegins() {
  frameStart_ = Clock::now();
  // Fixed here, so a frame during which a new scene opens still counts for the old one.
  frameScene_ = current_;
}

void FrameTimes::frameDrawn() {
  if (!frameStart_) return;
  const Clock::time_point now = Clock::now();
  const double ms = std::chrono::duration<double, std::milli>(now - *frameStart_).count();
  // With the start cleared, a second draw without a new begin adds nothing.
  frameStart_.reset();
  // The map sorts by name, so this list keeps the order in which scenes were first drawn.
  if (!byScene_.contains(frameScene_)) order_.push_back(frameScene_);
  Scene& s = byScene_[frameScene_];
  s.frames++;
  s.totalMs += ms;
  s.worstMs = std::max(s.worstMs, ms);
  if (firstReported_) return;
  firstReported_ = true;
  const double sinceLaunch = std::chrono::duration<double, std::milli>(now - launched_).count();
  std::fprintf(stderr, "pebblepark: first frame %.0f ms after the program started\n", sinceLaunch);
}

void FrameTimes::report() const {
  std::string parts;
  for (const std::string& name : order_) {
    const Scene& s = byScene_.at(name);
    if (name.empty() || s.frames <= kFewestFrames) continue;
    char line[160];
    std::snprintf(line, sizeof line, "%s%s %.2f ms mean, %.1f worst, %d frames",
                  parts.empty() ? "" : "; ", name.c_str(), s.totalMs / s.frames, s.worstMs,
                  s.frames);
    parts += line;
  }
  std::fprintf(stderr, "pebblepark: frame time per scene: %s\n", parts.c_str());
}

}  // namespace pp::program
