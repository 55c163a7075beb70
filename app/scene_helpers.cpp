#include "app/scene_helpers.hpp"

#include <memory>

#include "app/globals.hpp"
#include "engine/director.hpp"
#include "engine/layers.hpp"
#include "engine/sprite.hpp"

namespace pp {

namespace {
constexpr float kTallScreenScale = 0.8f;
constexpr float kEdgeOffset = 130.f;
constexpr float kBandGlobalZ = 10000.f;
constexpr float kBandScale = 2.0f;
constexpr float kPortraitBandY = -130.f;
}  // namespace

eng::Sprite* createSprite(eng::Node* parent, const std::string& file, eng::Vec2 position,
                          unsigned zOrder, float scaleX, float scaleY) {
  auto sprite = eng::Sprite::create(file);
  eng::Sprite* raw = parent->addChild(std::move(sprite), static_cast<int>(zOrder));
  raw->setPosition(position);
  raw->setScale(scaleX, scaleY);
  return raw;
}

bool isLandscapeDesign() {
  const eng::Size d = eng::director().designSize();
  return d.width > d.height;
}

eng::Vec2 designCentre() {
  return byOrientation({512, 384}, {384, 512});
}

void AddBlackPartAtBottom(eng::Node* parent) {
  auto band = eng::ColorLayer::create(eng::kBlack, 255);
  band->setIgnoresAnchorForPosition(false);
  band->setGlobalZOrder(kBandGlobalZ);
  band->setAnchor({0.5f, 1.0f});
  const eng::Size d = eng::director().designSize();
  const bool portrait = d.width < d.height;
  band->setPosition(designCentre().x, portrait && isIphone5 ? kPortraitBandY : 0.f);
  band->setScale(kBandScale);
  parent->addChild(std::move(band));
}

float applyTallScreenAdjustment(eng::Node* layer) {
  if (!isIphone5) return 0.f;
  if (isLandscapeDesign())
    layer->setScaleX(kTallScreenScale);
  else
    layer->setScaleY(kTallScreenScale);
  return kEdgeOffset;
}

}  // namespace pp
