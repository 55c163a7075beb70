#pragma once
// Tap to move, for small hands that cannot drag yet: a tap on a piece lifts it (it rises
// and wiggles) instead of ending the drag at once; the next touch is the end of that
// drag: the piece moves to where it lands and is released there, by exactly the rules,
// sounds and timings the game has for a drag released at that point, so a tap on its
// place drops it there and a tap elsewhere sends it back. Dragging works beside it.

#include "engine/math.hpp"

namespace eng {
class Node;
}

namespace pp {

class TapToMove {
 public:
  // A touch begins at `p`. True when it is the drop of the lifted `piece`: the frame then
  // hands the game a move to `p` instead of a new touch. A lift whose piece the game has
  // let go of by itself is forgotten, and the touch is an ordinary one.
  bool dropping(eng::Vec2 p, eng::Node* piece);
  void moved(eng::Vec2 p);
  // The touch ends at `p` with the game holding `piece` (null when it holds nothing).
  // True when it was a tap that lifted the piece: the game's touch end is then held back.
  bool lifts(eng::Vec2 p, eng::Node* piece);
  bool lifted() const { return lifted_ != nullptr; }

 private:
  void settle();

  eng::Vec2 start_;
  bool far_ = false;     // this touch moved beyond a tap's reach
  bool isDrop_ = false;  // this touch is the drop of a lifted piece
  eng::Node* lifted_ = nullptr;
  float restingRotation_ = 0;
  eng::Vec2 restingPosition_;
};

}  // namespace pp
