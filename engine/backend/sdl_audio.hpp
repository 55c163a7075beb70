#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>

#include "engine/audio.hpp"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace eng {

// Audio through SDL2_mixer: 44.1 kHz stereo, one music stream, kChannels effect channels.
// When no audio device opens it falls back to SDL's "dummy" driver, so everything still runs
// (and plays into nowhere) after one warning on stderr. Only one instance at a time: the mixer
// is process-wide.
class SdlMixerAudioBackend final : public AudioBackend {
 public:
  static constexpr int kChannels = 32;

  SdlMixerAudioBackend();
  ~SdlMixerAudioBackend() override;
  SdlMixerAudioBackend(const SdlMixerAudioBackend&) = delete;
  SdlMixerAudioBackend& operator=(const SdlMixerAudioBackend&) = delete;

  void playMusic(const std::string& path, bool loop) override;
  void pauseMusic() override;
  void resumeMusic() override;
  void stopMusic() override;
  void setMusicVolume(float volume) override;
  // The id is the mixer channel; -1 when the file does not load or every channel is busy.
  int playEffect(const std::string& path, const EffectOptions& options) override;
  void pauseAllEffects() override;
  void resumeAllEffects() override;
  void setEffectsVolume(float volume) override;
  void end() override;

  // False only when not even the dummy driver opened, or after end().
  bool deviceOpen() const { return open_; }
  // The SDL audio driver in use ("pulseaudio", "alsa", "dummy", ...); empty when closed.
  std::string driver() const;
  // Channels busy, counting paused ones; and how many of them are paused.
  int effectsPlaying() const;
  int effectsPaused() const;
  bool musicPlaying() const;
  bool musicPaused() const;
  // The mixer's own volume scale, 0..128.
  int effectMixVolume(int id) const;
  int musicMixVolume() const;

 private:
  struct ChunkFree {
    void operator()(Mix_Chunk* chunk) const;
  };
  struct MusicFree {
    void operator()(Mix_Music* music) const;
  };
  using ChunkPtr = std::unique_ptr<Mix_Chunk, ChunkFree>;
  using MusicPtr = std::unique_ptr<Mix_Music, MusicFree>;

  void open();
  Mix_Chunk* chunkFor(const std::string& path);
  Mix_Music* musicFor(const std::string& path);
  void applyEffectVolume(int channel);

  bool open_ = false;
  // A failed load is cached as nullptr so it warns once and is not retried every tap.
  std::map<std::string, ChunkPtr> chunks_;
  std::map<std::string, MusicPtr> music_;
  std::array<float, kChannels> gains_{};
  float musicVolume_ = 1.f;
  float effectsVolume_ = 1.f;
};

}  // namespace eng
