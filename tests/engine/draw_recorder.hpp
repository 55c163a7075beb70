#pragma once
// Test helpers for drawing: a sink that records what the render queue hands it, and
// the bounds of the lit pixels of a read-back image.

#include <algorithm>
#include <optional>
#include <vector>

#include "engine/backend/software_canvas.hpp"
#include "engine/render_queue.hpp"

namespace eng::testing {

class RecordingSink : public DrawSink {
 public:
  struct Call {
    const Texture* texture;
    BlendMode blend;
    std::vector<Quad> quads;
  };

  void drawQuads(const Texture* texture, BlendMode blend, const Quad* quads, int count) override {
    calls.push_back({texture, blend, std::vector<Quad>(quads, quads + count)});
  }
  void setClip(const std::optional<Rect>& pixels) override { clips.push_back(pixels); }

  std::vector<Quad> allQuads() const {
    std::vector<Quad> out;
    for (const Call& c : calls) out.insert(out.end(), c.quads.begin(), c.quads.end());
    return out;
  }

  std::vector<Call> calls;
  std::vector<std::optional<Rect>> clips;
};

// Pixel rectangle [x0, x1) x [y0, y1), rows counted from the top.
struct PixelBounds {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x1 <= x0 || y1 <= y0; }
};

// Bounds of the pixels whose alpha exceeds `minAlpha`.
inline PixelBounds litBounds(const Image& img, int minAlpha = 0) {
  PixelBounds b{img.width, img.height, 0, 0};
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x)
      if (img.pixel(x, y)[3] > minAlpha) {
        b.x0 = std::min(b.x0, x);
        b.y0 = std::min(b.y0, y);
        b.x1 = std::max(b.x1, x + 1);
        b.y1 = std::max(b.y1, y + 1);
      }
  return b;
}

// Centre of a quad's corners.
inline Vec2 quadCentre(const Quad& q) {
  float x = 0, y = 0;
  for (const Vertex& v : q.v) {
    x += v.x / 4;
    y += v.y / 4;
  }
  return {x, y};
}

}  // namespace eng::testing
