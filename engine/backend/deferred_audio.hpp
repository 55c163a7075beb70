#pragma once
// Opening an audio device can take a tenth of a second or more (the system's fallbacks
// through its sound servers), and decoding the music more: neither belongs before the
// first frame. This backend remembers what the app asks for until it is started, then
// opens the real backend and brings it to that state: the music asked for, paused or
// not, at the volumes asked for. Effects asked for before then are not played.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/audio.hpp"

namespace eng {

class DeferredAudioBackend final : public AudioBackend {
 public:
  using Factory = std::function<std::unique_ptr<AudioBackend>()>;
  explicit DeferredAudioBackend(Factory factory) : factory_(std::move(factory)) {}

  // Opens the real backend (once) and replays the state asked for so far.
  void start();
  bool started() const { return real_ != nullptr; }
  AudioBackend* real() const { return real_.get(); }

  void playMusic(const std::string& path, bool loop) override;
  void pauseMusic() override;
  void resumeMusic() override;
  void stopMusic() override;
  void setMusicVolume(float volume) override;
  int playEffect(const std::string& path, const EffectOptions& options) override;
  void pauseAllEffects() override;
  void resumeAllEffects() override;
  void setEffectsVolume(float volume) override;
  void end() override;
  void holdOutput(bool held) override;

 private:
  struct Music {
    std::string path;
    bool loop = false;
  };
  Factory factory_;
  std::unique_ptr<AudioBackend> real_;
  bool ended_ = false;
  std::optional<Music> music_;
  bool musicPaused_ = false;
  bool effectsPaused_ = false;
  bool held_ = false;
  std::optional<float> musicVolume_, effectsVolume_;
};

}  // namespace eng
