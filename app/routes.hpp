#pragma once
// Lower parts of the app reach the screens through this registry, so nothing below
// the screens includes them: each screen and game registers a scene factory under its
// scene code, and the loading screen registers the way to reach it.

#include <functional>
#include <memory>

#include "app/game_list.hpp"

namespace eng {
class Scene;
}

namespace pp {

using SceneCode = int;
inline constexpr SceneCode kMainScreen = 0;
// The games take the codes kFirstGame ... kFirstGame + kGameCount - 1, in the picker's
// icon order, as the games list (app/game_list.hpp) sets them out.
inline constexpr SceneCode kFirstGame = 1;
static_assert(kGames[0].code == kFirstGame, "the games list starts at the first game code");
inline constexpr SceneCode kLevelScreen = 20;
inline constexpr SceneCode kSceneNotSet = 100;

// A route from one scene to the next, through the loading screen and out of it, fades
// for this long.
inline constexpr float kRouteFade = 1.0f;

using SceneFactory = std::function<std::unique_ptr<eng::Scene>()>;
using LoadingFactory = std::function<std::unique_ptr<eng::Scene>(SceneCode code, bool showAd)>;

void registerScene(SceneCode code, SceneFactory factory);
// Null when nothing is registered under the code.
const SceneFactory* sceneFactory(SceneCode code);
void registerLoadingScreen(LoadingFactory factory);
// The loading screen's scene for a code, or null when no loading screen is registered.
std::unique_ptr<eng::Scene> loadingScene(SceneCode code, bool showAd);
// Replaces the running scene with the loading screen for `code` through a 1 s fade.
void goThroughLoadingScreen(SceneCode code, bool showAd);
void clearRoutes();

}  // namespace pp
