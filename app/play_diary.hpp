#pragma once
// What the child played, day by day on the local calendar, kept across launches for the
// parents' report and the play-time limit. Play time is the time a game view runs in
// the foreground (the frame clock, never the wall clock, measures it; the wall clock
// only names the day it goes to), so a clock set back or forward moves time to another
// day but never makes a day negative or longer than 24 hours.
//
// The store is play-report.txt beside the settings file, written whole through the
// settings' own format (a count and a checksum, damage kept aside as
// play-report.txt.damaged-N). It holds at most a year of days: a day more than 365 days
// before today, or beyond the newest 366, is folded into the per-game totals.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "app/local_clock.hpp"
#include "app/routes.hpp"

namespace pp {

inline constexpr int kDiaryDays = 366;
inline constexpr int kReportDays = 7;
inline constexpr char kDiaryFileName[] = "play-report.txt";

// Play time goes to today, up to 24 hours a day; a non-positive or non-finite time is
// ignored. The store is written after every 15 s of play.
void addPlayedSeconds(double seconds);
// One completed view of the game with that scene code (any other code counts nothing).
void addCompletedView(SceneCode game);

double secondsPlayedOn(DayNumber day);
int viewsOn(DayNumber day, SceneCode game);
// The last seven days, today last.
std::vector<DayNumber> reportDays();
int viewsThisWeek(SceneCode game);
int viewsInAll(SceneCode game);  // the days held plus the folded totals
std::size_t daysHeld();

// The play-time limit's allowance: today's play since the last break ended today (all
// of today's play when none did).
double allowanceUsed();
void startAllowanceOver();

// Forgets everything and writes the empty store.
void clearPlayDiary();
// Writes the store now; false when it could not be written (the values stay in memory).
bool savePlayDiary();
// Drops what is in memory unsaved; the next use reads the store again (a new launch).
void forgetPlayDiary();
// Counts every change, so a screen showing the diary can tell it is out of date.
std::uint64_t diaryRevision();
// The store's path; empty while the settings have no file (nothing is written).
std::string diaryFile();

}  // namespace pp
