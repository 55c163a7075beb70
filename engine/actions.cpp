/*
 * Changes a node over time: frame time adds up to an elapsed time, which becomes a progress that
 * update applies to the target. Composite actions turn their own progress back into seconds and
 * give each inner action its share, and ease wrappers bend progress before passing it on. An
 * action must be started before it is updated, because start records the target and the values to
 * begin from. Start also hands the root down the tree, so that an inner action can tell when the
 * whole has been cancelled. The free functions build these trees from owned parts.
 */
#include "engine/actions.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/node.hpp"
#include "engine/sprite.hpp"

namespace eng {

// An action started without a root becomes the root itself. Composites pass root_ on and not this,
// so even a deeply nested action looks at the outermost one.
void Action::start(Node* target, const Action* root) {
  target_ = target;
  root_ = root ? root : this;
}

// Composites ask this after an inner update, since that update may have run a function that
// cancelled the action or stopped the target. An action that was never started has no target and
// counts as halted.
bool Action::halted() const {
  return cancelled_ || (root_ && root_->isCancelled()) || !target_ || !target_->isRunning();
}

void TimedAction::start(Node* target, const Action* root) {
  Action::start(target, root);
  elapsed_ = 0;
  done_ = false;
}

void TimedAction::step(double dt) {
  if (done_) return;
  elapsed_ += dt;
  // The tolerance keeps rounding in the summed frame times from costing an extra frame. A zero
  // duration ends here on its first step, so the division below never meets it.
  if (elapsed_ >= duration_ - kTimeEpsilon) {
    // Set before the update, so the action already counts as done while a function called from
    // update runs.
    done_ = true;
    update(1.0);
  } else {
    update(elapsed_ / duration_);
  }
}

namespace {

// Linear interpolation of an 8-bit channel, truncated: a change of one step lands
// only when the interval completes. Eased progress may overshoot; the channel clamps.
// Leaf actions treat exactly 1 as the end so an overshooting ease is not mistaken for
// it.
std::uint8_t lerpByte(std::uint8_t from, std::uint8_t to, double t) {
  if (t >= 1.0) return to;
  const double v = from + (static_cast<double>(to) - from) * t;
  // From 100 to 200 at 0.255 the value is 125.5, which lands on 125. The clamp has to come before
  // the cast, because converting a double outside the byte's range is undefined.
  return static_cast<std::uint8_t>(std::trunc(std::clamp(v, 0.0, 255.0)));
}

// Supplies cloneTimed by copying the whole object, so Self must be the class that derives from it.
// The copy takes the run state along too, and start sets that anew. Composites own their parts
// through unique pointers and cannot be copied like this, so they write their own.
template <class Self>
class Cloneable : public TimedAction {
 public:
  using TimedAction::TimedAction;
  std::unique_ptr<TimedAction> cloneTimed() const override {
    auto c = std::make_unique<Self>(static_cast<const Self&>(*this));
    return c;
  }
};

// Position changes stack: each frame a move or jump first takes on whatever moved the
// node since its last step (another action, a drag), then adds its own progress. So a
// node that bounces in place forever can also be sent somewhere and keeps bouncing.
class PathAction : public TimedAction {
 public:
  PathAction(double d, Vec2 v, bool relative) : TimedAction(d), v_(v), relative_(relative) {}
  void start(Node* t, const Action* root) override {
    TimedAction::start(t, root);
    from_ = previous_ = t->position();
    // An absolute target is turned into a distance once, from where the node stands at the start.
    delta_ = relative_ ? v_ : v_ - from_;
  }
  void update(double t) override {
    // Say a move by 100 from x 0 has reached 50 and a drag then puts the node at 70: from_ shifts
    // to 20 and the move ends at 120. An absolute move is shifted in the same way and then ends
    // beside its target.
    from_ += target_->position() - previous_;
    // Progress of exactly 1 leaves the offset out, so the node lands on the end point without
    // rounding from the curve.
    previous_ = t == 1.0 ? from_ + delta_ : from_ + delta_ * static_cast<float>(t) + offset(t);
    target_->setPosition(previous_);
  }

 protected:
  // What the path adds to the straight line at progress t (0 at both ends).
  virtual Vec2 offset(double) const { return {}; }

 private:
  Vec2 v_, from_, previous_, delta_;
  bool relative_;
};

class MoveAction : public PathAction {
 public:
  using PathAction::PathAction;
  std::unique_ptr<TimedAction> cloneTimed() const override {
    return std::make_unique<MoveAction>(*this);
  }
};

class JumpAction : public PathAction {
 public:
  // Fewer than one jump is taken as one; zero would otherwise leave a flat path.
  JumpAction(double d, Vec2 v, float height, int jumps, bool relative)
      : PathAction(d, v, relative), height_(height), jumps_(jumps < 1 ? 1 : jumps) {}
  std::unique_ptr<TimedAction> cloneTimed() const override {
    return std::make_unique<JumpAction>(*this);
  }

 protected:
  // Each jump is a parabola peaking at `height` halfway through it.
  Vec2 offset(double t) const override {
    // fmod restarts the phase for each jump. With 2 jumps of height 40, progress 0.25 gives phase
    // 0.5 and the full lift of 40, and progress 0.5 gives phase 0 and no lift.
    const auto phase = static_cast<float>(std::fmod(t * jumps_, 1.0));
    return {0, height_ * 4.f * phase * (1.f - phase)};
  }

 private:
  float height_;
  int jumps_;
};

class ScaleAction : public Cloneable<ScaleAction> {
 public:
  ScaleAction(double d, float sx, float sy, bool relative)
      : Cloneable(d), sx_(sx), sy_(sy), relative_(relative) {}
  void start(Node* t, const Action* root) override {
    TimedAction::start(t, root);
    fromX_ = t->scaleX();
    fromY_ = t->scaleY();
    // A relative scale multiplies what the node has at the start, so repeating it compounds: a
    // factor of 1.5 takes a node from 2 to 3, and a second run to 4.5.
    toX_ = relative_ ? fromX_ * sx_ : sx_;
    toY_ = relative_ ? fromY_ * sy_ : sy_;
  }
  void update(double td) override {
    const auto t = static_cast<float>(td);
    // Writes the end value itself, since from + (to - from) can miss it by a rounding error.
    if (td == 1.0)
      target_->setScale(toX_, toY_);
    else
      target_->setScale(fromX_ + (toX_ - fromX_) * t, fromY_ + (toY_ - fromY_) * t);
  }

 private:
  float sx_, sy_, fromX_ = 1, fromY_ = 1, toX_ = 1, toY_ = 1;
  bool relative_;
};

class RotateAction : public Cloneable<RotateAction> {
 public:
  RotateAction(double d, float deg, bool relative) : Cloneable(d), deg_(deg), relative_(relative) {}
  void start(Node* t, const Action* root) override {
    TimedAction::start(t, root);
    from_ = t->rotation();
    if (relative_) {
      // Not reduced to a single turn, so a relative 720 spins the node round twice.
      delta_ = deg_;
    } else {
      // The short way round, as a turn to an absolute angle is expected to look.
      from_ = std::fmod(from_, 360.f);
      delta_ = std::fmod(deg_ - from_, 360.f);
      // From 350 to 10 the difference is -340, which becomes 20, so the node turns forward a
      // little and ends at 370 and not at 10.
      if (delta_ > 180.f) delta_ -= 360.f;
      if (delta_ < -180.f) delta_ += 360.f;
    }
  }
  void update(double t) override {
    target_->setRotation(t == 1.0 ? from_ + delta_ : from_ + delta_ * static_cast<float>(t));
  }

 private:
  float deg_, from_ = 0, delta_ = 0;
  bool relative_;
};

class FadeAction : public Cloneable<FadeAction> {
 public:
  FadeAction(double d, std::uint8_t to) : Cloneable(d), to_(to) {}
  void start(Node* t, const Action* root) override {
    TimedAction::start(t, root);
    // Read at the start and not at construction, so a fade late in a sequence begins from whatever
    // the earlier steps left.
    from_ = t->opacity();
  }
  void update(double t) override { target_->setOpacity(lerpByte(from_, to_, t)); }

 private:
  std::uint8_t to_, from_ = 255;
};

class TintAction : public Cloneable<TintAction> {
 public:
  TintAction(double d, Color3 to) : Cloneable(d), to_(to) {}
  void start(Node* t, const Action* root) override {
    TimedAction::start(t, root);
    from_ = t->color();
  }
  void update(double t) override {
    target_->setColor(
        {lerpByte(from_.r, to_.r, t), lerpByte(from_.g, to_.g, t), lerpByte(from_.b, to_.b, t)});
  }

 private:
  Color3 to_, from_;
};

class DelayAction : public Cloneable<DelayAction> {
 public:
  using Cloneable::Cloneable;
  // Only the duration counts: it holds back the steps that follow in a sequence.
  void update(double) override {}
};

class PictureAnimationAction : public Cloneable<PictureAnimationAction> {
 public:
  PictureAnimationAction(double d, std::vector<std::string> frames)
      : Cloneable(d), frames_(std::move(frames)) {}
  void start(Node* t, const Action* root) override {
    TimedAction::start(t, root);
    // No frame has index -1, so the first update after each start sets a picture even if the same
    // one was shown last.
    shown_ = -1;
  }
  void update(double t) override {
    auto* sprite = dynamic_cast<Sprite*>(target_);
    if (!sprite || frames_.empty()) return;
    const int n = static_cast<int>(frames_.size());
    // With 4 frames, progress 0.6 gives index 2. Progress 1 would give 4, one past the end, hence
    // the cap at 3.
    const int i = std::min(n - 1, static_cast<int>(t * n));
    if (i != shown_) {
      shown_ = i;
      sprite->setPicture(frames_[static_cast<std::size_t>(i)]);
    }
  }

 private:
  std::vector<std::string> frames_;
  int shown_ = -1;
};

// An instant step: does its work once, when its time is reached.
class InstantAction : public Cloneable<InstantAction> {
 public:
  explicit InstantAction(std::function<void(Node*)> fn) : Cloneable(0), fn_(std::move(fn)) {}
  void update(double) override {
    // Progress is ignored; running only once per start depends on the composite around it not
    // updating a finished step again.
    if (!halted()) fn_(target_);
  }

 private:
  std::function<void(Node*)> fn_;
};

// Lays its steps end to end on one timeline. ends_ holds the running totals, so steps of 1, 0 and
// 2 seconds give 1, 1 and 3, and each step begins where the one before it ends. The steps must not
// be null, as the constructor already reads their durations.
class SequenceAction : public TimedAction {
 public:
  explicit SequenceAction(std::vector<ActionPtr> steps) : TimedAction(0), steps_(std::move(steps)) {
    double total = 0;
    for (const auto& s : steps_) {
      ends_.push_back(total += s->duration());
    }
    duration_ = total;
  }
  std::unique_ptr<TimedAction> cloneTimed() const override {
    std::vector<ActionPtr> copy;
    for (const auto& s : steps_) copy.push_back(s->cloneTimed());
    return std::make_unique<SequenceAction>(std::move(copy));
  }
  void start(Node* t, const Action* root) override {
    TimedAction::start(t, root);
    current_ = 0;
    started_ = nullptr;
  }
  void update(double t) override {
    // Progress above 1, as an overshooting ease may hand in, counts as the end and finishes all
    // the steps. Finished steps are not reopened if progress falls back.
    const double now = t >= 1.0 ? duration_ : t * duration_;
    // Most frames land inside the step already under way.
    if (started_ && now < startedEnd_ - kTimeEpsilon) [[likely]] {
      place(*started_, now - startedBegin_);
      return;
    }
    updateAcrossSteps(now);
  }

 private:
  // Kept out of the common path, so that path saves no registers for it.
  [[gnu::noinline]] void updateAcrossSteps(double now) {
    // One long frame may cross several steps, and none is skipped. With steps of 1, 0 and 2
    // seconds and now at 1.5, the first is finished, the instant one is started and finished, and
    // the last is started and placed at 0.25.
    while (current_ < steps_.size()) {
      if (!started_) {
        started_ = steps_[current_].get();
        startedBegin_ = current_ == 0 ? 0.0 : ends_[current_ - 1];
        startedEnd_ = ends_[current_];
        // A step is started only when its turn comes, so it reads the node as the earlier steps
        // left it.
        started_->start(target_, root_);
      }
      if (now >= startedEnd_ - kTimeEpsilon) {
        started_->update(1.0);
        // The step may have run a function that ended the whole action; the steps after it must
        // then not start.
        if (halted()) return;
        ++current_;
        started_ = nullptr;
        continue;
      }
      place(*started_, now - startedBegin_);
      return;
    }
  }

  // A step that has only just begun gets exactly 0: a sliver of rounding error would
  // already move a truncated channel one step down.
  static void place(TimedAction& step, double into) {
    step.update(step.duration() > 0 && into > kTimeEpsilon ? into / step.duration() : 0.0);
  }

  std::vector<ActionPtr> steps_;
  std::vector<double> ends_;
  std::size_t current_ = 0;
  // The step under way once started (steps_[current_]), with its begin and end time.
  TimedAction* started_ = nullptr;
  double startedBegin_ = 0, startedEnd_ = 0;
};

// Runs its parts side by side and lasts as long as the longest. With parts of 1 and 3 seconds,
// progress 0.5 means 1.5 seconds: the first part is finished and the second is at 0.5.
class SpawnAction : public TimedAction {
 public:
  explicit SpawnAction(std::vector<ActionPtr> parts) : TimedAction(0), parts_(std::move(parts)) {
    for (const auto& p : parts_) duration_ = std::max(duration_, p->duration());
    finished_.assign(parts_.size(), false);
  }
  std::unique_ptr<TimedAction> cloneTimed() const override {
    std::vector<ActionPtr> copy;
    for (const auto& p : parts_) copy.push_back(p->cloneTimed());
    return std::make_unique<SpawnAction>(std::move(copy));
  }
  void start(Node* t, const Action* root) override {
    TimedAction::start(t, root);
    for (auto& p : parts_) p->start(t, root_);
    finished_.assign(parts_.size(), false);
  }
  void update(double t) override {
    const double now = t >= 1.0 ? duration_ : t * duration_;
    for (std::size_t i = 0; i < parts_.size(); ++i) {
      // Without this an instant part would call its function again on every later frame.
      if (finished_[i]) continue;
      TimedAction& p = *parts_[i];
      if (now >= p.duration() - kTimeEpsilon) {
        finished_[i] = true;
        p.update(1.0);
      } else {
        p.update(now / p.duration());
      }
      if (halted()) return;
    }
  }

 private:
  std::vector<ActionPtr> parts_;
  std::vector<bool> finished_;
};

class RepeatAction : public TimedAction {
 public:
  // The base is initialised before the members, so the duration is read while inner still holds
  // the action; only then is it moved from.
  RepeatAction(ActionPtr inner, std::uint32_t times)
      : TimedAction(inner->duration() * times), inner_(std::move(inner)), times_(times) {}
  std::unique_ptr<TimedAction> cloneTimed() const override {
    return std::make_unique<RepeatAction>(inner_->cloneTimed(), times_);
  }
  void start(Node* t, const Action* root) override {
    TimedAction::start(t, root);
    completed_ = 0;
    if (times_ > 0) inner_->start(t, root_);
  }
  void update(double t) override {
    // With zero repeats the inner action was never started and has no target, so it must not be
    // updated.
    if (times_ == 0) return;
    const double d = inner_->duration();
    const double now = t >= 1.0 ? duration_ : t * duration_;
    // Finish every iteration whose end has passed, restarting the inner action for
    // the next one, then place the current iteration.
    while (completed_ < times_ &&
           (d <= 0 || now >= (static_cast<double>(completed_) + 1) * d - kTimeEpsilon)) {
      inner_->update(1.0);
      if (halted()) return;
      ++completed_;
      if (completed_ < times_) inner_->start(target_, root_);
      // An instant body runs once per update while progress is below 1; at progress 1 the loop
      // runs all the repeats still owed.
      if (d <= 0 && completed_ < times_ && t < 1.0) return;
    }
    // With a body of 2 seconds and now at 4.5, the loop has finished two turns and the third is
    // placed at 0.25.
    if (completed_ < times_ && d > 0) inner_->update((now - completed_ * d) / d);
  }

 private:
  ActionPtr inner_;
  std::uint32_t times_;
  std::uint32_t completed_ = 0;
};

// Has no end and so no progress of its own, which is why it derives from Action and works directly
// on frame time.
class RepeatForeverAction : public Action {
 public:
  explicit RepeatForeverAction(ActionPtr inner) : inner_(std::move(inner)) {}
  std::unique_ptr<Action> clone() const override {
    return std::make_unique<RepeatForeverAction>(inner_->cloneTimed());
  }
  void start(Node* t, const Action* root) override {
    Action::start(t, root);
    inner_->start(t, root_);
    into_ = 0;
  }
  void step(double dt) override {
    // Most frames stay inside the turn under way.
    const double d = inner_->duration();
    if (d > 0 && into_ + dt < d - kTimeEpsilon) [[likely]] {
      into_ += dt;
      if (into_ > 0) inner_->update(into_ / d);
      return;
    }
    stepAcrossTheEnd(d, dt);
  }

 private:
  // Kept out of the common path, so that path saves no registers for it.
  [[gnu::noinline]] void stepAcrossTheEnd(double d, double dt) {
    if (d <= 0) {  // an instant body runs once a frame
      inner_->update(1.0);
      // Needed even for a body without duration: a sequence of instant steps has run past its last
      // step and would do nothing on the next frame.
      if (!halted()) inner_->start(target_, root_);
      return;
    }
    into_ += dt;
    while (into_ >= d - kTimeEpsilon) {
      inner_->update(1.0);
      if (halted()) return;
      // The time left over goes into the next turn, so the loop does not drift. With turns of 1
      // second, 0.9 plus a frame of 0.25 ends one turn and begins the next at 0.15.
      into_ -= d;
      // A turn ended by the tolerance leaves a remainder just below 0, which must not carry over.
      if (into_ < kTimeEpsilon) into_ = 0;
      inner_->start(target_, root_);
    }
    if (into_ > 0) inner_->update(into_ / d);
  }

  ActionPtr inner_;
  double into_ = 0;
};

// The curve is a small value (a function object of progress): the engine's own eases
// are plain structs the compiler can inline, any other curve a std::function.
template <class Curve>
class EasedAction : public TimedAction {
 public:
  // The curve bends progress and leaves the duration alone. With easeIn at rate 2, the inner
  // action is at 0.25 when half the time has passed.
  EasedAction(ActionPtr inner, Curve curve)
      : TimedAction(inner->duration()), inner_(std::move(inner)), curve_(std::move(curve)) {}
  std::unique_ptr<TimedAction> cloneTimed() const override {
    return std::make_unique<EasedAction>(inner_->cloneTimed(), curve_);
  }
  void start(Node* t, const Action* root) override {
    TimedAction::start(t, root);
    inner_->start(t, root_);
  }
  // The end stays exact: progress 1 maps to 1 whatever the curve's overshoot.
  void update(double t) override {
    inner_->update(t >= 1.0 ? 1.0 : static_cast<double>(curve_(static_cast<float>(t))));
  }

 private:
  ActionPtr inner_;
  Curve curve_;
};

template <class Curve>
ActionPtr easedBy(ActionPtr inner, Curve curve) {
  return std::make_unique<EasedAction<Curve>>(std::move(inner), std::move(curve));
}

}  // namespace

ActionPtr moveTo(double d, Vec2 to) {
  return std::make_unique<MoveAction>(d, to, false);
}
ActionPtr moveBy(double d, Vec2 delta) {
  return std::make_unique<MoveAction>(d, delta, true);
}
ActionPtr jumpTo(double d, Vec2 to, float h, int jumps) {
  return std::make_unique<JumpAction>(d, to, h, jumps, false);
}
ActionPtr jumpBy(double d, Vec2 delta, float h, int jumps) {
  return std::make_unique<JumpAction>(d, delta, h, jumps, true);
}
ActionPtr scaleTo(double d, float s) {
  return std::make_unique<ScaleAction>(d, s, s, false);
}
ActionPtr scaleTo(double d, float sx, float sy) {
  return std::make_unique<ScaleAction>(d, sx, sy, false);
}
ActionPtr scaleBy(double d, float s) {
  return std::make_unique<ScaleAction>(d, s, s, true);
}
ActionPtr rotateTo(double d, float deg) {
  return std::make_unique<RotateAction>(d, deg, false);
}
ActionPtr rotateBy(double d, float deg) {
  return std::make_unique<RotateAction>(d, deg, true);
}
ActionPtr fadeIn(double d) {
  return std::make_unique<FadeAction>(d, 255);
}
ActionPtr fadeOut(double d) {
  return std::make_unique<FadeAction>(d, 0);
}
ActionPtr fadeTo(double d, std::uint8_t o) {
  return std::make_unique<FadeAction>(d, o);
}
ActionPtr tintTo(double d, Color3 c) {
  return std::make_unique<TintAction>(d, c);
}
ActionPtr delay(double d) {
  return std::make_unique<DelayAction>(d);
}
ActionPtr pictureAnimation(double d, std::vector<std::string> frames) {
  return std::make_unique<PictureAnimationAction>(d, std::move(frames));
}

ActionPtr show() {
  return std::make_unique<InstantAction>([](Node* n) { n->setVisible(true); });
}
ActionPtr hide() {
  return std::make_unique<InstantAction>([](Node* n) { n->setVisible(false); });
}
ActionPtr flipX(bool f) {
  return std::make_unique<InstantAction>([f](Node* n) {
    // Other kinds of node have no flip, so the action leaves them unchanged.
    if (auto* s = dynamic_cast<Sprite*>(n)) s->setFlippedX(f);
  });
}
ActionPtr flipY(bool f) {
  return std::make_unique<InstantAction>([f](Node* n) {
    if (auto* s = dynamic_cast<Sprite*>(n)) s->setFlippedY(f);
  });
}
ActionPtr place(Vec2 p) {
  return std::make_unique<InstantAction>([p](Node* n) { n->setPosition(p); });
}
ActionPtr callFunc(std::function<void()> fn) {
  return std::make_unique<InstantAction>([f = std::move(fn)](Node*) { f(); });
}
ActionPtr removeSelf() {
  return std::make_unique<InstantAction>([](Node* n) { n->removeFromParent(); });
}

ActionPtr sequence(std::vector<ActionPtr> steps) {
  return std::make_unique<SequenceAction>(std::move(steps));
}
ActionPtr spawn(std::vector<ActionPtr> parts) {
  return std::make_unique<SpawnAction>(std::move(parts));
}
ActionPtr repeat(ActionPtr inner, std::uint32_t times) {
  return std::make_unique<RepeatAction>(std::move(inner), times);
}
std::unique_ptr<Action> repeatForever(ActionPtr inner) {
  return std::make_unique<RepeatForeverAction>(std::move(inner));
}

namespace ease {
namespace {
constexpr float kPi = std::numbers::pi_v<float>;
}
float elasticOut(float t, float period) {
  // The swing is still about 0.001 in size at the end, so the formula alone could miss 1 slightly.
  if (t <= 0.f || t >= 1.f) return t;
  // The shift by a quarter period puts the sine at -1 for t 0, so the curve leaves from 0. The
  // period is a divisor and must not be zero.
  const float s = period / 4.f;
  return std::pow(2.f, -10.f * t) * std::sin((t - s) * 2.f * kPi / period) + 1.f;
}
float elasticIn(float t, float period) {
  if (t <= 0.f || t >= 1.f) return t;
  const float s = period / 4.f;
  const float u = t - 1.f;
  // The mirror of elasticOut: it equals 1 - elasticOut(1 - t), so the swings grow towards the end.
  return -std::pow(2.f, 10.f * u) * std::sin((u - s) * 2.f * kPi / period);
}
float elasticInOut(float t, float period) {
  if (t <= 0.f || t >= 1.f) return t;
  // Each half runs at double speed and half size. They meet at 0.5, where the second half begins
  // with elasticOut(0), which is 0.
  return t < 0.5f ? 0.5f * elasticIn(t * 2.f, period)
                  : 0.5f * elasticOut(t * 2.f - 1.f, period) + 0.5f;
}
float backIn(float t) {
  constexpr float k = 1.70158f;
  // Dips below 0 before it rises, to about -0.088 at t 0.5, so a move first backs away from its
  // target.
  return t * t * ((k + 1.f) * t - k);
}
float backOut(float t) {
  constexpr float k = 1.70158f;
  const float u = t - 1.f;
  // Passes 1 and comes back, being at about 1.088 at t 0.5.
  return u * u * ((k + 1.f) * u + k) + 1.f;
}
float bounceOut(float t) {
  // 7.5625 is 2.75 squared, so this arc reaches 1 just where the next begins. Each later arc is
  // centred on its lowest point, at 0.75, 0.9375 and 0.984375, and touches 1 at both ends, so the
  // pieces join without a jump. The constants have to change together.
  if (t < 1.f / 2.75f) return 7.5625f * t * t;
  if (t < 2.f / 2.75f) {
    t -= 1.5f / 2.75f;
    return 7.5625f * t * t + 0.75f;
  }
  if (t < 2.5f / 2.75f) {
    t -= 2.25f / 2.75f;
    return 7.5625f * t * t + 0.9375f;
  }
  t -= 2.625f / 2.75f;
  return 7.5625f * t * t + 0.984375f;
}
float sineIn(float t) {
  return 1.f - std::cos(t * kPi / 2.f);
}
float sineOut(float t) {
  return std::sin(t * kPi / 2.f);
}
float sineInOut(float t) {
  return -0.5f * (std::cos(kPi * t) - 1.f);
}
namespace {
// The usual rates are whole numbers; a general powf costs some 70 instructions a call.
float power(float x, float rate) {
  if (rate == 2.f) return x * x;
  if (rate == 3.f) return x * x * x;
  return std::pow(x, rate);
}
}  // namespace

float powerIn(float t, float rate) {
  return power(t, rate);
}
float powerOut(float t, float rate) {
  // Uses the inverse exponent and not a mirrored powerIn: rate 2 is a square root and takes 0.25
  // to 0.5. The rate must not be zero.
  return std::pow(t, 1.f / rate);
}
float powerInOut(float t, float rate) {
  const float u = t * 2.f;
  // The second half mirrors the first. At rate 2, t 0.25 gives 0.125 and t 0.75 gives 0.875.
  return u < 1.f ? 0.5f * power(u, rate) : 1.f - 0.5f * power(2.f - u, rate);
}
}  // namespace ease

namespace {
// The engine's eases as curve values: an ease with its rate or period, or a plain one.
template <float (*Ease)(float, float)>
struct CurveOf {
  float parameter;
  // The ease is part of the type and only its rate or period is stored, so each ease used gets an
  // EasedAction of its own.
  float operator()(float t) const { return Ease(t, parameter); }
};
template <float (*Ease)(float)>
struct PlainCurve {
  float operator()(float t) const { return Ease(t); }
};
}  // namespace

ActionPtr eased(ActionPtr inner, std::function<float(float)> curve) {
  // An empty curve is not noticed here: it throws std::bad_function_call at the first update short
  // of the end.
  return easedBy(std::move(inner), std::move(curve));
}
ActionPtr elasticIn(ActionPtr a, float p) {
  return easedBy(std::move(a), CurveOf<ease::elasticIn>{p});
}
ActionPtr elasticOut(ActionPtr a, float p) {
  return easedBy(std::move(a), CurveOf<ease::elasticOut>{p});
}
ActionPtr elasticInOut(ActionPtr a, float p) {
  return easedBy(std::move(a), CurveOf<ease::elasticInOut>{p});
}
ActionPtr backOut(ActionPtr a) {
  return easedBy(std::move(a), PlainCurve<ease::backOut>{});
}
ActionPtr bounceOut(ActionPtr a) {
  return easedBy(std::move(a), PlainCurve<ease::bounceOut>{});
}
ActionPtr sineInOut(ActionPtr a) {
  return easedBy(std::move(a), PlainCurve<ease::sineInOut>{});
}
ActionPtr easeIn(ActionPtr a, float r) {
  return easedBy(std::move(a), CurveOf<ease::powerIn>{r});
}
ActionPtr easeOut(ActionPtr a, float r) {
  return easedBy(std::move(a), CurveOf<ease::powerOut>{r});
}
ActionPtr easeInOut(ActionPtr a, float r) {
  return easedBy(std::move(a), CurveOf<ease::powerInOut>{r});
}

}  // namespace eng
