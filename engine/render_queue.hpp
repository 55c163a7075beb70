#pragma once
// What a frame's traversal produces: textured quads in pixel space with per-vertex
// colour, in draw order, plus clip changes. The renderer batches and submits them.

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/math.hpp"

namespace eng {

class Texture;

enum class BlendMode : std::uint8_t { Alpha, Additive };

struct Vertex {
  float x = 0.f, y = 0.f;  // pixels, y down
  std::uint8_t r = 255, g = 255, b = 255, a = 255;
  float u = 0.f, v = 0.f;
};

struct Quad {
  const Texture* texture = nullptr;  // nullptr: a solid colour quad
  BlendMode blend = BlendMode::Alpha;
  Vertex v[4];  // bottom-left, bottom-right, top-left, top-right of the picture
};

// A clip rectangle in pixels (x, y of the top-left corner), or none to stop clipping.
struct ClipChange {
  std::optional<Rect> pixels;
};

// Receives what the queue batches: runs of quads of one texture and blend mode.
class DrawSink {
 public:
  virtual ~DrawSink() = default;
  virtual void drawQuads(const Texture* texture, BlendMode blend, const Quad* quads, int count) = 0;
  virtual void setClip(const std::optional<Rect>& pixels) = 0;
};

// Maps design coordinates (origin bottom-left, y up) to target pixels (y down).
struct Viewport {
  float designWidth = 1024.f, designHeight = 768.f;
  float pixelWidth = 1024.f, pixelHeight = 768.f;

  Affine designToPixels() const {
    const float sx = pixelWidth / designWidth, sy = pixelHeight / designHeight;
    return Affine{sx, 0, 0, -sy, 0, pixelHeight};
  }
};

class RenderQueue {
 public:
  struct Item {
    float globalZ = 0.f;
    bool isClip = false;
    Quad quad;
    ClipChange clip;
  };

  void clear() { items_.clear(); }
  void addQuad(float globalZ, const Quad& q) { items_.push_back({globalZ, false, q, {}}); }
  // A new quad to fill in place: nodes emit one per picture per frame, and building it
  // on the stack first costs two extra copies of the whole item.
  Quad& appendQuad(float globalZ) {
    Item& item = items_.emplace_back();
    item.globalZ = globalZ;
    return item.quad;
  }
  void addClip(float globalZ, std::optional<Rect> pixels) {
    items_.push_back({globalZ, true, {}, {pixels}});
  }
  const std::vector<Item>& items() const { return items_; }
  std::size_t size() const { return items_.size(); }

  // Stable sort by global z, then hand consecutive quads of one texture and blend to the
  // sink as one call. Returns the number of draw calls made.
  int submit(DrawSink& sink);

 private:
  std::vector<Item> items_;
  std::vector<Quad> run_;
};

// What a node gets when asked to draw itself.
struct DrawContext {
  RenderQueue& queue;
  Affine designToPixels;
};

}  // namespace eng
