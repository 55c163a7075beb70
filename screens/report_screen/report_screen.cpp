#include "screens/report_screen/report_screen.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/local_clock.hpp"
#include "app/play_diary.hpp"
#include "app/scene_helpers.hpp"
#include "app/trace.hpp"
#include "engine/director.hpp"
#include "engine/label.hpp"
#include "engine/sprite.hpp"
#include "engine/translations.hpp"
#include "screens/parent_screen/parent_screen.hpp"
#include "screens/parents_page.hpp"

namespace pp {

namespace {

// Every text the screen shows, in English, looked up in the language in use where shown.
struct Texts {
  const char* heading;
  const char* chartCaption;
  const char* thisWeek;
  const char* inAll;
  const char* clear;
  const char* weekdays[7];  // Monday first
  const char* months[12];
};
// clang-format off
constexpr Texts kTexts = {
    // TRANSLATORS: the heading of the parents' weekly play report.
    eng::translatable("What was played this week"),
    // TRANSLATORS: above the bar chart of the minutes played on each of the last seven days.
    eng::translatable("Minutes of play each day"),
    // TRANSLATORS: the heads of two narrow columns beside each game's icon, over how many
    // rounds of the game were finished: this week, and in all (since the report was last
    // cleared). A word or two each.
    eng::translatable("this week"),
    // TRANSLATORS: the head of the second column: rounds finished in all.
    eng::translatable("in all"),
    // TRANSLATORS: beside the button that empties the report (behind the parents' gate).
    eng::translatable("Clear the report"),
    // TRANSLATORS: weekdays under the chart's bars, abbreviated as a calendar does; at
    // most three or four letters.
    {eng::translatable("Mon"), eng::translatable("Tue"), eng::translatable("Wed"),
     eng::translatable("Thu"), eng::translatable("Fri"), eng::translatable("Sat"),
     eng::translatable("Sun")},
    // TRANSLATORS: months in a short date under a bar, after the day of the month
    // ("29 Dec"), abbreviated as a calendar does; at most four or five letters.
    {eng::translatable("Jan"), eng::translatable("Feb"), eng::translatable("Mar"),
     eng::translatable("Apr"),
     // TRANSLATORS: the month of May, in a date as the other months are.
     eng::translatable("May"), eng::translatable("Jun"),
     eng::translatable("Jul"), eng::translatable("Aug"), eng::translatable("Sep"),
     eng::translatable("Oct"), eng::translatable("Nov"), eng::translatable("Dec")},
};
// clang-format on

constexpr const char* kCloseButton = "setting_Close.png";
constexpr const char* kClearButton = "report_Clear.png";

constexpr eng::Color3 kInk{59, 51, 92};
constexpr eng::Color3 kBarColour{70, 143, 242};
constexpr eng::Color3 kTodayColour{92, 199, 92};
constexpr eng::Color3 kPanelColour{255, 255, 255};
constexpr std::uint8_t kPanelOpacity = 170;

constexpr float kHeadingSize = 54;
constexpr float kHeadingFromTop = 66;

// The chart: seven bars standing on one baseline, the oldest day on the left.
constexpr float kFirstBarX = 46;
constexpr float kBarStep = 68;
constexpr float kBarWidth = 48;
constexpr float kBaselineY = 176;
constexpr float kChartHeight = 360;
constexpr float kBaselineThickness = 4;
constexpr float kChartMargin = 26;
constexpr int kMinutesStep = 30;  // the chart's top is a multiple of this many minutes
constexpr float kCaptionSize = 34;
constexpr float kCaptionAbove = 52;
constexpr float kMinutesSize = 30;
constexpr float kMinutesAbove = 22;
constexpr float kWeekdaySize = 28;
constexpr float kWeekdayBelow = 26;
constexpr float kDateSize = 22;
constexpr float kDateBelow = 56;
constexpr float kDayWidth = kBarStep - 6;  // a longer weekday or date shrinks

// The games: two columns of icons, each with its two counts.
constexpr float kGridLeft = 560;
constexpr float kColumnStep = 280;
constexpr int kRowsPerColumn = 6;
constexpr float kFirstRowY = 548;
constexpr float kRowStep = 74;
constexpr float kIconX = 40;
constexpr float kIconScale = 0.5f;
constexpr float kWeekX = 132;
constexpr float kAllX = 218;
constexpr float kCountSize = 36;
constexpr float kCountWidth = 84;
constexpr float kColumnHeadY = 604;
constexpr float kColumnHeadSize = 24;

constexpr eng::Vec2 kCloseL{969, 713}, kCloseP{713, 969};
constexpr eng::Vec2 kClearAt{969, 66};  // x plus the edge offset
constexpr float kClearTextRight = 60;   // from the button's centre to the text's right end
constexpr float kClearTextSize = 32;
constexpr float kClearTextWidth = 360;
constexpr unsigned kButtonZ = 100;
constexpr int kContentZ = 5;
constexpr int kPanelZ = 2;
constexpr const char* kWatchKey = "watchDiary";

int wholeMinutes(double seconds) {
  return static_cast<int>(std::floor(seconds / 60.0));
}

std::string dateText(DayNumber day) {
  return std::to_string(dayOfMonth(day)) + " " + eng::tr(kTexts.months[monthOf(day) - 1]);
}

eng::Vec2 iconCentre(SceneCode game) {
  const int k = game - kFirstGame;
  return {kGridLeft + kColumnStep * static_cast<float>(k / kRowsPerColumn) + kIconX,
          kFirstRowY - kRowStep * static_cast<float>(k % kRowsPerColumn)};
}

}  // namespace

float ReportScreen::barCentreX(int day) {
  return kFirstBarX + kBarStep * static_cast<float>(day);
}
float ReportScreen::barWidth() {
  return kBarWidth;
}
float ReportScreen::baselineY() {
  return kBaselineY;
}
float ReportScreen::chartHeight() {
  return kChartHeight;
}

bool ReportScreen::init() {
  name = "ReportScreen";
  trace::emit("scene", name);
  edgeOffset = applyTallScreenAdjustment(this);
  AddBlackPartAtBottom(this);
  createFrame();
  createGameGrid();
  showTexts();
  // The diary changes under this screen only when the gate in front of the clear
  // button was passed (timers wait while the gate is on top); the week moves on at
  // midnight. The words follow the language in use, as the settings screen's do.
  schedule(
      [this](float) {
        if (eng::translations().language() != shownLanguage_) return showTexts();
        if (diaryRevision() != shownRevision_ || today() != shownToday_) showDiary();
      },
      0, 0, kWatchKey);
  ScreenHandlers h;
  h.began = [this](eng::Vec2 p) { onTouchBegan(p); };
  h.back = [this] {
    if (!closing_) backKeyToClose(*this, *closeButton, [this] { close(); });
  };

  input_ = registerScreenInput(*this, std::move(h));
  return true;
}

void ReportScreen::createFrame() {
  const eng::Size design = eng::director().designSize();
  addParentsBackdrop(*this);
  heading_ =
      addParentsLabel(*this, "", kHeadingSize, {design.width / 2, design.height - kHeadingFromTop},
                      eng::TextHAlign::Centre, {design.width - 260, 84});
  createChart();
  const eng::Vec2 closeAt = byOrientation(kCloseL, kCloseP);
  closeButton =
      createSprite(this, kCloseButton, {closeAt.x + edgeOffset, closeAt.y}, kButtonZ, 1, 1);
  const eng::Vec2 clearAt{kClearAt.x + edgeOffset, kClearAt.y};
  clearButton = createSprite(this, kClearButton, clearAt, kButtonZ, 1, 1);
  clearLabel_ = addParentsLabel(*this, "", kClearTextSize,
                                {clearAt.x - kClearTextRight - kClearTextWidth / 2, clearAt.y},
                                eng::TextHAlign::Right, {kClearTextWidth, 60});
}

void ReportScreen::createChart() {
  const float left = barCentreX(0) - kBarWidth / 2 - kChartMargin;
  const float right = barCentreX(kReportDays - 1) + kBarWidth / 2 + kChartMargin;
  const float bottom = kBaselineY - kDateBelow - kChartMargin;
  const float top = kBaselineY + kChartHeight + kCaptionAbove + kChartMargin;
  addChild(std::make_unique<eng::ColorLayer>(kPanelColour, kPanelOpacity,
                                             eng::Size{right - left, top - bottom}),
           kPanelZ)
      ->setPosition({left, bottom});
  addChild(std::make_unique<eng::ColorLayer>(
               kInk, 255, eng::Size{right - left - kChartMargin, kBaselineThickness}),
           kContentZ)
      ->setPosition({left + kChartMargin / 2, kBaselineY - kBaselineThickness});
  caption_ = addParentsLabel(*this, "", kCaptionSize,
                             {(left + right) / 2, kBaselineY + kChartHeight + kCaptionAbove},
                             eng::TextHAlign::Centre, {right - left - kChartMargin, 50});
  for (int k = 0; k < kReportDays; ++k) {
    const auto i = static_cast<std::size_t>(k);
    const float x = barCentreX(k);
    bars[i] = addChild(std::make_unique<eng::ColorLayer>(kBarColour, 255, eng::Size{kBarWidth, 0}),
                       kContentZ);
    bars[i]->setPosition({x - kBarWidth / 2, kBaselineY});
    minuteLabels[i] = addParentsLabel(*this, "", kMinutesSize, {x, kBaselineY + kMinutesAbove});
    weekdayLabels_[i] = addParentsLabel(*this, "", kWeekdaySize, {x, kBaselineY - kWeekdayBelow});
    dateLabels_[i] = addParentsLabel(*this, "", kDateSize, {x, kBaselineY - kDateBelow},
                                     eng::TextHAlign::Centre, {kDayWidth, kDateSize + 8});
  }
}

void ReportScreen::createGameGrid() {
  const float bottom = kFirstRowY - kRowStep * (kRowsPerColumn - 1) - kRowStep / 2;
  const float top = kColumnHeadY + kChartMargin;
  const float width = kColumnStep * 2 - kChartMargin;
  addChild(std::make_unique<eng::ColorLayer>(kPanelColour, kPanelOpacity,
                                             eng::Size{width, top - bottom}),
           kPanelZ)
      ->setPosition({kGridLeft - kChartMargin / 2, bottom});
  for (int column = 0; column < 2; ++column) {
    const float x0 = kGridLeft + kColumnStep * static_cast<float>(column);
    const auto c = static_cast<std::size_t>(column);
    weekHeads_[c] = addParentsLabel(*this, "", kColumnHeadSize, {x0 + kWeekX, kColumnHeadY},
                                    eng::TextHAlign::Centre, {kCountWidth, 40});
    allHeads_[c] = addParentsLabel(*this, "", kColumnHeadSize, {x0 + kAllX, kColumnHeadY},
                                   eng::TextHAlign::Centre, {kCountWidth, 40});
  }
  for (SceneCode game = kFirstGame; game < kFirstGame + kGameCount; ++game) {
    const auto i = static_cast<std::size_t>(game - kFirstGame);
    const eng::Vec2 at = iconCentre(game);
    createSprite(this, "Level" + std::to_string(game) + ".png", at, kContentZ, kIconScale,
                 kIconScale);
    weekLabels[i] = addParentsLabel(*this, "", kCountSize, {at.x - kIconX + kWeekX, at.y},
                                    eng::TextHAlign::Centre, {kCountWidth, kRowStep - 8});
    allLabels[i] = addParentsLabel(*this, "", kCountSize, {at.x - kIconX + kAllX, at.y},
                                   eng::TextHAlign::Centre, {kCountWidth, kRowStep - 8});
  }
}

void ReportScreen::showTexts() {
  shownLanguage_ = eng::translations().language();
  heading_->setText(eng::tr(kTexts.heading));
  caption_->setText(eng::tr(kTexts.chartCaption));
  for (eng::Label* head : weekHeads_) head->setText(eng::tr(kTexts.thisWeek));
  for (eng::Label* head : allHeads_) head->setText(eng::tr(kTexts.inAll));
  clearLabel_->setText(eng::tr(kTexts.clear));
  showDiary();  // the weekdays and dates
}

void ReportScreen::showDiary() {
  shownRevision_ = diaryRevision();
  const std::vector<DayNumber> days = reportDays();
  shownToday_ = days.back();
  std::array<int, kReportDays> minutes{};
  for (std::size_t i = 0; i < days.size(); ++i) minutes[i] = wholeMinutes(secondsPlayedOn(days[i]));
  const int most = *std::max_element(minutes.begin(), minutes.end());
  chartMinutes = std::max(kMinutesStep, (most + kMinutesStep - 1) / kMinutesStep * kMinutesStep);
  for (std::size_t i = 0; i < days.size(); ++i) {
    const float height =
        kChartHeight * static_cast<float>(minutes[i]) / static_cast<float>(chartMinutes);
    bars[i]->setContentSize({kBarWidth, height});
    bars[i]->setColor(i + 1 == days.size() ? kTodayColour : kBarColour);
    minuteLabels[i]->setText(std::to_string(minutes[i]));
    minuteLabels[i]->setPositionY(kBaselineY + height + kMinutesAbove);
    showWithinWidth(*weekdayLabels_[i], eng::tr(kTexts.weekdays[weekdayOf(days[i])]), kDayWidth);
    dateLabels_[i]->setText(dateText(days[i]));
    trace::emit("report", dayText(days[i]) + " " + std::to_string(minutes[i]));
  }
  for (SceneCode game = kFirstGame; game < kFirstGame + kGameCount; ++game) {
    const auto i = static_cast<std::size_t>(game - kFirstGame);
    const int week = viewsThisWeek(game), all = viewsInAll(game);
    weekLabels[i]->setText(std::to_string(week));
    allLabels[i]->setText(std::to_string(all));
    trace::emit("report-game",
                std::to_string(game) + " " + std::to_string(week) + " " + std::to_string(all));
  }
}

void ReportScreen::onTouchBegan(eng::Vec2 local) {
  if (!takesPress(*closeButton) || !takesPress(*clearButton) || closing_) return;
  if (closeButton->boundingBox().contains(local))
    return pressToClose(*closeButton, [this] { close(); });
  if (clearButton->boundingBox().contains(local)) {
    pressForAMoment(*clearButton);
    eng::director().pushScene(ParentScreen::scene(ParentScreen::kClearReport));
  }
}

void ReportScreen::close() {
  if (closing_) return;
  closing_ = true;
  eng::director().popScene();
}

}  // namespace pp
