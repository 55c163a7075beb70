#pragma once
// Scripted input: one "T command ..." line each, T in seconds from launch, points in
// design coordinates. The whole file is read and checked before anything runs.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.hpp"

namespace pp::program {

struct ScriptLine {
  enum class Kind {
    Tap,
    Down,
    Move,
    Up,
    Drag,
    Back,
    Background,
    Foreground,
    Confirm,
    Cancel,
    Callback,
    Screenshot,
    Close,  // the window's close button
  };
  double time = 0;
  Kind kind = Kind::Tap;
  eng::Vec2 from;              // tap, down, move, up; drag start
  eng::Vec2 to;                // drag end
  double duration = 0;         // drag
  std::string file;            // screenshot
  std::function<void()> call;  // callback: the entry point with its argument
  int lineNumber = 0;
};

// Lines in time order (lines with equal times keep the file's order). On a bad line:
// nothing, and `error` reads "FILE:LINE: what is wrong".
std::optional<std::vector<ScriptLine>> parseScript(std::string_view text,
                                                   const std::string& fileName, std::string& error);
// The largest script file; a longer one, a directory or a device is refused with
// "FILE: what is wrong".
inline constexpr std::size_t kMaxScriptBytes = std::size_t{64} << 20;
std::optional<std::vector<ScriptLine>> loadScript(const std::string& fileName, std::string& error);

}  // namespace pp::program
