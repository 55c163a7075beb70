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

// Its edges run along the axes with the bottom edge level (it may still be mirrored).
inline bool isUpright(const Quad& q) {
  const Vertex* v = q.v;
  return v[0].y == v[1].y && v[2].y == v[3].y && v[0].x == v[2].x && v[1].x == v[3].x;
}

// The same colour and opacity at all four corners.
inline bool hasOneColour(const Quad& q) {
  const auto same = [](const Vertex& a, const Vertex& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
  };
  return same(q.v[0], q.v[1]) && same(q.v[0], q.v[2]) && same(q.v[0], q.v[3]);
}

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

// Maps design coordinates (origin bottom-left, y up) to target pixels (y down): the
// design fills a box of pixelWidth x pixelHeight whose top-left corner lies at
// (boxLeft, boxTop) of the target. A target larger than the box shows the design
// space around it; 0 for the target's size means the box alone.
struct Viewport {
  float designWidth = 1024.f, designHeight = 768.f;
  float pixelWidth = 1024.f, pixelHeight = 768.f;
  float boxLeft = 0.f, boxTop = 0.f;
  float targetWidth = 0.f, targetHeight = 0.f;
  bool operator==(const Viewport&) const = default;

  Affine designToPixels() const {
    const float sx = pixelWidth / designWidth, sy = pixelHeight / designHeight;
    return Affine{sx, 0, 0, -sy, boxLeft, boxTop + pixelHeight};
  }
  Size target() const {
    return {targetWidth > 0 ? targetWidth : pixelWidth,
            targetHeight > 0 ? targetHeight : pixelHeight};
  }
  // The whole target in design coordinates (origin bottom-left).
  Rect targetInDesign() const {
    // Ratios first, so a target that is the box gives the design size exactly.
    const Size t = target();
    const float left = -boxLeft / pixelWidth * designWidth;
    const float bottom = designHeight - (t.height - boxTop) / pixelHeight * designHeight;
    return {left, bottom, t.width / pixelWidth * designWidth,
            t.height / pixelHeight * designHeight};
  }
};

class RenderQueue {
 public:
  void clear() {
    count_ = 0;
    reusable_ = quads_.size();
    z_.clear();
    clips_.clear();
    anyGlobalZ_ = false;
  }
  // A quad to fill in place, every field of it (the hot path: one per picture per
  // frame). Slots are kept from frame to frame, so it may still hold an older quad.
  Quad& appendQuad(float globalZ) {
    if (Quad* q = appendReusedQuad(globalZ)) [[likely]]
      return *q;
    return appendQuadSlowly(globalZ);
  }
  // The same when it takes a single test (no global z so far, none now, and a slot to
  // reuse); else nullptr, and appendQuad does the rest.
  Quad* appendReusedQuad(float globalZ) {
    return count_ < reusable_ && globalZ == 0.f ? &quads_[count_++] : nullptr;
  }
  void addQuad(float globalZ, const Quad& q) { appendQuad(globalZ) = q; }
  void addClip(float globalZ, std::optional<Rect> pixels) {
    if (globalZ != 0.f) startGlobalZ();
    clips_.push_back({count_, globalZ, {pixels}});
  }

  // Quads and clip changes queued.
  std::size_t size() const { return count_ + clips_.size(); }
  std::size_t quadCount() const { return count_; }
  // The quads in the order they were queued (before global z reorders them).
  const Quad& quad(std::size_t i) const { return quads_[i]; }
  // A quad's global z (0 for every quad while none has another).
  float quadZ(std::size_t i) const { return anyGlobalZ_ ? z_[i] : 0.f; }
  bool hasGlobalZ() const { return anyGlobalZ_; }
  // A clip change as queued: before which quad it takes effect, at what global z.
  struct QueuedClip {
    std::size_t beforeQuad;
    float globalZ;
    ClipChange change;
  };
  const std::vector<QueuedClip>& clips() const { return clips_; }

  // Stable sort by global z, then hand consecutive quads of one texture and blend to the
  // sink as one call. Returns the number of draw calls made.
  int submit(DrawSink& sink);

 private:
  using Clip = QueuedClip;
  int submitInOrder(DrawSink& sink);
  int submitByGlobalZ(DrawSink& sink);
  // Most frames have no global z at all, so the z of each quad is kept only from the
  // first non-zero one on (the quads before it get 0).
  void startGlobalZ();
  Quad& appendQuadSlowly(float globalZ);

  std::vector<Quad> quads_;  // the first count_ are this frame's
  std::size_t count_ = 0;
  // Slots appendQuad may hand out without a look at global z: all of them until a
  // frame's first non-zero z, none after it.
  std::size_t reusable_ = 0;
  std::vector<float> z_;  // one per quad while anyGlobalZ_
  std::vector<Clip> clips_;
  bool anyGlobalZ_ = false;
  // Scratch for the global-z path.
  struct Entry {
    float globalZ;
    bool isClip;
    std::size_t index;
  };
  std::vector<Entry> order_;
  std::vector<Quad> run_;
};

// What a node gets when asked to draw itself.
struct DrawContext {
  RenderQueue& queue;
  Affine designToPixels;
};

}  // namespace eng
