#include "app/local_clock.hpp"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "engine/director.hpp"
#include "engine/platform.hpp"

namespace pp {

namespace {

constexpr int kFirstYear = 1970;
constexpr int kLastYear = 9999;

std::optional<LocalSeconds> fixedStart;

// Exactly `digits` decimal digits at `at`.
std::optional<int> readDigits(std::string_view text, std::size_t at, std::size_t digits) {
  if (at + digits > text.size()) return std::nullopt;
  int value = 0;
  for (std::size_t i = at; i < at + digits; ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

std::optional<DayNumber> dayFromDate(int year, int month, int day) {
  if (year < kFirstYear || year > kLastYear) return std::nullopt;
  const std::chrono::year_month_day date{std::chrono::year{year},
                                         std::chrono::month{static_cast<unsigned>(month)},
                                         std::chrono::day{static_cast<unsigned>(day)}};
  if (!date.ok()) return std::nullopt;
  return std::chrono::sys_days{date}.time_since_epoch().count();
}

std::chrono::year_month_day dateOf(DayNumber day) {
  return std::chrono::year_month_day{std::chrono::sys_days{std::chrono::days{day}}};
}

// "YYYY-MM-DD" at the start of `text`.
std::optional<DayNumber> readDate(std::string_view text) {
  const auto y = readDigits(text, 0, 4), m = readDigits(text, 5, 2), d = readDigits(text, 8, 2);
  if (!y || !m || !d || text[4] != '-' || text[7] != '-') return std::nullopt;
  return dayFromDate(*y, *m, *d);
}

// The computer's calendar at `now`.
LocalSeconds calendarTimeOf(std::time_t now) {
  // A time the system cannot convert comes back as a zeroed date, which is refused below.
  const std::tm local = eng::platform::localTime(now);
  const std::optional<DayNumber> day =
      dayFromDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
  if (!day) return static_cast<LocalSeconds>(now);
  return *day * kSecondsPerDay + local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
}

}  // namespace

std::optional<LocalSeconds> parseLocalTime(std::string_view text) {
  if (text.size() != 16 && text.size() != 19) return std::nullopt;
  const std::optional<DayNumber> day = readDate(text);
  if (!day || (text[10] != 'T' && text[10] != ' ') || text[13] != ':') return std::nullopt;
  const auto hour = readDigits(text, 11, 2), minute = readDigits(text, 14, 2);
  std::optional<int> second = 0;
  if (text.size() == 19) second = text[16] == ':' ? readDigits(text, 17, 2) : std::nullopt;
  if (!hour || !minute || !second || *hour > 23 || *minute > 59 || *second > 59)
    return std::nullopt;
  return *day * kSecondsPerDay + *hour * 3600 + *minute * 60 + *second;
}

DayNumber dayOf(LocalSeconds t) {
  // Floor division: a time before 1970 still names the day it falls in.
  return t >= 0 ? t / kSecondsPerDay : -((-t + kSecondsPerDay - 1) / kSecondsPerDay);
}

std::string dayText(DayNumber day) {
  const auto date = dateOf(day);
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
  return text;
}

std::optional<DayNumber> parseDayText(std::string_view text) {
  if (text.size() != 10) return std::nullopt;
  return readDate(text);
}

int weekdayOf(DayNumber day) {
  return static_cast<int>(
      std::chrono::weekday{std::chrono::sys_days{std::chrono::days{day}}}.iso_encoding() - 1);
}

int dayOfMonth(DayNumber day) {
  return static_cast<int>(static_cast<unsigned>(dateOf(day).day()));
}

int monthOf(DayNumber day) {
  return static_cast<int>(static_cast<unsigned>(dateOf(day).month()));
}

void setLocalClockStart(std::optional<LocalSeconds> start) {
  fixedStart = start;
}

LocalSeconds localTimeNow() {
  if (!fixedStart) return systemLocalTime();
  return *fixedStart + static_cast<LocalSeconds>(std::floor(eng::director().time()));
}

DayNumber today() {
  return dayOf(localTimeNow());
}

LocalSeconds systemLocalTime() {
  const std::time_t now = std::time(nullptr);
  // Asked every frame (the day the play time goes to): the calendar is read once a second.
  static std::time_t readAt = -1;
  static LocalSeconds read = 0;
  if (now != readAt) {
    read = calendarTimeOf(now);
    readAt = now;
  }
  return read;
}

}  // namespace pp
