#pragma once
// The scene graph. A parent owns its children through std::unique_ptr; everybody
// else keeps plain non-owning pointers. Removing a node hands it to the director,
// which destroys it at the end of the frame, so a node is never destroyed while its
// own code is on the stack.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/math.hpp"
#include "engine/render_queue.hpp"

namespace eng {

class Action;

class Node {
 public:
  Node();
  virtual ~Node();
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  // --- tree ---------------------------------------------------------------
  template <class T>
  T* addChild(std::unique_ptr<T> child, int localZ = 0) {
    T* raw = child.get();
    attachChild(std::unique_ptr<Node>(std::move(child)), localZ);
    return raw;
  }
  template <class T>
  T* addChild(std::unique_ptr<T> child, int localZ, int tag) {
    T* raw = addChild(std::move(child), localZ);
    raw->setTag(tag);
    return raw;
  }
  // Detaches this node; it and its subtree are destroyed at the end of the frame.
  void removeFromParent();
  void removeAllChildren();
  Node* parent() const { return parent_; }
  const std::vector<std::unique_ptr<Node>>& children() const { return children_; }
  Node* childByTag(int tag) const;
  // True while the node is part of a scene that the director is running (not paused
  // under a pushed scene, not detached).
  bool isRunning() const { return running_; }

  // --- geometry -----------------------------------------------------------
  Vec2 position() const { return position_; }
  float positionX() const { return position_.x; }
  float positionY() const { return position_.y; }
  void setPosition(Vec2 p);
  void setPosition(float x, float y) { setPosition({x, y}); }
  void setPositionX(float x) { setPosition({x, position_.y}); }
  void setPositionY(float y) { setPosition({position_.x, y}); }

  Vec2 anchor() const { return anchor_; }
  void setAnchor(Vec2 a);
  Size contentSize() const { return contentSize_; }
  void setContentSize(Size s);
  // When set, position names where the bottom-left corner goes and the anchor is
  // only the pivot of scale and rotation (layers and scenes work this way).
  bool ignoresAnchorForPosition() const { return ignoreAnchor_; }
  void setIgnoresAnchorForPosition(bool ignore);

  float scaleX() const { return scaleX_; }
  float scaleY() const { return scaleY_; }
  // The uniform scale; with differing axes it reports the x scale.
  float scale() const { return scaleX_; }
  void setScale(float s) { setScale(s, s); }
  void setScale(float sx, float sy);
  void setScaleX(float sx) { setScale(sx, scaleY_); }
  void setScaleY(float sy) { setScale(scaleX_, sy); }

  // Degrees; positive turns clockwise.
  float rotation() const { return rotation_; }
  void setRotation(float degrees) {
    if (degrees == rotation_) return;
    rotation_ = degrees;
    transformDirty_ = true;
    drawingChanged();
  }

  // Maps this node's content coordinates into its parent's.
  const Affine& nodeToParent() const {
    if (transformDirty_) updateNodeToParent();
    return toParent_;
  }
  Affine nodeToWorld() const;
  Affine worldToNode() const { return nodeToWorld().inverse(); }
  Vec2 convertToNodeSpace(Vec2 world) const { return worldToNode().apply(world); }
  Vec2 convertToWorldSpace(Vec2 local) const { return nodeToWorld().apply(local); }
  // The content rectangle under this node's own transform, in the parent's space.
  Rect boundingBox() const;

  // --- ordering and appearance -------------------------------------------
  int localZOrder() const { return localZ_; }
  void setLocalZOrder(int z);
  float globalZOrder() const { return globalZ_; }
  void setGlobalZOrder(float z) {
    if (z == globalZ_) return;
    globalZ_ = z;
    drawingChanged();
  }
  int tag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }
  bool isVisible() const { return visible_; }
  void setVisible(bool v) {
    if (v == visible_) return;
    visible_ = v;
    drawingChanged();
  }
  // Opacity and colour apply to this node only; children keep their own.
  std::uint8_t opacity() const { return opacity_; }
  virtual void setOpacity(std::uint8_t o) {
    if (o == opacity_) return;
    opacity_ = o;
    drawingChanged();
  }
  Color3 color() const { return color_; }
  virtual void setColor(Color3 c) {
    if (c.r == color_.r && c.g == color_.g && c.b == color_.b) return;
    color_ = c;
    drawingChanged();
  }
  std::string name;  // free-form, for diagnostics

  // --- actions ------------------------------------------------------------
  // Starts the action now; the next frames advance it. Returns it for stopping.
  Action* runAction(std::unique_ptr<Action> action);
  void stopAllActions();
  void stopAction(const Action* action);
  void stopActionsByTag(int tag);
  // Actions still running; one that finished during a frame is gone at its end.
  int runningActionCount() const;

  // --- timers -------------------------------------------------------------
  void scheduleOnce(std::function<void()> fn, float delay, const std::string& key);
  // Runs every `interval` seconds, the first time after `firstDelay`; `repeats` extra
  // runs after the first, or forever when negative.
  void schedule(std::function<void(float)> fn, float interval, float firstDelay,
                const std::string& key, int repeats = -1);
  void unschedule(const std::string& key);
  void unscheduleAll();
  bool isScheduled(const std::string& key) const;

  // --- per-frame hooks for engine nodes (particles, scroll views) ---------
  virtual void tick(float /*dt*/) {}
  bool wantsTick() const { return wantsTick_; }

  // Advances this node's timers and actions by dt (the director calls it).
  void advance(double dt);
  // The same with the director's frame count already at hand (one look-up per frame,
  // not one per node). Inline: most nodes have nothing to advance.
  void advance(double dt, std::uint64_t frame) {
    if (!running_) return;
    if (timers_.empty() && actions_.size() == 1)
      advanceOnlyAction(dt, frame);
    else if (!actions_.empty() || !timers_.empty())
      advanceTimersAndActions(dt, frame);
  }

  // Appends this node's subtree to the queue in draw order.
  void visit(DrawContext& ctx, const Affine& parentToPixels);

  // Lists running descendants (this included) in the order they are drawn, for
  // priority and update traversals.
  void collectInDrawOrder(std::vector<Node*>& out);

  // The director marks scenes running or paused.
  void setRunningRecursive(bool running);

  // Changes whenever any running tree may have changed shape or order (a child added
  // or removed, a z order changed, a subtree started or stopped), so a list built by
  // collectInDrawOrder can be kept until it does.
  static std::uint64_t treeVersion() { return treeVersion_; }
  // Changes whenever anything a frame draws may have changed: a node's place, size,
  // turn, scale, order, visibility, colour or opacity, a picture, a text, particles, the
  // tree itself. A loop that finds it as it was when it last built a frame, for the same
  // viewport, would build that frame again, and need not.
  static std::uint64_t drawVersion() { return drawVersion_; }
  static void drawingChanged() { ++drawVersion_; }

  // Number of event listeners tied to this node (kept by the event dispatcher).
  int listenerCount = 0;

 protected:
  // Draws the node's own content with the given node-to-pixels map.
  virtual void draw(DrawContext& /*ctx*/, const Affine& /*nodeToPixels*/) {}
  void setWantsTick(bool w) { wantsTick_ = w; }
  virtual void onEnter() {}
  virtual void onExit() {}

 private:
  struct Timer {
    std::string key;
    std::function<void(float)> fn;
    double interval = 0;
    double untilNext = 0;
    int repeatsLeft = -1;  // -1: forever
    bool cancelled = false;
    std::uint64_t addedInFrame = 0;  // starts counting from the frame after
  };

  inline static std::uint64_t treeVersion_ = 0;
  inline static std::uint64_t drawVersion_ = 0;

  void attachChild(std::unique_ptr<Node> child, int localZ);
  void sortChildrenIfNeeded() {
    if (childrenDirty_) sortChildren();
  }
  void sortChildren();
  void updateNodeToParent() const;
  void placeTransform(float a, float b, float c, float d) const;
  void advanceTimersAndActions(double dt, std::uint64_t frame);
  void advanceOnlyAction(double dt, std::uint64_t frame);
  void advanceTimers(double dt, std::uint64_t frame);
  void dropFinishedActions();
  [[gnu::noinline]] void dropOverActions();

  Node* parent_ = nullptr;
  std::vector<std::unique_ptr<Node>> children_;
  std::uint64_t arrival_ = 0;  // insertion order among siblings, breaks z ties
  std::uint64_t nextArrival_ = 0;
  bool childrenDirty_ = false;

  Vec2 position_;
  Vec2 anchor_;
  Size contentSize_;
  float scaleX_ = 1.f, scaleY_ = 1.f;
  float rotation_ = 0.f;
  bool ignoreAnchor_ = false;
  mutable Affine toParent_;
  mutable bool transformDirty_ = true;

  int localZ_ = 0;
  float globalZ_ = 0.f;
  int tag_ = -1;
  bool visible_ = true;
  // Colour then opacity: the four bytes of a vertex colour, in its order.
  Color3 color_ = kWhite;
  std::uint8_t opacity_ = 255;
  bool running_ = false;
  bool wantsTick_ = false;

  struct Running {
    std::unique_ptr<Action> action;
    std::uint64_t startedInFrame = 0;  // advanced from the frame after
  };
  std::vector<Running> actions_;
  std::vector<Timer> timers_;
  bool advancing_ = false;  // timers may be added or removed from their own call-backs
};

}  // namespace eng
