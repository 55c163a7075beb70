#include "app/routes.hpp"
#include "screens/loading_screen/loading_screen.hpp"
#include "screens/screens.hpp"

namespace pp {

void registerScreens() {
  registerLoadingScreen(
      [](SceneCode code, bool showAd) { return LoadingScreen::scene(code, showAd); });
}

}  // namespace pp
