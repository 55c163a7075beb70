#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio.hpp"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace eng {

// Brings a mix back up by `gain` and keeps every sample within `ceiling` (a fraction of
// full scale): on a frame that would pass the ceiling the gain drops at once, just enough,
// and it recovers over `releaseSeconds`. Works in place on interleaved signed 16-bit
// frames of `channels` samples each.
class PeakLimiter {
 public:
  PeakLimiter(float gain, float ceiling, float releaseSeconds, int frequency, int channels);
  void process(std::int16_t* samples, std::size_t count);

 private:
  float gain_;
  float ceiling_;
  float recovery_;  // the share of the remaining reduction given back each frame
  int channels_;
  float reduction_ = 1.f;
};

// Audio through SDL2_mixer: 44.1 kHz stereo, one music stream, kChannels effect channels.
// When no audio device opens it falls back to SDL's "dummy" driver, so everything still runs
// (and plays into nowhere) after one warning on stderr. Only one instance at a time: the mixer
// is process-wide.
class SdlMixerAudioBackend final : public AudioBackend {
 public:
  static constexpr int kChannels = 32;
  // The mix keeps headroom: effects and music reach the mixer at this share of their
  // level, so loud sounds that start together stay below full scale where the mixer adds
  // them up (and would clip). The output gets the level back through a PeakLimiter with
  // its ceiling below full scale: a sound alone plays as loud as before, several together
  // are turned down for a moment instead of clipping, and the music keeps its place
  // below the voices.
  static constexpr float kMixHeadroom = 0.4f;
  static constexpr float kOutputCeiling = 0.89f;  // about -1 dB of full scale
  static constexpr float kLimiterRelease = 0.15f;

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
  // Pauses and resumes the playback device the mixer opened.
  void holdOutput(bool held) override;

  // False only when not even the dummy driver opened, or after end().
  bool deviceOpen() const { return open_; }
  bool outputHeld() const { return !held_.empty(); }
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

  static void limitOutput(void* self, std::uint8_t* stream, int bytes);

  std::vector<std::uint32_t> held_;  // the devices (SDL ids) holdOutput paused
  bool open_ = false;
  // 1 when the output is not 16-bit (no limiter then, so no headroom either).
  float headroom_ = 1.f;
  std::unique_ptr<PeakLimiter> limiter_;  // used on the mixer's thread only
  // A failed load is cached as nullptr so it warns once and is not retried every tap.
  std::map<std::string, ChunkPtr> chunks_;
  std::map<std::string, MusicPtr> music_;
  std::array<float, kChannels> gains_{};
  float musicVolume_ = 1.f;
  float effectsVolume_ = 1.f;
};

}  // namespace eng
