// The play report and the play-time limit's days on the virtual clock: play time goes
// to the local calendar day it was played on, across midnight, across launches (the
// limit holds after a restart) and across clock jumps; a damaged or oversized store;
// the report's chart measured in its pixels; clearing it behind the parents' gate.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

#include "aid_fixture.hpp"
#include "app/aids.hpp"
#include "app/local_clock.hpp"
#include "app/play_diary.hpp"
#include "engine/backend/software_canvas.hpp"
#include "engine/label.hpp"
#include "engine/settings.hpp"
#include "engine/sprite.hpp"
#include "plain_game.hpp"
#include "screens/break_screen/break_screen.hpp"
#include "screens/parent_screen/parent_screen.hpp"
#include "screens/report_screen/report_screen.hpp"
#include "screens/screens.hpp"
#include "screens/settings_screen/settings_screen.hpp"

namespace pp {
namespace {

namespace fs = std::filesystem;
using testing::AidFixture;
using testing::kTestLocalStart;
using testing::PlainGame;

constexpr DayNumber kMonday = kTestLocalStart / kSecondsPerDay;  // 2027-01-04
constexpr double kFrameSlack = 0.05;
constexpr double kInf = std::numeric_limits<double>::infinity();

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class PlayReport : public AidFixture {
 protected:
  PlayReport() { registerScreens(); }

  // From now on the local clock reads `t` (and goes on with the frame clock, which
  // stands on a whole second at these points, give or take a rounding).
  static void setLocalNow(LocalSeconds t) {
    setLocalClockStart(t - static_cast<LocalSeconds>(std::round(eng::director().time())));
  }
  static LocalSeconds at(DayNumber day, int hour, int minute = 0) {
    return day * kSecondsPerDay + hour * 3600 + minute * 60;
  }
  // What ending the app and starting it again does to the diary: written at the end,
  // read again from the file at the next launch.
  static void relaunch(LocalSeconds startsAt) {
    savePlayDiary();
    forgetPlayDiary();
    setLocalNow(startsAt);
  }
  // `minutes` of play on each of the seven days ending `last`, oldest first, each a
  // little over the whole minutes.
  static void playWeek(DayNumber last, const std::array<int, kReportDays>& minutes) {
    for (int k = 0; k < kReportDays; ++k) {
      setLocalNow(at(last - (kReportDays - 1) + k, 10));
      addPlayedSeconds(minutes[static_cast<std::size_t>(k)] * 60.0 + 20);
    }
  }
  std::vector<std::string> reportLines() const {
    std::vector<std::string> out;
    for (const testing::Event& e : ofKind("report")) out.push_back(e.details);
    return out;
  }
};

// --- the days ----------------------------------------------------------------------

TEST_F(PlayReport, PlayAcrossMidnightGoesToEachDayAsPlayedAndTheLimitStartsOverAtMidnight) {
  testing::chooseAids("play-limit=10");
  setLocalNow(at(kMonday, 23, 55));
  headless.boot(PlainGame::scene());
  headless.advance(599);  // nine minutes fifty-nine seconds: five before midnight
  EXPECT_NEAR(secondsPlayedOn(kMonday), 300, kFrameSlack);
  EXPECT_NEAR(secondsPlayedOn(kMonday + 1), 299, kFrameSlack);
  // Today's allowance is today's play only: a new day, a new allowance.
  EXPECT_NEAR(playTimeUsed(), 299, kFrameSlack);
  headless.advance(120);
  EXPECT_FALSE(playTimeIsUp());
  EXPECT_EQ(reportDays().back(), kMonday + 1);
}

TEST_F(PlayReport, TheFadeFromOneViewToTheNextCountsOnce) {
  headless.boot(PlainGame::scene());
  headless.advance(10);
  top<PlainGame>()->completeView();  // both views tick during the one-second fade
  headless.advance(10);
  EXPECT_NEAR(secondsPlayedOn(kMonday), 20, kFrameSlack);
}

TEST_F(PlayReport, TheLimitHoldsAfterARestartAndABreakAnsweredStaysAnswered) {
  testing::chooseAids("play-limit=10");
  headless.boot(PlainGame::scene());
  headless.advance(420);  // seven minutes, then the app is closed
  relaunch(at(kMonday, 15));
  EXPECT_NEAR(playTimeUsed(), 420, kFrameSlack);
  eng::director().replaceScene(PlainGame::scene());
  headless.advance(170);
  EXPECT_FALSE(playTimeIsUp());
  headless.advance(20);  // ten minutes in all today
  EXPECT_TRUE(playTimeIsUp());
  top<PlainGame>()->completeView();
  headless.advance(1.2);
  ASSERT_NE(top<BreakScreen>(), nullptr);

  // The app ends during the break; at the next launch the first game view gets the
  // break again at once.
  eng::director().popScene();
  headless.step();
  relaunch(at(kMonday, 16));
  eng::director().replaceScene(PlainGame::scene());
  headless.advance(0.1);
  ASSERT_NE(top<BreakScreen>(), nullptr);
  headless.tap(centreOf(top<BreakScreen>()->parentsButton));
  headless.step();
  answerGate(true);
  EXPECT_NE(top<PlainGame>(), nullptr);
  EXPECT_LT(playTimeUsed(), 0.1);

  // The answered break holds across a restart too: a fresh ten minutes, not none.
  headless.advance(60);
  relaunch(at(kMonday, 17));
  EXPECT_NEAR(playTimeUsed(), 60, kFrameSlack);
  eng::director().replaceScene(PlainGame::scene());
  headless.advance(0.1);
  EXPECT_EQ(top<BreakScreen>(), nullptr);
  // The next day starts with a whole allowance, whatever was played the day before.
  relaunch(at(kMonday + 1, 9));
  EXPECT_EQ(playTimeUsed(), 0);
  EXPECT_GT(secondsPlayedOn(kMonday), 650);
}

TEST_F(PlayReport, ClockJumpsMovePlayToAnotherDayButNeverLoseOrInventIt) {
  struct Case {
    const char* name;
    LocalSeconds jumpTo;  // after a minute of play on Monday at 10:00
    // Where the second minute of play goes: the seconds each day then holds.
    std::vector<std::pair<DayNumber, double>> days;
  };
  const Case cases[] = {
      {"back an hour, the same day", at(kMonday, 9), {{kMonday, 120}}},
      {"back to yesterday evening", at(kMonday - 1, 22), {{kMonday, 60}, {kMonday - 1, 60}}},
      {"forward two days", at(kMonday + 2, 8), {{kMonday, 60}, {kMonday + 2, 60}}},
      {"to a second before midnight", at(kMonday, 23, 59) + 59, {{kMonday, 61}, {kMonday + 1, 59}}},
  };
  headless.boot(PlainGame::scene());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clearPlayDiary();
    setLocalNow(at(kMonday, 10));
    headless.advance(60);
    setLocalNow(c.jumpTo);
    headless.advance(60);
    double total = 0;
    for (DayNumber d = kMonday - 2; d <= kMonday + 3; ++d) {
      EXPECT_GE(secondsPlayedOn(d), 0);
      EXPECT_LE(secondsPlayedOn(d), kSecondsPerDay);
      total += secondsPlayedOn(d);
    }
    EXPECT_NEAR(total, 120, kFrameSlack);
    for (const auto& [day, seconds] : c.days)
      EXPECT_NEAR(secondsPlayedOn(day), seconds, kFrameSlack);
    EXPECT_EQ(reportDays().back(), dayOf(localTimeNow()));
  }
}

TEST_F(PlayReport, ADayHoldsAtMostTwentyFourHoursAndOddTimesCountNothing) {
  addPlayedSeconds(80000);
  addPlayedSeconds(80000);  // the clock was set back to this morning and play went on
  EXPECT_EQ(secondsPlayedOn(kMonday), kSecondsPerDay);
  for (double odd : {-5.0, 0.0, std::nan(""), kInf, -kInf}) addPlayedSeconds(odd);
  EXPECT_EQ(secondsPlayedOn(kMonday), kSecondsPerDay);
  clearPlayDiary();
  for (double odd : {-5.0, std::nan(""), kInf}) addPlayedSeconds(odd);
  EXPECT_EQ(secondsPlayedOn(kMonday), 0);
}

// --- the store -----------------------------------------------------------------------

TEST_F(PlayReport, TheStoreLivesBesideTheSettingsAndReadsBackExactly) {
  addPlayedSeconds(125.5);
  addCompletedView(3);
  addCompletedView(3);
  addCompletedView(kFirstGame + kGameCount);  // not a game: counted nowhere
  addCompletedView(0);
  ASSERT_TRUE(savePlayDiary());
  EXPECT_EQ(fs::path(diaryFile()).parent_path(), fs::path(eng::settings().file()).parent_path());
  EXPECT_EQ(fs::path(diaryFile()).filename(), "play-report.txt");
  const std::string text = readFile(diaryFile());
  EXPECT_TRUE(text.starts_with("pebblepark-settings 1\n")) << text;
  EXPECT_NE(text.find("day-2027-01-04-play=float:125.5\n"), std::string::npos) << text;
  EXPECT_NE(text.find("day-2027-01-04-views-3=float:2\n"), std::string::npos) << text;
  forgetPlayDiary();
  EXPECT_EQ(secondsPlayedOn(kMonday), 125.5);
  EXPECT_EQ(viewsOn(kMonday, 3), 2);
  EXPECT_EQ(viewsInAll(3), 2);
  EXPECT_EQ(viewsInAll(kFirstGame + kGameCount), 0);
}

TEST_F(PlayReport, ADamagedStoreIsKeptAsideAndTheReportStartsEmpty) {
  // A store as the app writes it, then damaged three ways.
  addPlayedSeconds(300);
  ASSERT_TRUE(savePlayDiary());
  const std::string good = readFile(diaryFile());
  std::string handEdited = good;
  handEdited.replace(handEdited.find("300"), 3, "900");
  const std::string cases[] = {good.substr(0, good.size() / 2), "\x01\x02garbage", handEdited};
  for (const std::string& bytes : cases) {
    SCOPED_TRACE(bytes);
    forgetPlayDiary();
    std::ofstream(diaryFile(), std::ios::binary | std::ios::trunc) << bytes;
    EXPECT_EQ(secondsPlayedOn(kMonday), 0);
    EXPECT_EQ(viewsInAll(3), 0);
    const std::string aside = diaryFile() + ".damaged-1";
    EXPECT_EQ(readFile(aside), bytes);
    fs::remove(aside);
    // Play goes on into a fresh store, written whole.
    addPlayedSeconds(60);
    ASSERT_TRUE(savePlayDiary());
    forgetPlayDiary();
    EXPECT_EQ(secondsPlayedOn(kMonday), 60);
  }
}

TEST_F(PlayReport, OutOfRangeValuesInASoundStoreAreClampedAndUnknownKeysIgnored) {
  eng::Settings writer;
  writer.setFile(diaryFile());
  writer.setFloat("day-2027-01-01-play", -40);
  writer.setFloat("day-2027-01-02-play", 1e9f);
  writer.setFloat("day-2027-01-03-views-4", 2.6f);
  writer.setFloat("day-2027-01-03-views-12", 5);  // no such game
  writer.setFloat("day-2027-02-30-play", 100);    // no such day
  writer.setFloat("all-views-4", -3);
  writer.setBool("day-2027-01-04-play", true);  // the wrong type reads as nothing
  writer.setFloat("something-else", 1);
  ASSERT_TRUE(writer.flush());
  EXPECT_EQ(secondsPlayedOn(kMonday - 3), 0);
  EXPECT_EQ(secondsPlayedOn(kMonday - 2), kSecondsPerDay);
  EXPECT_EQ(viewsOn(kMonday - 1, 4), 3);
  EXPECT_EQ(viewsInAll(4), 3);
  EXPECT_EQ(secondsPlayedOn(kMonday), 0);
  EXPECT_FALSE(fs::exists(diaryFile() + ".damaged-1"));
}

TEST_F(PlayReport, AYearOfDaysIsKeptAndOlderDaysAreFoldedIntoTheTotals) {
  eng::Settings writer;
  writer.setFile(diaryFile());
  constexpr int kDays = 400;
  for (int k = 0; k < kDays; ++k) {
    const std::string day = "day-" + dayText(kMonday - k);
    writer.setFloat(day + "-play", 60);
    writer.setFloat(day + "-views-3", 1);
  }
  writer.setFloat("all-views-3", 10);
  ASSERT_TRUE(writer.flush());
  EXPECT_EQ(daysHeld(), static_cast<std::size_t>(kDiaryDays));
  EXPECT_EQ(secondsPlayedOn(kMonday - (kDiaryDays - 1)), 60);
  EXPECT_EQ(secondsPlayedOn(kMonday - kDiaryDays), 0);
  EXPECT_EQ(viewsInAll(3), kDays + 10);
  EXPECT_EQ(viewsThisWeek(3), kReportDays);
  ASSERT_TRUE(savePlayDiary());
  const std::string text = readFile(diaryFile());
  EXPECT_NE(text.find("all-views-3=float:" + std::to_string(kDays + 10 - kDiaryDays) + "\n"),
            std::string::npos);
  EXPECT_EQ(text.find("day-" + dayText(kMonday - kDiaryDays)), std::string::npos);
  // A clock set far back: today is kept even though every day held is after it, and
  // the oldest of those goes into the totals instead.
  forgetPlayDiary();
  setLocalNow(at(kMonday - 1000, 10));
  addPlayedSeconds(30);
  EXPECT_EQ(secondsPlayedOn(kMonday - 1000), 30);
  EXPECT_EQ(daysHeld(), static_cast<std::size_t>(kDiaryDays));
  EXPECT_EQ(secondsPlayedOn(kMonday - (kDiaryDays - 1)), 0);
  EXPECT_EQ(viewsInAll(3), kDays + 10);
  // Set a year forward, what is now more than a year old is folded.
  ASSERT_TRUE(savePlayDiary());
  forgetPlayDiary();
  setLocalNow(at(kMonday + 200, 10));
  addPlayedSeconds(30);
  EXPECT_EQ(daysHeld(), static_cast<std::size_t>(kDiaryDays - 200 + 1));
  EXPECT_EQ(viewsInAll(3), kDays + 10);
}

// --- the report screen ---------------------------------------------------------------

TEST_F(PlayReport, TheChartShowsAKnownWeekInItsPixels) {
  const std::array<int, kReportDays> minutes = {0, 15, 30, 45, 60, 5, 20};
  playWeek(kMonday, minutes);
  setLocalNow(at(kMonday, 12));
  headless.boot(ReportScreen::scene());
  headless.step();
  ReportScreen* report = top<ReportScreen>();
  ASSERT_NE(report, nullptr);
  EXPECT_EQ(report->chartMinutes, 60);
  const std::vector<std::string> expected = {"2026-12-29 0",  "2026-12-30 15", "2026-12-31 30",
                                             "2027-01-01 45", "2027-01-02 60", "2027-01-03 5",
                                             "2027-01-04 20"};
  EXPECT_EQ(reportLines(), expected);

  const eng::Image shot = headless.capture();
  const eng::Size frame = eng::director().frameSize(), design = eng::director().designSize();
  auto pixelAt = [&](float x, float y) {
    const eng::Vec2 w = report->convertToWorldSpace({x, y});
    return shot.pixel(static_cast<int>(w.x * frame.width / design.width),
                      static_cast<int>((design.height - w.y) * frame.height / design.height));
  };
  auto isColour = [](const std::uint8_t* p, eng::Color3 c) {
    return p && p[0] == c.r && p[1] == c.g && p[2] == c.b;
  };
  const eng::Color3 week{70, 143, 242}, today{92, 199, 92};
  const float pixelsPerPoint = frame.height / design.height;
  for (int k = 0; k < kReportDays; ++k) {
    SCOPED_TRACE(k);
    const eng::Color3 colour = k == kReportDays - 1 ? today : week;
    const float x = ReportScreen::barCentreX(k);
    // The bar's height, measured up its middle column from the baseline.
    int height = 0;
    while (
        isColour(pixelAt(x, ReportScreen::baselineY() + (height + 0.5f) / pixelsPerPoint), colour))
      ++height;
    const float want = ReportScreen::chartHeight() * static_cast<float>(minutes[k]) / 60.f;
    EXPECT_NEAR(height, want * pixelsPerPoint, 1.0);
    // Its whole width, and nothing of its colour beside it.
    if (minutes[k] > 0) {
      const float y = ReportScreen::baselineY() + want / 2;
      const float half = ReportScreen::barWidth() / 2;
      EXPECT_TRUE(isColour(pixelAt(x - half + 3, y), colour));
      EXPECT_TRUE(isColour(pixelAt(x + half - 3, y), colour));
      EXPECT_FALSE(isColour(pixelAt(x - half - 3, y), colour));
      EXPECT_FALSE(isColour(pixelAt(x + half + 3, y), colour));
    }
    EXPECT_EQ(report->minuteLabels[static_cast<std::size_t>(k)]->text(),
              std::to_string(minutes[static_cast<std::size_t>(k)]));
  }
}

TEST_F(PlayReport, AReportLeftOpenPastMidnightMovesOnADay) {
  playWeek(kMonday, {0, 15, 30, 45, 60, 5, 20});
  setLocalNow(at(kMonday, 23, 59) + 50);
  headless.boot(ReportScreen::scene());
  headless.advance(5);
  ASSERT_EQ(reportLines().size(), static_cast<std::size_t>(kReportDays));
  events.clear();
  headless.advance(10);  // past midnight
  const std::vector<std::string> moved = {"2026-12-30 15", "2026-12-31 30", "2027-01-01 45",
                                          "2027-01-02 60", "2027-01-03 5",  "2027-01-04 20",
                                          "2027-01-05 0"};
  EXPECT_EQ(reportLines(), moved);
  EXPECT_EQ(top<ReportScreen>()->bars[6]->contentSize().height, 0);
}

TEST_F(PlayReport, TheSettingsScreenOpensTheReportAndItsViewsPerGame) {
  whichLevel = 3;  // the game chosen on the picker
  headless.boot(PlainGame::scene());
  headless.advance(30);
  top<PlainGame>()->completeView();
  headless.advance(2);
  top<PlainGame>()->completeView();
  headless.advance(2);
  setLocalNow(at(kMonday + 9, 10));  // next week's Wednesday: last week's views are only "in all"
  whichLevel = 5;
  top<PlainGame>()->completeView();
  headless.advance(2);

  eng::director().replaceScene(SettingsScreen::scene());
  headless.advance(1.1);
  ASSERT_NE(top<SettingsScreen>(), nullptr);
  headless.tap(centreOf(top<SettingsScreen>()->reportButton));
  headless.step();
  ReportScreen* report = top<ReportScreen>();
  ASSERT_NE(report, nullptr);
  EXPECT_EQ(report->weekLabels[2]->text(), "0");
  EXPECT_EQ(report->allLabels[2]->text(), "2");
  EXPECT_EQ(report->weekLabels[4]->text(), "1");
  EXPECT_EQ(report->allLabels[4]->text(), "1");
  const auto games = ofKind("report-game");
  ASSERT_EQ(games.size(), static_cast<std::size_t>(kGameCount));
  EXPECT_EQ(games[2].details, "3 0 2");
  EXPECT_EQ(games[4].details, "5 1 1");
  EXPECT_EQ(games[0].details, "1 0 0");
  // The close button goes back to the settings.
  headless.tap(centreOf(report->closeButton));
  headless.advance(0.5);
  EXPECT_NE(top<SettingsScreen>(), nullptr);
}

TEST_F(PlayReport, ClearingAsksTheGateAndKeepsWhatTheLimitHasUsedToday) {
  testing::chooseAids("play-limit=10");
  playWeek(kMonday, {10, 20, 30, 40, 50, 60, 0});
  setLocalNow(at(kMonday, 12));
  addPlayedSeconds(540);
  addCompletedView(7);
  headless.boot(ReportScreen::scene());
  headless.step();
  ReportScreen* report = top<ReportScreen>();
  ASSERT_NE(report, nullptr);
  EXPECT_EQ(reportLines().back(), "2027-01-04 9");

  // A wrong answer clears nothing.
  headless.tap(centreOf(report->clearButton));
  headless.step();
  ASSERT_NE(top<ParentScreen>(), nullptr);
  EXPECT_EQ(top<ParentScreen>()->actionCode, ParentScreen::kClearReport);
  answerGate(false);
  ASSERT_EQ(top<ReportScreen>(), report);
  headless.advance(0.1);
  EXPECT_EQ(secondsPlayedOn(kMonday - 1), 3620);
  EXPECT_EQ(report->allLabels[6]->text(), "1");

  headless.advance(1.1);  // the clear button's one-second gate
  events.clear();
  headless.tap(centreOf(report->clearButton));
  headless.step();
  answerGate(true);
  headless.advance(0.1);
  ASSERT_EQ(top<ReportScreen>(), report);
  const std::vector<std::string> empty = {"2026-12-29 0", "2026-12-30 0", "2026-12-31 0",
                                          "2027-01-01 0", "2027-01-02 0", "2027-01-03 0",
                                          "2027-01-04 0"};
  EXPECT_EQ(reportLines(), empty);
  EXPECT_EQ(report->allLabels[6]->text(), "0");
  EXPECT_EQ(report->bars[1]->contentSize().height, 0);
  // Cleared in the store too, and the limit still counts the nine minutes used today.
  forgetPlayDiary();
  EXPECT_EQ(secondsPlayedOn(kMonday - 1), 0);
  EXPECT_EQ(viewsInAll(7), 0);
  EXPECT_NEAR(playTimeUsed(), 560, kFrameSlack);
  addPlayedSeconds(41);
  EXPECT_TRUE(playTimeIsUp());
}

}  // namespace
}  // namespace pp
