#pragma once
// The app playing itself through the normal input path: on the title screen it
// presses Play, on the picker it chooses the next built game in icon order, in a game
// it follows the game's hint at a child's pace, and after a number of completed views
// it leaves through the Menu button and confirms the leave popup.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/director.hpp"
#include "engine/math.hpp"

namespace pp {

class Autoplay {
 public:
  struct Options {
    int viewsPerVisit = 3;
    double dragSeconds = 0.5;   // a drag takes about as long as a child's
    double pauseSeconds = 0.4;  // between two moves
    double retrySeconds = 1.0;  // a press that met a closed gate is tried again
    double stuckSeconds = 5.0;  // no move for this long while touches are on: leave
  };
  // `answerPopup` answers a pending leave popup (true: leave); false when none waits.
  Autoplay(Options options, std::function<bool(bool leave)> answerPopup);

  // Called before every frame with the time since launch; queues this frame's input.
  void beforeFrame(double now);
  // Called for every screen or game created (its class name), to count views.
  void onSceneCreated(const std::string& name);

  int completedViews() const { return completedThisVisit_; }

 private:
  struct Step {
    double at;
    eng::Director::InputEvent event;
  };
  void tap(double now, eng::Vec2 p);
  void drag(double now, eng::Vec2 from, eng::Vec2 to);
  void decide(double now);
  void playGame(double now);
  void pickGame(double now);
  void pressPlay(double now);
  // The play-time limit's break: the parents' button, then the gate's words, as a parent.
  void endBreak(double now);
  void answerBreakGate(double now);
  bool busy(double now) const { return !steps_.empty() || now < nextDecision_; }

  Options options_;
  std::function<bool(bool)> answerPopup_;
  std::vector<Step> steps_;  // in time order
  double nextDecision_ = 0;
  std::string currentGame_;
  int completedThisVisit_ = 0;
  double stuckSince_ = 0;
  bool leaving_ = false;
};

}  // namespace pp
