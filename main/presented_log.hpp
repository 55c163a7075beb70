#pragma once
// Measured runs (bench/side_by_side/scenes.sh): with PEBBLEPARK_PRESENTED=FILE set in
// the environment, a windowed run writes a line for every frame it sends to the screen:
// the seconds since launch, the pixels sent, in how many rectangles, and how many of them
// changed (-1 where that is not known). The benchmark
// gives those rates to a program that sends the same pixels and nothing else.

#include <chrono>
#include <cstdio>
#include <memory>

namespace pp::program {

class PresentedLog {
 public:
  // Null unless PEBBLEPARK_PRESENTED names a file that can be written.
  static std::unique_ptr<PresentedLog> fromEnvironment();
  explicit PresentedLog(std::FILE* file) : file_(file) {}
  ~PresentedLog();
  PresentedLog(const PresentedLog&) = delete;
  PresentedLog& operator=(const PresentedLog&) = delete;

  void presented(long pixels, int rectangles, long changed);
  // PEBBLEPARK_PRESENTED_EVERY=N: the changed pixels are counted on every N-th frame
  // only (1 when unset or not a number from 1 to 1000).
  static int countEveryFromEnvironment();

 private:
  using Clock = std::chrono::steady_clock;
  std::FILE* file_;
  Clock::time_point launched_ = Clock::now();
};

}  // namespace pp::program
