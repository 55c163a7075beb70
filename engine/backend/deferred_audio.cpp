/*
 * Until start() has obtained a real backend, calls here only overwrite the recorded fields, so
 * start() replays the final state and not the sequence of calls. After that they are passed
 * straight on.
 */
#include "engine/backend/deferred_audio.hpp"

namespace eng {

void DeferredAudioBackend::start() {
  if (real_ || ended_ || !factory_) return;
  real_ = factory_();
  // A null from the factory leaves the recorded state intact, so a later start() tries again.
  if (!real_) return;
  // Volumes precede playMusic so the track does not begin at another level; an unset one is left
  // to the backend.
  if (musicVolume_) real_->setMusicVolume(*musicVolume_);
  if (effectsVolume_) real_->setEffectsVolume(*effectsVolume_);
  if (music_) {
    real_->playMusic(music_->path, music_->loop);
    if (musicPaused_) real_->pauseMusic();
  }
  if (effectsPaused_) real_->pauseAllEffects();
  if (held_) real_->holdOutput(true);
}

void DeferredAudioBackend::holdOutput(bool held) {
  held_ = held;
  if (real_) real_->holdOutput(held);
}

void DeferredAudioBackend::playMusic(const std::string& path, bool loop) {
  if (real_) return real_->playMusic(path, loop);
  music_ = Music{path, loop};
  musicPaused_ = false;
}

void DeferredAudioBackend::pauseMusic() {
  if (real_) return real_->pauseMusic();
  // Without recorded music the pause is dropped: pauseMusic, then start, replays none.
  musicPaused_ = music_.has_value();
}

void DeferredAudioBackend::resumeMusic() {
  if (real_) return real_->resumeMusic();
  musicPaused_ = false;
}

void DeferredAudioBackend::stopMusic() {
  if (real_) return real_->stopMusic();
  music_.reset();
  musicPaused_ = false;
}

void DeferredAudioBackend::setMusicVolume(float volume) {
  if (real_) return real_->setMusicVolume(volume);
  musicVolume_ = volume;
}

int DeferredAudioBackend::playEffect(const std::string& path, const EffectOptions& options) {
  return real_ ? real_->playEffect(path, options) : -1;
}

void DeferredAudioBackend::pauseAllEffects() {
  if (real_) return real_->pauseAllEffects();
  effectsPaused_ = true;
}

void DeferredAudioBackend::resumeAllEffects() {
  if (real_) return real_->resumeAllEffects();
  effectsPaused_ = false;
}

void DeferredAudioBackend::setEffectsVolume(float volume) {
  if (real_) return real_->setEffectsVolume(volume);
  effectsVolume_ = volume;
}

void DeferredAudioBackend::end() {
  // Set even before start(), which then opens nothing.
  ended_ = true;
  if (real_) real_->end();
}

}  // namespace eng
