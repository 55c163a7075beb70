#pragma once
// A particle emitter in gravity mode. Particles live in the emitter's own space, so
// they move with it. Emission is deterministic for a given seed.

#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/node.hpp"

namespace eng {

class Texture;

// Every "var" is a symmetric variance: a value is base + var * u with u uniform in
// [-1, 1]. Angles are degrees, 0 pointing right and 90 up; spins turn clockwise.
struct ParticleSettings {
  int totalParticles = 100;  // most particles alive at once
  float duration = kForever;
  // Particles per second; unset means totalParticles / life.
  std::optional<float> emissionRate;
  float life = 1.f, lifeVar = 0.f;
  float startSize = 10.f, startSizeVar = 0.f;
  std::optional<float> endSize;  // unset: the same as the start size
  float endSizeVar = 0.f;
  float speed = 0.f, speedVar = 0.f;
  float angle = 0.f, angleVar = 0.f;
  Vec2 gravity;
  float radialAccel = 0.f, radialAccelVar = 0.f;
  float tangentialAccel = 0.f, tangentialAccelVar = 0.f;
  Vec2 positionVar;  // random offset of a new particle from the emitter
  Color4 startColor, startColorVar{0, 0, 0, 0};
  Color4 endColor, endColorVar{0, 0, 0, 0};
  float startSpin = 0.f, startSpinVar = 0.f;
  float endSpin = 0.f, endSpinVar = 0.f;
  BlendMode blend = BlendMode::Alpha;

  static constexpr float kForever = -1.f;
  float effectiveEmissionRate() const;
};

class ParticleSystem : public Node {
 public:
  explicit ParticleSystem(ParticleSettings settings = {});
  ~ParticleSystem() override;

  // The warm glow burst: additive, no gravity, slow particles in every direction.
  static std::unique_ptr<ParticleSystem> sun(int totalParticles);

  // Changes take effect for particles emitted from now on.
  ParticleSettings& settings() { return settings_; }
  const ParticleSettings& settings() const { return settings_; }

  void setTotalParticles(int n) {
    settings_.totalParticles = n;
    drawingChanged();
  }
  void setDuration(float seconds) {
    settings_.duration = seconds;
    drawingChanged();
  }
  void setEmissionRate(float perSecond) {
    settings_.emissionRate = perSecond;
    drawingChanged();
  }
  void setPositionVar(Vec2 v) {
    settings_.positionVar = v;
    drawingChanged();
  }
  void setStartColor(Color4 c) {
    settings_.startColor = c;
    drawingChanged();
  }
  void setStartColorVar(Color4 c) {
    settings_.startColorVar = c;
    drawingChanged();
  }
  void setEndColor(Color4 c) {
    settings_.endColor = c;
    drawingChanged();
  }
  void setEndColorVar(Color4 c) {
    settings_.endColorVar = c;
    drawingChanged();
  }
  void setStartSpinVar(float degrees) {
    settings_.startSpinVar = degrees;
    drawingChanged();
  }
  void setEndSpinVar(float degrees) {
    settings_.endSpinVar = degrees;
    drawingChanged();
  }
  void setBlend(BlendMode b) {
    settings_.blend = b;
    drawingChanged();
  }

  // The picture of every particle, by asset name or directly; none draws solid squares.
  void setTexture(const std::string& pictureName);
  void setTexture(const Texture* texture) {
    texture_ = texture;
    drawingChanged();
  }
  const Texture* texture() const { return texture_; }

  // Restarts the random sequence. By default each system takes the next number of a
  // process-wide counter, so a run with the same steps emits the same particles.
  void setSeed(std::uint32_t seed);
  std::uint32_t seed() const { return seed_; }

  // Stops emitting; live particles play out their life.
  void stopSystem();
  // Forgets every particle and starts emitting again from time 0.
  void resetSystem();

  int emittedCount() const { return emitted_; }
  int activeCount() const { return static_cast<int>(particles_.size()); }
  // Still emitting (its duration has not run out and it was not stopped).
  bool isActive() const { return active_; }
  float elapsed() const { return static_cast<float>(elapsed_); }

  void tick(float dt) override;

 protected:
  void draw(DrawContext& ctx, const Affine& nodeToPixels) override;

 private:
  struct Particle {
    Vec2 pos, dir;
    float radialAccel = 0, tangentialAccel = 0;
    Color4 colour, deltaColour;
    float size = 0, deltaSize = 0;
    float spin = 0, deltaSpin = 0;
    float timeToLive = 0;
  };

  float spread();  // uniform in [-1, 1]
  void emit(int count);
  Particle makeParticle();
  void age(float dt);

  ParticleSettings settings_;
  const Texture* texture_ = nullptr;
  std::vector<Particle> particles_;
  std::mt19937 rng_;
  std::uint32_t seed_ = 0;
  double elapsed_ = 0;
  double emitDebt_ = 0;  // particles owed by the emission rate, fractional
  int emitted_ = 0;
  bool active_ = true;
};

}  // namespace eng
