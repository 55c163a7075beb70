#include "engine/frame_diff.hpp"

#include "engine/texture.hpp"

namespace eng {

namespace {

bool sameVertex(const Vertex& a, const Vertex& b) {
  return a.x == b.x && a.y == b.y && a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a &&
         a.u == b.u && a.v == b.v;
}

bool sameRect(const std::optional<Rect>& a, const std::optional<Rect>& b) {
  if (a.has_value() != b.has_value()) return false;
  return !a || (a->origin.x == b->origin.x && a->origin.y == b->origin.y &&
                a->size.width == b->size.width && a->size.height == b->size.height);
}

}  // namespace

// Takes the queue's items in the order submit hands them to a renderer, so global z
// and batching are accounted for exactly as drawn.
class FrameDiff::Recorder : public DrawSink {
 public:
  explicit Recorder(std::vector<Item>& out) : out_(out) { out_.clear(); }
  void drawQuads(const Texture* texture, BlendMode, const Quad* quads, int count) override {
    const std::uint64_t serial = texture ? texture->serial() : 0;
    for (int i = 0; i < count; ++i) out_.push_back({false, std::nullopt, quads[i], serial});
  }
  void setClip(const std::optional<Rect>& pixels) override {
    out_.push_back({true, pixels, Quad{}, 0});
  }

 private:
  std::vector<Item>& out_;
};

bool FrameDiff::sameAsLast(RenderQueue& frame) {
  Recorder recorder(next_);
  frame.submit(recorder);
  if (!valid_ || next_.size() != last_.size()) return false;
  for (std::size_t i = 0; i < next_.size(); ++i) {
    const Item& a = next_[i];
    const Item& b = last_[i];
    if (a.isClip != b.isClip) return false;
    if (a.isClip) {
      if (!sameRect(a.clip, b.clip)) return false;
      continue;
    }
    if (a.quad.texture != b.quad.texture || a.serial != b.serial || a.quad.blend != b.quad.blend)
      return false;
    for (int v = 0; v < 4; ++v)
      if (!sameVertex(a.quad.v[v], b.quad.v[v])) return false;
  }
  return true;
}

void FrameDiff::remember() {
  last_.swap(next_);
  valid_ = true;
}

}  // namespace eng
