#include "games/counting/counting.hpp"

#include "app/scene_helpers.hpp"

namespace pp {

namespace {
constexpr FrameTraits kTraits{"Counting", "registerTouch", true, false};
}

Counting::Counting() : MiniGame(kTraits) {}

std::unique_ptr<Counting> Counting::create() {
  auto g = std::make_unique<Counting>();
  if (!g->createFrame()) return nullptr;
  return g;
}

void Counting::createContent() {
  background = createSprite(this, "Count_bg.png", designCentre(), 0, 1, 1);
}

std::optional<Gesture> Counting::nextMove() const {
  return std::nullopt;
}

}  // namespace pp
