#include "screens/settings_screen/settings_screen.hpp"

#include <algorithm>
#include <string>

#include "app/language.hpp"

#include "app/scene_helpers.hpp"
#include "app/trace.hpp"
#include "engine/actions.hpp"
#include "engine/director.hpp"
#include "engine/label.hpp"
#include "engine/sprite.hpp"
#include "engine/translations.hpp"
#include "screens/parents_page.hpp"
#include "screens/report_screen/report_screen.hpp"
#include "toolkit/feedback.hpp"

namespace pp {

namespace {

constexpr const char* kFont = "Marker Felt.ttf";
constexpr const char* kChip = "settings_Chip.png";
constexpr const char* kCloseButton = "setting_Close.png";

constexpr eng::Color3 kInk{59, 51, 92};
constexpr eng::Color3 kChosen{46, 125, 50};  // white text on it reads 5:1
constexpr eng::Color3 kNotChosen{230, 230, 236};
constexpr eng::Color3 kChosenText{255, 255, 255};

constexpr const char* kHeadingText = eng::translatable("Settings for parents");
constexpr float kHeadingSize = 58;
constexpr float kHeadingFromTop = 70;
// A long heading shrinks before it reaches the language chip or the report button.
constexpr float kHeadingClear = 220;  // from each side
constexpr float kHeadingHeight = 90;

struct Row {
  Aid aid;
  const char* title;
};
// clang-format off
constexpr Row kRows[] = {
    {Aid::RememberSound,  eng::translatable("Remember music and sound")},
    // TRANSLATORS: followed by chips "off", "8 s", "15 s" of no progress in a game.
    {Aid::HintHand,       eng::translatable("Show a hint hand after")},
    {Aid::TapToMove,      eng::translatable("Tap to move pieces")},
    {Aid::ColourPatterns, eng::translatable("Patterns on the colours")},
    {Aid::PlayLimit,      eng::translatable("Play-time limit")},
};
// clang-format on
constexpr float kFirstRowFromTop = 190;
constexpr float kRowStep = 118;
constexpr float kTitleX = 44;
constexpr float kTitleSize = 38;
constexpr float kTitleWidth = 470;
constexpr float kTitleGap = 12;    // between a title and its row's first chip
constexpr float kChipWidth = 124;  // settings_Chip.png
constexpr float kChipsRight = 40;  // from the right edge to the last chip's edge
constexpr float kChipStep = 134;
constexpr float kChoiceSize = 30;
constexpr float kChoiceWidth = 114;

constexpr eng::Vec2 kCloseL{969, 713}, kCloseP{713, 969};
// The weekly report's button, beside the close button (x plus the edge offset), its name
// below it; the language chip has the other top corner.
constexpr const char* kReportButton = "settings_Report.png";
constexpr eng::Vec2 kReportL{854, 713}, kReportP{598, 969};
// TRANSLATORS: under the button that opens the weekly play report; a short word.
constexpr const char* kReportText = eng::translatable("Report");
constexpr float kReportTextSize = 26;
constexpr float kReportTextBelow = 62;
constexpr unsigned kCloseZ = 100;
constexpr int kContentZ = 5;
constexpr double kPressHalf = 0.15;
constexpr float kPressScale = 0.9f;

// TRANSLATORS: a play aid's choices on a small chip: switched off / on.
constexpr const char* kOffText = eng::translatable("off");
constexpr const char* kOnText = eng::translatable("on");
// TRANSLATORS: on a small chip: %s is a number of seconds ("8 s") or minutes ("10 min").
constexpr const char* kSecondsText = eng::translatable("%s s");
// TRANSLATORS: on a small chip: %s is a number of minutes ("10 min").
constexpr const char* kMinutesText = eng::translatable("%s min");

// The language chip mirrors the close button in the other top corner, half as wide again.
constexpr float kLanguageStretch = 1.5f;
constexpr eng::Size kLanguageTextBox{170, 50};  // one line: a long name shrinks
constexpr float kLanguageSize = 30;
constexpr eng::Vec2 kLanguageInset{100, 969};  // x from the left edge (L) / y (P)
constexpr eng::Vec2 kLanguageL{100, 713};
// The list of languages: a veil over the screen and a grid of chips.
constexpr eng::Color3 kListVeil{255, 248, 225};
constexpr std::uint8_t kListVeilOpacity = 240;
constexpr int kListColumns = 4;
constexpr float kListStepX = 220, kListStepY = 120;
constexpr unsigned kListZ = 200;
constexpr float kBeyondEdges = 2.0f;  // the list's veil covers the squeezed edges too

// What a choice reads on its chip.
std::string choiceText(Aid aid, const std::string& choice) {
  if (choice == "off") return eng::tr(kOffText);
  if (choice == "on") return eng::tr(kOnText);
  std::string text = eng::tr(aid == Aid::HintHand ? kSecondsText : kMinutesText);
  if (const std::size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, choice);
  return text;
}

eng::Label* addChipText(eng::Node& parent, const std::string& text, float width, eng::Vec2 at) {
  eng::Label* label = parent.addChild(eng::Label::create(text, kFont, kChoiceSize));
  label->setAlignment(eng::TextHAlign::Centre, eng::TextVAlign::Centre);
  label->setDimensions({width, parent.contentSize().height});
  label->setOverflow(eng::TextOverflow::Shrink);
  label->setPosition(at);
  return label;
}

}  // namespace

bool SettingsScreen::init() {
  name = "SettingsScreen";
  trace::emit("scene", name);
  edgeOffset = applyTallScreenAdjustment(this);
  AddBlackPartAtBottom(this);
  const eng::Size design = eng::director().designSize();
  addParentsBackdrop(*this);
  heading_ =
      addParentsLabel(*this, eng::tr(kHeadingText), kHeadingSize,
                      {design.width / 2, design.height - kHeadingFromTop}, eng::TextHAlign::Centre,
                      {design.width - 2 * kHeadingClear, kHeadingHeight});
  createRows();
  showChoices();
  createLanguageChoice();
  const eng::Vec2 closeAt = byOrientation(kCloseL, kCloseP);
  closeButton =
      createSprite(this, kCloseButton, {closeAt.x + edgeOffset, closeAt.y}, kCloseZ, 1, 1);
  const eng::Vec2 reportAt = byOrientation(kReportL, kReportP);
  reportButton =
      createSprite(this, kReportButton, {reportAt.x + edgeOffset, reportAt.y}, kCloseZ, 1, 1);
  reportLabel_ = addParentsLabel(*this, eng::tr(kReportText), kReportTextSize,
                                 {reportAt.x + edgeOffset, reportAt.y - kReportTextBelow},
                                 eng::TextHAlign::Centre, {kChipStep, 40});
  ScreenHandlers h;
  h.began = [this](eng::Vec2 p) { onTouchBegan(p); };
  h.back = [this] {
    if (closing_ || !takesPress(*closeButton)) return;
    if (languageList->isVisible()) return showLanguageList(false);  // back to the settings
    backKeyToClose(*this, *closeButton, [this] { close(); });
  };
  input_ = registerScreenInput(*this, std::move(h));
  return true;
}

void SettingsScreen::createRows() {
  const eng::Size design = eng::director().designSize();
  float y = design.height - kFirstRowFromTop;
  for (const Row& row : kRows) {
    const std::vector<std::string>& choices = aidInfo(row.aid).choices;
    float x = design.width - kChipsRight - kChipStep / 2 -
              kChipStep * static_cast<float>(choices.size() - 1);
    // A long title shrinks before it reaches the row's first chip.
    const float width = std::min(kTitleWidth, x - kChipWidth / 2 - kTitleGap - kTitleX);
    rowTitles_.emplace_back(
        row.aid, addParentsLabel(*this, eng::tr(row.title), kTitleSize, {kTitleX + width / 2, y},
                                 eng::TextHAlign::Left, {width, kRowStep - 10}));
    for (const std::string& choice : choices) {
      eng::Sprite* chip = createSprite(this, kChip, {x, y}, kContentZ, 1, 1);
      const eng::Size cs = chip->contentSize();
      eng::Label* text = addChipText(*chip, choiceText(row.aid, choice), kChoiceWidth,
                                     {cs.width / 2, cs.height / 2});
      chips.push_back({row.aid, choice, chip, text});
      x += kChipStep;
    }
    y -= kRowStep;
  }
}

void SettingsScreen::createLanguageChoice() {
  const eng::Size design = eng::director().designSize();
  const eng::Vec2 at = byOrientation(kLanguageL, {kLanguageInset.x, kLanguageInset.y});
  languageButton =
      createSprite(this, kChip, {at.x - edgeOffset, at.y}, kCloseZ, kLanguageStretch, 1);
  languageLabel =
      addParentsLabel(*this, languageName(languageChoice()), kLanguageSize,
                      languageButton->position(), eng::TextHAlign::Centre, kLanguageTextBox);
  languageLabel->setLocalZOrder(static_cast<int>(kCloseZ) + 1);

  languageList = addChild(std::make_unique<eng::Node>(), static_cast<int>(kListZ));
  languageList->addChild(eng::ColorLayer::create(kListVeil, kListVeilOpacity))
      ->setScale(kBeyondEdges);
  const std::vector<std::string> codes = languageCodes();
  const int rows = (static_cast<int>(codes.size()) + kListColumns - 1) / kListColumns;
  for (std::size_t i = 0; i < codes.size(); ++i) {
    const int column = static_cast<int>(i) % kListColumns, row = static_cast<int>(i) / kListColumns;
    const eng::Vec2 chipAt{
        design.width / 2 + kListStepX * (static_cast<float>(column) - (kListColumns - 1) / 2.f),
        design.height / 2 +
            kListStepY * ((static_cast<float>(rows) - 1) / 2.f - static_cast<float>(row))};
    eng::Sprite* chip = createSprite(languageList, kChip, chipAt, static_cast<unsigned>(kContentZ),
                                     kLanguageStretch, 1);
    eng::Label* text = addParentsLabel(*languageList, languageName(codes[i]), kLanguageSize, chipAt,
                                       eng::TextHAlign::Centre, kLanguageTextBox);
    text->setLocalZOrder(kContentZ + 1);
    languageChips.push_back({codes[i], chip, text});
  }
  showLanguageList(false);
}

void SettingsScreen::showLanguageList(bool shown) {
  languageList->setVisible(shown);
  const std::string current = eng::translations().language();
  for (LanguageChip& c : languageChips) {
    const bool chosen = c.code == current;
    c.sprite->setColor(chosen ? kChosen : kNotChosen);
    c.label->setTextColor(chosen ? kChosenText : kInk);
  }
}

bool SettingsScreen::pressInLanguageList(eng::Vec2 local) {
  if (!languageList->isVisible()) return false;
  TapButton();
  for (const LanguageChip& c : languageChips) {
    if (!c.sprite->boundingBox().contains(local)) continue;
    storeLanguage(c.code);
    showTexts();
    break;
  }
  showLanguageList(false);  // a press beside the chips keeps the language
  return true;
}

void SettingsScreen::showTexts() {
  heading_->setText(eng::tr(kHeadingText));
  reportLabel_->setText(eng::tr(kReportText));
  for (auto& [aid, label] : rowTitles_) {
    const auto row = std::find_if(std::begin(kRows), std::end(kRows),
                                  [aid = aid](const Row& r) { return r.aid == aid; });
    label->setText(eng::tr(row->title));
  }
  for (Chip& c : chips) c.label->setText(choiceText(c.aid, c.choice));
  languageLabel->setText(languageName(eng::translations().language()));
}

void SettingsScreen::showChoices() {
  for (Chip& c : chips) {
    const bool chosen = aidChoice(c.aid) == c.choice;
    c.sprite->setColor(chosen ? kChosen : kNotChosen);
    c.label->setTextColor(chosen ? kChosenText : kInk);
  }
}

void SettingsScreen::onTouchBegan(eng::Vec2 local) {
  if (!takesPress(*closeButton) || closing_) return;
  if (pressInLanguageList(local)) return;
  if (languageButton->boundingBox().contains(local)) {
    TapButton();
    showLanguageList(true);
    return;
  }
  if (closeButton->boundingBox().contains(local))
    return pressToClose(*closeButton, [this] { close(); });
  if (reportButton->boundingBox().contains(local)) return openReport();
  for (const Chip& c : chips)
    if (c.sprite->boundingBox().contains(local)) return pressChip(c);
}

void SettingsScreen::openReport() {
  if (!takesPress(*reportButton)) return;
  pressForAMoment(*reportButton);
  eng::director().pushScene(ReportScreen::scene());
}

void SettingsScreen::pressChip(const Chip& chip) {
  TapButton();
  chip.sprite->runAction(
      eng::seq(eng::scaleTo(kPressHalf, kPressScale), eng::scaleTo(kPressHalf, 1.0f)));
  storeAidChoice(chip.aid, chip.choice);
  showChoices();
}

void SettingsScreen::close() {
  if (closing_) return;
  closing_ = true;
  eng::director().popScene();
}

}  // namespace pp
