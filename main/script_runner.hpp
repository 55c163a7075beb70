#pragma once
// Plays a parsed script against the running app, frame by frame. A line at time T takes
// effect just before the first frame whose clock reads T or later (the launch frame at
// 0 runs before any line); a screenshot at T is taken just after that frame.

#include <functional>
#include <string>
#include <vector>

#include "main/script.hpp"

namespace pp {
class DesktopHost;
}

namespace pp::program {

class ScriptRunner {
 public:
  struct Hooks {
    std::function<void()> enterBackground;
    std::function<void()> enterForeground;
    std::function<bool(const std::string& path)> screenshot;
    DesktopHost* host = nullptr;         // answers confirm/cancel
    std::function<void()> requestClose;  // the window's close button
  };

  ScriptRunner(std::vector<ScriptLine> lines, Hooks hooks);

  // Input, call-backs, app hooks and popup answers due by `frameTime`, the clock of the
  // frame about to run; drags in progress move.
  void beforeFrame(double frameTime);
  // Screenshots due by `frameTime`, the clock of the frame just run.
  void afterFrame(double frameTime);

 private:
  struct Drag {
    eng::Vec2 from, to;
    double start, end;
  };

  void apply(const ScriptLine& line);
  void advanceDrags(double frameTime);
  void answer(const ScriptLine& line, bool leave);

  std::vector<ScriptLine> actions_;
  std::vector<ScriptLine> screenshots_;
  std::size_t nextAction_ = 0;
  std::size_t nextScreenshot_ = 0;
  std::vector<Drag> drags_;
  Hooks hooks_;
};

}  // namespace pp::program
