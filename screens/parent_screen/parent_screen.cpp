#include "screens/parent_screen/parent_screen.hpp"

#include <algorithm>
#include <array>
#include <set>
#include <string>

#include "app/globals.hpp"
#include "app/play_diary.hpp"
#include "app/scene_helpers.hpp"
#include "app/trace.hpp"
#include "bridge/bridge_class.hpp"
#include "engine/actions.hpp"
#include "engine/director.hpp"
#include "engine/label.hpp"
#include "engine/sprite.hpp"
#include "engine/translations.hpp"
#include "screens/break_screen/break_screen.hpp"
#include "screens/parents_page.hpp"
#include "screens/settings_screen/settings_screen.hpp"
#include "toolkit/feedback.hpp"
#include "toolkit/random.hpp"

namespace pp {

namespace {

constexpr const char* kFont = "Marker Felt.ttf";
constexpr const char* kDot = "Parent_Dot.png";  // drawn at 200, sharp at 100 and 180
constexpr int kTextZ = 5;
constexpr int kBehindParent = -1;
constexpr float kBackdropScale = 2.0f;

// TRANSLATORS: the parents' gate's line above three number words ("To Continue, press
// four one seven"); the words follow on their own, so end the line as they can follow.
constexpr const char* kHeadingText = eng::translatable("To Continue, press");
constexpr float kHeadingSize = 50;
constexpr eng::Vec2 kHeadingL{512, 718}, kHeadingP{384, 974};
constexpr eng::Size kHeadingBoxL{924, 100}, kHeadingBoxP{668, 100};
// clang-format off
constexpr eng::Color3 kHeadingTints[] = {
    {200,   0,   0},
    {  0, 180,   0},
    {  0,   0, 200},
};
// clang-format on
constexpr double kHeadingTintTime = 1.0;

struct Key {
  int digit;
  Placed at;
};
// clang-format off
constexpr Key kKeypad[] = {
    // digit  landscape     portrait
    {1,      {{242, 329},   {114, 457}}},
    {2,      {{377, 329},   {249, 457}}},
    {3,      {{512, 329},   {384, 457}}},
    {4,      {{647, 329},   {519, 457}}},
    {5,      {{782, 329},   {654, 457}}},
    {6,      {{242, 184},   {114, 312}}},
    {7,      {{377, 184},   {249, 312}}},
    {8,      {{512, 184},   {384, 312}}},
    {9,      {{647, 184},   {519, 312}}},
    {0,      {{782, 184},   {654, 312}}},
};
// clang-format on
constexpr int kDigits = 10;
constexpr float kDigitSize = 75;
constexpr eng::Color3 kDigitColor{150, 0, 50};
constexpr eng::Vec2 kDigitDotShift{0, -5};
constexpr float kDigitDotAcross = 100;  // the larger side of each keypad dot
constexpr eng::Color3 kPressFlash{100, 100, 100};
constexpr double kPressFlashTime = 0.1;

// clang-format off
// TRANSLATORS: the digits 0 to 9 as words. The parents' gate shows three of them and a
// grown-up presses their digits, so the ten words must all differ; write them as a
// grown-up would read them, in lower case where your language allows.
constexpr const char* kNumberWords[kDigits] = {
    eng::translatable("zero"), eng::translatable("one"),   eng::translatable("two"),
    eng::translatable("three"), eng::translatable("four"), eng::translatable("five"),
    eng::translatable("six"),  eng::translatable("seven"), eng::translatable("eight"),
    eng::translatable("nine"),
};
// clang-format on
// clang-format off
constexpr Placed kPrompts[] = {
    // landscape    portrait
    {{212, 544},   {84, 672}},
    {{512, 544},   {384, 672}},
    {{812, 544},   {684, 672}},
};
// clang-format on
constexpr int kWordsToMatch = static_cast<int>(std::size(kPrompts));
constexpr float kWordSize = 85;
// The words stand 300 points apart: a longer one ("четыре", "dziewięć") shrinks to keep
// clear of its neighbours. No English word is that long.
constexpr float kWordMaxWidth = 280;
constexpr eng::Color3 kWordColor{255, 0, 0};
constexpr eng::Color3 kMatchedWordColor{100, 0, 150};
constexpr eng::Vec2 kWordDotShift{0, -10};
constexpr float kWordDotWidth = 180;

constexpr const char* kCloseButton = "setting_Close.png";
constexpr eng::Vec2 kCloseL{969, 713}, kCloseP{713, 969};  // x (L) / x (P) plus the edge offset
constexpr unsigned kCloseZ = 100;
constexpr std::uint8_t kGateOpen = 255;
constexpr std::uint8_t kGateClosed = 254;
constexpr float kClosePressScale = 0.9f;
constexpr double kClosePulseHalf = 0.2;
constexpr double kBackKeyDelay = 0.1;

// Counted presses at which the gate, short of its third word, restarts or closes.
constexpr int kPressLimit = 3;

// A child dot behind `label`, at its centre moved by `shift`.
eng::Sprite* addDotBehind(eng::Label& label, eng::Vec2 shift, int tag) {
  const eng::Size cs = label.contentSize();
  eng::Sprite* dot = label.addChild(eng::Sprite::create(kDot), kBehindParent, tag);
  dot->setPosition(eng::Vec2{cs.width / 2, cs.height / 2} + shift);
  return dot;
}

eng::Label* addCentredLabel(eng::Node& parent, const std::string& text, float size,
                            eng::Vec2 position) {
  eng::Label* label = parent.addChild(eng::Label::create(text, kFont, size), kTextZ);
  label->setAlignment(eng::TextHAlign::Centre, eng::TextVAlign::Centre);
  label->setPosition(position);
  return label;
}

}  // namespace

std::array<std::string, 10> ParentScreen::numberWords() {
  std::array<std::string, kDigits> words;
  for (int d = 0; d < kDigits; ++d) words[static_cast<std::size_t>(d)] = eng::tr(kNumberWords[d]);
  if (distinctWords(words)) return words;
  // A catalogue whose words cannot tell every digit apart would make the gate unfair.
  for (int d = 0; d < kDigits; ++d) words[static_cast<std::size_t>(d)] = kNumberWords[d];
  return words;
}

bool ParentScreen::distinctWords(const std::array<std::string, 10>& words) {
  std::set<std::string> seen;
  for (const std::string& w : words) {
    if (w.empty() || w.find_first_not_of(" \t\n") == std::string::npos) return false;
    if (!seen.insert(w).second) return false;
  }
  return true;
}

std::unique_ptr<eng::Scene> ParentScreen::guardScene(std::function<void()> passed) {
  auto s = eng::Scene::create();
  if (auto layer = create(0)) {
    layer->onPassed = std::move(passed);
    s->addChild(std::move(layer));
  }
  return s;
}

bool ParentScreen::init(int code) {
  name = "ParentScreen";
  trace::emit("scene", name);
  edgeOffset = applyTallScreenAdjustment(this);
  AddBlackPartAtBottom(this);
  actionCode = code;
  backdrop = addChild(eng::ColorLayer::create(eng::kWhite, 255));
  backdrop->setScale(kBackdropScale);
  createHeading();
  createKeypad();
  createPromptWords();
  createCloseButton();
  found = 0;
  presses = 0;
  restarted = false;
  registerTouch();
  return true;
}

void ParentScreen::createHeading() {
  heading = addCentredLabel(*this, eng::tr(kHeadingText), kHeadingSize,
                            isLandscapeDesign() ? kHeadingL : kHeadingP);
  heading->setDimensions(isLandscapeDesign() ? kHeadingBoxL : kHeadingBoxP);
  heading->setOverflow(eng::TextOverflow::Shrink);
  std::vector<eng::ActionPtr> cycle;
  for (eng::Color3 tint : kHeadingTints) cycle.push_back(eng::tintTo(kHeadingTintTime, tint));
  heading->runAction(eng::repeatForever(eng::sequence(std::move(cycle))));
}

void ParentScreen::createKeypad() {
  digitDots.clear();
  for (int k = 0; k < kDigits; ++k) {
    const auto key = std::find_if(std::begin(kKeypad), std::end(kKeypad),
                                  [k](const Key& row) { return row.digit == k; });
    eng::Label* label =
        addCentredLabel(*this, std::to_string(k), kDigitSize, byOrientation(key->at));
    label->setTextColor(kDigitColor);
    digitDots.push_back(addDotBehind(*label, kDigitDotShift, k));
  }
  for (eng::Sprite* dot : digitDots) {
    const eng::Size picture = dot->contentSize();
    const float larger = std::max(picture.width, picture.height);
    if (larger > 0) dot->setScale(kDigitDotAcross / larger);
  }
}

void ParentScreen::createPromptWords() {
  promptWords.clear();
  const std::array<std::string, kDigits> words = numberWords();
  for (const Placed& p : kPrompts) {
    const int digit = static_cast<int>(platformRandom() % kDigits);
    eng::Label* word = addCentredLabel(*this, words[digit], kWordSize, byOrientation(p));
    showWithinWidth(*word, words[digit], kWordMaxWidth);
    word->setTextColor(kWordColor);
    word->setTag(digit);
    eng::Sprite* dot = addDotBehind(*word, kWordDotShift, -1);
    if (dot->contentSize().width > 0) dot->setScale(kWordDotWidth / dot->contentSize().width);
    promptWords.push_back(word);
  }
  // For scripted runs that answer the gate, as a parent reads it off the screen.
  std::string digits;
  for (const eng::Label* word : promptWords) {
    if (!digits.empty()) digits += ' ';
    digits += std::to_string(word->tag());
  }
  trace::emit("gate", digits);
}

void ParentScreen::createCloseButton() {
  const eng::Vec2 at = isLandscapeDesign() ? eng::Vec2{kCloseL.x + edgeOffset, kCloseL.y}
                                           : eng::Vec2{kCloseP.x + edgeOffset, kCloseP.y};
  closeButton = createSprite(this, kCloseButton, at, kCloseZ, 1, 1);
}

void ParentScreen::registerTouch() {
  ScreenHandlers h;
  h.began = [this](eng::Vec2 local) { onTouchBegan(local); };
  h.moved = [this](eng::Vec2 local) { touchLocation = local; };
  h.ended = [this](eng::Vec2 local) { touchLocation = local; };
  h.back = [this] { onBackKey(); };
  input_ = registerScreenInput(*this, std::move(h));
}

void ParentScreen::onTouchBegan(eng::Vec2 local) {
  touchLocation = local;
  if (closeButton->opacity() != kGateOpen || closing_) return;
  if (pressCloseButton()) return;
  if (const std::optional<int> digit = digitAt(touchLocation)) pressDigit(*digit);
}

bool ParentScreen::pressCloseButton() {
  if (!closeButton->boundingBox().contains(touchLocation)) return false;
  TapButton();
  closeButton->setOpacity(kGateClosed);
  closeButton->runAction(eng::seq(eng::scaleTo(kClosePulseHalf, kClosePressScale),
                                  eng::scaleTo(kClosePulseHalf, 1.0f),
                                  eng::callFunc([this] { close(); })));
  return true;
}

std::optional<int> ParentScreen::digitAt(eng::Vec2 local) const {
  const eng::Vec2 world = convertToWorldSpace(local);
  for (const eng::Sprite* dot : digitDots) {
    const eng::Vec2 inLabel = dot->parent()->convertToNodeSpace(world);
    if (dot->boundingBox().contains(inLabel)) return dot->tag();
  }
  return std::nullopt;
}

void ParentScreen::pressDigit(int digit) {
  TapItem();
  digitDots[static_cast<std::size_t>(digit)]->runAction(eng::seq(
      eng::tintTo(kPressFlashTime, kPressFlash), eng::tintTo(kPressFlashTime, eng::kWhite)));
  presses += 1;
  if (found < kWordsToMatch && digit == promptWords[static_cast<std::size_t>(found)]->tag()) {
    promptWords[static_cast<std::size_t>(found)]->setTextColor(kMatchedWordColor);
    if (found == 0) {
      // Wrong presses before the first right one are forgotten.
      found = 1;
      presses = 1;
      return;
    }
    found += 1;
    if (found == kWordsToMatch) performAction();
  }
  if (presses < kPressLimit) return;
  if (found == kWordsToMatch - 1)
    reSet();
  else
    close();
}

void ParentScreen::performAction() {
  if (onPassed) {
    onPassed();
    return;
  }
  switch (actionCode) {
    case kMoreApps:
      BridgeClass::moreApps();
      break;
    case kRateUs:
      BridgeClass::rateUs();
      break;
    case kShare:
      BridgeClass::shareImage();
      break;
    case kSettings:
      leadsTo_ = SettingsScreen::scene();
      break;
    case kEndBreak:
      BreakScreen::endBreak();
      alsoPopBeneath_ = true;
      break;
    case kClearReport:
      clearPlayDiary();
      break;
    default:
      break;  // an unknown code lets the gate be passed without a host call
  }
}

void ParentScreen::reSet() {
  if (restarted) close();
  restarted = true;
  found = 0;
  presses = 0;
  for (eng::Label* word : promptWords) word->setTextColor(kWordColor);
}

void ParentScreen::onBackKey() {
  if (closeButton->opacity() != kGateOpen || closing_) return;
  closeButton->setOpacity(kGateClosed);
  runAction(eng::seq(eng::delay(kBackKeyDelay), eng::callFunc([this] { close(); })));
}

void ParentScreen::close() {
  if (closing_) return;
  closing_ = true;
  eng::director().popScene();
  if (alsoPopBeneath_) eng::director().popScene();
  if (leadsTo_) eng::director().pushScene(std::move(leadsTo_));
}

}  // namespace pp
