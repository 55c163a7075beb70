#include "toolkit/screen_input.hpp"

#include "engine/director.hpp"
#include "engine/node.hpp"

namespace pp {

ScreenInput registerScreenInput(eng::Node& screen, ScreenHandlers h) {
  auto local = [&screen](const eng::Touch& t) { return screen.convertToNodeSpace(t.location); };
  eng::TouchCallbacks touch;
  touch.began = [local, f = h.began](const eng::Touch& t) {
    if (f) f(local(t));
    return true;
  };
  touch.moved = [local, f = h.moved](const eng::Touch& t) {
    if (f) f(local(t));
  };
  touch.ended = [local, f = h.ended](const eng::Touch& t) {
    if (f) f(local(t));
  };
  touch.cancelled = touch.ended;
  eng::KeyCallbacks key;
  key.released = [f = h.back](eng::KeyCode k) {
    if (k == eng::KeyCode::Back && f) f();
  };
  ScreenInput in;
  in.touch = eng::director().events().addTouchListener(screen, std::move(touch));
  in.key = eng::director().events().addKeyListener(screen, std::move(key));
  return in;
}

}  // namespace pp
