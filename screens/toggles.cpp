#include "screens/toggles.hpp"

#include "app/aids.hpp"
#include "app/globals.hpp"
#include "app/scene_helpers.hpp"
#include "engine/actions.hpp"
#include "engine/audio.hpp"
#include "engine/sprite.hpp"
#include "toolkit/feedback.hpp"

namespace pp {

namespace {

struct Toggle {
  const char* on;
  const char* off;
  Placed at;  // resting position before the edge offset
};

// clang-format off
constexpr Toggle kSound = {"setting_Sound_On.png", "setting_Sound_Off.png", {{969, 713}, {713, 969}}};
constexpr Toggle kMusic = {"setting_Music_On.png", "setting_Music_Off.png", {{969, 608}, {713, 864}}};
// clang-format on

constexpr int kToggleZ = 5;
constexpr float kSlide = 1000.f;
constexpr double kSlideWait = 1.0;
constexpr double kSlideTime = 1.0;
constexpr float kSlidePeriod = 0.3f;
constexpr double kGateFade = 1.0;
constexpr double kPulseHalf = 0.2;
constexpr float kPulseScale = 0.9f;

eng::Sprite* placeToggle(eng::Node* screen, const Toggle& t, bool on, float edgeOffset) {
  eng::Vec2 p = byOrientation(t.at);
  p.x += edgeOffset + kSlide;
  eng::Sprite* s = createSprite(screen, t.on, p, kToggleZ, 1, 1);
  if (!on) s->setPicture(t.off);
  s->runAction(eng::seq(eng::delay(kSlideWait),
                        eng::elasticOut(eng::moveBy(kSlideTime, {-kSlide, 0}), kSlidePeriod)));
  return s;
}

void closeGateForASecond(eng::Node* gate) {
  gate->setOpacity(254);
  gate->runAction(eng::fadeIn(kGateFade));
}

void pulse(eng::Node* toggle) {
  toggle->runAction(
      eng::seq(eng::scaleTo(kPulseHalf, kPulseScale), eng::scaleTo(kPulseHalf, 1.0f)));
}

}  // namespace

void SoundToggles::create(eng::Node* screen, float edgeOffset) {
  sound = placeToggle(screen, kSound, Sound != 0, edgeOffset);
  music = placeToggle(screen, kMusic, Music != 0, edgeOffset);
}

bool SoundToggles::press(eng::Vec2 p, eng::Node* gate) const {
  if (music->boundingBox().contains(p)) {
    TapButton();
    closeGateForASecond(gate);
    pulse(music);
    flipMusic();
    return true;
  }
  if (sound->boundingBox().contains(p)) {
    // The tap sound comes after the switch, so it is heard only when sound comes on.
    closeGateForASecond(gate);
    pulse(sound);
    flipSound();
    TapButton();
    return true;
  }
  return false;
}

void SoundToggles::flipMusic() const {
  // Off is a near-silent volume, never a stop: the track keeps its place.
  const bool on = Music != 1;
  Music = on ? 1 : 0;
  music->setPicture(on ? kMusic.on : kMusic.off);
  eng::audio().setMusicVolume(on ? kMusicOnVolume : kSilentVolume);
  rememberSoundSwitches();
}

void SoundToggles::flipSound() const {
  const bool on = Sound != 1;
  Sound = on ? 1 : 0;
  sound->setPicture(on ? kSound.on : kSound.off);
  eng::audio().setEffectsVolume(on ? kEffectsOnVolume : kSilentVolume);
  rememberSoundSwitches();
}

}  // namespace pp
