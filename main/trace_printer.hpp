#pragma once
// Prints the trace: "T KIND DETAILS", T the director's clock with three decimals, one
// event a line in the order they happen. It gathers scene pushes and pops, audio calls
// and stored settings itself; the app's own events (scene, host, callback) are handed
// to line() by whoever holds the app's trace sink.

#include <cstdio>
#include <string>

#include "engine/hooks.hpp"

namespace pp::program {

class TracePrinter {
 public:
  explicit TracePrinter(std::FILE* out) : out_(out) {}
  ~TracePrinter();
  TracePrinter(const TracePrinter&) = delete;
  TracePrinter& operator=(const TracePrinter&) = delete;

  // Hooks into the director, audio and settings. Call after the director is set up
  // and before the host adds its own scene hooks, so the trace's lines come first.
  void install();
  void line(const std::string& kind, const std::string& details);
  // The last line; `time` is given because the window backend resets the clock on exit.
  void exit(int status, double time);
  void flush() { std::fflush(out_); }
  // The clock of the latest line printed.
  double lastTime() const { return lastTime_; }

 private:
  void print(double time, const std::string& kind, const std::string& details);

  std::FILE* out_;
  double lastTime_ = 0;
  bool installed_ = false;
  eng::Subscription pushed_;
  eng::Subscription popped_;
};

}  // namespace pp::program
