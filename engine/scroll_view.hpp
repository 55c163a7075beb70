#pragma once
// A vertical scrolling view. Its content size is the viewport; children added to
// content() scroll inside it and are clipped to it. The view follows a finger with its
// own touch listener, which does not swallow: the screen underneath sees the same
// finger and can tell a tap from a scroll by largestDragMove().
// The clip applies to what draws in tree order inside the view; a child given a higher
// global z-order than the view draws later, outside the clip.

#include <memory>

#include "engine/events.hpp"
#include "engine/node.hpp"

namespace eng {

class ScrollView : public Node {
 public:
  explicit ScrollView(Size viewport);
  ~ScrollView() override;
  static std::unique_ptr<ScrollView> create(Size viewport) {
    return std::make_unique<ScrollView>(viewport);
  }

  // The node that scrolls; add the list's children to it.
  Node* content() const { return content_; }
  // Replaces the scrolling node; the inner height becomes its content height.
  template <class T>
  T* setContent(std::unique_ptr<T> node) {
    T* raw = node.get();
    adoptContent(std::unique_ptr<Node>(std::move(node)));
    return raw;
  }

  void setViewSize(Size viewport);
  Size viewSize() const { return contentSize(); }
  // Height of what scrolls; the content node's content size follows it.
  void setInnerHeight(float height);
  float innerHeight() const { return innerHeight_; }

  // The content's y inside the view. 0 puts the content's bottom at the view's
  // bottom (where a new view starts); viewport - inner puts its top at the view's top.
  // Dragging up raises the offset.
  float contentOffset() const { return offset_; }
  // Clamped to [minOffset(), maxOffset()]; stops a bounce in progress.
  void setContentOffset(float y);
  float minOffset() const;
  float maxOffset() const { return 0.f; }

  // With bounce on, a drag may pull the content past its ends (at half speed) and it
  // springs back after the finger lifts; with it off the content stops at the ends.
  void setBounces(bool on) { bounces_ = on; }
  bool bounces() const { return bounces_; }
  bool isBouncingBack() const { return bouncing_; }

  // Seconds a bounce takes to settle.
  static constexpr float kBounceSeconds = 0.25f;

  // Largest distance (in this view's own space) of the finger from where the current
  // or last drag began; 0 before any drag.
  float largestDragMove() const { return largestMove_; }
  bool isDragging() const { return dragId_ >= 0; }

  void tick(float dt) override;

 protected:
  void draw(DrawContext& ctx, const Affine& nodeToPixels) override;
  void onEnter() override;

 private:
  class ClipEnd;

  void adoptContent(std::unique_ptr<Node> node);
  bool began(const Touch& t);
  void moved(const Touch& t);
  void ended(const Touch& t);
  void applyOffset(float y);
  bool visibleInWorld() const;

  Node* content_ = nullptr;
  float innerHeight_ = 0.f;
  float offset_ = 0.f;
  bool bounces_ = true;
  bool bouncing_ = false;
  float bounceFrom_ = 0.f, bounceTo_ = 0.f, bounceTime_ = 0.f;

  Listener listener_;
  int dragId_ = -1;
  Vec2 dragStart_, lastDrag_;
  float largestMove_ = 0.f;
};

}  // namespace eng
