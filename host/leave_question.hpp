#pragma once
// The Stay / Leave question the app draws over the running scene (an overlay of the
// director: the scene beneath holds still and hears nothing until it is answered).
// A tap anywhere but on Leave, or any key, answers Stay; Leave answers only to a press
// held on it for kHoldSeconds, while a fill grows over the button. A press let go
// sooner keeps the question up and points at the hint. Big pictures say what the
// buttons do; the words are for a parent who reads.

#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "engine/events.hpp"
#include "engine/layers.hpp"

namespace eng {
class Label;
class Sprite;
}  // namespace eng

namespace pp {

class LeaveQuestion : public eng::Layer {
 public:
  static constexpr double kHoldSeconds = 1.5;

  struct Answers {
    std::function<void()> stay;
    std::function<void()> leave;
  };
  // `quits`: Leave ends the app (the words say Quit).
  static std::unique_ptr<LeaveQuestion> create(bool quits, Answers answers);
  explicit LeaveQuestion(Answers answers);

  void setQuits(bool quits);
  bool quits() const { return quits_; }
  // Where the buttons are, in design coordinates (as a script or a test taps them).
  eng::Vec2 stayPoint() const;
  eng::Vec2 leavePoint() const;
  // How far the hold has filled Leave, 0 to 1.
  float holdProgress() const;

  void tick(float dt) override;

 private:
  void build();
  void listen();
  bool onLeave(eng::Vec2 world) const;
  void showHold(float progress);
  void startHold(int touch);
  void dropHold(bool showHint);
  void answer(bool leave);

  Answers answers_;
  bool quits_ = false;
  bool answered_ = false;
  int holdTouch_ = -1;  // the touch holding Leave, or -1
  double holdStart_ = 0;
  std::set<int> tapping_;  // touches begun elsewhere: their release answers Stay
  int keysDown_ = 0;       // keys pressed while the question is up
  eng::Sprite* fill_ = nullptr;
  std::vector<eng::Sprite*> steps_;
  eng::Label* question_ = nullptr;
  eng::Label* leaveWord_ = nullptr;
  eng::Label* hint_ = nullptr;
  eng::Listener touch_;
  eng::Listener keys_;
};

}  // namespace pp
