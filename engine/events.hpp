#pragma once
// Touch and key listeners tied to nodes. Delivery follows scene-graph priority: the
// node drawn on top hears first. A listener is paused while its node is not running,
// and forgotten when its node is destroyed. Registration hands back an owner that
// unregisters on destruction.

#include <functional>
#include <memory>
#include <vector>

#include "engine/math.hpp"

namespace eng {

class Node;

struct Touch {
  int id = 0;
  Vec2 location;       // design coordinates, y up
  Vec2 startLocation;  // where it began
  Vec2 previousLocation;
};

// Other: any key without a code of its own (a letter, an arrow); the app's screens heed
// the back key only, a question over them any key.
enum class KeyCode : int { Unknown = 0, Other = 1, Back = 6, Enter = 35, Space = 59 };

struct TouchCallbacks {
  std::function<bool(const Touch&)> began;  // true claims the touch
  std::function<void(const Touch&)> moved;
  std::function<void(const Touch&)> ended;
  std::function<void(const Touch&)> cancelled;
  // A claimed touch is hidden from the listeners below.
  bool swallows = false;
};

struct KeyCallbacks {
  std::function<void(KeyCode)> pressed;
  std::function<void(KeyCode)> released;
};

class EventDispatcher;

struct ListenerState {
  Node* node = nullptr;
  bool enabled = true;
  bool isTouch = true;
  TouchCallbacks touch;
  KeyCallbacks key;
  std::uint64_t order = 0;  // registration order, ties on one node
};

// Owns a registration; destroying it (or calling reset) unregisters the listener.
class Listener {
 public:
  Listener() = default;
  ~Listener();
  Listener(Listener&& other) noexcept;
  Listener& operator=(Listener&& other) noexcept;
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;

  explicit operator bool() const { return state_ != nullptr; }
  void setEnabled(bool on);
  bool enabled() const;
  void reset();

 private:
  friend class EventDispatcher;
  explicit Listener(ListenerState* s) : state_(s) {}
  ListenerState* state_ = nullptr;
};

class EventDispatcher {
 public:
  [[nodiscard]] Listener addTouchListener(Node& node, TouchCallbacks callbacks);
  [[nodiscard]] Listener addKeyListener(Node& node, KeyCallbacks callbacks);

  void touchBegan(int id, Vec2 designLocation);
  void touchMoved(int id, Vec2 designLocation);
  void touchEnded(int id, Vec2 designLocation);
  void touchCancelled(int id, Vec2 designLocation);
  void keyPressed(KeyCode key);
  void keyReleased(KeyCode key);
  // Ends every touch in progress as cancelled (a scene change or a lost window).
  void cancelAllTouches();

  // Called from ~Node: the node's listeners go quiet at once.
  void forgetNode(Node* node);
  void unregister(ListenerState* state);
  std::size_t listenerCount() const { return listeners_.size(); }
  bool touchActive(int id) const;

 private:
  struct ActiveTouch {
    Touch touch;
    std::vector<ListenerState*> claimants;
  };
  struct DispatchScope;
  Listener add(Node& node, std::unique_ptr<ListenerState> state);
  void deliverKey(KeyCode key, bool released);
  std::vector<ListenerState*> inPriorityOrder(bool touch);
  ActiveTouch* findTouch(int id);
  bool deliverable(const ListenerState* s) const;
  bool isRegistered(const ListenerState* s) const;
  void finishTouch(int id, Vec2 where, bool cancelled);

  std::vector<std::unique_ptr<ListenerState>> listeners_;
  std::vector<std::unique_ptr<ListenerState>> retired_;  // unregistered mid-dispatch
  int dispatching_ = 0;
  std::vector<ActiveTouch> touches_;
  std::uint64_t nextOrder_ = 0;
};

}  // namespace eng
