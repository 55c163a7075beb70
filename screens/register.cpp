#include "app/aids.hpp"
#include "app/routes.hpp"
#include "screens/break_screen/break_screen.hpp"
#include "screens/level_screen/level_screen.hpp"
#include "screens/loading_screen/loading_screen.hpp"
#include "screens/main_screen/main_screen.hpp"
#include "screens/screens.hpp"

namespace pp {

void registerScreens() {
  registerLoadingScreen(
      [](SceneCode code, bool showAd) { return LoadingScreen::scene(code, showAd); });
  registerScene(kMainScreen, [] { return MainScreen::scene(); });
  registerScene(kLevelScreen, [] { return LevelScreen::scene(); });
  registerScene(kBreakScreen, [] { return BreakScreen::scene(); });
}

}  // namespace pp
