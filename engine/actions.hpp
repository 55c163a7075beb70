#pragma once
// Time-based changes of a node. An action starts when it is run; each frame advances
// it by the frame's time; instant steps inside a sequence fire in the frame in which
// their time is reached. Every action is a value-like description that can be
// cloned, so composites can restart their parts.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/math.hpp"

namespace eng {

class Node;

class Action {
 public:
  virtual ~Action() = default;

  // Binds the action to its node and resets its progress. Composites call it on
  // their parts at every (re)start, passing the top-level action as `root`.
  virtual void start(Node* target, const Action* root);
  void start(Node* target) { start(target, this); }
  // Advances by dt seconds.
  virtual void step(double dt) = 0;
  bool isDone() const { return done_; }
  virtual std::unique_ptr<Action> clone() const = 0;

  Node* target() const { return target_; }
  int tag = -1;
  // Stopped actions stay in memory until their node's update is over, but do no more.
  void cancel() { cancelled_ = true; }
  bool isCancelled() const { return cancelled_; }
  // Done or stopped: it does no more and leaves its node's list at the end of the update.
  bool isOver() const { return cancelled_ || done_; }

 protected:
  // True when the action must not go on: it (or the action it is part of) was
  // stopped, or its node left the running scene during this frame.
  bool halted() const;

  Node* target_ = nullptr;
  const Action* root_ = nullptr;
  // Set by actions that end (a plain flag, not a virtual call: the node's update asks
  // every action every frame).
  bool done_ = false;

 private:
  bool cancelled_ = false;
};

// An action with a fixed length; subclasses map progress t in [0, 1] to the node.
class TimedAction : public Action {
 public:
  explicit TimedAction(double duration) : duration_(duration < 0 ? 0 : duration) {}
  double duration() const { return duration_; }
  void start(Node* target, const Action* root) override;
  void step(double dt) override;
  // Progress callback; t = 1 exactly once, at the end. Double precision keeps long
  // repeats exact to the frame.
  virtual void update(double t) = 0;
  std::unique_ptr<Action> clone() const final { return cloneTimed(); }
  virtual std::unique_ptr<TimedAction> cloneTimed() const = 0;

 protected:
  double elapsed_ = 0;
  double duration_;
};

using ActionPtr = std::unique_ptr<TimedAction>;

// Times within this distance of a boundary count as reaching it (a frame is 1/60 s).
inline constexpr double kTimeEpsilon = 1e-6;

// --- intervals over node properties ---------------------------------------
ActionPtr moveTo(double d, Vec2 to);
ActionPtr moveBy(double d, Vec2 delta);
ActionPtr jumpTo(double d, Vec2 to, float height, int jumps);
ActionPtr jumpBy(double d, Vec2 delta, float height, int jumps);
ActionPtr scaleTo(double d, float s);
ActionPtr scaleTo(double d, float sx, float sy);
ActionPtr scaleBy(double d, float s);
ActionPtr rotateTo(double d, float degrees);
ActionPtr rotateBy(double d, float degrees);
ActionPtr fadeIn(double d);
ActionPtr fadeOut(double d);
ActionPtr fadeTo(double d, std::uint8_t opacity);
ActionPtr tintTo(double d, Color3 color);
ActionPtr delay(double d);
// Shows the given pictures one after another over d seconds (sprites only).
ActionPtr pictureAnimation(double d, std::vector<std::string> frames);

// --- instant steps ---------------------------------------------------------
ActionPtr show();
ActionPtr hide();
ActionPtr flipX(bool flipped);
ActionPtr flipY(bool flipped);
ActionPtr place(Vec2 position);
ActionPtr callFunc(std::function<void()> fn);
ActionPtr removeSelf();

// --- composites ------------------------------------------------------------
ActionPtr sequence(std::vector<ActionPtr> steps);
ActionPtr spawn(std::vector<ActionPtr> parts);
ActionPtr repeat(ActionPtr inner, std::uint32_t times);
std::unique_ptr<Action> repeatForever(ActionPtr inner);

template <class... A>
ActionPtr seq(A&&... steps) {
  std::vector<ActionPtr> v;
  (v.push_back(std::forward<A>(steps)), ...);
  return sequence(std::move(v));
}
template <class... A>
ActionPtr together(A&&... parts) {
  std::vector<ActionPtr> v;
  (v.push_back(std::forward<A>(parts)), ...);
  return spawn(std::move(v));
}

// --- eases (wrap an interval and reshape its progress) --------------------
namespace ease {
float elasticIn(float t, float period);
float elasticOut(float t, float period);
float elasticInOut(float t, float period);
float backIn(float t);
float backOut(float t);
float bounceOut(float t);
float sineIn(float t);
float sineOut(float t);
float sineInOut(float t);
float powerIn(float t, float rate);
float powerOut(float t, float rate);
float powerInOut(float t, float rate);
}  // namespace ease

ActionPtr eased(ActionPtr inner, std::function<float(float)> curve);
ActionPtr elasticIn(ActionPtr inner, float period = 0.3f);
ActionPtr elasticOut(ActionPtr inner, float period = 0.3f);
ActionPtr elasticInOut(ActionPtr inner, float period = 0.3f);
ActionPtr backOut(ActionPtr inner);
ActionPtr bounceOut(ActionPtr inner);
ActionPtr sineInOut(ActionPtr inner);
ActionPtr easeIn(ActionPtr inner, float rate);
ActionPtr easeOut(ActionPtr inner, float rate);
ActionPtr easeInOut(ActionPtr inner, float rate);

}  // namespace eng
