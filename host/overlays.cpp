#include "host/overlays.hpp"

#include "engine/actions.hpp"
#include "engine/director.hpp"
#include "engine/label.hpp"
#include "engine/layers.hpp"

namespace pp::overlays {

namespace {

// Above every node of the app and above the fade curtain.
constexpr float kBannerZ = eng::kCurtainZ * 10;
constexpr float kAdCardZ = eng::kCurtainZ * 20;
constexpr const char* kFont = "Marker Felt.ttf";

void addLabel(eng::Node& parent, const char* text, float size, eng::Vec2 at, float z) {
  auto label = eng::Label::create(text, kFont, size);
  label->setTextColor({40, 44, 60});
  label->setPosition(at);
  label->setGlobalZOrder(z);
  parent.addChild(std::move(label));
}

std::unique_ptr<eng::ColorLayer> panel(eng::Color3 colour, eng::Size size, eng::Vec2 at, float z) {
  auto layer = std::make_unique<eng::ColorLayer>(colour, 255, size);
  layer->setPosition(at);
  layer->setGlobalZOrder(z);
  return layer;
}

}  // namespace

WindowPinned::WindowPinned(double until) : until_(until) {
  setWantsTick(true);
}

void WindowPinned::tick(float) {
  if (until_ >= 0 && eng::director().time() >= until_ - eng::kTimeEpsilon) {
    removeFromParent();
    return;
  }
  pin();
}

void WindowPinned::pin() {
  if (!parent()) return;
  // Scenes and layers scale about their centre but do not rotate, so the inverse is a
  // scale and a translation, which a plain node can express.
  const eng::Affine inverse = parent()->nodeToWorld().inverse();
  setPosition(inverse.tx, inverse.ty);
  setScale(inverse.a, inverse.d);
}

std::unique_ptr<WindowPinned> makeBanner(float height) {
  const eng::Size design = eng::director().designSize();
  // Across the whole window, the scene around the design box too.
  const eng::Rect shown = eng::director().shownDesignRect();
  auto banner = std::make_unique<WindowPinned>(-1.0);
  banner->name = std::string(kBannerName);
  banner->addChild(panel({236, 236, 228}, {shown.size.width, height}, {shown.minX(), 0}, kBannerZ));
  addLabel(*banner, "Banner ad (simulated)", height * 0.4f, {design.width / 2, height / 2},
           kBannerZ);
  return banner;
}

std::unique_ptr<WindowPinned> makeAdCard(double until) {
  const eng::Size design = eng::director().designSize();
  const eng::Vec2 centre{design.width / 2, design.height / 2};
  auto card = std::make_unique<WindowPinned>(until);
  card->name = std::string(kAdCardName);
  const eng::Rect shown = eng::director().shownDesignRect();
  card->addChild(panel({28, 36, 64}, shown.size, shown.origin, kAdCardZ));
  const eng::Size inner{design.width * 0.7f, design.height * 0.5f};
  card->addChild(panel({250, 206, 72}, inner,
                       {centre.x - inner.width / 2, centre.y - inner.height / 2}, kAdCardZ));
  addLabel(*card, "Full-screen ad (simulated)", 56, {centre.x, centre.y + 30}, kAdCardZ);
  addLabel(*card, "It closes by itself.", 32, {centre.x, centre.y - 50}, kAdCardZ);
  return card;
}

eng::Node* findChild(const eng::Node& scene, std::string_view name) {
  for (const auto& child : scene.children())
    if (child->name == name) return child.get();
  return nullptr;
}

}  // namespace pp::overlays
