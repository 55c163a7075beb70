#include "engine/backend/sdl_audio.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/platform.hpp"

namespace eng {
namespace {

constexpr int kFrequency = 44100;
constexpr int kStereo = 2;
constexpr int kBufferFrames = 1024;

int toMixVolume(float volume) {
  if (!(volume > 0.f)) return 0;  // also NaN
  return static_cast<int>(std::lround(std::min(volume, 1.f) * MIX_MAX_VOLUME));
}

Uint8 panLevel(float level) {
  return static_cast<Uint8>(std::lround(std::clamp(level, 0.f, 1.f) * 255.f));
}

// While it lives, what libraries print on stderr goes nowhere: without a sound card the
// ALSA library prints pages of its own before SDL reports the one failure we explain.
class QuietStderr {
 public:
  QuietStderr() : saved_(platform::silenceStderr()) {}
  ~QuietStderr() { platform::restoreStderr(saved_); }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_;
};

// Brings up SDL audio and the mixer on whatever driver SDL_AUDIODRIVER names (or SDL's choice).
bool openMixer(std::string& reason) {
  const QuietStderr quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    reason = SDL_GetError();
    return false;
  }
  if (Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, kStereo, kBufferFrames) != 0) {
    reason = Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  return true;
}

}  // namespace

PeakLimiter::PeakLimiter(float gain, float ceiling, float releaseSeconds, int frequency,
                         int channels)
    : gain_(gain),
      ceiling_(ceiling),
      recovery_(1.f - std::exp(-1.f / (std::max(releaseSeconds, 1e-4f) *
                                       static_cast<float>(std::max(frequency, 1))))),
      channels_(std::max(channels, 1)) {}

void PeakLimiter::process(std::int16_t* samples, std::size_t count) {
  constexpr float kFullScale = 32768.f;
  const auto step = static_cast<std::size_t>(channels_);
  for (std::size_t frame = 0; frame + step <= count; frame += step) {
    float peak = 0.f;
    for (std::size_t c = 0; c < step; ++c)
      peak = std::max(peak, std::abs(static_cast<float>(samples[frame + c])));
    peak *= gain_ / kFullScale;
    reduction_ += (1.f - reduction_) * recovery_;
    if (peak * reduction_ > ceiling_) reduction_ = ceiling_ / peak;
    const float g = gain_ * reduction_;
    for (std::size_t c = 0; c < step; ++c) {
      const float out = std::round(static_cast<float>(samples[frame + c]) * g);
      samples[frame + c] = static_cast<std::int16_t>(std::clamp(out, -32768.f, 32767.f));
    }
  }
}

void SdlMixerAudioBackend::ChunkFree::operator()(Mix_Chunk* chunk) const {
  Mix_FreeChunk(chunk);
}

void SdlMixerAudioBackend::MusicFree::operator()(Mix_Music* music) const {
  Mix_FreeMusic(music);
}

SdlMixerAudioBackend::SdlMixerAudioBackend() {
  open();
}

SdlMixerAudioBackend::~SdlMixerAudioBackend() {
  end();
}

void SdlMixerAudioBackend::open() {
  // The MP3 decoder is SDL_mixer's own; asking for it first makes a missing one visible.
  if ((Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0) {
    std::fprintf(stderr, "warning: MP3 playback unavailable: %s\n", Mix_GetError());
  }
  std::string reason;
  open_ = openMixer(reason);
  if (!open_) {
    // Nothing would hear it: no mixer thread, no music decoded, no limiter.
    std::fprintf(stderr, "warning: no audio device (%s); continuing without sound\n",
                 reason.c_str());
    Mix_Quit();
    return;
  }
  Mix_AllocateChannels(kChannels);
  gains_.fill(1.f);
  int frequency = 0, channels = 0;
  Uint16 format = 0;
  if (Mix_QuerySpec(&frequency, &format, &channels) != 0 && format == AUDIO_S16SYS) {
    headroom_ = kMixHeadroom;
    limiter_ = std::make_unique<PeakLimiter>(1.f / kMixHeadroom, kOutputCeiling, kLimiterRelease,
                                             frequency, channels);
    Mix_SetPostMix(&SdlMixerAudioBackend::limitOutput, this);
  }
  Mix_VolumeMusic(toMixVolume(musicVolume_ * headroom_));
}

void SdlMixerAudioBackend::limitOutput(void* self, std::uint8_t* stream, int bytes) {
  auto* backend = static_cast<SdlMixerAudioBackend*>(self);
  if (!backend->limiter_ || bytes <= 0) return;
  // The stream is the device's 16-bit buffer, suitably aligned by SDL.
  backend->limiter_->process(reinterpret_cast<std::int16_t*>(stream),
                             static_cast<std::size_t>(bytes) / sizeof(std::int16_t));
}

std::string SdlMixerAudioBackend::driver() const {
  const char* name = open_ ? SDL_GetCurrentAudioDriver() : nullptr;
  return name != nullptr ? name : "";
}

Mix_Chunk* SdlMixerAudioBackend::chunkFor(const std::string& path) {
  auto found = chunks_.find(path);
  if (found != chunks_.end()) return found->second.get();
  ChunkPtr chunk(Mix_LoadWAV(path.c_str()));
  if (!chunk)
    std::fprintf(stderr, "warning: cannot load sound %s: %s\n", path.c_str(), Mix_GetError());
  return chunks_.emplace(path, std::move(chunk)).first->second.get();
}

Mix_Music* SdlMixerAudioBackend::musicFor(const std::string& path) {
  auto found = music_.find(path);
  if (found != music_.end()) return found->second.get();
  MusicPtr music(Mix_LoadMUS(path.c_str()));
  if (!music)
    std::fprintf(stderr, "warning: cannot load music %s: %s\n", path.c_str(), Mix_GetError());
  return music_.emplace(path, std::move(music)).first->second.get();
}

void SdlMixerAudioBackend::playMusic(const std::string& path, bool loop) {
  if (!open_) return;
  Mix_Music* music = musicFor(path);
  if (music == nullptr) {
    Mix_HaltMusic();  // the caller asked for other music; do not keep the old one going
    return;
  }
  // SDL_mixer counts plays: -1 forever, 1 once.
  if (Mix_PlayMusic(music, loop ? -1 : 1) != 0) {
    std::fprintf(stderr, "warning: cannot play music %s: %s\n", path.c_str(), Mix_GetError());
  }
  Mix_VolumeMusic(toMixVolume(musicVolume_ * headroom_));
}

void SdlMixerAudioBackend::pauseMusic() {
  if (open_) Mix_PauseMusic();
}

void SdlMixerAudioBackend::resumeMusic() {
  if (open_) Mix_ResumeMusic();
}

void SdlMixerAudioBackend::stopMusic() {
  if (open_) Mix_HaltMusic();
}

void SdlMixerAudioBackend::setMusicVolume(float volume) {
  musicVolume_ = volume;
  if (open_) Mix_VolumeMusic(toMixVolume(volume * headroom_));
}

void SdlMixerAudioBackend::applyEffectVolume(int channel) {
  Mix_Volume(channel,
             toMixVolume(gains_[static_cast<std::size_t>(channel)] * effectsVolume_ * headroom_));
}

int SdlMixerAudioBackend::playEffect(const std::string& path, const EffectOptions& options) {
  if (!open_) return -1;
  Mix_Chunk* chunk = chunkFor(path);
  if (chunk == nullptr) return -1;
  // Volume and panning go on before the channel starts so no sample plays unpanned. The mixer
  // drops a channel's effects when it finishes, so each play sets them afresh.
  int channel = Mix_GroupAvailable(-1);
  if (channel < 0) return -1;
  gains_[static_cast<std::size_t>(channel)] = options.gain;
  applyEffectVolume(channel);
  float pan = std::isnan(options.pan) ? 0.f : options.pan;
  Mix_SetPanning(channel, panLevel(1.f - pan), panLevel(1.f + pan));
  // options.pitch is accepted and ignored: SDL_mixer has no pitch control, and resampling
  // every chunk ourselves is not worth it for the few effects that ask for it.
  return Mix_PlayChannel(channel, chunk, options.loop ? -1 : 0);
}

void SdlMixerAudioBackend::pauseAllEffects() {
  if (open_) Mix_Pause(-1);
}

void SdlMixerAudioBackend::resumeAllEffects() {
  if (open_) Mix_Resume(-1);
}

void SdlMixerAudioBackend::setEffectsVolume(float volume) {
  effectsVolume_ = volume;
  if (!open_) return;
  // Effects already playing follow too: going to the background silences a looping one.
  for (int channel = 0; channel < kChannels; ++channel) applyEffectVolume(channel);
}

// SDL_mixer does not give out the device it opened; it is the process's one open
// playback device, found among SDL's device ids (small numbers, from 2 for devices
// opened by name).
void SdlMixerAudioBackend::holdOutput(bool held) {
  constexpr SDL_AudioDeviceID kLastDeviceId = 16;
  if (!open_ || held == !held_.empty()) return;
  if (!held) {
    for (const std::uint32_t id : held_) SDL_PauseAudioDevice(id, 0);
    held_.clear();
    return;
  }
  for (SDL_AudioDeviceID id = 1; id <= kLastDeviceId; ++id)
    if (SDL_GetAudioDeviceStatus(id) == SDL_AUDIO_PLAYING) {
      SDL_PauseAudioDevice(id, 1);
      held_.push_back(id);
    }
}

void SdlMixerAudioBackend::end() {
  if (!open_) return;
  Mix_HaltChannel(-1);
  Mix_HaltMusic();
  chunks_.clear();
  music_.clear();
  Mix_SetPostMix(nullptr, nullptr);
  Mix_CloseAudio();
  limiter_.reset();
  headroom_ = 1.f;
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  open_ = false;
  held_.clear();
}

int SdlMixerAudioBackend::effectsPlaying() const {
  return open_ ? Mix_Playing(-1) : 0;
}

int SdlMixerAudioBackend::effectsPaused() const {
  return open_ ? Mix_Paused(-1) : 0;
}

bool SdlMixerAudioBackend::musicPlaying() const {
  return open_ && Mix_PlayingMusic() != 0;
}

bool SdlMixerAudioBackend::musicPaused() const {
  return open_ && Mix_PausedMusic() != 0;
}

int SdlMixerAudioBackend::effectMixVolume(int id) const {
  if (!open_ || id < 0 || id >= kChannels) return 0;
  return Mix_Volume(id, -1);
}

int SdlMixerAudioBackend::musicMixVolume() const {
  return open_ ? Mix_VolumeMusic(-1) : 0;
}

}  // namespace eng
