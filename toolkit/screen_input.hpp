#pragma once
// The input wiring every screen and game shares: a one-by-one touch listener whose
// begin always claims the touch, and a key listener for the back key, both at the
// screen's scene-graph priority. Touch points arrive in the screen's own space, so
// its tall-screen scaling is taken into account.

#include <functional>

#include "engine/events.hpp"
#include "engine/math.hpp"

namespace eng {
class Node;
}

namespace pp {

struct ScreenHandlers {
  std::function<void(eng::Vec2 local)> began;
  std::function<void(eng::Vec2 local)> moved;
  std::function<void(eng::Vec2 local)> ended;  // also for a cancelled touch
  std::function<void()> back;                  // the back key was released
};

struct ScreenInput {
  eng::Listener touch;
  eng::Listener key;
};

[[nodiscard]] ScreenInput registerScreenInput(eng::Node& screen, ScreenHandlers handlers);

}  // namespace pp
