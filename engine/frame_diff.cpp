#include "engine/frame_diff.hpp"

#include <algorithm>
#include <cmath>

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

bool sameItem(const FrameDiff::Item& a, const FrameDiff::Item& b);

bool touches(const PixelBox& a, const PixelBox& b) {
  return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1;
}

PixelBox unite(const PixelBox& a, const PixelBox& b) {
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

bool overlaps(const PixelBox& a, const PixelBox& b) {
  return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

// Boxes that overlap become one, so no pixel is drawn twice; boxes that touch become one
// where that adds no pixel (bands of a turned disc, one above the other, stay apart).
// More than a few boxes are united two by two, those whose union adds the fewest pixels
// first (each box costs a pass over the queue); very many become their union.
void mergeBoxes(std::vector<PixelBox>& boxes) {
  constexpr std::size_t kMaxBoxes = 8, kMaxPaired = 32;
  const auto added = [](const PixelBox& a, const PixelBox& b) {
    const PixelBox both = unite(a, b);
    const long common = overlaps(a, b)
                            ? static_cast<long>(std::min(a.x1, b.x1) - std::max(a.x0, b.x0)) *
                                  (std::min(a.y1, b.y1) - std::max(a.y0, b.y0))
                            : 0;
    return static_cast<long>(both.area()) - a.area() - b.area() + common;
  };
  const auto join = [&](std::size_t i, std::size_t j) {
    boxes[i] = unite(boxes[i], boxes[j]);
    boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(j));
  };
  for (;;) {
    bool merged = false;
    for (std::size_t i = 0; i < boxes.size() && !merged; ++i)
      for (std::size_t j = i + 1; j < boxes.size(); ++j)
        if (overlaps(boxes[i], boxes[j]) ||
            (touches(boxes[i], boxes[j]) && added(boxes[i], boxes[j]) <= 0)) {
          join(i, j);
          merged = true;
          break;
        }
    if (merged) continue;
    if (boxes.size() <= kMaxBoxes) return;
    if (boxes.size() > kMaxPaired) {  // pairing them would cost more than it saves
      PixelBox all = boxes.front();
      for (const PixelBox& b : boxes) all = unite(all, b);
      boxes.assign(1, all);
      return;
    }
    std::size_t bi = 0, bj = 1;
    for (std::size_t i = 0; i < boxes.size(); ++i)
      for (std::size_t j = i + 1; j < boxes.size(); ++j)
        if (added(boxes[i], boxes[j]) < added(boxes[bi], boxes[bj])) bi = i, bj = j;
    join(bi, bj);
  }
}

}  // namespace

PixelBox pixelsTouchedBy(const Quad& q, int width, int height) {
  float x0 = q.v[0].x, x1 = q.v[0].x, y0 = q.v[0].y, y1 = q.v[0].y;
  for (const Vertex& v : q.v) {
    x0 = std::min(x0, v.x);
    x1 = std::max(x1, v.x);
    y0 = std::min(y0, v.y);
    y1 = std::max(y1, v.y);
  }
  const auto clampTo = [](float f, int hi) {
    return static_cast<int>(std::clamp(f, 0.f, static_cast<float>(hi)));
  };
  return {clampTo(std::floor(x0) - 1, width), clampTo(std::floor(y0) - 1, height),
          clampTo(std::ceil(x1) + 1, width), clampTo(std::ceil(y1) + 1, height)};
}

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

namespace {
// Whether each item is drawn under a clip of the queue.
std::vector<bool> underClips(const std::vector<FrameDiff::Item>& items) {
  std::vector<bool> clipped(items.size());
  bool on = false;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i].isClip) on = items[i].clip.has_value();
    clipped[i] = on;
  }
  return clipped;
}

// Two quads of the same picture the drawer draws alike, neither under a clip.
bool drawnAlike(const FrameDiff::Item& a, const FrameDiff::Item& b, bool clipped,
                const FrameDiff::SameDrawn& alike) {
  return alike && !clipped && !a.isClip && !b.isClip && a.quad.texture &&
         a.quad.texture == b.quad.texture && a.serial == b.serial && a.quad.blend == b.quad.blend &&
         alike(a.quad, b.quad);
}

// The same item, or two quads the drawer draws alike.
bool sameOrAlike(const FrameDiff::Item& a, const FrameDiff::Item& b, bool clipped,
                 const FrameDiff::SameDrawn& alike) {
  return sameItem(a, b) || drawnAlike(a, b, clipped, alike);
}

bool sameItem(const FrameDiff::Item& a, const FrameDiff::Item& b) {
  if (a.isClip != b.isClip) return false;
  if (a.isClip) return sameRect(a.clip, b.clip);
  if (a.quad.texture != b.quad.texture || a.serial != b.serial || a.quad.blend != b.quad.blend)
    return false;
  for (int v = 0; v < 4; ++v)
    if (!sameVertex(a.quad.v[v], b.quad.v[v])) return false;
  return true;
}
}  // namespace

namespace {
bool sameQuad(const Quad& a, std::uint64_t serialA, const Quad& b) {
  if (a.texture != b.texture || a.blend != b.blend) return false;
  if (serialA != (b.texture ? b.texture->serial() : 0)) return false;
  for (int v = 0; v < 4; ++v)
    if (!sameVertex(a.v[v], b.v[v])) return false;
  return true;
}
}  // namespace

void FrameDiff::Built::take(const RenderQueue& q) {
  const std::size_t n = q.quadCount();
  quads.resize(n);
  serials.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    quads[i] = q.quad(i);
    serials[i] = quads[i].texture ? quads[i].texture->serial() : 0;
  }
  z.clear();
  if (q.hasGlobalZ())
    for (std::size_t i = 0; i < n; ++i) z.push_back(q.quadZ(i));
  clips = q.clips();
}

bool FrameDiff::Built::sameAs(const RenderQueue& q) const {
  const std::size_t n = q.quadCount();
  if (n != quads.size() || q.hasGlobalZ() != !z.empty() || q.clips().size() != clips.size())
    return false;
  for (std::size_t i = 0; i < clips.size(); ++i) {
    const RenderQueue::QueuedClip& a = clips[i];
    const RenderQueue::QueuedClip& b = q.clips()[i];
    if (a.beforeQuad != b.beforeQuad || a.globalZ != b.globalZ ||
        !sameRect(a.change.pixels, b.change.pixels))
      return false;
  }
  for (std::size_t i = 0; i < z.size(); ++i)
    if (z[i] != q.quadZ(i)) return false;
  for (std::size_t i = 0; i < n; ++i)
    if (!sameQuad(quads[i], serials[i], q.quad(i))) return false;
  return true;
}

bool FrameDiff::sameAsLast(RenderQueue& frame) {
  return sameAsLast(frame, SameDrawn{});
}

// Every item before a pair is the same (clips exactly), so both lie under the same clip.
bool FrameDiff::sameAsLast(RenderQueue& frame, const SameDrawn& alike) {
  answeredAsBuilt_ = valid_ && lastBuilt_.sameAs(frame);
  candidateShown_ = answeredAsBuilt_;
  if (answeredAsBuilt_) return true;
  nextBuilt_.take(frame);
  Recorder recorder(next_);
  frame.submit(recorder);
  if (!valid_ || next_.size() != last_.size()) return false;
  bool clipped = false, exactly = true;
  for (std::size_t i = 0; i < next_.size(); ++i) {
    if (next_[i].isClip) clipped = next_[i].clip.has_value();
    if (sameItem(last_[i], next_[i])) continue;
    if (!drawnAlike(last_[i], next_[i], clipped, alike)) return false;
    exactly = false;
  }
  // Built otherwise but drawn the same item by item (a global z that reorders nothing):
  // the next frame built like this one is known without recording. A frame only drawn
  // alike by the drawer's word is not taken as built, as a caller without that word
  // would see it differ.
  if (exactly) std::swap(lastBuilt_, nextBuilt_);
  candidateShown_ = true;
  return true;
}

// A pixel outside every box of the changed middle (between the common first and last
// items) is covered by the same items in the same order in both frames, with the same
// clip in force (no clip change lies in the middle), so it comes out the same.
std::optional<std::vector<PixelBox>> FrameDiff::changedBoxes(int width, int height,
                                                             float fullShare) const {
  return changedBoxes(width, height, fullShare, Footprint{});
}

std::optional<std::vector<PixelBox>> FrameDiff::changedBoxes(int width, int height, float fullShare,
                                                             const Footprint& footprint) const {
  return changedBoxes(width, height, fullShare, footprint, SameDrawn{});
}

std::optional<std::vector<PixelBox>> FrameDiff::changedBoxes(int width, int height, float fullShare,
                                                             const Footprint& footprint,
                                                             const SameDrawn& alike) const {
  if (!valid_ || width <= 0 || height <= 0) return std::nullopt;
  const std::size_t nOld = last_.size(), nNew = next_.size();
  const std::vector<bool> oldClipped = alike ? underClips(last_) : std::vector<bool>(nOld);
  const std::vector<bool> newClipped = alike ? underClips(next_) : std::vector<bool>(nNew);
  const auto same = [&](std::size_t i, std::size_t j) {
    return sameOrAlike(last_[i], next_[j], oldClipped[i] || newClipped[j], alike);
  };
  std::size_t head = 0;
  while (head < nOld && head < nNew && same(head, head)) ++head;
  std::size_t tail = 0;
  while (tail < nOld - head && tail < nNew - head && same(nOld - 1 - tail, nNew - 1 - tail)) ++tail;
  std::vector<PixelBox> boxes;
  const auto add = [&](const Item& item) {
    PixelBox b = pixelsTouchedBy(item.quad, width, height);
    const auto within = footprint ? footprint(item.quad, item.serial) : std::nullopt;
    if (!within) {
      if (b.x1 > b.x0 && b.y1 > b.y0) boxes.push_back(b);
      return;
    }
    for (const PixelBox& f : *within) {
      const PixelBox part{std::max(b.x0, f.x0), std::max(b.y0, f.y0), std::min(b.x1, f.x1),
                          std::min(b.y1, f.y1)};
      if (part.x1 > part.x0 && part.y1 > part.y0) boxes.push_back(part);
    }
  };
  // Equal lengths compare item by item, so only the items that differ count; a clip
  // that differs, or one among items that shifted, changes what every later quad shows.
  const bool pairwise = nOld == nNew;
  if (pairwise) {
    for (std::size_t i = head; i < nOld - tail; ++i) {
      if (same(i, i)) continue;
      if (last_[i].isClip || next_[i].isClip) return std::nullopt;
      add(last_[i]);
      add(next_[i]);
    }
  } else {
    for (std::size_t i = head; i < nOld - tail; ++i) {
      if (last_[i].isClip) return std::nullopt;
      add(last_[i]);
    }
    for (std::size_t i = head; i < nNew - tail; ++i) {
      if (next_[i].isClip) return std::nullopt;
      add(next_[i]);
    }
  }
  mergeBoxes(boxes);
  long covered = 0;
  for (const PixelBox& b : boxes) covered += b.area();
  if (static_cast<float>(covered) >
      fullShare * static_cast<float>(width) * static_cast<float>(height))
    return std::nullopt;
  return boxes;
}

void FrameDiff::remember() {
  if (candidateShown_ && valid_) return;
  last_.swap(next_);
  std::swap(lastBuilt_, nextBuilt_);
  valid_ = true;
}

}  // namespace eng
