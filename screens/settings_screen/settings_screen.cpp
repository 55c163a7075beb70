#include "screens/settings_screen/settings_screen.hpp"

#include <string>

#include "app/scene_helpers.hpp"
#include "app/trace.hpp"
#include "engine/actions.hpp"
#include "engine/director.hpp"
#include "engine/label.hpp"
#include "engine/sprite.hpp"
#include "toolkit/feedback.hpp"

namespace pp {

namespace {

constexpr const char* kFont = "Marker Felt.ttf";
constexpr const char* kBackground = "MS_background.png";
constexpr const char* kChip = "settings_Chip.png";
constexpr const char* kCloseButton = "setting_Close.png";

constexpr eng::Color3 kVeil{255, 248, 225};
constexpr std::uint8_t kVeilOpacity = 215;  // the title art shows through, text stays readable
constexpr float kBeyondEdges = 2.0f;
constexpr eng::Color3 kInk{59, 51, 92};
constexpr eng::Color3 kChosen{46, 125, 50};  // white text on it reads 5:1
constexpr eng::Color3 kNotChosen{230, 230, 236};
constexpr eng::Color3 kChosenText{255, 255, 255};

constexpr const char* kHeadingText = "Settings for parents";
constexpr float kHeadingSize = 58;
constexpr float kHeadingFromTop = 70;

struct Row {
  Aid aid;
  const char* title;
};
// clang-format off
constexpr Row kRows[] = {
    {Aid::RememberSound,  "Remember music and sound"},
    {Aid::HintHand,       "Show a hint hand after"},
    {Aid::TapToMove,      "Tap to move pieces"},
    {Aid::ColourPatterns, "Patterns on the colours"},
    {Aid::PlayLimit,      "Play-time limit"},
};
// clang-format on
constexpr float kFirstRowFromTop = 190;
constexpr float kRowStep = 118;
constexpr float kTitleX = 44;
constexpr float kTitleSize = 38;
constexpr float kTitleWidth = 470;
constexpr float kChipsRight = 40;  // from the right edge to the last chip's edge
constexpr float kChipStep = 134;
constexpr float kChoiceSize = 30;
constexpr float kChoiceWidth = 114;

constexpr eng::Vec2 kCloseL{969, 713}, kCloseP{713, 969};
constexpr unsigned kCloseZ = 100;
constexpr int kContentZ = 5;
constexpr std::uint8_t kGateOpen = 255;
constexpr std::uint8_t kGateClosed = 254;
constexpr double kPressHalf = 0.15;
constexpr float kPressScale = 0.9f;
constexpr double kBackKeyDelay = 0.1;

// What a choice reads on its chip.
std::string choiceText(Aid aid, const std::string& choice) {
  if (choice == "off" || choice == "on") return choice;
  return choice + (aid == Aid::HintHand ? " s" : " min");
}

eng::Label* addLabel(eng::Node& parent, const std::string& text, float size, eng::Vec2 at,
                     eng::TextHAlign align, eng::Size box) {
  eng::Label* label = parent.addChild(eng::Label::create(text, kFont, size), kContentZ);
  label->setAlignment(align, eng::TextVAlign::Centre);
  label->setDimensions(box);
  label->setOverflow(eng::TextOverflow::Shrink);
  label->setTextColor(kInk);
  label->setPosition(at);
  return label;
}

}  // namespace

std::unique_ptr<eng::Scene> SettingsScreen::scene() {
  return makeScene<SettingsScreen>();
}

std::unique_ptr<SettingsScreen> SettingsScreen::create() {
  auto layer = std::make_unique<SettingsScreen>();
  if (!layer->init()) return nullptr;
  return layer;
}

bool SettingsScreen::init() {
  name = "SettingsScreen";
  trace::emit("scene", name);
  edgeOffset = applyTallScreenAdjustment(this);
  AddBlackPartAtBottom(this);
  const eng::Size design = eng::director().designSize();
  // The screen beneath must not show past the squeezed edges.
  addChild(eng::ColorLayer::create(kVeil, 255), -1)->setScale(kBeyondEdges);
  createSprite(this, kBackground, {design.width / 2, design.height / 2}, 0, 1, 1);
  addChild(eng::ColorLayer::create(kVeil, kVeilOpacity), 1)->setScale(kBeyondEdges);
  eng::Label* heading = addLabel(*this, kHeadingText, kHeadingSize,
                                 {design.width / 2, design.height - kHeadingFromTop},
                                 eng::TextHAlign::Centre, {design.width - 260, 90});
  heading->setTextColor(kInk);
  createRows();
  showChoices();
  const eng::Vec2 closeAt = byOrientation(kCloseL, kCloseP);
  closeButton =
      createSprite(this, kCloseButton, {closeAt.x + edgeOffset, closeAt.y}, kCloseZ, 1, 1);
  ScreenHandlers h;
  h.began = [this](eng::Vec2 p) { onTouchBegan(p); };
  h.back = [this] {
    if (closeButton->opacity() != kGateOpen || closing_) return;
    closeButton->setOpacity(kGateClosed);
    runAction(eng::seq(eng::delay(kBackKeyDelay), eng::callFunc([this] { close(); })));
  };
  input_ = registerScreenInput(*this, std::move(h));
  return true;
}

void SettingsScreen::createRows() {
  const eng::Size design = eng::director().designSize();
  float y = design.height - kFirstRowFromTop;
  for (const Row& row : kRows) {
    addLabel(*this, row.title, kTitleSize, {kTitleX + kTitleWidth / 2, y}, eng::TextHAlign::Left,
             {kTitleWidth, kRowStep - 10});
    const std::vector<std::string>& choices = aidInfo(row.aid).choices;
    float x = design.width - kChipsRight - kChipStep / 2 -
              kChipStep * static_cast<float>(choices.size() - 1);
    for (const std::string& choice : choices) {
      eng::Sprite* chip = createSprite(this, kChip, {x, y}, kContentZ, 1, 1);
      const eng::Size cs = chip->contentSize();
      eng::Label* text =
          chip->addChild(eng::Label::create(choiceText(row.aid, choice), kFont, kChoiceSize));
      text->setAlignment(eng::TextHAlign::Centre, eng::TextVAlign::Centre);
      text->setDimensions({kChoiceWidth, cs.height});
      text->setOverflow(eng::TextOverflow::Shrink);
      text->setPosition({cs.width / 2, cs.height / 2});
      chips.push_back({row.aid, choice, chip, text});
      x += kChipStep;
    }
    y -= kRowStep;
  }
}

void SettingsScreen::showChoices() {
  for (Chip& c : chips) {
    const bool chosen = aidChoice(c.aid) == c.choice;
    c.sprite->setColor(chosen ? kChosen : kNotChosen);
    c.label->setTextColor(chosen ? kChosenText : kInk);
  }
}

void SettingsScreen::onTouchBegan(eng::Vec2 local) {
  if (closeButton->opacity() != kGateOpen || closing_) return;
  if (closeButton->boundingBox().contains(local)) {
    TapButton();
    closeButton->setOpacity(kGateClosed);
    closeButton->runAction(eng::seq(eng::scaleTo(kPressHalf, kPressScale),
                                    eng::scaleTo(kPressHalf, 1.0f),
                                    eng::callFunc([this] { close(); })));
    return;
  }
  for (const Chip& c : chips)
    if (c.sprite->boundingBox().contains(local)) return pressChip(c);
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
