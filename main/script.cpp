#include "main/script.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>

#include "bridge/entry_points.hpp"
#include "engine/number_text.hpp"
#include "engine/platform.hpp"

namespace pp::program {

namespace {

using Kind = ScriptLine::Kind;
using Words = std::vector<std::string>;

Words splitWords(std::string_view line) {
  Words words;
  std::istringstream in{std::string(line)};
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

bool toDouble(const std::string& text, double& out) {
  return eng::readNumber(text, out) && std::isfinite(out);
}
// A number that a float cannot hold (1e39) is refused like "inf".
bool toFloat(const std::string& text, float& out) {
  double d = 0;
  if (!toDouble(text, d) || std::fabs(d) > std::numeric_limits<float>::max()) return false;
  out = static_cast<float>(d);
  return true;
}
bool toInt(const std::string& text, int& out) {
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc{} && ptr == end;
}
bool toBool(const std::string& text, bool& out) {
  const bool isTrue = text == "true" || text == "1";
  const bool isFalse = text == "false" || text == "0";
  out = isTrue;
  return isTrue || isFalse;
}

// The native entry points by name; each makes the call for its argument text, or
// nothing when the argument does not fit.
using CallMaker = std::function<std::optional<std::function<void()>>(const Words& args)>;

template <class Arg>
CallMaker withArgument(bool (*parse)(const std::string&, Arg&), void (*entry)(Arg)) {
  return [parse, entry](const Words& args) -> std::optional<std::function<void()>> {
    Arg value{};
    if (args.size() != 1 || !parse(args[0], value)) return std::nullopt;
    return [entry, value] { entry(value); };
  };
}
CallMaker withoutArgument(void (*entry)()) {
  return [entry](const Words& args) -> std::optional<std::function<void()>> {
    if (!args.empty()) return std::nullopt;
    return entry;
  };
}

const std::map<std::string, std::pair<CallMaker, const char*>>& entryPoints() {
  static const std::map<std::string, std::pair<CallMaker, const char*>> table = {
      {"callSetAppType", {withArgument(toInt, callSetAppType), "an int"}},
      {"callScaleMyView", {withArgument(toFloat, callScaleMyView), "a float"}},
      {"callCheckFullScreenAdStatus", {withoutArgument(callCheckFullScreenAdStatus), "none"}},
      {"callCheckRewardedVideoAdStatus", {withoutArgument(callCheckRewardedVideoAdStatus), "none"}},
      {"callSetRewardedVideoClosed", {withArgument(toBool, callSetRewardedVideoClosed), "a bool"}},
      {"callSetRewardedVideoCompleted",
       {withArgument(toBool, callSetRewardedVideoCompleted), "a bool"}},
      {"callBackOnKeyBack", {withoutArgument(callBackOnKeyBack), "none"}},
  };
  return table;
}

struct Command {
  Kind kind;
  const char* form;  // what the line must look like, for the error message
};
const std::map<std::string, Command>& commands() {
  static const std::map<std::string, Command> table = {
      {"tap", {Kind::Tap, "T tap X Y"}},
      {"down", {Kind::Down, "T down X Y"}},
      {"move", {Kind::Move, "T move X Y"}},
      {"up", {Kind::Up, "T up X Y"}},
      {"drag", {Kind::Drag, "T drag X1 Y1 X2 Y2 D"}},
      {"back", {Kind::Back, "T back"}},
      {"background", {Kind::Background, "T background"}},
      {"foreground", {Kind::Foreground, "T foreground"}},
      {"confirm", {Kind::Confirm, "T confirm"}},
      {"cancel", {Kind::Cancel, "T cancel"}},
      {"callback", {Kind::Callback, "T callback NAME [ARG]"}},
      {"screenshot", {Kind::Screenshot, "T screenshot FILE"}},
      {"close", {Kind::Close, "T close"}},
  };
  return table;
}

bool readPoints(const Words& w, std::size_t count, float* out) {
  if (w.size() != 2 + count) return false;
  for (std::size_t i = 0; i < count; ++i)
    if (!toFloat(w[2 + i], out[i])) return false;
  return true;
}

// Fills the command's fields from the words after the time and the command name;
// returns an error text, empty when the line is good.
std::string readArguments(const Words& w, ScriptLine& line) {
  const Command& command = commands().at(w[1]);
  const std::string expected = std::string("expected '") + command.form + "'";
  float p[4] = {};
  switch (line.kind) {
    case Kind::Tap:
    case Kind::Down:
    case Kind::Move:
    case Kind::Up:
      if (!readPoints(w, 2, p)) return expected;
      line.from = {p[0], p[1]};
      return {};
    case Kind::Drag: {
      if (w.size() != 7 || !readPoints({w.begin(), w.begin() + 6}, 4, p)) return expected;
      if (!toDouble(w[6], line.duration) || line.duration <= 0)
        return expected + " with a drag time D > 0";
      line.from = {p[0], p[1]};
      line.to = {p[2], p[3]};
      return {};
    }
    case Kind::Screenshot:
      if (w.size() != 3) return expected;
      line.file = w[2];
      return {};
    case Kind::Callback: {
      if (w.size() < 3) return expected;
      const auto it = entryPoints().find(w[2]);
      if (it == entryPoints().end()) return "unknown entry point '" + w[2] + "'";
      auto call = it->second.first(Words(w.begin() + 3, w.end()));
      if (!call) return w[2] + " takes " + it->second.second + " as its argument";
      line.call = std::move(*call);
      return {};
    }
    default:
      return w.size() == 2 ? std::string{} : expected;
  }
}

std::string parseLine(std::string_view text, ScriptLine& line) {
  const Words w = splitWords(text);
  if (!toDouble(w[0], line.time) || line.time < 0)
    return "a line starts with its time in seconds, not '" + w[0] + "'";
  if (w.size() < 2) return "a command must follow the time";
  const auto it = commands().find(w[1]);
  if (it == commands().end()) return "unknown command '" + w[1] + "'";
  line.kind = it->second.kind;
  return readArguments(w, line);
}

}  // namespace

std::optional<std::vector<ScriptLine>> parseScript(std::string_view text,
                                                   const std::string& fileName,
                                                   std::string& error) {
  // Editors on some systems start a UTF-8 file with a byte-order mark; it is no command.
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  std::vector<ScriptLine> lines;
  int number = 0;
  std::istringstream in{std::string(text)};
  for (std::string raw; std::getline(in, raw);) {
    ++number;
    std::string_view content = raw;
    content = content.substr(0, content.find('#'));
    if (splitWords(content).empty()) continue;
    ScriptLine line;
    line.lineNumber = number;
    if (std::string what = parseLine(content, line); !what.empty()) {
      error = fileName + ":" + std::to_string(number) + ": " + what;
      return std::nullopt;
    }
    lines.push_back(std::move(line));
  }
  std::stable_sort(lines.begin(), lines.end(),
                   [](const ScriptLine& a, const ScriptLine& b) { return a.time < b.time; });
  return lines;
}

namespace {

// What keeps a path from being read as a script; empty when it may be.
std::string unreadableAsScript(const std::string& fileName) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::file_status st = fs::status(eng::platform::pathFromUtf8(fileName), ec);
  if (fs::is_directory(st)) return "a directory, not a script file";
  if (fs::is_character_file(st) || fs::is_block_file(st) || fs::is_socket(st))
    return "a device, not a script file";
  return {};
}

}  // namespace

std::optional<std::vector<ScriptLine>> loadScript(const std::string& fileName, std::string& error) {
  if (std::string why = unreadableAsScript(fileName); !why.empty()) {
    error = fileName + ": " + why;
    return std::nullopt;
  }
  std::ifstream file(eng::platform::pathFromUtf8(fileName), std::ios::binary);
  if (!file) {
    error = fileName + ": cannot read the script";
    return std::nullopt;
  }
  // Read in pieces up to the limit: a pipe has no size to ask for.
  std::string text;
  std::array<char, 1 << 16> piece{};
  while (file.read(piece.data(), piece.size()) || file.gcount() > 0) {
    text.append(piece.data(), static_cast<std::size_t>(file.gcount()));
    if (text.size() > kMaxScriptBytes) {
      error = fileName + ": larger than the " + std::to_string(kMaxScriptBytes >> 20) +
              " MB a script may be";
      return std::nullopt;
    }
  }
  return parseScript(text, fileName, error);
}

}  // namespace pp::program
