#pragma once
// The title screen: title art, the animated Play button that leads to the game picker,
// the parents' buttons (more apps, rate, share), the music and sound toggles, and a
// celebration for a tap anywhere else. The back key asks the host for its exit popup.

#include <functional>
#include <memory>

#include "app/scene_helpers.hpp"
#include "engine/layers.hpp"
#include "screens/toggles.hpp"
#include "toolkit/screen_input.hpp"

namespace eng {
class Sprite;
}

namespace pp {

class MainScreen : public ScreenView<MainScreen> {
 public:
  // Registers touch and back-key input; runs once, 2 s after creation.
  void setTouchRegister();

  eng::Vec2 touchLocation;  // the current touch, in this screen's own space
  float edgeOffset = 0;
  eng::Sprite* background = nullptr;
  eng::Sprite* title = nullptr;
  // Its opacity is the screen's touch gate: input counts only while it is 255.
  eng::Sprite* playButton = nullptr;
  eng::Sprite* moreAppsButton = nullptr;
  eng::Sprite* rateButton = nullptr;
  eng::Sprite* shareButton = nullptr;
  eng::Sprite* settingsButton = nullptr;  // the gear: the parents' settings
  SoundToggles toggles;
  // How a parents' button opens the gate for its action code; the parents' screen unless
  // a test listens in.
  std::function<std::unique_ptr<eng::Scene>(int actionCode)> openParentsGate;

 private:
  friend ScreenView<MainScreen>;
  bool init();
  void createLayout();
  void startAnimations();
  void onTouchBegan(eng::Vec2 local);
  void pressPlay();
  void pressParentsButton(eng::Sprite* button, int actionCode);
  void celebrate();
  void onBack();

  eng::Sprite* rays_ = nullptr;  // behind the Play button, turning
  ScreenInput input_;
};

}  // namespace pp
