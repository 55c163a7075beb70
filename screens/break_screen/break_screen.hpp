#pragma once
// The calm "time for a break" screen the play-time limit pushes over a fresh game view:
// the music fades away and the screen stays until a grown-up answers the parents' gate
// behind its button; then both go and the game view beneath carries on with a fresh clock.

#include <memory>

#include "app/scene_helpers.hpp"
#include "engine/layers.hpp"
#include "toolkit/screen_input.hpp"

namespace eng {
class Sprite;
}

namespace pp {

class BreakScreen : public ScreenView<BreakScreen> {
 public:
  // The gate was answered: the clock starts over and the music comes back as it was.
  static void endBreak();

  float edgeOffset = 0;
  // The parents' button; its opacity is the screen's touch gate.
  eng::Sprite* parentsButton = nullptr;

 private:
  friend ScreenView<BreakScreen>;
  bool init();
  void fadeMusic();
  void onTouchBegan(eng::Vec2 local);

  ScreenInput input_;
  int fadeStep_ = 0;
};

}  // namespace pp
