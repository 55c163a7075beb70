#pragma once
// Small scene-building helpers every screen uses.

#include <memory>
#include <string>

#include "engine/math.hpp"

#include "engine/layers.hpp"

namespace eng {
class Node;
class Sprite;
}  // namespace eng

namespace pp {

// A sprite from a picture, added to `parent` at `position` with local z `zOrder` and
// the given scale. The scene graph owns it; the pointer is for moving or testing it.
eng::Sprite* createSprite(eng::Node* parent, const std::string& file, eng::Vec2 position,
                          unsigned zOrder, float scaleX, float scaleY);

// A black band below the bottom edge of the design area, above everything else, so a
// squeezed or shifted screen shows black below its edge.
void AddBlackPartAtBottom(eng::Node* parent);

// Landscape when the design is wider than tall.
bool isLandscapeDesign();
// The landscape or the portrait value, by the design's orientation.
inline eng::Vec2 byOrientation(eng::Vec2 landscape, eng::Vec2 portrait) {
  return isLandscapeDesign() ? landscape : portrait;
}
inline float byOrientation(float landscape, float portrait) {
  return isLandscapeDesign() ? landscape : portrait;
}
// Where something stands in each orientation, as the screens' tables give it.
struct Placed {
  eng::Vec2 landscape;
  eng::Vec2 portrait;
};
inline eng::Vec2 byOrientation(const Placed& placed) {
  return byOrientation(placed.landscape, placed.portrait);
}
eng::Vec2 designCentre();

// A screen or game built from scratch registers for touches this long after it is
// built (its "setTouchRegister" or named registration step).
inline constexpr float kTouchRegistrationDelay = 2.0f;

// The scene factory every screen and game shares: a new scene holding a new layer from
// the screen's own factory (an empty scene when that fails).
template <class Screen>
std::unique_ptr<eng::Scene> makeScene() {
  auto scene = eng::Scene::create();
  if (auto layer = Screen::create()) scene->addChild(std::move(layer));
  return scene;
}

// The factories every screen has, as GameView gives every game its own:
// `class Title : public ScreenView<Title>` with a private `bool init(...)` and
// `friend ScreenView<Title>;`. create(args...) builds the screen and runs init(args...)
// (null when that fails); scene(args...) is a new scene holding it (empty when it fails).
template <class Screen>
class ScreenView : public eng::Layer {
 public:
  template <class... Args>
  static std::unique_ptr<Screen> create(Args... args) {
    auto layer = std::make_unique<Screen>();
    if (!layer->init(args...)) return nullptr;
    return layer;
  }
  template <class... Args>
  static std::unique_ptr<eng::Scene> scene(Args... args) {
    auto s = eng::Scene::create();
    if (auto layer = create(args...)) s->addChild(std::move(layer));
    return s;
  }
};

// The tall-screen adjustment: squeeze the node by 0.8 along the long design axis.
// Returns the edge offset for buttons near the edges (130, or 0 without the flag).
float applyTallScreenAdjustment(eng::Node* layer);

}  // namespace pp
