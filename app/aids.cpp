#include "app/aids.hpp"

#include <algorithm>
#include <map>

#include "app/globals.hpp"
#include "app/play_diary.hpp"
#include "engine/director.hpp"
#include "engine/settings.hpp"

namespace pp {

namespace {

constexpr const char* kStorePrefix = "aid-";
constexpr const char* kOff = "off";
constexpr const char* kOn = "on";
constexpr const char* kMusicKey = "aid-remembered-music";
constexpr const char* kSoundKey = "aid-remembered-sound";

std::map<Aid, std::string>& overrides() {
  static std::map<Aid, std::string> table;
  return table;
}

bool isSwitch(const AidInfo& info) {
  return info.choices.size() == 2 && info.choices[1] == kOn;
}

std::string storeKey(const AidInfo& info) {
  return std::string(kStorePrefix) + info.key;
}

bool takes(const AidInfo& info, const std::string& value) {
  return std::find(info.choices.begin(), info.choices.end(), value) != info.choices.end();
}

// The stored value as one of the aid's choices: a switch is a bool, a number a float with
// 0 for off. Anything else reads as nothing.
std::optional<std::string> storedChoice(const AidInfo& info) {
  const eng::Settings& s = eng::settings();
  const std::string key = storeKey(info);
  if (!s.has(key)) return std::nullopt;
  if (isSwitch(info)) {
    // Both fallbacks are asked: a key of the other type answers each with its fallback.
    const bool a = s.getBool(key, false), b = s.getBool(key, true);
    if (a != b) return std::nullopt;
    return a ? kOn : kOff;
  }
  const float n = s.getFloat(key, -1.f);
  if (n == 0.f) return kOff;
  for (const std::string& c : info.choices)
    if (c != kOff && std::stof(c) == n) return c;
  return std::nullopt;
}

}  // namespace

const std::vector<AidInfo>& aidTable() {
  static const std::vector<AidInfo> table = {
      {Aid::RememberSound, "remember-sound", {kOff, kOn}},
      {Aid::HintHand, "hint-hand", {kOff, "8", "15"}},
      {Aid::TapToMove, "tap-to-move", {kOff, kOn}},
      {Aid::ColourPatterns, "colour-patterns", {kOff, kOn}},
      {Aid::PlayLimit, "play-limit", {kOff, "10", "20", "30"}},
  };
  return table;
}

const AidInfo& aidInfo(Aid aid) {
  const auto& t = aidTable();
  return *std::find_if(t.begin(), t.end(), [aid](const AidInfo& i) { return i.aid == aid; });
}

const std::string& aidChoice(Aid aid) {
  const AidInfo& info = aidInfo(aid);
  if (const auto it = overrides().find(aid); it != overrides().end()) return it->second;
  if (const std::optional<std::string> stored = storedChoice(info)) {
    // The table's own string, so the reference outlives this call.
    return *std::find(info.choices.begin(), info.choices.end(), *stored);
  }
  return info.choices.front();
}

void storeAidChoice(Aid aid, const std::string& value) {
  const AidInfo& info = aidInfo(aid);
  if (!takes(info, value)) return;
  overrides().erase(aid);
  if (isSwitch(info))
    eng::settings().setBool(storeKey(info), value == kOn);
  else
    eng::settings().setFloat(storeKey(info), value == kOff ? 0.f : std::stof(value));
  if (aid == Aid::RememberSound && value == kOn) rememberSoundSwitches();
  eng::settings().flush();
}

bool aidOn(Aid aid) {
  return aidChoice(aid) != kOff;
}

int hintHandSeconds() {
  const std::string& c = aidChoice(Aid::HintHand);
  return c == kOff ? 0 : std::stoi(c);
}

int playLimitMinutes() {
  const std::string& c = aidChoice(Aid::PlayLimit);
  return c == kOff ? 0 : std::stoi(c);
}

std::optional<AidChoices> parseAidChoices(const std::string& text, std::string& error) {
  AidChoices out;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t comma = std::min(text.find(',', start), text.size());
    const std::string pair = text.substr(start, comma - start);
    const std::size_t eq = pair.find('=');
    const std::string key = pair.substr(0, eq);
    const auto& t = aidTable();
    const auto info =
        std::find_if(t.begin(), t.end(), [&](const AidInfo& i) { return key == i.key; });
    if (eq == std::string::npos || info == t.end()) {
      error = "unknown setting '" + pair + "'";
      return std::nullopt;
    }
    const std::string value = pair.substr(eq + 1);
    if (!takes(*info, value)) {
      std::string allowed;
      for (const std::string& c : info->choices) allowed += (allowed.empty() ? "" : "|") + c;
      error = "bad value '" + value + "' for setting " + key + " (" + allowed + ")";
      return std::nullopt;
    }
    out.emplace_back(info->aid, value);
    start = comma + 1;
  }
  return out;
}

void setAidOverrides(const AidChoices& choices) {
  for (const auto& [aid, value] : choices) overrides()[aid] = value;
}

void clearAidOverrides() {
  overrides().clear();
}

void addPlayTime(double seconds) {
  // During the fade from one view to the next both views tick: a frame counts once.
  static std::uint64_t lastFrame = 0;
  const std::uint64_t frame = eng::director().frameCount();
  if (frame == lastFrame) return;
  lastFrame = frame;
  addPlayedSeconds(seconds);
}

double playTimeUsed() {
  return allowanceUsed();
}

bool playTimeIsUp() {
  const int minutes = playLimitMinutes();
  return minutes > 0 && allowanceUsed() >= minutes * 60.0;
}

void startPlayTimeOver() {
  startAllowanceOver();
}

void rememberSoundSwitches() {
  if (!aidOn(Aid::RememberSound)) return;
  eng::settings().setBool(kMusicKey, Music == 1);
  eng::settings().setBool(kSoundKey, Sound == 1);
  eng::settings().flush();
}

void restoreRememberedSound() {
  if (!aidOn(Aid::RememberSound)) return;
  const eng::Settings& s = eng::settings();
  Music = s.getBool(kMusicKey, true) ? 1 : 0;
  Sound = s.getBool(kSoundKey, true) ? 1 : 0;
}

}  // namespace pp
