#include "engine/render_queue.hpp"

#include <algorithm>

namespace eng {

int RenderQueue::submit(DrawSink& sink) {
  // Global z reorders only when some item has a non-zero one; the sort is stable so
  // tree order survives among equals.
  const bool anyGlobalZ =
      std::any_of(items_.begin(), items_.end(), [](const Item& i) { return i.globalZ != 0.f; });
  if (anyGlobalZ)
    std::stable_sort(items_.begin(), items_.end(),
                     [](const Item& a, const Item& b) { return a.globalZ < b.globalZ; });

  int calls = 0;
  run_.clear();
  auto flush = [&] {
    if (run_.empty()) return;
    sink.drawQuads(run_.front().texture, run_.front().blend, run_.data(),
                   static_cast<int>(run_.size()));
    ++calls;
    run_.clear();
  };
  for (const Item& it : items_) {
    if (it.isClip) {
      flush();
      sink.setClip(it.clip.pixels);
      continue;
    }
    if (!run_.empty() &&
        (run_.front().texture != it.quad.texture || run_.front().blend != it.quad.blend))
      flush();
    run_.push_back(it.quad);
  }
  flush();
  return calls;
}

}  // namespace eng
