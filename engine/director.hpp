#pragma once
// Runs scenes frame by frame: replaces them through fade transitions, pushes and pops
// them, advances timers and actions, delivers input, draws. Scene changes asked for
// inside a handler or call-back take effect at the start of the next frame.

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/events.hpp"
#include "engine/frame_fit.hpp"
#include "engine/hooks.hpp"
#include "engine/math.hpp"
#include "engine/render_queue.hpp"

namespace eng {

class Node;
class Scene;

// The global z the fade curtain draws at: nodes with a higher one draw above it.
inline constexpr float kCurtainZ = 1e30f;

class Director {
 public:
  Director();
  ~Director();

  // --- scenes -------------------------------------------------------------
  void runWithScene(std::unique_ptr<Scene> scene);
  // Fades the running scene out to black and the new one in; the swap happens at
  // half time. A length of 0 swaps at the start of the next frame. A replacement asked
  // for while a fade runs starts at once too: the scene that was arriving leaves, and
  // the curtain carries on from how dark it is.
  void replaceScene(std::unique_ptr<Scene> scene, float fadeSeconds = 0.f);
  void pushScene(std::unique_ptr<Scene> scene);
  void popScene();
  void end();
  bool hasEnded() const { return ended_; }
  // The scene that receives input and time: during a transition, the incoming one.
  Scene* runningScene() const;
  bool inTransition() const { return transition_.has_value(); }
  // True while the timers, actions or ticks of a scene that is being replaced run. Such
  // a scene has lost to the change that replaces it: its requests for scene changes are
  // refused, and the host bridge refuses its host calls.
  bool leavingSceneActs() const { return leavingActs_; }
  std::size_t sceneStackSize() const { return stack_.size(); }
  // Hooks, called in the order they were added, for as long as the returned handle
  // lives. Shown: a scene became the running scene (pushed, replaced; not popped to).
  [[nodiscard]] Subscription onSceneShown(std::function<void(Scene*)> fn) {
    return sceneShown_.add(std::move(fn));
  }
  [[nodiscard]] Subscription onScenePopped(std::function<void()> fn) {
    return scenePopped_.add(std::move(fn));
  }
  [[nodiscard]] Subscription onScenePushed(std::function<void(Scene*)> fn) {
    return scenePushed_.add(std::move(fn));
  }

  // --- overlay ------------------------------------------------------------
  // A tree of its own drawn above every scene and the fade curtain, in design
  // coordinates (a question the app asks over whatever is on screen). While one is up it
  // alone hears input and runs its timers, actions and ticks; the scenes beneath and any
  // fade hold still, as a scene under a pushed one does, and go on where they were once
  // it goes. Its nodes draw above the curtain when their global z is above kCurtainZ.
  // Shown inside a handler or not, it comes up at the start of the next frame,
  // when the touches in progress are cancelled; a newer one takes the place of the old.
  // Removing takes effect at once, also from the overlay's own handlers.
  void showOverlay(std::unique_ptr<Node> overlay);
  void removeOverlay();
  // The overlay up or coming up, or null.
  Node* overlay() const;
  bool overlayUp() const { return overlay_ != nullptr; }
  // Where input goes: the overlay while one is up, else the running scene.
  Node* inputRoot() const;

  // --- view ---------------------------------------------------------------
  void setFrameSize(Size windowPixels) { frameSize_ = windowPixels; }
  Size frameSize() const { return frameSize_; }
  void setDesignSize(Size design);
  Size designSize() const { return designSize_; }
  Vec2 designCentre() const { return {designSize_.width / 2, designSize_.height / 2}; }
  // View (window pixels, y down) to design coordinates (y up), through designArea.
  Vec2 viewToDesign(Vec2 view) const;
  Vec2 designToView(Vec2 design) const;
  // Where the design is shown in a target of `pixels` (origin top-left, y down), exact
  // fit: for a landscape design the largest centred box of the letterbox aspect (with
  // FrameFit::Window, on a target wider than tall, the whole target); for a portrait
  // design the whole target.
  Rect designArea(Size pixels) const;
  // The part of the target that is drawn on: the whole target when the design space
  // around the box shows, else the design area (the bars beside it stay black).
  Rect shownArea(Size pixels) const;
  // The design-to-pixels map, relative to the top-left corner of the shown area.
  Viewport viewportFor(Size pixels) const;
  // What the frame shows, in design coordinates (origin bottom-left; it reaches beyond
  // the design size where the space around the box shows).
  Rect shownDesignRect() const;
  void setFrameFit(FrameFit fit) { frameFit_ = fit; }
  FrameFit frameFit() const { return frameFit_; }
  // Frame pixels per design point, along the axis that enlarges most.
  float pixelsPerPoint() const;
  // Drawing pixels per window point (2 on a high-density display; the frame size and
  // input are in window points).
  void setPixelsPerViewPoint(float ratio) { pixelsPerViewPoint_ = ratio > 0 ? ratio : 1.f; }
  // Width over height of the letterbox; 0 (the default) takes the design's own.
  void setLetterboxAspect(float aspect) { letterboxAspect_ = aspect; }
  // Every host is landscape unless it says it allows portrait; the app then takes a
  // portrait design for a frame that is not wider than tall.
  void setHostAllowsPortrait(bool allows) { hostAllowsPortrait_ = allows; }
  bool hostAllowsPortrait() const { return hostAllowsPortrait_; }
  void setFrameInterval(double seconds) { frameInterval_ = seconds; }
  double frameInterval() const { return frameInterval_; }
  enum class Projection { TwoD };
  void setProjection(Projection p) { projection_ = p; }
  void setShowStats(bool on) { showStats_ = on; }
  bool showStats() const { return showStats_; }

  // --- time ---------------------------------------------------------------
  void pause() { paused_ = true; }
  void resume() { paused_ = false; }
  bool isPaused() const { return paused_; }
  // Seconds since the first frame, as the sum of frame times.
  double time() const { return time_; }
  std::uint64_t frameCount() const { return frames_; }
  // One frame: queued work, scene changes, input, timers and actions, transitions,
  // deferred destruction. Drawing is separate (drawFrame).
  void tick(double dt);

  // Thread-safe: run fn on the game thread at the start of the next frame.
  void runOnGameThread(std::function<void()> fn);

  // --- view ---------------------------------------------------------------
  // The drawing surface's name (the window title on a desktop). Set once by the app.
  bool hasView() const { return hasView_; }
  void createView(const std::string& name);
  const std::string& viewName() const { return viewName_; }
  [[nodiscard]] Subscription onViewCreated(std::function<void(const std::string&)> fn) {
    return viewCreated_.add(std::move(fn));
  }

  // --- input --------------------------------------------------------------
  EventDispatcher& events() { return events_; }
  struct InputEvent {
    enum class Kind { TouchBegan, TouchMoved, TouchEnded, TouchCancelled, KeyPressed, KeyReleased };
    Kind kind;
    int id = 0;
    Vec2 location;  // design coordinates
    KeyCode key = KeyCode::Unknown;
  };
  // Queued input is delivered in the next frame, after scene changes and before
  // timers and actions.
  void postInput(const InputEvent& e) { input_.push_back(e); }
  // Input is dropped while the director is paused, and while a transition runs unless an
  // overlay is up (it takes input over a fade that holds still beneath it).
  bool acceptsInput() const { return (overlay_ || !transition_) && !paused_ && !ended_; }

  // --- drawing ------------------------------------------------------------
  // Builds the frame's render queue for the given viewport: scene(s), transition
  // curtain, statistics overlay.
  void buildFrame(RenderQueue& queue, const Viewport& viewport);
  int lastDrawCalls() const { return lastDrawCalls_; }
  void setLastDrawCalls(int n) { lastDrawCalls_ = n; }

  // A removed node waits here until the end of the frame.
  void retire(std::unique_ptr<Node> node);

  // Back to the state of a fresh process (tests run many apps in one process).
  void reset();

 private:
  struct Transition {
    std::unique_ptr<Scene> outgoing;
    double length = 0;
    double elapsed = 0;
  };
  struct Pending {
    enum class Kind { Replace, Push, Pop, End } kind;
    std::unique_ptr<Scene> scene;
    float fade = 0;
    // The running scene whose code asked for the change; none for outside requests.
    const Scene* requester = nullptr;
  };

  void request(Pending p);
  void applyPending();
  void dropRequestsOf(const Scene* leaving);
  double curtainAlpha() const;
  void startReplace(std::unique_ptr<Scene> scene, float fade);
  void updateScenes(double dt);
  void advanceTransition(double dt);
  void showScene(Scene* s);
  void drawCurtain(RenderQueue& queue, const Viewport& viewport, float alpha);
  void deliverInput();
  void bringUpOverlay();
  void advanceOverlay(double dt);
  // The pictures of scenes just gone give their memory back (see picture_release.hpp).
  void releaseUnusedPictures();

  std::vector<std::unique_ptr<Scene>> stack_;
  std::optional<Transition> transition_;
  std::deque<Pending> pending_;
  std::vector<std::unique_ptr<Node>> graveyard_;
  std::unique_ptr<Node> overlay_;
  std::unique_ptr<Node> incomingOverlay_;
  std::vector<Node*> overlayNodes_;
  // The running nodes in update order, rebuilt only when a tree changed.
  std::vector<Node*> scratch_;
  std::uint64_t scratchVersion_ = 0;
  bool scratchValid_ = false;
  bool scenesChanged_ = false;
  std::size_t outgoingNodes_ = 0;  // scratch_ starts with the outgoing scene's nodes
  // Whose code runs now: a leaving scene's, or the running scene's (null otherwise).
  bool leavingActs_ = false;
  const Scene* actingScene_ = nullptr;

  std::mutex queueMutex_;
  std::vector<std::function<void()>> gameThreadQueue_;

  EventDispatcher events_;
  HookList<Scene*> sceneShown_;
  HookList<> scenePopped_;
  HookList<Scene*> scenePushed_;
  HookList<const std::string&> viewCreated_;
  std::vector<InputEvent> input_;
  bool hasView_ = false;
  std::string viewName_;
  Size frameSize_{1024, 768};
  Size designSize_{1024, 768};
  float letterboxAspect_ = 0.f;
  FrameFit frameFit_ = FrameFit::Box;
  float pixelsPerViewPoint_ = 1.f;
  bool hostAllowsPortrait_ = false;
  double frameInterval_ = 1.0 / 60.0;
  Projection projection_ = Projection::TwoD;
  bool showStats_ = false;
  bool paused_ = false;
  bool ended_ = false;
  double time_ = 0;
  std::uint64_t frames_ = 0;
  int lastDrawCalls_ = 0;
};

// The one director of the process.
Director& director();

}  // namespace eng
