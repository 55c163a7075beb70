// How the star bursts look, rendered by the headless harness: the big burst over
// the light skies and walls most screens have must show coloured stars, not light
// added onto an already light picture (which washes out to white blobs).

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/backend/headless.hpp"
#include "engine/director.hpp"
#include "engine/layers.hpp"
#include "toolkit/feedback.hpp"
#include "toolkit/random.hpp"

namespace pp {
namespace {

struct Look {
  int changed = 0;   // pixels the burst changed
  int coloured = 0;  // of those, pixels darker than the background in some channel
};

Look burstOver(eng::Color3 background, bool big) {
  eng::Headless::Options o;
  o.frame = {1024, 768};
  eng::Headless headless(o);
  seedPlatformRandom(7);
  auto scene = eng::Scene::create();
  scene->addChild(eng::ColorLayer::create(background, 255));
  eng::Node* parent = scene->addChild(eng::Layer::create());
  headless.boot(std::move(scene));
  setParticle(parent, {512, 384}, big);
  headless.advance(big ? 1.0 : 0.2);
  const eng::Image shot = headless.capture();
  const int bg[3] = {background.r, background.g, background.b};
  Look look;
  for (int y = 0; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      const std::uint8_t* p = shot.pixel(x, y);
      bool changed = false, darker = false;
      for (int ch = 0; ch < 3; ++ch) {
        changed = changed || std::abs(p[ch] - bg[ch]) > 24;
        darker = darker || p[ch] < bg[ch] - 60;
      }
      look.changed += changed;
      look.coloured += darker;
    }
  }
  return look;
}

TEST(BurstLook, TheBigBurstShowsColouredStarsOnLightBackgrounds) {
  // The Counting wall, the meadow sky, the loading screen's sky and the cream of
  // Puzzle's tent, where its celebration (this burst) showed nothing.
  for (const eng::Color3 light : {eng::Color3{217, 237, 255}, eng::Color3{143, 212, 255},
                                  eng::Color3{204, 240, 255}, eng::Color3{255, 247, 224}}) {
    const Look look = burstOver(light, true);
    EXPECT_GT(look.changed, 5000);
    EXPECT_GT(look.coloured, look.changed / 3)
        << look.coloured << " of " << look.changed << " changed pixels show a colour";
  }
}

TEST(BurstLook, TheSmallBurstStillGlowsOnDarkBackgrounds) {
  // A small burst over the wood of a basket brightens it.
  const Look look = burstOver({130, 90, 50}, false);
  EXPECT_GT(look.changed, 500);
}

}  // namespace
}  // namespace pp
