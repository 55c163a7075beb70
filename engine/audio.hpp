#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {

struct EffectOptions {
  bool loop = false;
  float pitch = 1.f;
  float pan = 0.f;  // -1 left .. 1 right
  float gain = 1.f;
  bool operator==(const EffectOptions&) const = default;
};

// One call made to the audio layer. Which fields mean something depends on the kind:
// file for PlayMusic/PlayEffect, value for the two volumes, loop for PlayMusic/PlayEffect,
// options for PlayEffect.
struct AudioEvent {
  enum class Kind {
    PlayMusic,
    PauseMusic,
    ResumeMusic,
    StopMusic,
    MusicVolume,
    PlayEffect,
    PauseEffects,
    ResumeEffects,
    EffectsVolume,
    End
  };
  Kind kind = Kind::End;
  std::string file;
  float value = 0.f;
  EffectOptions options;
  bool loop = false;
  bool operator==(const AudioEvent&) const = default;
};

// What actually makes (or pretends to make) sound. Paths are full file paths.
// One background music track, any number of fire-and-forget effects.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual void playMusic(const std::string& path, bool loop) = 0;
  virtual void pauseMusic() = 0;
  virtual void resumeMusic() = 0;
  virtual void stopMusic() = 0;
  virtual void setMusicVolume(float volume) = 0;
  // Returns a non-negative id for the playing effect, or -1 when nothing plays.
  virtual int playEffect(const std::string& path, const EffectOptions& options) = 0;
  virtual void pauseAllEffects() = 0;
  virtual void resumeAllEffects() = 0;
  virtual void setEffectsVolume(float volume) = 0;
  // Stops and releases everything; later calls do nothing harmful.
  virtual void end() = 0;
  // While held the sound output itself stands still (the app is in the background, its
  // music and effects paused): nothing is mixed, not even silence.
  virtual void holdOutput(bool /*held*/) {}
};

// Plays nothing; the default, so code without an audio device never has to check.
class SilentAudioBackend final : public AudioBackend {
 public:
  void playMusic(const std::string&, bool) override {}
  void pauseMusic() override {}
  void resumeMusic() override {}
  void stopMusic() override {}
  void setMusicVolume(float) override {}
  int playEffect(const std::string&, const EffectOptions&) override { return -1; }
  void pauseAllEffects() override {}
  void resumeAllEffects() override {}
  void setEffectsVolume(float) override {}
  void end() override {}
};

// Records every call, for tests and the headless run. `file` in a recorded event is the name
// relative to the assets directory when the path lies inside it (the bare name the caller gave
// the Audio facade), else the full path; `paths()` keeps what the backend was handed.
class RecordingAudioBackend final : public AudioBackend {
 public:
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

  const std::vector<AudioEvent>& events() const { return events_; }
  // The full path of each PlayMusic/PlayEffect call, in order.
  const std::vector<std::string>& paths() const { return paths_; }
  std::vector<std::string> effectsPlayed() const;
  std::vector<std::string> musicPlayed() const;
  std::vector<AudioEvent::Kind> kinds() const;
  void clear();

 private:
  void record(AudioEvent::Kind kind, float value = 0.f);
  void recordFile(AudioEvent event, const std::string& path);
  std::vector<std::string> filesOf(AudioEvent::Kind kind) const;

  std::vector<AudioEvent> events_;
  std::vector<std::string> paths_;
  int nextEffectId_ = 0;
};

// The app's audio: tracks what was last asked for, resolves asset names to paths through
// files(), and forwards to the installed backend. Used from the game thread only.
class Audio {
 public:
  using Observer = std::function<void(const AudioEvent&)>;

  Audio();
  ~Audio();
  Audio(const Audio&) = delete;
  Audio& operator=(const Audio&) = delete;

  // Installs a backend (nullptr: the silent one). The old backend is destroyed, and the tracked
  // state starts over (no music, both volumes 1) because that is where a fresh backend is.
  void setBackend(std::unique_ptr<AudioBackend> backend);
  AudioBackend& backend() { return *backend_; }

  // `file` is an asset name; the observer and musicFile() see it as given.
  void playMusic(const std::string& file, bool loop);
  void pauseMusic();
  void resumeMusic();
  void stopMusic();
  void setMusicVolume(float volume);
  int playEffect(const std::string& file, const EffectOptions& options = {});
  void pauseAllEffects();
  void resumeAllEffects();
  void setEffectsVolume(float volume);
  void end();

  // The values last set (1 until then), exactly as given.
  float musicVolume() const { return musicVolume_; }
  float effectsVolume() const { return effectsVolume_; }
  // The music last started and not stopped since; empty when none.
  const std::string& musicFile() const { return musicFile_; }

  // Called after every call above, in order, with the bare file name.
  void setObserver(Observer observer) { observer_ = std::move(observer); }

 private:
  void notify(const AudioEvent& event);

  std::unique_ptr<AudioBackend> backend_;
  Observer observer_;
  std::string musicFile_;
  float musicVolume_ = 1.f;
  float effectsVolume_ = 1.f;
};

// The process-wide instance.
Audio& audio();

}  // namespace eng
