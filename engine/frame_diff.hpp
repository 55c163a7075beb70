#pragma once
// Remembers what the last presented frame drew, so a loop can tell whether the next
// frame would put anything different on screen and skip drawing and presenting it.
//
// Two frames are the same when they queue the same items in the same order: the same
// clip changes, and quads with the same vertices, blend and picture. A picture counts as
// the same only when it is the same live object with the same serial (a label that makes
// a new picture at a freed one's address is a different picture).

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/render_queue.hpp"

namespace eng {

class FrameDiff {
 public:
  // True when `frame` would draw exactly what the remembered frame drew. The frame is
  // kept as the candidate for remember().
  bool sameAsLast(RenderQueue& frame);
  // Remember the frame last compared as the one now on screen.
  void remember();
  // Nothing is known about the screen any more (resized, exposed, renderer reset).
  void forget() { valid_ = false; }

 private:
  struct Item {
    bool isClip = false;
    std::optional<Rect> clip;
    Quad quad;
    std::uint64_t serial = 0;
  };
  class Recorder;

  bool valid_ = false;
  std::vector<Item> last_;
  std::vector<Item> next_;
};

}  // namespace eng
