#include "screens/parents_page.hpp"

#include "app/scene_helpers.hpp"
#include "engine/actions.hpp"
#include "engine/director.hpp"
#include "engine/layers.hpp"
#include "engine/sprite.hpp"
#include "toolkit/feedback.hpp"

namespace pp {

namespace {

constexpr const char* kFont = "Marker Felt.ttf";
constexpr const char* kBackground = "MS_background.png";
constexpr eng::Color3 kVeil{255, 248, 225};
constexpr std::uint8_t kVeilOpacity = 215;  // the title art shows through, text stays readable
constexpr float kBeyondEdges = 2.0f;
constexpr eng::Color3 kInk{59, 51, 92};
constexpr int kLabelZ = 5;
constexpr std::uint8_t kGateOpen = 255;
constexpr std::uint8_t kGateClosed = 254;
constexpr double kPressHalf = 0.15;
constexpr float kPressScale = 0.9f;
constexpr double kBackKeyDelay = 0.1;
constexpr double kClosedForAMoment = 1.0;

std::unique_ptr<eng::TimedAction> pulse() {
  return eng::seq(eng::scaleTo(kPressHalf, kPressScale), eng::scaleTo(kPressHalf, 1.0f));
}

}  // namespace

void addParentsBackdrop(eng::Node& page) {
  const eng::Size design = eng::director().designSize();
  page.addChild(eng::ColorLayer::create(kVeil, 255), -1)->setScale(kBeyondEdges);
  createSprite(&page, kBackground, {design.width / 2, design.height / 2}, 0, 1, 1);
  page.addChild(eng::ColorLayer::create(kVeil, kVeilOpacity), 1)->setScale(kBeyondEdges);
}

eng::Label* addParentsLabel(eng::Node& parent, const std::string& text, float size, eng::Vec2 at,
                            eng::TextHAlign align, eng::Size box) {
  eng::Label* label = parent.addChild(eng::Label::create(text, kFont, size), kLabelZ);
  label->setAlignment(align, eng::TextVAlign::Centre);
  if (box.width > 0) {
    label->setDimensions(box);
    label->setOverflow(eng::TextOverflow::Shrink);
  }
  label->setTextColor(kInk);
  label->setPosition(at);
  return label;
}

void showWithinWidth(eng::Label& label, const std::string& text, float width) {
  label.clearDimensions();
  label.setText(text);
  if (const eng::Size natural = label.contentSize(); natural.width > width) {
    label.setDimensions({width, natural.height});
    label.setOverflow(eng::TextOverflow::Shrink);
  }
}

bool takesPress(const eng::Sprite& button) {
  return button.opacity() == kGateOpen;
}

void pressForAMoment(eng::Sprite& button) {
  TapButton();
  button.setOpacity(kGateClosed);
  button.runAction(eng::fadeIn(kClosedForAMoment));
  button.runAction(pulse());
}

void pressToClose(eng::Sprite& closeButton, std::function<void()> close) {
  TapButton();
  closeButton.setOpacity(kGateClosed);
  closeButton.runAction(eng::seq(pulse(), eng::callFunc(std::move(close))));
}

void backKeyToClose(eng::Node& page, eng::Sprite& closeButton, std::function<void()> close) {
  if (!takesPress(closeButton)) return;
  closeButton.setOpacity(kGateClosed);
  page.runAction(eng::seq(eng::delay(kBackKeyDelay), eng::callFunc(std::move(close))));
}

}  // namespace pp
