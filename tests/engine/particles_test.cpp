// Particle emission: counts follow the emission rate and the pool size, particles
// live in the emitter's space, the same seed gives the same particles, and the sun
// preset draws additively.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/particles.hpp"
#include "engine/texture.hpp"
#include "tests/engine/draw_recorder.hpp"

namespace eng {
namespace {

using testing::quadCentre;
using testing::RecordingSink;

constexpr float kFrame = 1.f / 60.f;

void run(ParticleSystem& ps, float seconds) {
  const int frames = static_cast<int>(std::lround(seconds * 60.f));
  for (int i = 0; i < frames; ++i) ps.tick(kFrame);
}

// Quads of one frame, in pixels of a 1024x768 design area drawn 1:1.
RecordingSink drawn(ParticleSystem& ps) {
  RenderQueue q;
  const Viewport vp;
  DrawContext ctx{q, vp.designToPixels()};
  ps.visit(ctx, ctx.designToPixels);
  RecordingSink sink;
  q.submit(sink);
  return sink;
}

float side(const Quad& q) {
  return std::hypot(q.v[1].x - q.v[0].x, q.v[1].y - q.v[0].y);
}

struct EmissionCase {
  const char* name;
  int total;
  float duration;
  std::optional<float> rate;  // unset: total / life
  float runFor;
  int expectedEmitted;
};

class ParticleEmission : public ::testing::TestWithParam<EmissionCase> {};

// Emission runs at the rate for the duration and then stops; the sun's particles live
// 1 s +- 0.5 s, so none of these runs fills its pool.
TEST_P(ParticleEmission, EmitsRateTimesDurationThenStops) {
  const EmissionCase& c = GetParam();
  auto ps = ParticleSystem::sun(c.total);
  ps->setDuration(c.duration);
  if (c.rate) ps->setEmissionRate(*c.rate);
  run(*ps, c.runFor);
  EXPECT_EQ(ps->emittedCount(), c.expectedEmitted);
  EXPECT_EQ(ps->isActive(), c.runFor < c.duration);
}

INSTANTIATE_TEST_SUITE_P(
    Particle, ParticleEmission,
    ::testing::Values(
        // The small burst: 50 particles per second of life for 0.3 s.
        EmissionCase{"small_burst", 50, 0.3f, std::nullopt, 0.3f, 15},
        EmissionCase{"small_burst_long_after", 50, 0.3f, std::nullopt, 3.0f, 15},
        EmissionCase{"halfway", 50, 0.3f, std::nullopt, 0.15f, 7},
        EmissionCase{"big_burst_first_half_second", 100, 2.0f, std::nullopt, 0.5f, 50},
        EmissionCase{"explicit_rate", 1000, 1.0f, 30.f, 1.0f, 30}),
    [](const auto& tp) { return std::string(tp.param.name); });

TEST(ParticleEmission, PoolCapsLiveParticlesAndDeadOnesAreReplaced) {
  auto ps = ParticleSystem::sun(100);
  ps->setDuration(2.0f);
  int most = 0;
  for (int i = 0; i < 120; ++i) {
    ps->tick(kFrame);
    most = std::max(most, ps->activeCount());
  }
  EXPECT_FALSE(ps->isActive());
  EXPECT_EQ(most, 100);
  // 200 were due over 2 s; only those that found a free place were emitted.
  EXPECT_GT(ps->emittedCount(), 100);
  EXPECT_LT(ps->emittedCount(), 200);
  run(*ps, 1.5f);  // the longest life
  EXPECT_EQ(ps->activeCount(), 0);
  EXPECT_EQ(drawn(*ps).allQuads().size(), 0u);
}

TEST(ParticleEmission, ForeverKeepsEmittingAndResetStartsAgain) {
  auto ps = ParticleSystem::sun(10);
  run(*ps, 10.f);
  EXPECT_TRUE(ps->isActive());
  EXPECT_GT(ps->emittedCount(), 50);
  ps->stopSystem();
  const int emitted = ps->emittedCount();
  run(*ps, 1.f);
  EXPECT_EQ(ps->emittedCount(), emitted);
  ps->resetSystem();
  EXPECT_EQ(ps->activeCount(), 0);
  run(*ps, 0.5f);
  EXPECT_TRUE(ps->isActive());
  EXPECT_EQ(ps->emittedCount(), 5);
}

TEST(ParticleSystem, SunDrawsAdditiveQuadsOfItsPictureInOneBatch) {
  auto star = Texture::solid(8, 8, 0xffffffff);
  auto ps = ParticleSystem::sun(50);
  ps->setTexture(star.get());
  run(*ps, 0.3f);
  const RecordingSink sink = drawn(*ps);
  ASSERT_EQ(sink.calls.size(), 1u);
  EXPECT_EQ(sink.calls[0].blend, BlendMode::Additive);
  EXPECT_EQ(sink.calls[0].texture, star.get());
  EXPECT_EQ(sink.calls[0].quads.size(), 15u);
}

TEST(ParticleSystem, ParticlesLiveInTheEmittersSpace) {
  auto ps = ParticleSystem::sun(50);
  ps->setPositionVar({100, 100});
  ps->setPosition(500, 300);
  run(*ps, 0.3f);
  const auto before = drawn(*ps).allQuads();
  ASSERT_EQ(before.size(), 15u);
  // Emitted within the variance of the emitter (plus 0.3 s at most 25 points/s).
  for (const Quad& q : before) {
    const Vec2 c = quadCentre(q);
    EXPECT_LE(std::abs(c.x - 500), 100 + 25 * 0.3f + 0.01f);
    EXPECT_LE(std::abs(c.y - (768 - 300)), 100 + 25 * 0.3f + 0.01f);
  }
  ps->setPosition(600, 250);
  const auto after = drawn(*ps).allQuads();
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t i = 0; i < after.size(); ++i) {
    EXPECT_NEAR(quadCentre(after[i]).x - quadCentre(before[i]).x, 100, 1e-3);
    EXPECT_NEAR(quadCentre(after[i]).y - quadCentre(before[i]).y, 50, 1e-3);  // y down
  }
}

TEST(ParticleSystem, SameSeedSameParticlesOtherSeedOthers) {
  const auto centres = [](std::uint32_t seed) {
    auto ps = ParticleSystem::sun(50);
    ps->setPositionVar({100, 100});
    ps->setSeed(seed);
    run(*ps, 0.5f);
    std::vector<float> xs;
    for (const Quad& q : drawn(*ps).allQuads()) xs.push_back(quadCentre(q).x);
    return xs;
  };
  EXPECT_EQ(centres(7), centres(7));
  EXPECT_NE(centres(7), centres(8));
}

struct SizeCase {
  const char* name;
  std::optional<float> endSize;
  bool shrinks;
};

class ParticleSize : public ::testing::TestWithParam<SizeCase> {};

TEST_P(ParticleSize, EndSizeSameAsStartUnlessSet) {
  auto ps = ParticleSystem::sun(50);
  ps->settings().lifeVar = 0;
  ps->settings().endSize = GetParam().endSize;
  ps->tick(kFrame);
  ps->tick(kFrame);
  const auto early = drawn(*ps).allQuads();
  ASSERT_FALSE(early.empty());
  run(*ps, 0.5f);
  const auto later = drawn(*ps).allQuads();
  ASSERT_FALSE(later.empty());
  // The oldest particle draws first; follow it.
  const float a = side(early.front()), b = side(later.front());
  EXPECT_GE(a, 19.f);
  EXPECT_LE(a, 40.f + 1e-3f);
  if (GetParam().shrinks)
    EXPECT_LT(b, a * 0.6f);
  else
    EXPECT_NEAR(b, a, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Particle, ParticleSize,
                         ::testing::Values(SizeCase{"same_as_start", std::nullopt, false},
                                           SizeCase{"shrinks_to_zero", 0.f, true}),
                         [](const auto& tp) { return std::string(tp.param.name); });

}  // namespace
}  // namespace eng
