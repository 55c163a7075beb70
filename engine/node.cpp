#include "engine/node.hpp"

#include <algorithm>
#include <cmath>

#include "engine/actions.hpp"
#include "engine/director.hpp"

namespace eng {

Node::Node() = default;

Node::~Node() {
  if (listenerCount > 0) director().events().forgetNode(this);
  // Children go first so their listeners and timers never see a half-destroyed parent.
  children_.clear();
}

void Node::attachChild(std::unique_ptr<Node> child, int localZ) {
  if (!child) return;
  child->parent_ = this;
  child->localZ_ = localZ;
  child->arrival_ = nextArrival_++;
  Node* raw = child.get();
  children_.push_back(std::move(child));
  childrenDirty_ = true;
  ++treeVersion_;
  drawingChanged();
  if (running_) raw->setRunningRecursive(true);
}

void Node::removeFromParent() {
  if (!parent_) return;
  Node* p = parent_;
  auto it = std::find_if(p->children_.begin(), p->children_.end(),
                         [this](const std::unique_ptr<Node>& c) { return c.get() == this; });
  if (it == p->children_.end()) return;
  std::unique_ptr<Node> self = std::move(*it);
  p->children_.erase(it);
  parent_ = nullptr;
  ++treeVersion_;
  drawingChanged();
  setRunningRecursive(false);
  director().retire(std::move(self));
}

void Node::removeAllChildren() {
  while (!children_.empty()) children_.back()->removeFromParent();
}

Node* Node::childByTag(int tag) const {
  for (const auto& c : children_)
    if (c->tag_ == tag) return c.get();
  return nullptr;
}

void Node::setRunningRecursive(bool running) {
  if (running_ == running) return;
  running_ = running;
  ++treeVersion_;
  drawingChanged();
  if (running)
    onEnter();
  else
    onExit();
  for (const auto& c : children_) c->setRunningRecursive(running);
}

void Node::setPosition(Vec2 p) {
  if (p.x == position_.x && p.y == position_.y) return;
  position_ = p;
  transformDirty_ = true;
  drawingChanged();
}
void Node::setAnchor(Vec2 a) {
  if (a.x == anchor_.x && a.y == anchor_.y) return;
  anchor_ = a;
  transformDirty_ = true;
  drawingChanged();
}
void Node::setContentSize(Size s) {
  if (s.width == contentSize_.width && s.height == contentSize_.height) return;
  contentSize_ = s;
  transformDirty_ = true;
  drawingChanged();
}
void Node::setIgnoresAnchorForPosition(bool ignore) {
  if (ignore == ignoreAnchor_) return;
  ignoreAnchor_ = ignore;
  transformDirty_ = true;
  drawingChanged();
}
void Node::setScale(float sx, float sy) {
  if (sx == scaleX_ && sy == scaleY_) return;
  scaleX_ = sx;
  scaleY_ = sy;
  transformDirty_ = true;
  drawingChanged();
}

void Node::setLocalZOrder(int z) {
  localZ_ = z;
  if (parent_) parent_->childrenDirty_ = true;
  ++treeVersion_;
  drawingChanged();
}

void Node::updateNodeToParent() const {
  // Rotation after scale, written out: (cos, -sin; sin, cos) turned clockwise. The
  // rest waits until after the sine and cosine, so nothing is kept across their call.
  if (rotation_ == 0.f) {
    placeTransform(scaleX_, 0.f, 0.f, scaleY_);
    return;
  }
  const float r = -rotation_ * 3.14159265358979f / 180.f;
  const float cs = std::cos(r), sn = std::sin(r);
  placeTransform(cs * scaleX_, sn * scaleX_, -sn * scaleY_, cs * scaleY_);
}

// Completes the map with the translation that puts the pivot where it belongs.
void Node::placeTransform(float a, float b, float c, float d) const {
  const Vec2 pivot{anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
  // With the anchor ignored, position names the bottom-left corner and the pivot
  // sits at position + pivot; otherwise the pivot sits at position.
  const Vec2 at = ignoreAnchor_ ? position_ + pivot : position_;
  toParent_ = {a, b, c, d, at.x - (a * pivot.x + c * pivot.y), at.y - (b * pivot.x + d * pivot.y)};
  transformDirty_ = false;
}

Affine Node::nodeToWorld() const {
  Affine m = nodeToParent();
  for (const Node* p = parent_; p; p = p->parent_) m = p->nodeToParent() * m;
  return m;
}

Rect Node::boundingBox() const {
  return nodeToParent().applyToRect({0, 0, contentSize_.width, contentSize_.height});
}

void Node::sortChildren() {
  std::stable_sort(children_.begin(), children_.end(),
                   [](const std::unique_ptr<Node>& a, const std::unique_ptr<Node>& b) {
                     if (a->localZ_ != b->localZ_) return a->localZ_ < b->localZ_;
                     return a->arrival_ < b->arrival_;
                   });
  childrenDirty_ = false;
}

void Node::visit(DrawContext& ctx, const Affine& parentToPixels) {
  if (!visible_) return;
  sortChildrenIfNeeded();
  const Affine toPixels = parentToPixels * nodeToParent();
  // Leaves, most of a scene, draw straight from this loop: one call fewer each.
  const auto visitChild = [&ctx, &toPixels](Node& child) {
    if (!child.children_.empty())
      child.visit(ctx, toPixels);
    else if (child.visible_)
      child.draw(ctx, toPixels * child.nodeToParent());
  };
  std::size_t i = 0;
  for (; i < children_.size() && children_[i]->localZ_ < 0; ++i) visitChild(*children_[i]);
  draw(ctx, toPixels);
  for (; i < children_.size(); ++i) visitChild(*children_[i]);
}

void Node::collectInDrawOrder(std::vector<Node*>& out) {
  sortChildrenIfNeeded();
  std::size_t i = 0;
  for (; i < children_.size() && children_[i]->localZ_ < 0; ++i)
    children_[i]->collectInDrawOrder(out);
  out.push_back(this);
  for (; i < children_.size(); ++i) children_[i]->collectInDrawOrder(out);
}

// --- actions ---------------------------------------------------------------

Action* Node::runAction(std::unique_ptr<Action> action) {
  if (!action) return nullptr;
  Action* raw = action.get();
  action->start(this);
  actions_.push_back({std::move(action), director().frameCount()});
  return raw;
}

namespace {
bool finished(const std::unique_ptr<Action>& a) {
  return a->isOver();
}
}  // namespace

void Node::dropFinishedActions() {
  if (!advancing_) std::erase_if(actions_, [](const Running& r) { return finished(r.action); });
}

void Node::stopAllActions() {
  for (auto& r : actions_) r.action->cancel();
  dropFinishedActions();
}

void Node::stopAction(const Action* action) {
  for (auto& r : actions_)
    if (r.action.get() == action) r.action->cancel();
  dropFinishedActions();
}

void Node::stopActionsByTag(int tag) {
  for (auto& r : actions_)
    if (r.action->tag == tag) r.action->cancel();
  dropFinishedActions();
}

int Node::runningActionCount() const {
  return static_cast<int>(std::count_if(actions_.begin(), actions_.end(),
                                        [](const Running& r) { return !finished(r.action); }));
}

// --- timers ----------------------------------------------------------------

void Node::scheduleOnce(std::function<void()> fn, float delay, const std::string& key) {
  schedule([f = std::move(fn)](float) { f(); }, 0.f, delay, key, 0);
}

void Node::schedule(std::function<void(float)> fn, float interval, float firstDelay,
                    const std::string& key, int repeats) {
  unschedule(key);
  timers_.push_back(Timer{key, std::move(fn), static_cast<double>(interval),
                          static_cast<double>(firstDelay), repeats, false,
                          director().frameCount()});
}

void Node::unschedule(const std::string& key) {
  for (auto& t : timers_)
    if (t.key == key) t.cancelled = true;
  if (!advancing_) std::erase_if(timers_, [](const Timer& t) { return t.cancelled; });
}

void Node::unscheduleAll() {
  for (auto& t : timers_) t.cancelled = true;
  if (!advancing_) timers_.clear();
}

bool Node::isScheduled(const std::string& key) const {
  return std::any_of(timers_.begin(), timers_.end(),
                     [&](const Timer& t) { return t.key == key && !t.cancelled; });
}

void Node::advanceTimers(double dt, std::uint64_t frame) {
  for (std::size_t i = 0; i < timers_.size() && running_; ++i) {
    // Index access throughout: the call-back may add timers and reallocate the list.
    if (timers_[i].cancelled || timers_[i].addedInFrame >= frame) continue;
    timers_[i].untilNext -= dt;
    if (timers_[i].untilNext > kTimeEpsilon) continue;
    const double late = -timers_[i].untilNext;
    if (timers_[i].repeatsLeft == 0) {
      timers_[i].cancelled = true;
    } else {
      if (timers_[i].repeatsLeft > 0) --timers_[i].repeatsLeft;
      timers_[i].untilNext = timers_[i].interval - (late > kTimeEpsilon ? late : 0.0);
    }
    auto fn = timers_[i].fn;  // survives an unschedule from inside itself
    fn(static_cast<float>(dt));
  }
  std::erase_if(timers_, [](const Timer& t) { return t.cancelled; });
}

void Node::advance(double dt) {
  advance(dt, director().frameCount());
}

void Node::advanceTimersAndActions(double dt, std::uint64_t frame) {
  advancing_ = true;
  if (!timers_.empty()) advanceTimers(dt, frame);
  // Index loop: call-backs may run new actions on this node, which append and so
  // may reallocate the list; those start advancing next frame.
  // The list is swept only when something finished: most frames nothing does.
  bool sweep = false;
  for (std::size_t i = 0; i < actions_.size() && running_; ++i) {
    if (actions_[i].startedInFrame >= frame) continue;
    // The action itself stays put when the list grows: only its owner moves.
    Action& a = *actions_[i].action;
    if (!a.isOver()) a.step(dt);
    if (a.isOver()) sweep = true;
  }
  if (sweep) dropOverActions();
  advancing_ = false;
}

// The common case of advanceTimersAndActions, one action and no timers, with less to
// keep track of. Actions its call-backs run on this node start next frame, as there.
void Node::advanceOnlyAction(double dt, std::uint64_t frame) {
  if (actions_.front().startedInFrame >= frame) return;
  Action& a = *actions_.front().action;
  if (!a.isOver()) {
    advancing_ = true;
    a.step(dt);
    advancing_ = false;
  }
  if (a.isOver()) dropOverActions();
}

void Node::dropOverActions() {
  std::erase_if(actions_, [](const Running& r) { return finished(r.action); });
}

}  // namespace eng
