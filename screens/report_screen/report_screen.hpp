#pragma once
// The parents' weekly report, opened from the settings screen (so behind the parents'
// gate): a bar chart of the minutes played on each of the last seven days, drawn by the
// app, and for every game its picker icon with the views completed this week and in
// all. Its clear button asks the gate again before the report is emptied. Each time it
// shows the diary it says so in the trace: `report DAY MINUTES` for the seven days,
// oldest first, and `report-game CODE WEEK ALL` for every game.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "app/play_diary.hpp"
#include "app/routes.hpp"
#include "app/scene_helpers.hpp"
#include "engine/layers.hpp"
#include "toolkit/screen_input.hpp"

namespace eng {
class Label;
class Sprite;
}  // namespace eng

namespace pp {

class ReportScreen : public ScreenView<ReportScreen> {
 public:
  // The chart's frame in the screen's own coordinates, for tests: bar k stands on the
  // baseline at barCentreX(k), and the chart's top stands for chartMinutes minutes.
  static float barCentreX(int day);
  static float barWidth();
  static float baselineY();
  static float chartHeight();

  float edgeOffset = 0;
  // Their opacity is the screen's touch gate: touches are handled only at 255.
  eng::Sprite* closeButton = nullptr;
  eng::Sprite* clearButton = nullptr;
  int chartMinutes = 0;  // what the top of the chart stands for
  std::array<eng::ColorLayer*, kReportDays> bars{};
  std::array<eng::Label*, kReportDays> minuteLabels{};
  std::array<eng::Label*, kGameCount> weekLabels{};
  std::array<eng::Label*, kGameCount> allLabels{};

 private:
  friend ScreenView<ReportScreen>;
  bool init();
  void createFrame();
  void createChart();
  void createGameGrid();
  void showTexts();
  void showDiary();
  void onTouchBegan(eng::Vec2 local);
  void close();

  ScreenInput input_;
  eng::Label* heading_ = nullptr;
  eng::Label* caption_ = nullptr;
  eng::Label* clearLabel_ = nullptr;
  std::array<eng::Label*, 2> weekHeads_{};  // one over each column of games
  std::array<eng::Label*, 2> allHeads_{};
  std::array<eng::Label*, kReportDays> weekdayLabels_{};
  std::array<eng::Label*, kReportDays> dateLabels_{};
  std::uint64_t shownRevision_ = 0;
  DayNumber shownToday_ = 0;  // the last of the seven days shown
  std::string shownLanguage_;
  bool closing_ = false;
};

}  // namespace pp
