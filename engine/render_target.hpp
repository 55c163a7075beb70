#pragma once
// An off-screen picture that nodes can be drawn into, then read back upright or saved
// as PNG. It needs no window: drawing goes through the software renderer.

#include <memory>
#include <string>

#include "engine/backend/software_canvas.hpp"
#include "engine/render_queue.hpp"

namespace eng {

class Node;

class RenderTarget {
  struct Key {
    explicit Key() = default;
  };

 public:
  // nullptr when the picture cannot be made (zero or negative size, out of memory).
  static std::unique_ptr<RenderTarget> create(int width, int height);

  // Only create() can make the key, so every target in use has passed its checks.
  RenderTarget(Key, int width, int height) : canvas_(width, height) {}

  int width() const { return canvas_.width(); }
  int height() const { return canvas_.height(); }

  // Starts a picture: clears to `colour` (transparent by default) and forgets
  // anything visited but not yet drawn.
  void begin(Color4 colour = Color4{0, 0, 0, 0});
  // Draws the node and its children where they stand in the world: design coordinates
  // map 1:1 onto the target's pixels with the origin at the bottom-left.
  void visit(Node& node);
  // Draws everything visited since begin(); returns the draw calls made.
  int end();

  Image readRgba() const { return canvas_.readRgba(); }
  bool savePng(const std::string& path) const { return canvas_.savePng(path); }

 private:
  SoftwareCanvas canvas_;
  RenderQueue queue_;
};

}  // namespace eng
