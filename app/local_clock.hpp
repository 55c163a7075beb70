#pragma once
// The local calendar the play report counts days in. Times are seconds since
// 1970-01-01 00:00 on the local calendar (the wall clock as it reads, no zone), so a
// day is a plain number: floor(seconds / 86400).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pp {

using LocalSeconds = std::int64_t;
using DayNumber = std::int64_t;

inline constexpr LocalSeconds kSecondsPerDay = 86400;

// "YYYY-MM-DDTHH:MM" or "YYYY-MM-DDTHH:MM:SS" (a space may stand for the T); nothing when
// it is not a real date and time between the years 1970 and 9999.
std::optional<LocalSeconds> parseLocalTime(std::string_view text);

DayNumber dayOf(LocalSeconds t);
std::string dayText(DayNumber day);  // "2027-01-04"
// Nothing unless `text` is exactly a real date written as dayText writes it.
std::optional<DayNumber> parseDayText(std::string_view text);
int weekdayOf(DayNumber day);  // 0 Monday ... 6 Sunday
int dayOfMonth(DayNumber day);
int monthOf(DayNumber day);  // 1 ... 12

// A fixed start makes the local time read `start` when the frame clock reads 0 and
// advance with it (a headless run's virtual clock); nothing: the computer's own clock,
// read each time.
void setLocalClockStart(std::optional<LocalSeconds> start);
LocalSeconds localTimeNow();
DayNumber today();
// The computer's clock on the local calendar.
LocalSeconds systemLocalTime();

}  // namespace pp
