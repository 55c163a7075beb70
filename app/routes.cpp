#include "app/routes.hpp"

#include <map>

#include "engine/director.hpp"
#include "engine/layers.hpp"

namespace pp {

namespace {
struct Registry {
  std::map<SceneCode, SceneFactory> scenes;
  LoadingFactory loading;
};
Registry& registry() {
  static Registry r;
  return r;
}
}  // namespace

void registerScene(SceneCode code, SceneFactory factory) {
  registry().scenes[code] = std::move(factory);
}

const SceneFactory* sceneFactory(SceneCode code) {
  auto it = registry().scenes.find(code);
  return it == registry().scenes.end() ? nullptr : &it->second;
}

void registerLoadingScreen(LoadingFactory factory) {
  registry().loading = std::move(factory);
}

std::unique_ptr<eng::Scene> loadingScene(SceneCode code, bool showAd) {
  if (!registry().loading) return nullptr;
  return registry().loading(code, showAd);
}

void goThroughLoadingScreen(SceneCode code, bool showAd) {
  // A scene that is being replaced builds no scene of its own (its change is refused).
  if (eng::director().leavingSceneActs()) return;
  if (auto scene = loadingScene(code, showAd))
    eng::director().replaceScene(std::move(scene), kRouteFade);
}

void clearRoutes() {
  registry().scenes.clear();
  registry().loading = nullptr;
}

}  // namespace pp
