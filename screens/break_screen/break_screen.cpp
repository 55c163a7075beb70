#include "screens/break_screen/break_screen.hpp"

#include "app/aids.hpp"
#include "app/globals.hpp"
#include "app/scene_helpers.hpp"
#include "app/trace.hpp"
#include "engine/actions.hpp"
#include "engine/audio.hpp"
#include "engine/director.hpp"
#include "engine/label.hpp"
#include "engine/sprite.hpp"
#include "engine/translations.hpp"
#include "screens/parent_screen/parent_screen.hpp"
#include "toolkit/feedback.hpp"

namespace pp {

namespace {

constexpr const char* kFont = "Marker Felt.ttf";
constexpr const char* kBackground = "MS_background.png";
constexpr const char* kParentsButton = "setting_Gear.png";
constexpr const char* kMoon = "CM_pattern_8.png";

constexpr eng::Color3 kDusk{214, 222, 250};
constexpr std::uint8_t kVeilOpacity = 190;
constexpr float kBeyondEdges = 2.0f;
constexpr eng::Color3 kInk{59, 51, 92};

constexpr const char* kTitleText = eng::translatable("Time for a break!");
constexpr float kTitleSize = 86;
constexpr const char* kAskText = eng::translatable("Ask a grown-up to play again");
constexpr float kAskSize = 44;
constexpr float kTitleAboveCentre = 40;
constexpr float kAskBelowCentre = 70;
constexpr float kMoonAboveCentre = 190;
constexpr float kMoonScale = 2.0f;
constexpr double kMoonSway = 2.0;
constexpr float kMoonTilt = 8;

constexpr eng::Vec2 kButtonL{969, 713}, kButtonP{713, 969};
constexpr unsigned kButtonZ = 100;
constexpr int kTextZ = 5;
constexpr double kGateFade = 1.0;
constexpr double kPressHalf = 0.2;
constexpr float kPressScale = 0.9f;

// The music goes quiet in even steps over two seconds.
constexpr int kFadeSteps = 8;
constexpr double kFadeStep = 0.25;
constexpr const char* kFadeKey = "fadeMusic";

eng::Label* addText(eng::Node& parent, const char* text, float size, eng::Vec2 at) {
  eng::Label* label = parent.addChild(eng::Label::create(text, kFont, size), kTextZ);
  label->setAlignment(eng::TextHAlign::Centre, eng::TextVAlign::Centre);
  label->setTextColor(kInk);
  label->setPosition(at);
  return label;
}

}  // namespace

bool BreakScreen::init() {
  name = "BreakScreen";
  trace::emit("scene", name);
  edgeOffset = applyTallScreenAdjustment(this);
  AddBlackPartAtBottom(this);
  const eng::Vec2 c = designCentre();
  addChild(eng::ColorLayer::create(kDusk, 255), -1)->setScale(kBeyondEdges);
  createSprite(this, kBackground, c, 0, 1, 1);
  addChild(eng::ColorLayer::create(kDusk, kVeilOpacity), 1)->setScale(kBeyondEdges);
  eng::Sprite* moon =
      createSprite(this, kMoon, {c.x, c.y + kMoonAboveCentre}, kTextZ, kMoonScale, kMoonScale);
  moon->runAction(eng::repeatForever(
      eng::seq(eng::rotateTo(kMoonSway, kMoonTilt), eng::rotateTo(kMoonSway, -kMoonTilt))));
  addText(*this, eng::tr(kTitleText), kTitleSize, {c.x, c.y + kTitleAboveCentre});
  addText(*this, eng::tr(kAskText), kAskSize, {c.x, c.y - kAskBelowCentre});
  const eng::Vec2 at = byOrientation(kButtonL, kButtonP);
  parentsButton = createSprite(this, kParentsButton, {at.x + edgeOffset, at.y}, kButtonZ, 1, 1);
  fadeMusic();
  ScreenHandlers h;
  h.began = [this](eng::Vec2 p) { onTouchBegan(p); };
  input_ = registerScreenInput(*this, std::move(h));
  return true;
}

void BreakScreen::fadeMusic() {
  if (Music != 1) return;
  schedule(
      [this](float) {
        ++fadeStep_;
        const float left = static_cast<float>(kFadeSteps - fadeStep_) / kFadeSteps;
        eng::audio().setMusicVolume(fadeStep_ < kFadeSteps ? kMusicOnVolume * left : kSilentVolume);
      },
      static_cast<float>(kFadeStep), static_cast<float>(kFadeStep), kFadeKey, kFadeSteps - 1);
}

void BreakScreen::onTouchBegan(eng::Vec2 local) {
  if (parentsButton->opacity() != 255) return;
  if (!parentsButton->boundingBox().contains(local)) return;
  TapButton();
  parentsButton->setOpacity(254);
  parentsButton->runAction(eng::fadeIn(kGateFade));
  parentsButton->runAction(
      eng::seq(eng::scaleTo(kPressHalf, kPressScale), eng::scaleTo(kPressHalf, 1.0f)));
  eng::director().pushScene(ParentScreen::scene(ParentScreen::kEndBreak));
}

void BreakScreen::endBreak() {
  startPlayTimeOver();
  if (Music == 1) eng::audio().setMusicVolume(kMusicOnVolume);
}

}  // namespace pp
