#pragma once
// The game picker: one icon per game of the games list on one page, the Home button back to the
// title screen, and the music and sound toggles. The icon of the game chosen last is yellow.

#include <array>
#include <memory>

#include "app/routes.hpp"
#include "app/scene_helpers.hpp"
#include "engine/layers.hpp"
#include "screens/toggles.hpp"
#include "toolkit/screen_input.hpp"

namespace eng {
class Sprite;
}

namespace pp {

class LevelScreen : public ScreenView<LevelScreen> {
 public:
  // One icon for each game code the routes set aside.
  static constexpr int kIconCount = kGameCount;

  // Registers touch and back-key input; runs once, 2 s after creation.
  void setTouchRegister();

  eng::Vec2 touchLocation;  // the current touch, in this screen's own space
  float edgeOffset = 0;
  eng::Sprite* background = nullptr;
  // Its opacity is the screen's touch gate: input counts only while it is 255.
  eng::Sprite* homeButton = nullptr;
  SoundToggles toggles;
  // Icon k (it starts the game with scene code k) at index k - 1.
  std::array<eng::Sprite*, kIconCount> icons{};

 private:
  friend ScreenView<LevelScreen>;
  bool init();
  void createIcons();
  void createHomeButton();
  void tintLastChosen();
  void onTouchBegan(eng::Vec2 local);
  void pressHome();
  void chooseGame(int k);
  void onBack();

  ScreenInput input_;
};

}  // namespace pp
