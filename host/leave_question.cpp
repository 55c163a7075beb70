#include "host/leave_question.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/scene_helpers.hpp"
#include "engine/actions.hpp"
#include "engine/director.hpp"
#include "engine/label.hpp"
#include "engine/sprite.hpp"
#include "host/question_words.hpp"

namespace pp {

namespace {

// Above everything a scene draws: the fade curtain, the simulated banner and ad card
// (10 and 20 times the curtain's).
constexpr float kZ = eng::kCurtainZ * 30;

constexpr const char* kFont = "Marker Felt.ttf";
constexpr const char* kPanel = "Question_Panel.png";
constexpr const char* kStay = "Question_Stay.png";
constexpr const char* kLeave = "Question_Leave.png";
constexpr const char* kFill = "Question_Fill.png";
constexpr const char* kLeaveMark = "Question_LeaveMark.png";
constexpr const char* kHoldStep = "Question_HoldStep.png";
// The ring of steps around Leave's mark (drawn unlit into the Leave picture): each
// lights once its share of the hold has passed, clockwise from the top.
constexpr int kHoldSteps = 12;
constexpr float kStepRadius = 94;

// Landscape design points; the layer takes the tall-screen squeeze as every screen does.
struct Layout {
  eng::Vec2 stay, leave, question, stayWord, leaveWord, hint;
};
constexpr Layout kLandscape{{332, 384}, {692, 384}, {512, 575}, {332, 215}, {692, 215}, {692, 160}};
constexpr Layout kPortrait{{224, 512}, {544, 512}, {384, 720}, {224, 340}, {544, 340}, {544, 285}};
// A press counts as on a button within this distance of its centre (the pictures are
// 260 across; a grown-up's thumb may land on the rim).
constexpr float kButtonRadius = 150;
constexpr float kQuestionSize = 54, kWordSize = 46, kHintSize = 28;
constexpr float kQuestionWidth = 680, kWordWidth = 300;
constexpr eng::Color3 kInk{60, 52, 44};
constexpr eng::Color3 kHintInk{120, 110, 100};
constexpr std::uint8_t kDim = 150;  // the scene shows through the backdrop, darker
constexpr double kHintPulse = 0.18;

const Layout& layout() {
  return isLandscapeDesign() ? kLandscape : kPortrait;
}

template <class T>
T* addAbove(eng::Node& parent, std::unique_ptr<T> child) {
  child->setGlobalZOrder(kZ);
  return parent.addChild(std::move(child));
}

// Words in a box of their own, shrunk to fit it: a longer translation stays on the panel.
eng::Label* addWords(eng::Node& parent, std::string_view text, float size, eng::Vec2 at,
                     eng::Color3 ink, float width) {
  auto label = eng::Label::create(std::string(text), kFont, size);
  label->setAlignment(eng::TextHAlign::Centre, eng::TextVAlign::Centre);
  label->setDimensions({width, size * 1.5f});
  label->setOverflow(eng::TextOverflow::Shrink);
  label->setTextColor(ink);
  label->setPosition(at);
  return addAbove(parent, std::move(label));
}

eng::Sprite* addPicture(eng::Node& parent, const char* file, eng::Vec2 at) {
  auto sprite = eng::Sprite::create(file);
  sprite->setPosition(at);
  return addAbove(parent, std::move(sprite));
}

}  // namespace

std::unique_ptr<LeaveQuestion> LeaveQuestion::create(bool quits, Answers answers) {
  auto q = std::make_unique<LeaveQuestion>(std::move(answers));
  q->name = "LeaveQuestion";
  applyTallScreenAdjustment(q.get());
  q->build();
  q->setQuits(quits);
  q->listen();
  return q;
}

LeaveQuestion::LeaveQuestion(Answers answers) : answers_(std::move(answers)) {
  setWantsTick(true);
}

void LeaveQuestion::build() {
  const eng::Size design = eng::director().designSize();
  // Three design sizes each way: the backdrop covers any frame around the design too.
  auto dim = std::make_unique<eng::ColorLayer>(eng::kBlack, kDim,
                                               eng::Size{design.width * 3, design.height * 3});
  dim->setPosition(-design.width, -design.height);
  addAbove(*this, std::move(dim));
  const Layout& at = layout();
  addPicture(*this, kPanel, designCentre());
  addPicture(*this, kStay, at.stay);
  addPicture(*this, kLeave, at.leave);
  fill_ = addPicture(*this, kFill, at.leave);
  fill_->setScale(0);
  addPicture(*this, kLeaveMark, at.leave);
  for (int i = 0; i < kHoldSteps; ++i) {
    const float degrees = 360.f * (static_cast<float>(i) + 0.5f) / kHoldSteps;
    const float radians = degrees * 3.14159265f / 180.f;
    eng::Sprite* step = addPicture(*this, kHoldStep,
                                   {at.leave.x + kStepRadius * std::sin(radians),
                                    at.leave.y + kStepRadius * std::cos(radians)});
    step->setRotation(degrees);
    step->setVisible(false);
    steps_.push_back(step);
  }
  question_ = addWords(*this, "", kQuestionSize, at.question, kInk, kQuestionWidth);
  addWords(*this, eng::tr(kQuestionWords.stay), kWordSize, at.stayWord, kInk, kWordWidth);
  leaveWord_ = addWords(*this, "", kWordSize, at.leaveWord, kInk, kWordWidth);
  hint_ =
      addWords(*this, eng::tr(kQuestionWords.holdHint), kHintSize, at.hint, kHintInk, kWordWidth);
}

void LeaveQuestion::setQuits(bool quits) {
  quits_ = quits;
  question_->setText(eng::tr(quits ? kQuestionWords.quitApp : kQuestionWords.leaveGame));
  leaveWord_->setText(eng::tr(quits ? kQuestionWords.quit : kQuestionWords.leave));
}

eng::Vec2 LeaveQuestion::stayPoint() const {
  return convertToWorldSpace(layout().stay);
}

eng::Vec2 LeaveQuestion::leavePoint() const {
  return convertToWorldSpace(layout().leave);
}

float LeaveQuestion::holdProgress() const {
  if (holdTouch_ < 0) return 0.f;
  const double held = eng::director().time() - holdStart_;
  return static_cast<float>(std::clamp(held / kHoldSeconds, 0.0, 1.0));
}

bool LeaveQuestion::onLeave(eng::Vec2 world) const {
  const eng::Vec2 p = convertToNodeSpace(world);
  const eng::Vec2 c = layout().leave;
  const float dx = p.x - c.x, dy = p.y - c.y;
  return dx * dx + dy * dy <= kButtonRadius * kButtonRadius;
}

void LeaveQuestion::listen() {
  eng::TouchCallbacks t;
  t.swallows = true;
  t.began = [this](const eng::Touch& touch) {
    if (onLeave(touch.location) && holdTouch_ < 0)
      startHold(touch.id);
    else
      tapping_.insert(touch.id);
    return true;
  };
  t.moved = [this](const eng::Touch& touch) {
    // Sliding off Leave lets go of it; the press answers nothing then.
    if (touch.id == holdTouch_ && !onLeave(touch.location)) dropHold(false);
  };
  t.ended = [this](const eng::Touch& touch) {
    if (touch.id == holdTouch_) {
      dropHold(true);
    } else if (tapping_.erase(touch.id) > 0) {
      answer(false);
    }
  };
  t.cancelled = [this](const eng::Touch& touch) {
    if (touch.id == holdTouch_) dropHold(false);
    tapping_.erase(touch.id);
  };
  touch_ = eng::director().events().addTouchListener(*this, std::move(t));
  eng::KeyCallbacks k;
  k.pressed = [this](eng::KeyCode) { ++keysDown_; };
  // Only a key pressed while the question is up answers it: the release of the key that
  // asked it (the back key, a quit shortcut) does not.
  k.released = [this](eng::KeyCode) {
    if (keysDown_ > 0) answer(false);
  };
  keys_ = eng::director().events().addKeyListener(*this, std::move(k));
}

void LeaveQuestion::showHold(float progress) {
  fill_->setScale(progress);
  for (std::size_t i = 0; i < steps_.size(); ++i)
    steps_[i]->setVisible(progress * static_cast<float>(steps_.size()) >=
                          static_cast<float>(i + 1) - 1e-4f);
}

void LeaveQuestion::startHold(int touch) {
  holdTouch_ = touch;
  holdStart_ = eng::director().time();
  showHold(0);
}

void LeaveQuestion::dropHold(bool showHint) {
  holdTouch_ = -1;
  showHold(0);
  if (!showHint) return;
  // Let go too soon: the hint says why nothing happened.
  hint_->stopAllActions();
  hint_->setScale(1);
  hint_->runAction(
      eng::repeat(eng::seq(eng::scaleTo(kHintPulse, 1.25f), eng::scaleTo(kHintPulse, 1.f)), 2));
}

void LeaveQuestion::tick(float) {
  if (holdTouch_ < 0 || answered_) return;
  const double held = eng::director().time() - holdStart_;
  showHold(holdProgress());
  if (held + eng::kTimeEpsilon >= kHoldSeconds) answer(true);
}

void LeaveQuestion::answer(bool leave) {
  if (answered_) return;
  answered_ = true;
  holdTouch_ = -1;
  const auto& fn = leave ? answers_.leave : answers_.stay;
  if (fn) fn();
}

}  // namespace pp
