#pragma once
// A game view with nothing in it, which a test completes when it likes.

#include "toolkit/mini_game.hpp"

namespace pp::testing {

class PlainGame : public GameView<PlainGame> {
 public:
  PlainGame() : GameView({"PlainGame", "setTouchRegister", false, true}) {}
  using MiniGame::completeView;

 protected:
  void createContent() override {}
  std::optional<Gesture> nextMove() const override {
    return Gesture{Gesture::Kind::Tap, {512, 384}, {}};
  }
};

}  // namespace pp::testing
