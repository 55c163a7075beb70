#include "engine/audio.hpp"

#include "engine/files.hpp"

namespace eng {
namespace {

using Kind = AudioEvent::Kind;

AudioEvent simpleEvent(Kind kind, float value = 0.f) {
  AudioEvent event;
  event.kind = kind;
  event.value = value;
  return event;
}

AudioEvent musicEvent(const std::string& file, bool loop) {
  AudioEvent event;
  event.kind = Kind::PlayMusic;
  event.file = file;
  event.loop = loop;
  return event;
}

AudioEvent effectEvent(const std::string& file, const EffectOptions& options) {
  AudioEvent event;
  event.kind = Kind::PlayEffect;
  event.file = file;
  event.options = options;
  event.loop = options.loop;
  return event;
}

// Inverse of Files::assetPath for paths inside the assets directory.
std::string assetNameOf(const std::string& path) {
  std::string prefix = files().assetPath("");
  if (!prefix.empty() && path.size() > prefix.size() && path.starts_with(prefix)) {
    return path.substr(prefix.size());
  }
  return path;
}

}  // namespace

// ---- RecordingAudioBackend ----

void RecordingAudioBackend::record(Kind kind, float value) {
  events_.push_back(simpleEvent(kind, value));
}

void RecordingAudioBackend::recordFile(AudioEvent event, const std::string& path) {
  event.file = assetNameOf(path);
  events_.push_back(std::move(event));
  paths_.push_back(path);
}

void RecordingAudioBackend::playMusic(const std::string& path, bool loop) {
  recordFile(musicEvent(path, loop), path);
}
void RecordingAudioBackend::pauseMusic() {
  record(Kind::PauseMusic);
}
void RecordingAudioBackend::resumeMusic() {
  record(Kind::ResumeMusic);
}
void RecordingAudioBackend::stopMusic() {
  record(Kind::StopMusic);
}
void RecordingAudioBackend::setMusicVolume(float volume) {
  record(Kind::MusicVolume, volume);
}

int RecordingAudioBackend::playEffect(const std::string& path, const EffectOptions& options) {
  recordFile(effectEvent(path, options), path);
  return nextEffectId_++;
}

void RecordingAudioBackend::pauseAllEffects() {
  record(Kind::PauseEffects);
}
void RecordingAudioBackend::resumeAllEffects() {
  record(Kind::ResumeEffects);
}
void RecordingAudioBackend::setEffectsVolume(float volume) {
  record(Kind::EffectsVolume, volume);
}
void RecordingAudioBackend::end() {
  record(Kind::End);
}

std::vector<std::string> RecordingAudioBackend::filesOf(Kind kind) const {
  std::vector<std::string> names;
  for (const AudioEvent& event : events_) {
    if (event.kind == kind) names.push_back(event.file);
  }
  return names;
}

std::vector<std::string> RecordingAudioBackend::effectsPlayed() const {
  return filesOf(Kind::PlayEffect);
}

std::vector<std::string> RecordingAudioBackend::musicPlayed() const {
  return filesOf(Kind::PlayMusic);
}

std::vector<Kind> RecordingAudioBackend::kinds() const {
  std::vector<Kind> result;
  result.reserve(events_.size());
  for (const AudioEvent& event : events_) result.push_back(event.kind);
  return result;
}

void RecordingAudioBackend::clear() {
  events_.clear();
  paths_.clear();
}

// ---- Audio ----

Audio::Audio() : backend_(std::make_unique<SilentAudioBackend>()) {}

Audio::~Audio() = default;

void Audio::setBackend(std::unique_ptr<AudioBackend> backend) {
  backend_ = backend ? std::move(backend) : std::make_unique<SilentAudioBackend>();
  musicFile_.clear();
  musicVolume_ = 1.f;
  effectsVolume_ = 1.f;
}

void Audio::notify(const AudioEvent& event) {
  if (observer_) observer_(event);
}

void Audio::playMusic(const std::string& file, bool loop) {
  musicFile_ = file;
  backend_->playMusic(files().assetPath(file), loop);
  notify(musicEvent(file, loop));
}

void Audio::pauseMusic() {
  backend_->pauseMusic();
  notify(simpleEvent(Kind::PauseMusic));
}

void Audio::resumeMusic() {
  backend_->resumeMusic();
  notify(simpleEvent(Kind::ResumeMusic));
}

void Audio::stopMusic() {
  musicFile_.clear();
  backend_->stopMusic();
  notify(simpleEvent(Kind::StopMusic));
}

void Audio::setMusicVolume(float volume) {
  musicVolume_ = volume;
  backend_->setMusicVolume(volume);
  notify(simpleEvent(Kind::MusicVolume, volume));
}

int Audio::playEffect(const std::string& file, const EffectOptions& options) {
  int id = backend_->playEffect(files().assetPath(file), options);
  notify(effectEvent(file, options));
  return id;
}

void Audio::pauseAllEffects() {
  backend_->pauseAllEffects();
  notify(simpleEvent(Kind::PauseEffects));
}

void Audio::resumeAllEffects() {
  backend_->resumeAllEffects();
  notify(simpleEvent(Kind::ResumeEffects));
}

void Audio::setEffectsVolume(float volume) {
  effectsVolume_ = volume;
  backend_->setEffectsVolume(volume);
  notify(simpleEvent(Kind::EffectsVolume, volume));
}

void Audio::end() {
  musicFile_.clear();
  backend_->end();
  notify(simpleEvent(Kind::End));
}

Audio& audio() {
  static Audio instance;
  return instance;
}

}  // namespace eng
