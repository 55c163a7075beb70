#pragma once

#include <memory>

#include "toolkit/mini_game.hpp"

namespace pp {

class ColorMatch : public MiniGame {
 public:
  ColorMatch();
  static std::unique_ptr<eng::Scene> scene() { return makeGameScene<ColorMatch>(); }
  static std::unique_ptr<ColorMatch> create();

 protected:
  void createContent() override;
  std::unique_ptr<eng::Scene> nextView() const override { return scene(); }
  std::optional<Gesture> nextMove() const override;
};

}  // namespace pp
