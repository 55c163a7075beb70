#include "engine/events.hpp"

#include <algorithm>
#include <unordered_map>

#include "engine/director.hpp"
#include "engine/layers.hpp"
#include "engine/node.hpp"

namespace eng {

// Listeners unregistered while a call-back runs stay alive until the outermost
// delivery returns.
struct EventDispatcher::DispatchScope {
  explicit DispatchScope(EventDispatcher& d) : dispatcher(d) { ++dispatcher.dispatching_; }
  ~DispatchScope() {
    if (--dispatcher.dispatching_ == 0) dispatcher.retired_.clear();
  }
  DispatchScope(const DispatchScope&) = delete;
  DispatchScope& operator=(const DispatchScope&) = delete;
  EventDispatcher& dispatcher;
};

Listener::~Listener() {
  reset();
}

Listener::Listener(Listener&& other) noexcept : state_(other.state_) {
  other.state_ = nullptr;
}

Listener& Listener::operator=(Listener&& other) noexcept {
  if (this != &other) {
    reset();
    state_ = other.state_;
    other.state_ = nullptr;
  }
  return *this;
}

void Listener::setEnabled(bool on) {
  if (state_) state_->enabled = on;
}

bool Listener::enabled() const {
  return state_ && state_->enabled;
}

void Listener::reset() {
  if (state_) director().events().unregister(state_);
  state_ = nullptr;
}

Listener EventDispatcher::add(Node& node, std::unique_ptr<ListenerState> s) {
  s->node = &node;
  s->order = nextOrder_++;
  ++node.listenerCount;
  listeners_.push_back(std::move(s));
  return Listener(listeners_.back().get());
}

Listener EventDispatcher::addTouchListener(Node& node, TouchCallbacks callbacks) {
  auto s = std::make_unique<ListenerState>();
  s->isTouch = true;
  s->touch = std::move(callbacks);
  return add(node, std::move(s));
}

Listener EventDispatcher::addKeyListener(Node& node, KeyCallbacks callbacks) {
  auto s = std::make_unique<ListenerState>();
  s->isTouch = false;
  s->key = std::move(callbacks);
  return add(node, std::move(s));
}

void EventDispatcher::unregister(ListenerState* state) {
  for (auto& t : touches_) std::erase(t.claimants, state);
  if (state->node) --state->node->listenerCount;
  // A listener may unregister from inside its own call-back; its state is kept
  // alive until the dispatch in progress returns.
  auto it = std::find_if(listeners_.begin(), listeners_.end(),
                         [state](const auto& p) { return p.get() == state; });
  if (it == listeners_.end()) return;
  if (dispatching_ > 0) {
    retired_.push_back(std::move(*it));
  }
  listeners_.erase(it);
}

void EventDispatcher::forgetNode(Node* node) {
  for (auto& s : listeners_)
    if (s->node == node) {
      s->node = nullptr;
      for (auto& t : touches_) std::erase(t.claimants, s.get());
    }
  node->listenerCount = 0;
}

bool EventDispatcher::deliverable(const ListenerState* s) const {
  return s->node && s->enabled && s->node->isRunning();
}

std::vector<ListenerState*> EventDispatcher::inPriorityOrder(bool touch) {
  std::vector<ListenerState*> out;
  Node* root = director().inputRoot();
  if (!root) return out;
  // Rank nodes by draw order, global z included: the last drawn hears first.
  std::vector<Node*> drawn;
  root->collectInDrawOrder(drawn);
  std::stable_sort(drawn.begin(), drawn.end(),
                   [](Node* a, Node* b) { return a->globalZOrder() < b->globalZOrder(); });
  std::unordered_map<const Node*, std::size_t> rank;
  for (std::size_t i = 0; i < drawn.size(); ++i)
    if (drawn[i]->listenerCount > 0) rank[drawn[i]] = i;
  for (auto& s : listeners_)
    if (s->isTouch == touch && deliverable(s.get()) && rank.count(s->node)) out.push_back(s.get());
  std::stable_sort(out.begin(), out.end(), [&](ListenerState* a, ListenerState* b) {
    const std::size_t ra = rank[a->node], rb = rank[b->node];
    if (ra != rb) return ra > rb;
    return a->order < b->order;
  });
  return out;
}

EventDispatcher::ActiveTouch* EventDispatcher::findTouch(int id) {
  for (auto& t : touches_)
    if (t.touch.id == id) return &t;
  return nullptr;
}

bool EventDispatcher::touchActive(int id) const {
  return std::any_of(touches_.begin(), touches_.end(),
                     [id](const ActiveTouch& t) { return t.touch.id == id; });
}

void EventDispatcher::touchBegan(int id, Vec2 where) {
  if (findTouch(id)) finishTouch(id, where, true);  // a lost 'up'; start afresh
  ActiveTouch at;
  at.touch = Touch{id, where, where, where};
  const std::vector<ListenerState*> order = inPriorityOrder(true);
  touches_.push_back(at);
  DispatchScope scope(*this);
  for (ListenerState* s : order) {
    if (!isRegistered(s) || !deliverable(s) || !s->touch.began) continue;
    const bool claimed = s->touch.began(at.touch);
    if (claimed) {
      if (ActiveTouch* t = findTouch(id)) t->claimants.push_back(s);
      if (s->touch.swallows) break;
    }
  }
  if (ActiveTouch* t = findTouch(id); t && t->claimants.empty())
    std::erase_if(touches_, [id](const ActiveTouch& a) { return a.touch.id == id; });
}

void EventDispatcher::touchMoved(int id, Vec2 where) {
  ActiveTouch* t = findTouch(id);
  if (!t) return;
  t->touch.previousLocation = t->touch.location;
  t->touch.location = where;
  const Touch snapshot = t->touch;
  const std::vector<ListenerState*> claimants = t->claimants;
  DispatchScope scope(*this);
  for (ListenerState* s : claimants)
    if (isRegistered(s) && deliverable(s) && s->touch.moved) s->touch.moved(snapshot);
}

void EventDispatcher::touchEnded(int id, Vec2 where) {
  finishTouch(id, where, false);
}
void EventDispatcher::touchCancelled(int id, Vec2 where) {
  finishTouch(id, where, true);
}

void EventDispatcher::finishTouch(int id, Vec2 where, bool cancelled) {
  ActiveTouch* t = findTouch(id);
  if (!t) return;
  t->touch.previousLocation = t->touch.location;
  t->touch.location = where;
  const Touch snapshot = t->touch;
  const std::vector<ListenerState*> claimants = t->claimants;
  std::erase_if(touches_, [id](const ActiveTouch& a) { return a.touch.id == id; });
  DispatchScope scope(*this);
  for (ListenerState* s : claimants) {
    if (!isRegistered(s) || !deliverable(s)) continue;
    auto& fn = cancelled && s->touch.cancelled ? s->touch.cancelled : s->touch.ended;
    if (fn) fn(snapshot);
  }
}

void EventDispatcher::cancelAllTouches() {
  while (!touches_.empty()) {
    const ActiveTouch& t = touches_.back();
    finishTouch(t.touch.id, t.touch.location, true);
  }
}

void EventDispatcher::keyPressed(KeyCode key) {
  deliverKey(key, false);
}
void EventDispatcher::keyReleased(KeyCode key) {
  deliverKey(key, true);
}

void EventDispatcher::deliverKey(KeyCode key, bool released) {
  const std::vector<ListenerState*> order = inPriorityOrder(false);
  DispatchScope scope(*this);
  for (ListenerState* s : order) {
    if (!isRegistered(s) || !deliverable(s)) continue;
    auto& fn = released ? s->key.released : s->key.pressed;
    if (fn) fn(key);
  }
}

bool EventDispatcher::isRegistered(const ListenerState* s) const {
  return std::any_of(listeners_.begin(), listeners_.end(),
                     [s](const auto& p) { return p.get() == s; });
}

}  // namespace eng
