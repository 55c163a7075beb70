#include "app/play_diary.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <optional>

#include "engine/platform.hpp"
#include "engine/settings.hpp"

namespace pp {

namespace {

constexpr double kDaySeconds = static_cast<double>(kSecondsPerDay);
constexpr double kSaveEvery = 15;   // seconds of play between writes
constexpr float kMostViews = 1e6f;  // a count beyond this is damage, read as this
// Keys: day-YYYY-MM-DD-play (seconds), day-YYYY-MM-DD-views-N and all-views-N (counts for
// the game with scene code N), allowance-YYYY-MM-DD (today's play when the last break
// ended; below zero after the report was cleared, so what was used stays used).
constexpr std::string_view kDayPrefix = "day-";
constexpr std::string_view kPlaySuffix = "-play";
constexpr std::string_view kViewsPart = "-views-";
constexpr std::string_view kAllViewsPrefix = "all-views-";
constexpr std::string_view kAllowancePrefix = "allowance-";
constexpr std::size_t kDateLength = 10;

using GameCounts = std::array<int, kGameCount>;

struct Day {
  double seconds = 0;
  GameCounts views{};
};

struct Diary {
  bool loaded = false;
  eng::Settings store;
  std::map<DayNumber, Day> days;
  GameCounts folded{};
  std::optional<DayNumber> allowanceDay;
  double allowanceBase = 0;
  double unsaved = 0;
  std::uint64_t revision = 0;
};

Diary& state() {
  static Diary diary;
  return diary;
}

bool isGame(SceneCode game) {
  return game >= kFirstGame && game < kFirstGame + kGameCount;
}

std::size_t gameIndex(SceneCode game) {
  return static_cast<std::size_t>(game - kFirstGame);
}

std::optional<SceneCode> readGame(std::string_view text) {
  int code = 0;
  for (char c : text) {
    if (c < '0' || c > '9' || code > kFirstGame + kGameCount) return std::nullopt;
    code = code * 10 + (c - '0');
  }
  if (text.empty() || !isGame(code)) return std::nullopt;
  return code;
}

double readSeconds(float stored, double least = 0) {
  return std::isfinite(stored) ? std::clamp(static_cast<double>(stored), least, kDaySeconds) : 0;
}

int readCount(float stored) {
  return std::isfinite(stored) ? static_cast<int>(std::clamp(std::round(stored), 0.f, kMostViews))
                               : 0;
}

// One stored key into the diary; a key it does not know is left out (and so dropped at
// the next write).
void readKey(Diary& d, const std::string& key) {
  const float value = d.store.getFloat(key, 0.f);
  const std::string_view k = key;
  if (k.starts_with(kAllViewsPrefix)) {
    if (const auto game = readGame(k.substr(kAllViewsPrefix.size())))
      d.folded[gameIndex(*game)] = readCount(value);
    return;
  }
  if (k.starts_with(kAllowancePrefix)) {
    if (const auto day = parseDayText(k.substr(kAllowancePrefix.size()))) {
      d.allowanceDay = *day;
      d.allowanceBase = readSeconds(value, -kDaySeconds);
    }
    return;
  }
  if (!k.starts_with(kDayPrefix) || k.size() < kDayPrefix.size() + kDateLength) return;
  const auto day = parseDayText(k.substr(kDayPrefix.size(), kDateLength));
  const std::string_view rest = k.substr(kDayPrefix.size() + kDateLength);
  if (!day) return;
  if (rest == kPlaySuffix) {
    d.days[*day].seconds = readSeconds(value);
  } else if (rest.starts_with(kViewsPart)) {
    if (const auto game = readGame(rest.substr(kViewsPart.size())))
      d.days[*day].views[gameIndex(*game)] = readCount(value);
  }
}

void fold(Diary& d, std::map<DayNumber, Day>::iterator day) {
  for (std::size_t g = 0; g < d.folded.size(); ++g)
    d.folded[g] = static_cast<int>(
        std::min<double>(kMostViews, static_cast<double>(d.folded[g]) + day->second.views[g]));
  d.days.erase(day);
}

// At most a year of days: days older than a year before today, then (after a clock set
// far forward and back) the oldest beyond the newest kDiaryDays, go into the totals.
// Today is never folded, even when the clock was set back before every day held.
void bound(Diary& d) {
  const DayNumber now = today();
  const DayNumber oldestKept = now - (kDiaryDays - 1);
  while (!d.days.empty() && d.days.begin()->first < oldestKept) fold(d, d.days.begin());
  while (d.days.size() > static_cast<std::size_t>(kDiaryDays)) {
    auto oldest = d.days.begin();
    if (oldest->first == now) ++oldest;
    fold(d, oldest);
  }
}

Diary& diary() {
  Diary& d = state();
  if (d.loaded) return d;
  d.loaded = true;
  d.store.setDurable(eng::settings().durable());
  d.store.setFile(diaryFile());
  for (const std::string& key : d.store.keys()) readKey(d, key);
  bound(d);
  return d;
}

Day& todayIn(Diary& d) {
  const DayNumber now = today();
  if (d.days.contains(now)) return d.days[now];
  d.days[now];
  bound(d);
  return d.days[now];
}

void writeStore(Diary& d) {
  eng::Settings& s = d.store;
  s.clear();
  for (const auto& [day, record] : d.days) {
    const std::string prefix = std::string(kDayPrefix) + dayText(day);
    s.setFloat(prefix + std::string(kPlaySuffix), static_cast<float>(record.seconds));
    for (std::size_t g = 0; g < record.views.size(); ++g)
      if (record.views[g] > 0)
        s.setFloat(prefix + std::string(kViewsPart) + std::to_string(kFirstGame + g),
                   static_cast<float>(record.views[g]));
  }
  for (std::size_t g = 0; g < d.folded.size(); ++g)
    if (d.folded[g] > 0)
      s.setFloat(std::string(kAllViewsPrefix) + std::to_string(kFirstGame + g),
                 static_cast<float>(d.folded[g]));
  if (d.allowanceDay)
    s.setFloat(std::string(kAllowancePrefix) + dayText(*d.allowanceDay),
               static_cast<float>(d.allowanceBase));
}

}  // namespace

void addPlayedSeconds(double seconds) {
  if (!std::isfinite(seconds) || seconds <= 0) return;
  Diary& d = diary();
  Day& day = todayIn(d);
  day.seconds = std::min(kDaySeconds, day.seconds + seconds);
  d.unsaved += seconds;
  ++d.revision;
  if (d.unsaved >= kSaveEvery) savePlayDiary();
}

void addCompletedView(SceneCode game) {
  if (!isGame(game)) return;
  Diary& d = diary();
  int& count = todayIn(d).views[gameIndex(game)];
  count = std::min(count + 1, static_cast<int>(kMostViews));
  ++d.revision;
  savePlayDiary();
}

double secondsPlayedOn(DayNumber day) {
  const Diary& d = diary();
  const auto found = d.days.find(day);
  return found == d.days.end() ? 0 : found->second.seconds;
}

int viewsOn(DayNumber day, SceneCode game) {
  if (!isGame(game)) return 0;
  const Diary& d = diary();
  const auto found = d.days.find(day);
  return found == d.days.end() ? 0 : found->second.views[gameIndex(game)];
}

std::vector<DayNumber> reportDays() {
  const DayNumber last = today();
  std::vector<DayNumber> out;
  for (DayNumber day = last - (kReportDays - 1); day <= last; ++day) out.push_back(day);
  return out;
}

int viewsThisWeek(SceneCode game) {
  int total = 0;
  for (DayNumber day : reportDays()) total += viewsOn(day, game);
  return total;
}

int viewsInAll(SceneCode game) {
  if (!isGame(game)) return 0;
  const Diary& d = diary();
  double total = d.folded[gameIndex(game)];
  for (const auto& entry : d.days) total += entry.second.views[gameIndex(game)];
  return static_cast<int>(std::min<double>(total, kMostViews));
}

std::size_t daysHeld() {
  return diary().days.size();
}

double allowanceUsed() {
  const Diary& d = diary();
  const DayNumber now = today();
  const double base = d.allowanceDay == now ? d.allowanceBase : 0;
  return std::max(0.0, secondsPlayedOn(now) - base);
}

void startAllowanceOver() {
  Diary& d = diary();
  d.allowanceDay = today();
  d.allowanceBase = secondsPlayedOn(*d.allowanceDay);
  ++d.revision;
  savePlayDiary();
}

void clearPlayDiary() {
  Diary& d = diary();
  // The limit is not part of the report: what today's allowance has used stays used,
  // as a base below zero.
  const double used = allowanceUsed();
  d.days.clear();
  d.folded = {};
  d.allowanceDay = today();
  d.allowanceBase = -used;
  ++d.revision;
  savePlayDiary();
}

bool savePlayDiary() {
  Diary& d = diary();
  d.unsaved = 0;
  writeStore(d);
  return d.store.flush();
}

void forgetPlayDiary() {
  Diary& d = state();
  d.loaded = false;
  d.days.clear();
  d.folded = {};
  d.allowanceDay.reset();
  d.allowanceBase = 0;
  d.unsaved = 0;
  ++d.revision;
}

std::uint64_t diaryRevision() {
  return state().revision;
}

std::string diaryFile() {
  const std::string& settingsFile = eng::settings().file();
  if (settingsFile.empty()) return {};
  const std::filesystem::path folder = eng::platform::pathFromUtf8(settingsFile).parent_path();
  return eng::platform::utf8FromPath(folder / kDiaryFileName);
}

}  // namespace pp
