#include "engine/render_queue.hpp"

#include <algorithm>

namespace eng {

namespace {
bool sameBatch(const Quad& a, const Quad& b) {
  return a.texture == b.texture && a.blend == b.blend;
}
}  // namespace

void RenderQueue::startGlobalZ() {
  if (anyGlobalZ_) return;
  anyGlobalZ_ = true;
  reusable_ = 0;
  z_.assign(count_, 0.f);
}

Quad& RenderQueue::appendQuadSlowly(float globalZ) {
  if (anyGlobalZ_ || globalZ != 0.f) {
    startGlobalZ();
    z_.push_back(globalZ);
  }
  if (count_ == quads_.size()) {
    quads_.emplace_back();
    if (!anyGlobalZ_) reusable_ = quads_.size();
  }
  return quads_[count_++];
}

int RenderQueue::submit(DrawSink& sink) {
  // Global z reorders only when some item has a non-zero one; tree order stands among
  // equals.
  return anyGlobalZ_ ? submitByGlobalZ(sink) : submitInOrder(sink);
}

// Runs are slices of the queue itself: nothing is copied.
int RenderQueue::submitInOrder(DrawSink& sink) {
  int calls = 0;
  std::size_t clip = 0;
  std::size_t i = 0;
  const std::size_t n = count_;
  while (i < n || clip < clips_.size()) {
    while (clip < clips_.size() && clips_[clip].beforeQuad <= i) {
      sink.setClip(clips_[clip].change.pixels);
      ++clip;
    }
    if (i >= n) break;
    const std::size_t nextClip = clip < clips_.size() ? clips_[clip].beforeQuad : n;
    std::size_t end = i + 1;
    while (end < n && end < nextClip && sameBatch(quads_[end], quads_[i])) ++end;
    sink.drawQuads(quads_[i].texture, quads_[i].blend, &quads_[i], static_cast<int>(end - i));
    ++calls;
    i = end;
  }
  return calls;
}

int RenderQueue::submitByGlobalZ(DrawSink& sink) {
  order_.clear();
  std::size_t clip = 0;
  for (std::size_t i = 0; i <= count_; ++i) {
    for (; clip < clips_.size() && clips_[clip].beforeQuad == i; ++clip)
      order_.push_back({clips_[clip].globalZ, true, clip});
    if (i < count_) order_.push_back({z_[i], false, i});
  }
  std::stable_sort(order_.begin(), order_.end(),
                   [](const Entry& a, const Entry& b) { return a.globalZ < b.globalZ; });
  int calls = 0;
  run_.clear();
  auto flush = [&] {
    if (run_.empty()) return;
    sink.drawQuads(run_.front().texture, run_.front().blend, run_.data(),
                   static_cast<int>(run_.size()));
    ++calls;
    run_.clear();
  };
  for (const Entry& e : order_) {
    if (e.isClip) {
      flush();
      sink.setClip(clips_[e.index].change.pixels);
      continue;
    }
    const Quad& q = quads_[e.index];
    if (!run_.empty() && !sameBatch(run_.front(), q)) flush();
    run_.push_back(q);
  }
  flush();
  return calls;
}

}  // namespace eng
