#include "toolkit/hint_hand.hpp"

#include <string>

#include "app/trace.hpp"
#include "engine/actions.hpp"
#include "engine/settings.hpp"

namespace pp {

namespace {

constexpr const char* kPicture = "hint_Hand.png";
constexpr eng::Vec2 kFingertip{0.3125f, 0.95f};  // the anchor: where the finger points
constexpr int kHandZ = 200;                      // above the top bar
constexpr const char* kWatchKey = "hintHand";
constexpr int kShowings = 2;
constexpr double kAppear = 0.3;
constexpr double kPress = 0.2;
constexpr float kRestScale = 1.3f;  // large enough for a child to notice
constexpr float kPressedScale = 1.1f;
constexpr double kDragTime = 1.2;
constexpr double kLinger = 0.5;
constexpr double kVanish = 0.2;
constexpr float kEpsilon = 1e-4f;

bool sameMove(const Gesture& a, const Gesture& b) {
  return a.kind == b.kind && a.from == b.from && a.to == b.to;
}

std::string traceLine(const std::string& game, const Gesture& g) {
  const eng::Vec2 to = g.kind == Gesture::Kind::Tap ? g.from : g.to;
  std::string s = game;
  for (float v : {g.from.x, g.from.y, to.x, to.y}) {
    s += ' ';
    s.append(eng::formatFloat(v));
  }
  return s;
}

}  // namespace

HintHand* HintHand::attach(MiniGame& game, float seconds) {
  return game.addChild(std::make_unique<HintHand>(game, seconds), kHandZ);
}

HintHand::HintHand(MiniGame& game, float seconds) : game_(game), seconds_(seconds) {
  setPicture(kPicture);
  setAnchor(kFingertip);
  setVisible(false);
  schedule([this](float dt) { watch(dt); }, 0, 0, kWatchKey);
}

void HintHand::touched() {
  hide();
  idle_ = 0;
}

void HintHand::watch(float dt) {
  const std::optional<Gesture> move = game_.hint();
  if (showing_) {
    if (!move) hide();
    return;
  }
  if (!move || !last_ || !sameMove(*move, *last_)) {
    idle_ = 0;
    last_ = move;
    return;
  }
  idle_ += dt;
  if (idle_ + kEpsilon >= seconds_) show(*move);
}

void HintHand::show(const Gesture& g) {
  using namespace eng;
  showing_ = true;
  trace::emit("hint", traceLine(game_.name, g));
  const Vec2 from = game_.convertToNodeSpace(g.from);
  const Vec2 to = game_.convertToNodeSpace(g.to);
  std::vector<ActionPtr> steps;
  for (int i = 0; i < kShowings; ++i) {
    steps.push_back(callFunc([this, from] {
      setPosition(from);
      setScale(kRestScale);
      setOpacity(0);
      setVisible(true);
    }));
    steps.push_back(fadeIn(kAppear));
    steps.push_back(scaleTo(kPress, kPressedScale));
    if (g.kind == Gesture::Kind::Drag) steps.push_back(moveTo(kDragTime, to));
    steps.push_back(scaleTo(kPress, kRestScale));
    steps.push_back(delay(kLinger));
    steps.push_back(fadeOut(kVanish));
  }
  steps.push_back(callFunc([this] { touched(); }));
  runAction(sequence(std::move(steps)));
}

void HintHand::hide() {
  stopAllActions();
  setVisible(false);
  showing_ = false;
  last_.reset();
}

}  // namespace pp
