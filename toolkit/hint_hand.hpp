#pragma once
// The hint hand: after a wait with no progress in a game view, a hand picture shows the
// game's own next move twice at a child's pace, then hides. It takes no input and moves
// nothing; any touch hides it at once and starts the wait over, and it never shows while
// the game takes no touches (gate shut, touches held off, an animation running).

#include <memory>
#include <optional>

#include "engine/sprite.hpp"
#include "toolkit/mini_game.hpp"

namespace pp {

class HintHand : public eng::Sprite {
 public:
  // Adds a hidden hand to `game`, above everything in it, waiting `seconds` each time.
  static HintHand* attach(MiniGame& game, float seconds);

  HintHand(MiniGame& game, float seconds);
  // A touch on the game: hide now, wait again from the start.
  void touched();
  bool showing() const { return showing_; }

 private:
  void watch(float dt);
  void show(const Gesture& g);
  void hide();

  MiniGame& game_;
  float seconds_;
  float idle_ = 0;
  std::optional<Gesture> last_;
  bool showing_ = false;
};

}  // namespace pp
