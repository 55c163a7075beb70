#pragma once
// The music and sound toggles the title screen and the picker share: where they stand,
// how they slide in, and what a press on one of them does.

#include "engine/math.hpp"

namespace eng {
class Node;
class Sprite;
}  // namespace eng

namespace pp {

class SoundToggles {
 public:
  // Adds both toggles to `screen` 1000 points beyond the right edge (pushed out by
  // `edgeOffset` more), showing the Off picture for a switch that is off, and slides
  // them in after 1 s. Volumes are left as they are.
  void create(eng::Node* screen, float edgeOffset);

  // A press at `p` (the screen's own space): the music toggle is tested first, then the
  // sound toggle. On a hit the screen's gate closes for 1 s, the toggle pulses and its
  // switch flips. False when neither was hit.
  bool press(eng::Vec2 p, eng::Node* gate) const;

  eng::Sprite* sound = nullptr;
  eng::Sprite* music = nullptr;

 private:
  void flipMusic() const;
  void flipSound() const;
};

}  // namespace pp
