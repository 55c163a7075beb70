// Tap sounds, praise voices and star bursts, recorded by the headless audio backend and
// run on the virtual clock.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "engine/audio.hpp"
#include "engine/backend/headless.hpp"
#include "engine/director.hpp"
#include "engine/layers.hpp"
#include "engine/particles.hpp"
#include "engine/texture.hpp"
#include "toolkit/feedback.hpp"
#include "toolkit/random.hpp"

namespace pp {
namespace {

class Feedback : public ::testing::Test {
 protected:
  explicit Feedback(eng::Size frame = {1024, 768}) : headless(options(frame)) {
    seedPlatformRandom(99);
    auto scene = eng::Scene::create();
    parent = scene->addChild(eng::Layer::create());
    headless.boot(std::move(scene));
    headless.audio().clear();
  }
  static eng::Headless::Options options(eng::Size frame) {
    eng::Headless::Options o;
    o.frame = frame;
    o.hostAllowsPortrait = true;  // the portrait cases stand for a portrait host
    return o;
  }
  std::vector<std::string> effects() { return headless.audio().effectsPlayed(); }
  // The burst setParticle just added to the parent.
  eng::ParticleSystem* lastBurst() {
    return dynamic_cast<eng::ParticleSystem*>(parent->children().back().get());
  }

  eng::Headless headless;
  eng::Layer* parent = nullptr;
};

TEST_F(Feedback, TapSoundsPlayOnceWithoutLoopAtUnitPitchCentreAndFullGain) {
  TapItem();
  TapButton();
  const auto& events = headless.audio().events();
  ASSERT_EQ(events.size(), 2u);
  const char* files[] = {"TapItem.mp3", "TapButton.mp3"};
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(events[i].kind, eng::AudioEvent::Kind::PlayEffect);
    EXPECT_EQ(events[i].file, files[i]);
    EXPECT_EQ(events[i].options,
              (eng::EffectOptions{.loop = false, .pitch = 1, .pan = 0, .gain = 1}));
  }
}

TEST_F(Feedback, PraiseVoicesComeUpAboutEquallyOften) {
  constexpr int kCalls = 14000;
  for (int i = 0; i < kCalls; ++i) playAprs();
  std::map<std::string, int> times;
  for (const std::string& f : effects()) ++times[f];
  ASSERT_EQ(times.size(), std::size(kPraiseVoices)) << "a voice outside the seven was played";
  // 2000 expected each, standard deviation near 41.
  for (const char* voice : kPraiseVoices) {
    EXPECT_GT(times[voice], 1800) << voice;
    EXPECT_LT(times[voice], 2200) << voice;
  }
}

TEST_F(Feedback, SmallBurstsPlayEitherSparkleAboutEquallyOften) {
  constexpr int kBursts = 400;
  for (int i = 0; i < kBursts; ++i) setParticle(parent, {300, 200}, false);
  std::map<std::string, int> times;
  for (const std::string& f : effects()) ++times[f];
  ASSERT_EQ(times.size(), 2u);
  EXPECT_GT(times["Sparkle_1.mp3"], 150);
  EXPECT_GT(times["Sparkle_2.mp3"], 150);
}

struct BurstCase {
  bool big;
  int particles;
  float duration;
  eng::Vec2 positionVar;
  int emittedAtEnd;  // -1: not a fixed number (the pool refills as particles die)
  // The big burst spreads over light skies, where added light washes out to white.
  eng::BlendMode blend;
};
// clang-format off
constexpr BurstCase kBursts[] = {
    // big    pool  duration  variance     emitted  blend
    {false,   50,   0.3f,     {100, 100},  15,      eng::BlendMode::Additive},  // 50 a second for 0.3 s
    {true,    100,  2.0f,     {500, 800},  -1,      eng::BlendMode::Alpha},
};
// clang-format on

TEST_F(Feedback, BurstsTakeTheirSettingsEmitForTheirDurationAndStayInTheParent) {
  const eng::Vec2 given{300, 200};
  for (const BurstCase& c : kBursts) {
    SCOPED_TRACE(c.big ? "big" : "small");
    headless.audio().clear();
    setParticle(parent, given, c.big);
    eng::ParticleSystem* burst = lastBurst();
    ASSERT_NE(burst, nullptr);
    if (c.big) {
      EXPECT_EQ(effects(), std::vector<std::string>{"ViewDone.mp3"});
      EXPECT_EQ(burst->position(), (eng::Vec2{512, 384}));  // the position is ignored
    } else {
      ASSERT_EQ(effects().size(), 1u);
      EXPECT_TRUE(effects()[0] == "Sparkle_1.mp3" || effects()[0] == "Sparkle_2.mp3");
      EXPECT_EQ(burst->position(), given);
    }
    EXPECT_EQ(burst->localZOrder(), 1000);
    const eng::ParticleSettings& s = burst->settings();
    EXPECT_EQ(s.totalParticles, c.particles);
    EXPECT_FLOAT_EQ(s.duration, c.duration);
    EXPECT_EQ(s.positionVar, c.positionVar);
    EXPECT_EQ(burst->texture(), eng::textures().get("star1.png"));
    const eng::Color4 white{1, 1, 1, 1};
    EXPECT_EQ(s.startColor, white);
    EXPECT_EQ(s.startColorVar, white);
    EXPECT_EQ(s.endColor, white);
    EXPECT_EQ(s.endColorVar, white);
    EXPECT_FLOAT_EQ(s.startSpinVar, 180);
    EXPECT_FLOAT_EQ(s.endSpinVar, 180);
    EXPECT_EQ(s.blend, c.blend);
    EXPECT_FLOAT_EQ(s.effectiveEmissionRate(), static_cast<float>(c.particles));  // life 1 s

    const double start = headless.now();
    int mostAlive = 0;
    while (headless.now() < start + c.duration + 2.0) {
      headless.step();
      mostAlive = std::max(mostAlive, burst->activeCount());
      if (headless.now() > start + c.duration + eng::Headless::kFrame / 2) {
        EXPECT_FALSE(burst->isActive());
      }
    }
    EXPECT_LE(mostAlive, c.particles);
    if (c.emittedAtEnd >= 0) {
      EXPECT_EQ(burst->emittedCount(), c.emittedAtEnd);
    } else {
      EXPECT_EQ(mostAlive, c.particles);  // the pool fills
      EXPECT_GT(burst->emittedCount(), c.particles);
      EXPECT_LE(burst->emittedCount(), static_cast<int>(c.particles * c.duration));
    }
    // Not removed when it stops: still a child once every particle has lived out its life.
    const auto& kids = parent->children();
    ASSERT_TRUE(
        std::any_of(kids.begin(), kids.end(), [&](const auto& k) { return k.get() == burst; }));
    EXPECT_EQ(burst->activeCount(), 0);
  }
}

class FeedbackPortrait : public Feedback {
 protected:
  FeedbackPortrait() : Feedback({768, 1024}) {}
};

TEST_F(FeedbackPortrait, TheBigBurstStartsFromThePortraitCentre) {
  setParticle(parent, {10, 10}, true);
  EXPECT_EQ(lastBurst()->position(), (eng::Vec2{384, 512}));
}

}  // namespace
}  // namespace pp
