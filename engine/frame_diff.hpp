#pragma once
// Remembers what the last presented frame drew, so a loop can tell whether the next
// frame would put anything different on screen and skip drawing and presenting it.
//
// Two frames are the same when they queue the same items in the same order: the same
// clip changes, and quads with the same vertices, blend and picture. A picture counts as
// the same only when it is the same live object with the same serial (a label that makes
// a new picture at a freed one's address is a different picture).
//
// Most frames of a calm scene are built exactly as the one on screen was, so the queue
// as built (before submit orders and batches it) is compared first, in place: when it
// matches, so would everything submit hands on, and nothing is recorded or sorted.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "engine/render_queue.hpp"

namespace eng {

// Screen pixels x0 <= x < x1, y0 <= y < y1 (y down).
struct PixelBox {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  int area() const { return (x1 - x0) * (y1 - y0); }
  bool operator==(const PixelBox&) const = default;
};

// The pixels a quad can touch on a target of this size, with a pixel of margin for the
// rasteriser's rounding.
PixelBox pixelsTouchedBy(const Quad& q, int width, int height);

class FrameDiff {
 public:
  // True when `frame` would draw exactly what the remembered frame drew. The frame is
  // kept as the candidate for remember().
  bool sameAsLast(RenderQueue& frame);
  // Remember the frame last compared as the one now on screen.
  void remember();
  // After sameAsLast said no: the boxes outside which the new frame's pixels equal the
  // remembered frame's, on a screen of width × height pixels; nothing when the whole
  // screen must be drawn again (nothing remembered, a clip change moved, or the changes
  // cover more than `fullShare` of the screen).
  std::optional<std::vector<PixelBox>> changedBoxes(int width, int height,
                                                    float fullShare = 0.6f) const;
  // Where a drawer knows a quad touches fewer pixels than its bounds (a picture with
  // transparent corners, turned), the boxes it gives for the quad and the picture's serial
  // (bands of rows, each as wide as the picture reaches there, that do not overlap);
  // nothing for the quad's bounds.
  using Footprint =
      std::function<std::optional<std::vector<PixelBox>>(const Quad&, std::uint64_t serial)>;
  std::optional<std::vector<PixelBox>> changedBoxes(int width, int height, float fullShare,
                                                    const Footprint& footprint) const;
  // Where a drawer knows that two quads of the same picture (the same serial) and blend
  // put the same pixels in the same place though their corners differ (a scaled picture
  // whose whole-pixel rectangle did not move), it says so; never asked about quads under
  // a clip of the queue. The calls above, counting such quads as the same.
  using SameDrawn = std::function<bool(const Quad& last, const Quad& next)>;
  bool sameAsLast(RenderQueue& frame, const SameDrawn& alike);
  std::optional<std::vector<PixelBox>> changedBoxes(int width, int height, float fullShare,
                                                    const Footprint& footprint,
                                                    const SameDrawn& alike) const;
  // Nothing is known about the screen any more (resized, exposed, renderer reset).
  void forget() { valid_ = false; }
  // Whether the last sameAsLast was answered from the queue as built, without recording.
  bool answeredAsBuilt() const { return answeredAsBuilt_; }

 public:
  struct Item {
    bool isClip = false;
    std::optional<Rect> clip;
    Quad quad;
    std::uint64_t serial = 0;
  };
  // After sameAsLast said no: the compared frame's items, in the order they are drawn.
  const std::vector<Item>& compared() const { return next_; }

 private:
  class Recorder;
  // A queue as built: its quads in tree order with their pictures' serials, their
  // global z, its clip changes.
  struct Built {
    std::vector<Quad> quads;
    std::vector<std::uint64_t> serials;
    std::vector<float> z;  // empty while no quad has a global z
    std::vector<RenderQueue::QueuedClip> clips;
    void take(const RenderQueue& q);
    bool sameAs(const RenderQueue& q) const;
  };

  bool valid_ = false;
  std::vector<Item> last_;
  std::vector<Item> next_;
  Built lastBuilt_;  // built as the frame on screen, or as one drawn the same
  Built nextBuilt_;
  // The candidate draws what is on screen: remember() has nothing to take.
  bool candidateShown_ = false;
  bool answeredAsBuilt_ = false;
};

}  // namespace eng
