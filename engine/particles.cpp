#include "engine/particles.hpp"

#include <algorithm>
#include <cmath>

#include <SDL.h>

#include "engine/sprite.hpp"
#include "engine/texture.hpp"

namespace eng {

namespace {

constexpr float kPi = 3.14159265358979f;

std::uint32_t nextDefaultSeed() {
  static std::uint32_t counter = 1;
  return counter++;
}

// A soft round dot for systems without a picture of their own.
const Texture* softDot() {
  static const std::unique_ptr<Texture> dot = [] {
    constexpr int kSize = 32;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return std::unique_ptr<Texture>();
    auto* px = static_cast<std::uint8_t*>(s->pixels);
    const float r = kSize / 2.f;
    for (int y = 0; y < kSize; ++y) {
      for (int x = 0; x < kSize; ++x) {
        const float d =
            std::hypot(static_cast<float>(x) + 0.5f - r, static_cast<float>(y) + 0.5f - r) / r;
        const float a = std::clamp(1.f - d, 0.f, 1.f);
        std::uint8_t* p = px + y * s->pitch + x * 4;
        p[0] = p[1] = p[2] = 255;
        p[3] = static_cast<std::uint8_t>(a * a * 255.f);
      }
    }
    return std::make_unique<Texture>(s);
  }();
  return dot.get();
}

float clamp01(float v) {
  return std::clamp(v, 0.f, 1.f);
}

std::uint8_t toByte(float v) {
  return static_cast<std::uint8_t>(clamp01(v) * 255.f + 0.5f);
}

}  // namespace

float ParticleSettings::effectiveEmissionRate() const {
  if (emissionRate) return std::max(0.f, *emissionRate);
  return life > 0 ? static_cast<float>(totalParticles) / life : 0.f;
}

ParticleSystem::ParticleSystem(ParticleSettings settings) : settings_(std::move(settings)) {
  setWantsTick(true);
  setSeed(nextDefaultSeed());
}

ParticleSystem::~ParticleSystem() = default;

std::unique_ptr<ParticleSystem> ParticleSystem::sun(int totalParticles) {
  ParticleSettings s;
  s.totalParticles = totalParticles;
  s.duration = ParticleSettings::kForever;
  s.gravity = {0, 0};
  s.radialAccel = 0;
  s.radialAccelVar = 0;
  s.tangentialAccel = 0;
  s.tangentialAccelVar = 0;
  s.speed = 20;
  s.speedVar = 5;
  s.angle = 90;
  s.angleVar = 360;
  s.life = 1;
  s.lifeVar = 0.5f;
  s.startSize = 30;
  s.startSizeVar = 10;
  s.endSize.reset();
  s.emissionRate.reset();  // follows totalParticles / life
  s.startColor = {1.f, 0.62f, 0.18f, 1.f};
  s.endColor = {1.f, 0.25f, 0.f, 0.f};
  s.blend = BlendMode::Additive;
  return std::make_unique<ParticleSystem>(s);
}

void ParticleSystem::setTexture(const std::string& pictureName) {
  texture_ = textures().get(pictureName);
  drawingChanged();
}

void ParticleSystem::setSeed(std::uint32_t seed) {
  seed_ = seed;
  rng_.seed(seed);
}

void ParticleSystem::stopSystem() {
  active_ = false;
}

void ParticleSystem::resetSystem() {
  drawingChanged();
  particles_.clear();
  elapsed_ = 0;
  emitDebt_ = 0;
  emitted_ = 0;
  active_ = true;
}

float ParticleSystem::spread() {
  return std::uniform_real_distribution<float>(-1.f, 1.f)(rng_);
}

ParticleSystem::Particle ParticleSystem::makeParticle() {
  const ParticleSettings& s = settings_;
  Particle p;
  const float life = std::max(0.f, s.life + s.lifeVar * spread());
  p.timeToLive = life;
  const float perSecond = life > 0 ? 1.f / life : 0.f;

  p.pos = {s.positionVar.x * spread(), s.positionVar.y * spread()};

  const auto vary = [this](const Color4& base, const Color4& var) {
    return Color4{clamp01(base.r + var.r * spread()), clamp01(base.g + var.g * spread()),
                  clamp01(base.b + var.b * spread()), clamp01(base.a + var.a * spread())};
  };
  p.colour = vary(s.startColor, s.startColorVar);
  const Color4 end = vary(s.endColor, s.endColorVar);
  p.deltaColour = {(end.r - p.colour.r) * perSecond, (end.g - p.colour.g) * perSecond,
                   (end.b - p.colour.b) * perSecond, (end.a - p.colour.a) * perSecond};

  p.size = std::max(0.f, s.startSize + s.startSizeVar * spread());
  if (s.endSize) {
    const float endSize = std::max(0.f, *s.endSize + s.endSizeVar * spread());
    p.deltaSize = (endSize - p.size) * perSecond;
  }

  p.spin = s.startSpin + s.startSpinVar * spread();
  const float endSpin = s.endSpin + s.endSpinVar * spread();
  p.deltaSpin = (endSpin - p.spin) * perSecond;

  const float angle = (s.angle + s.angleVar * spread()) * kPi / 180.f;
  const float speed = s.speed + s.speedVar * spread();
  p.dir = {std::cos(angle) * speed, std::sin(angle) * speed};
  p.radialAccel = s.radialAccel + s.radialAccelVar * spread();
  p.tangentialAccel = s.tangentialAccel + s.tangentialAccelVar * spread();
  return p;
}

void ParticleSystem::emit(int count) {
  // Particles owed while the pool is full are dropped, not queued: a full system
  // emits again at its normal rate once particles die.
  const int room = std::max(0, settings_.totalParticles - activeCount());
  const int n = std::min(count, room);
  if (n > 0) drawingChanged();
  for (int i = 0; i < n; ++i) particles_.push_back(makeParticle());
  emitted_ += n;
}

void ParticleSystem::age(float dt) {
  std::erase_if(particles_, [dt](Particle& p) {
    p.timeToLive -= dt;
    return p.timeToLive <= 0;
  });
  for (Particle& p : particles_) {
    Vec2 radial;
    if (p.pos.x != 0 || p.pos.y != 0) radial = p.pos * (1.f / p.pos.length());
    const Vec2 tangential{-radial.y, radial.x};
    const Vec2 accel = radial * p.radialAccel + tangential * p.tangentialAccel + settings_.gravity;
    p.dir += accel * dt;
    p.pos += p.dir * dt;
    p.colour = {
        clamp01(p.colour.r + p.deltaColour.r * dt), clamp01(p.colour.g + p.deltaColour.g * dt),
        clamp01(p.colour.b + p.deltaColour.b * dt), clamp01(p.colour.a + p.deltaColour.a * dt)};
    p.size = std::max(0.f, p.size + p.deltaSize * dt);
    p.spin += p.deltaSpin * dt;
  }
}

void ParticleSystem::tick(float dt) {
  if (dt <= 0) return;
  // Live particles move, fade and die every frame.
  if (!particles_.empty()) drawingChanged();
  age(dt);
  if (!active_) return;
  double emitTime = static_cast<double>(dt);
  if (settings_.duration >= 0)
    emitTime = std::clamp(static_cast<double>(settings_.duration) - elapsed_, 0.0, emitTime);
  emitDebt_ += emitTime * static_cast<double>(settings_.effectiveEmissionRate());
  // The small slack keeps whole counts whole despite the float frame times.
  const double due = std::floor(emitDebt_ + 1e-6);
  emitDebt_ = std::max(0.0, emitDebt_ - due);
  emit(static_cast<int>(due));
  elapsed_ += static_cast<double>(dt);
  if (settings_.duration >= 0 && elapsed_ >= static_cast<double>(settings_.duration))
    active_ = false;
}

void ParticleSystem::draw(DrawContext& ctx, const Affine& nodeToPixels) {
  const Texture* tex = texture_ ? texture_ : softDot();
  const Color3 tint = color();
  const float nodeAlpha = opacity() / 255.f;
  for (const Particle& p : particles_) {
    if (p.size <= 0) continue;
    const float half = p.size / 2;
    const Affine map = nodeToPixels * Affine::translation(p.pos.x, p.pos.y) *
                       Affine::rotationClockwise(p.spin) * Affine::translation(-half, -half);
    const Color3 c{toByte(p.colour.r * tint.r / 255.f), toByte(p.colour.g * tint.g / 255.f),
                   toByte(p.colour.b * tint.b / 255.f)};
    emitQuad(ctx, map, tex, {p.size, p.size}, c, toByte(p.colour.a * nodeAlpha), globalZOrder(),
             settings_.blend);
  }
}

}  // namespace eng
