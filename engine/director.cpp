#include "engine/director.hpp"

#include <algorithm>
#include <cmath>

#include "engine/actions.hpp"
#include "engine/layers.hpp"
#include "engine/node.hpp"
#include "engine/picture_release.hpp"
#include "engine/sprite.hpp"

namespace eng {

Director::Director() = default;

Director::~Director() {
  // Scenes go before the dispatcher so listener owners can still unregister.
  overlay_.reset();
  incomingOverlay_.reset();
  transition_.reset();
  stack_.clear();
  graveyard_.clear();
}

Director& director() {
  static Director d;
  return d;
}

Scene* Director::runningScene() const {
  return stack_.empty() ? nullptr : stack_.back().get();
}

void Director::setDesignSize(Size design) {
  designSize_ = design;
}

Rect Director::designArea(Size pixels) const {
  const bool landscapeDesign = designSize_.width > designSize_.height;
  const bool wide = pixels.width > pixels.height;
  if (!landscapeDesign || (wide && frameFit_ == FrameFit::Window) || pixels.width <= 0 ||
      pixels.height <= 0)
    return {0, 0, pixels.width, pixels.height};
  const float aspect =
      letterboxAspect_ > 0.f ? letterboxAspect_ : designSize_.width / designSize_.height;
  // Whole pixels, so the picture's edges do not fall between two of them.
  const float height = std::min(pixels.height, std::round(pixels.width / aspect));
  const float width = std::min(pixels.width, std::round(height * aspect));
  return {std::round((pixels.width - width) / 2), std::round((pixels.height - height) / 2), width,
          height};
}

Rect Director::shownArea(Size pixels) const {
  const bool wide = pixels.width > pixels.height;
  if (wide && frameFit_ == FrameFit::Box) return {0, 0, pixels.width, pixels.height};
  return designArea(pixels);
}

Viewport Director::viewportFor(Size pixels) const {
  const Rect area = designArea(pixels);
  const Rect shown = shownArea(pixels);
  return {designSize_.width, designSize_.height,         area.size.width,
          area.size.height,  area.minX() - shown.minX(), area.minY() - shown.minY(),
          shown.size.width,  shown.size.height};
}

Rect Director::shownDesignRect() const {
  const Viewport vp = viewportFor(frameSize_);
  return vp.targetInDesign();
}

float Director::pixelsPerPoint() const {
  const Rect area = designArea(frameSize_);
  return pixelsPerViewPoint_ *
         std::max(area.size.width / designSize_.width, area.size.height / designSize_.height);
}

Vec2 Director::viewToDesign(Vec2 view) const {
  const Rect area = designArea(frameSize_);
  const float sx = area.size.width / designSize_.width;
  const float sy = area.size.height / designSize_.height;
  return {(view.x - area.minX()) / sx, designSize_.height - (view.y - area.minY()) / sy};
}

Vec2 Director::designToView(Vec2 design) const {
  const Rect area = designArea(frameSize_);
  const float sx = area.size.width / designSize_.width;
  const float sy = area.size.height / designSize_.height;
  return {area.minX() + design.x * sx, area.minY() + (designSize_.height - design.y) * sy};
}

void Director::showScene(Scene* s) {
  s->setRunningRecursive(true);
  sceneShown_.call(s);
}

void Director::runWithScene(std::unique_ptr<Scene> scene) {
  if (!scene) return;
  if (!stack_.empty()) {
    replaceScene(std::move(scene));
    return;
  }
  stack_.push_back(std::move(scene));
  Node::drawingChanged();
  showScene(stack_.back().get());
}

void Director::request(Pending p) {
  // A scene that is being replaced has lost to the change that replaces it.
  if (leavingActs_) return;
  p.requester = actingScene_;
  pending_.push_back(std::move(p));
}

void Director::replaceScene(std::unique_ptr<Scene> scene, float fadeSeconds) {
  if (!scene) return;
  request({Pending::Kind::Replace, std::move(scene), fadeSeconds});
}

void Director::pushScene(std::unique_ptr<Scene> scene) {
  if (!scene) return;
  request({Pending::Kind::Push, std::move(scene), 0});
}

void Director::popScene() {
  request({Pending::Kind::Pop, nullptr, 0});
}

void Director::end() {
  request({Pending::Kind::End, nullptr, 0});
}

void Director::retire(std::unique_ptr<Node> node) {
  graveyard_.push_back(std::move(node));
}

void Director::showOverlay(std::unique_ptr<Node> overlay) {
  if (incomingOverlay_) retire(std::move(incomingOverlay_));
  incomingOverlay_ = std::move(overlay);
}

void Director::removeOverlay() {
  if (incomingOverlay_) retire(std::move(incomingOverlay_));
  if (!overlay_) return;
  overlay_->setRunningRecursive(false);
  retire(std::move(overlay_));
}

Node* Director::overlay() const {
  return incomingOverlay_ ? incomingOverlay_.get() : overlay_.get();
}

Node* Director::inputRoot() const {
  if (overlay_) return overlay_.get();
  return runningScene();
}

void Director::bringUpOverlay() {
  if (!incomingOverlay_) return;
  // Touches begun on the scene end here, as at a scene change: the scene hears no more.
  events_.cancelAllTouches();
  if (overlay_) {
    overlay_->setRunningRecursive(false);
    retire(std::move(overlay_));
  }
  overlay_ = std::move(incomingOverlay_);
  Node::drawingChanged();
  overlay_->setRunningRecursive(true);
}

void Director::advanceOverlay(double dt) {
  // A small tree, collected afresh each frame; removed nodes are retired, so the
  // pointers stay valid through the loop.
  overlayNodes_.clear();
  overlay_->collectInDrawOrder(overlayNodes_);
  for (Node* n : overlayNodes_) {
    n->advance(dt, frames_);
    if (n->wantsTick() && n->isRunning()) n->tick(static_cast<float>(dt));
  }
}

void Director::runOnGameThread(std::function<void()> fn) {
  std::lock_guard lock(queueMutex_);
  gameThreadQueue_.push_back(std::move(fn));
}

void Director::dropRequestsOf(const Scene* leaving) {
  std::erase_if(pending_, [leaving](const Pending& p) { return p.requester == leaving; });
}

double Director::curtainAlpha() const {
  if (!transition_ || transition_->length <= 0) return 0;
  const double half = transition_->length / 2;
  const double e = transition_->elapsed;
  return std::clamp(e < half ? e / half : 1.0 - (e - half) / half, 0.0, 1.0);
}

void Director::startReplace(std::unique_ptr<Scene> scene, float fade) {
  Node::drawingChanged();
  events_.cancelAllTouches();
  // A fade already running gives way: its outgoing scene goes at once, and the new
  // fade starts as dark as the curtain is now, so nothing flashes.
  const double startElapsed = curtainAlpha() * static_cast<double>(fade) / 2;
  if (transition_) {
    transition_->outgoing->setRunningRecursive(false);
    retire(std::move(transition_->outgoing));
    transition_.reset();
  }
  std::unique_ptr<Scene> outgoing;
  if (!stack_.empty()) {
    outgoing = std::move(stack_.back());
    stack_.pop_back();
    dropRequestsOf(outgoing.get());
  }
  stack_.push_back(std::move(scene));
  Scene* incoming = stack_.back().get();
  if (outgoing && fade > 0.f) {
    // Both scenes keep their time during the fade; only the incoming one is the
    // running scene, and the outgoing one may no longer change scenes or call the host.
    // It is dropped when the fade completes.
    transition_ = Transition{std::move(outgoing), static_cast<double>(fade), startElapsed};
  } else if (outgoing) {
    outgoing->setRunningRecursive(false);
    retire(std::move(outgoing));
  }
  showScene(incoming);
}

void Director::applyPending() {
  // A replacement starts even while a fade runs; pushes, pops and the end wait for it.
  while (!pending_.empty()) {
    Pending& front = pending_.front();
    if (transition_ && front.kind != Pending::Kind::Replace) break;
    Pending p = std::move(front);
    pending_.pop_front();
    scenesChanged_ = true;
    Node::drawingChanged();
    switch (p.kind) {
      case Pending::Kind::Replace:
        startReplace(std::move(p.scene), p.fade);
        break;
      case Pending::Kind::Push:
        events_.cancelAllTouches();
        if (!stack_.empty()) stack_.back()->setRunningRecursive(false);
        stack_.push_back(std::move(p.scene));
        scenePushed_.call(stack_.back().get());
        showScene(stack_.back().get());
        break;
      case Pending::Kind::Pop:
        if (stack_.size() <= 1) {
          ended_ = true;
          break;
        }
        events_.cancelAllTouches();
        // The popped scene's own later requests stand: a gate that closes itself and
        // then opens what it guarded asks for both in one go.
        stack_.back()->setRunningRecursive(false);
        retire(std::move(stack_.back()));
        stack_.pop_back();
        scenePopped_.call();
        stack_.back()->setRunningRecursive(true);
        break;
      case Pending::Kind::End:
        ended_ = true;
        break;
    }
  }
}

void Director::updateScenes(double dt) {
  // Every change of which scenes run, or of their trees, moves the tree version.
  if (!scratchValid_ || scratchVersion_ != Node::treeVersion()) {
    scratch_.clear();
    if (transition_ && transition_->outgoing) transition_->outgoing->collectInDrawOrder(scratch_);
    outgoingNodes_ = scratch_.size();
    if (Scene* s = runningScene()) s->collectInDrawOrder(scratch_);
    scratchVersion_ = Node::treeVersion();
    scratchValid_ = true;
  }
  // Nodes removed during this loop are retired, not destroyed, so the pointers stay
  // valid; a retired node is no longer running and does nothing.
  // Who acts is set once a segment (the leaving scene's nodes, then the running one's):
  // scene requests are queued, so the running scene cannot change inside the loop.
  const auto advanceRange = [&](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) {
      Node* n = scratch_[i];
      n->advance(dt, frames_);
      if (n->wantsTick() && n->isRunning()) n->tick(static_cast<float>(dt));
    }
  };
  leavingActs_ = true;
  actingScene_ = nullptr;
  advanceRange(0, outgoingNodes_);
  leavingActs_ = false;
  actingScene_ = runningScene();
  advanceRange(outgoingNodes_, scratch_.size());
  actingScene_ = nullptr;
}

void Director::advanceTransition(double dt) {
  if (!transition_) return;
  Node::drawingChanged();  // the curtain darkens or lifts
  transition_->elapsed += dt;
  if (transition_->elapsed >= transition_->length - kTimeEpsilon) {
    transition_->outgoing->setRunningRecursive(false);
    retire(std::move(transition_->outgoing));
    transition_.reset();
    scenesChanged_ = true;
  }
}

void Director::releaseUnusedPictures() {
  std::vector<const Node*> live;
  for (const auto& s : stack_) live.push_back(s.get());
  if (transition_) live.push_back(transition_->outgoing.get());
  for (const Pending& p : pending_) live.push_back(p.scene.get());
  if (overlay_) live.push_back(overlay_.get());
  if (incomingOverlay_) live.push_back(incomingOverlay_.get());
  releasePicturesNotUsedBy(live);
}

void Director::tick(double dt) {
  ++frames_;
  if (frames_ > 1) time_ += dt;
  std::vector<std::function<void()>> work;
  {
    std::lock_guard lock(queueMutex_);
    work.swap(gameThreadQueue_);
  }
  for (auto& fn : work) fn();
  applyPending();
  bringUpOverlay();
  deliverInput();
  if (!paused_ && !ended_) {
    const double step = frames_ > 1 ? dt : 0.0;
    if (overlay_) {
      advanceOverlay(step);
    } else {
      updateScenes(step);
      advanceTransition(step);
    }
  }
  graveyard_.clear();
  if (scenesChanged_) {
    scenesChanged_ = false;
    releaseUnusedPictures();
  }
}

void Director::deliverInput() {
  std::vector<InputEvent> batch;
  batch.swap(input_);
  // The overlay's code is nobody's scene.
  actingScene_ = overlay_ ? nullptr : runningScene();
  for (const InputEvent& e : batch) {
    // Ends and cancels still go through so a touch begun before a pause or a scene
    // change is closed; new touches and keys wait for a settled scene.
    using K = InputEvent::Kind;
    const bool closing = e.kind == K::TouchEnded || e.kind == K::TouchCancelled;
    if (!acceptsInput() && !closing) continue;
    switch (e.kind) {
      case K::TouchBegan:
        events_.touchBegan(e.id, e.location);
        break;
      case K::TouchMoved:
        events_.touchMoved(e.id, e.location);
        break;
      case K::TouchEnded:
        events_.touchEnded(e.id, e.location);
        break;
      case K::TouchCancelled:
        events_.touchCancelled(e.id, e.location);
        break;
      case K::KeyPressed:
        events_.keyPressed(e.key);
        break;
      case K::KeyReleased:
        events_.keyReleased(e.key);
        break;
    }
  }
  actingScene_ = nullptr;
}

void Director::createView(const std::string& name) {
  hasView_ = true;
  viewName_ = name;
  viewCreated_.call(name);
}

void Director::reset() {
  Node::drawingChanged();
  events_.cancelAllTouches();
  overlay_.reset();
  incomingOverlay_.reset();
  overlayNodes_.clear();
  transition_.reset();
  stack_.clear();
  pending_.clear();
  graveyard_.clear();
  input_.clear();
  scratch_.clear();
  scratchValid_ = false;
  scenesChanged_ = false;
  outgoingNodes_ = 0;
  leavingActs_ = false;
  actingScene_ = nullptr;
  {
    std::lock_guard lock(queueMutex_);
    gameThreadQueue_.clear();
  }
  paused_ = ended_ = false;
  time_ = 0;
  frames_ = 0;
  hasView_ = false;
  viewName_.clear();
  showStats_ = false;
  sceneShown_.clear();
  scenePopped_.clear();
  scenePushed_.clear();
  viewCreated_.clear();
  frameInterval_ = 1.0 / 60.0;
  letterboxAspect_ = 0.f;
  frameFit_ = FrameFit::Box;
  pixelsPerViewPoint_ = 1.f;
  hostAllowsPortrait_ = false;
}

void Director::drawCurtain(RenderQueue& queue, const Viewport& viewport, float alpha) {
  if (alpha <= 0.f) return;
  const auto a = static_cast<std::uint8_t>(std::clamp(alpha, 0.f, 1.f) * 255.f);
  // The curtain covers the whole target, the design space around the box too.
  const Rect shown = viewport.targetInDesign();
  const Affine toPixels =
      viewport.designToPixels() * Affine::translation(shown.minX(), shown.minY());
  DrawContext ctx{queue, toPixels};
  emitQuad(ctx, toPixels, nullptr, shown.size, kBlack, a, kCurtainZ, BlendMode::Alpha);
}

void Director::buildFrame(RenderQueue& queue, const Viewport& viewport) {
  queue.clear();
  const Affine toPixels = viewport.designToPixels();
  DrawContext ctx{queue, toPixels};
  if (transition_) {
    // Out to black over the first half, in from black over the second.
    const double half = transition_->length / 2;
    const double e = transition_->elapsed;
    if (e < half) {
      transition_->outgoing->visit(ctx, toPixels);
      drawCurtain(queue, viewport, static_cast<float>(e / half));
    } else {
      if (Scene* s = runningScene()) s->visit(ctx, toPixels);
      drawCurtain(queue, viewport, static_cast<float>(1.0 - (e - half) / half));
    }
  } else {
    // A pushed scene may be partly transparent, so the stack draws bottom-up.
    for (const auto& s : stack_) s->visit(ctx, toPixels);
  }
  if (overlay_) overlay_->visit(ctx, toPixels);
}

}  // namespace eng
