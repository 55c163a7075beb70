#pragma once
// What the simulated ad service puts on screen: a banner strip along the bottom of the
// window and a full-window ad card. Each is a small subtree added to a scene that undoes
// the scene's own scaling every frame, so it stays where the window is while the banner
// squeezes the scene, and it draws above everything, the fade curtain included.

#include <memory>
#include <string_view>

#include "engine/node.hpp"

namespace pp::overlays {

inline constexpr std::string_view kBannerName = "host.banner";
inline constexpr std::string_view kAdCardName = "host.adCard";

// Keeps its subtree in window (design) coordinates whatever its parent's scale and
// position. With `until` ≥ 0 it removes itself at that director time.
class WindowPinned : public eng::Node {
 public:
  explicit WindowPinned(double until);
  void tick(float dt) override;
  // Undoes the parent's transform now (also done every frame).
  void pin();

 private:
  double until_;
};

std::unique_ptr<WindowPinned> makeBanner(float height);
std::unique_ptr<WindowPinned> makeAdCard(double until);

// The direct child of `scene` with that name, or null.
eng::Node* findChild(const eng::Node& scene, std::string_view name);

}  // namespace pp::overlays
