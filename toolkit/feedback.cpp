#include "toolkit/feedback.hpp"

#include <numeric>

#include "app/scene_helpers.hpp"
#include "engine/audio.hpp"
#include "engine/node.hpp"
#include "engine/particles.hpp"
#include "toolkit/random.hpp"

namespace pp {

namespace {

struct Burst {
  const char* sound;  // nullptr: one of the sparkle sounds
  int particles;
  eng::Vec2 positionVariance;
  float duration;
};
//                        sound           particles  variance     duration
constexpr Burst kBig = {"ViewDone.mp3", 100, {500, 800}, 2.0f};
constexpr Burst kSmall = {nullptr, 50, {100, 100}, 0.3f};

constexpr int kBurstZ = 1000;
constexpr const char* kStar = "star1.png";
constexpr float kSpinVariance = 180.f;
constexpr eng::Color4 kWhiteOpaque{1, 1, 1, 1};
constexpr int kMinShuffles = 6;
constexpr std::uint32_t kShuffleSpread = 14;

}  // namespace

void playSound(const std::string& file) {
  eng::audio().playEffect(file, {.loop = false, .pitch = 1.0f, .pan = 0.0f, .gain = 1.0f});
}

void TapItem() {
  playSound("TapItem.mp3");
}
void TapButton() {
  playSound("TapButton.mp3");
}

void playAprs() {
  const std::uint32_t k = platformRandom() % std::size(kPraiseVoices);
  playSound(kPraiseVoices[k]);
}

void setParticle(eng::Node* parent, eng::Vec2 position, bool big) {
  const Burst& b = big ? kBig : kSmall;
  if (b.sound)
    playSound(b.sound);
  else
    playSound("Sparkle_" + std::to_string(1 + platformRandom() % 2) + ".mp3");

  auto burst = eng::ParticleSystem::sun(b.particles);
  burst->setPosition(big ? designCentre() : position);
  burst->setPositionVar(b.positionVariance);
  burst->setTexture(kStar);
  burst->setStartColor(kWhiteOpaque);
  burst->setStartColorVar(kWhiteOpaque);
  burst->setEndColor(kWhiteOpaque);
  burst->setEndColorVar(kWhiteOpaque);
  burst->setStartSpinVar(kSpinVariance);
  burst->setEndSpinVar(kSpinVariance);
  burst->setDuration(b.duration);
  // Added light washes out to white over the light skies and walls the big burst
  // spreads over; drawn normally its stars keep their colour there.
  if (big) burst->setBlend(eng::BlendMode::Alpha);
  // It stays in the parent after it stops emitting, until the parent goes.
  parent->addChild(std::move(burst), kBurstZ);
}

std::vector<int> generateRandomValues(int low, int high, int count) {
  std::vector<int> values;
  if (high >= low) {
    values.resize(static_cast<std::size_t>(high - low) + 1);
    std::iota(values.begin(), values.end(), low);
  }
  // The shuffle count is drawn whatever the count asked for, so a seeded run draws
  // the same sequence of platform values.
  const std::uint32_t shuffles = kMinShuffles + platformRandom() % kShuffleSpread;
  for (std::uint32_t i = 0; i < shuffles; ++i) shuffleList(values);
  if (count < 0) return {};
  if (count > 0 && static_cast<std::size_t>(count) < values.size())
    values.resize(static_cast<std::size_t>(count));
  return values;
}

}  // namespace pp
