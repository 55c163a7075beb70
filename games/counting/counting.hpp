#pragma once

#include <memory>

#include "toolkit/mini_game.hpp"

namespace pp {

class Counting : public MiniGame {
 public:
  Counting();
  static std::unique_ptr<eng::Scene> scene() { return makeGameScene<Counting>(); }
  static std::unique_ptr<Counting> create();

 protected:
  void createContent() override;
  std::unique_ptr<eng::Scene> nextView() const override { return scene(); }
  std::optional<Gesture> nextMove() const override;
};

}  // namespace pp
