#include "screens/parent_screen/parent_screen.hpp"

#include "app/trace.hpp"

namespace pp {

std::unique_ptr<eng::Scene> ParentScreen::scene(int actionCode) {
  auto s = eng::Scene::create();
  if (auto layer = create(actionCode)) s->addChild(std::move(layer));
  return s;
}

std::unique_ptr<ParentScreen> ParentScreen::create(int /*actionCode*/) {
  auto layer = std::make_unique<ParentScreen>();
  layer->name = "ParentScreen";
  trace::emit("scene", layer->name);
  return layer;
}

}  // namespace pp
