#include "engine/scroll_view.hpp"

#include <algorithm>
#include <climits>
#include <optional>
#include <vector>

#include "engine/director.hpp"

namespace eng {

namespace {

// Clips in force during the current traversal, innermost last, so a view inside a
// view clips to the overlap and the outer clip comes back when the inner one ends.
std::vector<Rect>& clipStack() {
  static std::vector<Rect> stack;
  return stack;
}

Rect intersection(const Rect& a, const Rect& b) {
  const float x0 = std::max(a.minX(), b.minX()), y0 = std::max(a.minY(), b.minY());
  const float x1 = std::min(a.maxX(), b.maxX()), y1 = std::min(a.maxY(), b.maxY());
  return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

}  // namespace

// Drawn after every other child of the view: ends the view's clip.
class ScrollView::ClipEnd : public Node {
 protected:
  void draw(DrawContext& ctx, const Affine&) override {
    auto& stack = clipStack();
    if (!stack.empty()) stack.pop_back();
    const float z = parent() ? parent()->globalZOrder() : globalZOrder();
    ctx.queue.addClip(z, stack.empty() ? std::nullopt : std::optional<Rect>(stack.back()));
  }
};

ScrollView::ScrollView(Size viewport) {
  setWantsTick(true);
  setContentSize(viewport);
  addChild(std::make_unique<ClipEnd>(), INT_MAX);
  adoptContent(std::make_unique<Node>());
}

ScrollView::~ScrollView() = default;

void ScrollView::adoptContent(std::unique_ptr<Node> node) {
  if (content_) content_->removeFromParent();
  innerHeight_ = node->contentSize().height;
  content_ = addChild(std::move(node), 0);
  content_->setPosition(0, 0);
  applyOffset(std::clamp(offset_, minOffset(), maxOffset()));
}

void ScrollView::setViewSize(Size viewport) {
  setContentSize(viewport);
  setContentOffset(offset_);
}

void ScrollView::setInnerHeight(float height) {
  innerHeight_ = std::max(0.f, height);
  content_->setContentSize({contentSize().width, innerHeight_});
  setContentOffset(offset_);
}

float ScrollView::minOffset() const {
  return std::min(0.f, contentSize().height - innerHeight_);
}

void ScrollView::setContentOffset(float y) {
  bouncing_ = false;
  applyOffset(std::clamp(y, minOffset(), maxOffset()));
}

void ScrollView::applyOffset(float y) {
  offset_ = y;
  content_->setPosition(content_->positionX(), y);
}

void ScrollView::onEnter() {
  if (listener_) return;
  TouchCallbacks cb;
  cb.began = [this](const Touch& t) { return began(t); };
  cb.moved = [this](const Touch& t) { moved(t); };
  cb.ended = [this](const Touch& t) { ended(t); };
  cb.cancelled = [this](const Touch& t) { ended(t); };
  cb.swallows = false;
  listener_ = director().events().addTouchListener(*this, std::move(cb));
}

bool ScrollView::visibleInWorld() const {
  for (const Node* n = this; n; n = n->parent())
    if (!n->isVisible()) return false;
  return true;
}

bool ScrollView::began(const Touch& t) {
  if (isDragging() || !visibleInWorld()) return false;
  const Vec2 local = convertToNodeSpace(t.location);
  const Size view = contentSize();
  if (!Rect(0, 0, view.width, view.height).contains(local)) return false;
  dragId_ = t.id;
  dragStart_ = local;
  lastDrag_ = local;
  largestMove_ = 0;
  bouncing_ = false;
  return true;
}

void ScrollView::moved(const Touch& t) {
  if (t.id != dragId_) return;
  const Vec2 local = convertToNodeSpace(t.location);
  largestMove_ = std::max(largestMove_, local.distance(dragStart_));
  const float dy = local.y - lastDrag_.y;
  lastDrag_ = local;
  const float lo = minOffset(), hi = maxOffset();
  if (!bounces_) {
    applyOffset(std::clamp(offset_ + dy, lo, hi));
    return;
  }
  // Past an end the content follows the finger at half speed, so the edge feels held:
  // the shown overshoot is half the finger's.
  const float finger = offset_ + (offset_ - std::clamp(offset_, lo, hi)) + dy;
  const float inRange = std::clamp(finger, lo, hi);
  applyOffset(inRange + (finger - inRange) / 2);
}

void ScrollView::ended(const Touch& t) {
  if (t.id != dragId_) return;
  moved(t);
  dragId_ = -1;
  const float target = std::clamp(offset_, minOffset(), maxOffset());
  if (target == offset_) return;
  bouncing_ = true;
  bounceFrom_ = offset_;
  bounceTo_ = target;
  bounceTime_ = 0;
}

void ScrollView::tick(float dt) {
  if (!bouncing_) return;
  bounceTime_ += dt;
  const float t = std::min(1.f, bounceTime_ / kBounceSeconds);
  const float eased = 1.f - (1.f - t) * (1.f - t);
  applyOffset(bounceFrom_ + (bounceTo_ - bounceFrom_) * eased);
  if (t >= 1.f) bouncing_ = false;
}

void ScrollView::draw(DrawContext& ctx, const Affine& nodeToPixels) {
  const Size view = contentSize();
  Rect clip = nodeToPixels.applyToRect({0, 0, view.width, view.height});
  auto& stack = clipStack();
  if (!stack.empty()) clip = intersection(clip, stack.back());
  stack.push_back(clip);
  ctx.queue.addClip(globalZOrder(), clip);
}

}  // namespace eng
