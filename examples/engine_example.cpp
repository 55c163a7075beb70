// A small tour of the engine: sprites with actions, a label, a star burst and a fade
// between two scenes. Runs in a window, or headless to a PNG:
//   engine_example                       (window)
//   engine_example --headless out.png    (renders the first scene at 1.5 s)

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "engine/actions.hpp"
#include "engine/application.hpp"
#include "engine/backend/desktop.hpp"
#include "engine/backend/headless.hpp"
#include "engine/director.hpp"
#include "engine/label.hpp"
#include "engine/layers.hpp"
#include "engine/particles.hpp"
#include "engine/sprite.hpp"
#include "engine/texture.hpp"

namespace {

// Pictures made in code so the example needs no asset files beyond the font.
struct Pictures {
  std::unique_ptr<eng::Texture> red = eng::Texture::solid(120, 120, 0xe8483cff);
  std::unique_ptr<eng::Texture> blue = eng::Texture::solid(120, 120, 0x3c8ee8ff);
  std::unique_ptr<eng::Texture> star = eng::Texture::solid(8, 8, 0xffe080ff);
};
Pictures* pictures = nullptr;

std::unique_ptr<eng::Sprite> block(const eng::Texture* t, eng::Vec2 at) {
  auto s = std::make_unique<eng::Sprite>();
  s->setPicture(t);
  s->setPosition(at);
  return s;
}

std::unique_ptr<eng::Scene> secondScene() {
  auto scene = eng::Scene::create();
  scene->addChild(eng::ColorLayer::create({30, 40, 70}));
  auto title = eng::Label::create("Second scene", "Marker Felt.ttf", 64);
  title->setPosition(512, 384);
  scene->addChild(std::move(title), 1);
  return scene;
}

std::unique_ptr<eng::Scene> firstScene() {
  auto scene = eng::Scene::create();
  scene->addChild(eng::ColorLayer::create({250, 240, 210}));
  eng::Sprite* hop = scene->addChild(block(pictures->red.get(), {300, 300}), 1);
  hop->runAction(eng::repeatForever(eng::jumpBy(1.0, {0, 0}, 80, 1)));
  eng::Sprite* spin = scene->addChild(block(pictures->blue.get(), {724, 300}), 1);
  spin->setColor({200, 255, 200});
  spin->runAction(eng::repeatForever(eng::rotateBy(2.0, 360)));

  auto label = eng::Label::create("Hello from the engine", "Marker Felt.ttf", 56);
  label->setTextColor({150, 0, 50});
  label->setPosition(512, 600);
  scene->addChild(std::move(label), 2);

  auto burst = eng::ParticleSystem::sun(100);
  burst->setTexture(pictures->star.get());
  burst->setPosition(512, 420);
  burst->setPositionVar({100, 100});
  burst->setDuration(2.0f);
  scene->addChild(std::move(burst), 3);

  scene->runAction(eng::seq(
      eng::delay(4.0), eng::callFunc([] { eng::director().replaceScene(secondScene(), 1.0f); })));
  return scene;
}

class ExampleApp : public eng::Application {
 public:
  bool onLaunch() override {
    eng::director().createView("engine example");
    eng::director().setDesignSize({1024, 768});
    eng::director().runWithScene(firstScene());
    return true;
  }
};

}  // namespace

int main(int argc, char** argv) {
  Pictures pics;
  pictures = &pics;
  ExampleApp app;
  if (argc == 3 && std::strcmp(argv[1], "--headless") == 0) {
    eng::Headless headless;
    if (!headless.launch(app)) return 1;
    headless.advance(1.5);
    if (!headless.screenshot(argv[2])) {
      std::fprintf(stderr, "error: could not write %s\n", argv[2]);
      return 1;
    }
    std::printf("wrote %s\n", argv[2]);
    return 0;
  }
  if (argc != 1) {
    std::fprintf(stderr, "usage: %s [--headless OUT.png]\n", argv[0]);
    return 2;
  }
  return eng::runDesktop(app, {});
}
