#include "games/color_match/color_match.hpp"

#include "app/scene_helpers.hpp"

namespace pp {

namespace {
constexpr FrameTraits kTraits{"ColorMatch", "setTouchRegister", false, true};
}

ColorMatch::ColorMatch() : MiniGame(kTraits) {}

std::unique_ptr<ColorMatch> ColorMatch::create() {
  auto g = std::make_unique<ColorMatch>();
  if (!g->createFrame()) return nullptr;
  return g;
}

void ColorMatch::createContent() {
  background = createSprite(this, "CM_bg.png", designCentre(), 0, 1, 1);
}

std::optional<Gesture> ColorMatch::nextMove() const {
  return std::nullopt;
}

}  // namespace pp
