#pragma once
// The scene every change between the title screen, the picker and the games passes
// through: a loading picture with dots, an optional full-screen ad, then the target.

#include <memory>

#include "app/routes.hpp"
#include "app/scene_helpers.hpp"
#include "engine/layers.hpp"

namespace pp {

class LoadingScreen : public ScreenView<LoadingScreen> {
 public:
  static std::unique_ptr<eng::Scene> scene(SceneCode code, bool showAd);

  // The poll step, every 0.1 s from 2 s after creation.
  void removeLoadingScreen();

  bool adRequested = false;
  SceneCode targetScene = kSceneNotSet;
  bool showAd = false;

 private:
  friend ScreenView<LoadingScreen>;
  bool init();
  void startDotAnimations();
  void route();
};

}  // namespace pp
