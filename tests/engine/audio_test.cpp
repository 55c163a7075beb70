#include "engine/audio.hpp"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/backend/sdl_audio.hpp"
#include "engine/files.hpp"
#include "scoped_env.hpp"

namespace {

namespace fs = std::filesystem;
using Kind = eng::AudioEvent::Kind;

constexpr float kSilent = 1.17549435e-38f;

int countOf(const std::string& text, const std::string& what) {
  int count = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

eng::AudioEvent event(Kind kind, std::string file = {}, float value = 0.f, bool loop = false,
                      eng::EffectOptions options = {}) {
  eng::AudioEvent e;
  e.kind = kind;
  e.file = std::move(file);
  e.value = value;
  e.loop = loop;
  e.options = options;
  return e;
}

// ---- the facade ----

class AudioFacadeTest : public testing::Test {
 protected:
  void SetUp() override {
    savedAssets_ = eng::files().assetsDir();
    eng::files().setAssetsDir("/pp/assets");
    auto backend = std::make_unique<eng::RecordingAudioBackend>();
    recorder_ = backend.get();
    audio_.setBackend(std::move(backend));
  }
  void TearDown() override { eng::files().setAssetsDir(savedAssets_); }

  eng::Audio audio_;
  eng::RecordingAudioBackend* recorder_ = nullptr;
  std::string savedAssets_;
};

TEST_F(AudioFacadeTest, BackendGetsResolvedPathsAndRecordsBareNames) {
  const eng::EffectOptions options{.loop = true, .pitch = 1.5f, .pan = -0.5f, .gain = 0.8f};
  audio_.playMusic("music.mp3", true);
  int first = audio_.playEffect("voices/great.mp3", options);
  int second = audio_.playEffect("/elsewhere/tap.mp3");

  EXPECT_EQ(recorder_->paths(),
            (std::vector<std::string>{"/pp/assets/music.mp3", "/pp/assets/voices/great.mp3",
                                      "/elsewhere/tap.mp3"}));
  EXPECT_EQ(recorder_->musicPlayed(), std::vector<std::string>{"music.mp3"});
  EXPECT_EQ(recorder_->effectsPlayed(),
            (std::vector<std::string>{"voices/great.mp3", "/elsewhere/tap.mp3"}));
  ASSERT_EQ(recorder_->events().size(), 3u);
  EXPECT_TRUE(recorder_->events()[0].loop);
  EXPECT_EQ(recorder_->events()[1].options, options);
  EXPECT_TRUE(recorder_->events()[1].loop);
  EXPECT_EQ(recorder_->events()[2].options, eng::EffectOptions{});
  EXPECT_NE(first, second);
}

TEST_F(AudioFacadeTest, ObserverAndBackendSeeEveryCallInOrder) {
  std::vector<eng::AudioEvent> observed;
  audio_.setObserver([&](const eng::AudioEvent& e) { observed.push_back(e); });
  const eng::EffectOptions pan{.pan = 1.f};

  // Launch, a tap, background, foreground with music switched off, quit.
  audio_.setMusicVolume(0.1f);
  audio_.playMusic("music.mp3", true);
  audio_.playEffect("tap.mp3", pan);
  audio_.pauseMusic();
  audio_.pauseAllEffects();
  audio_.setMusicVolume(kSilent);
  audio_.setEffectsVolume(kSilent);
  audio_.resumeMusic();
  audio_.resumeAllEffects();
  audio_.setEffectsVolume(1.f);
  audio_.stopMusic();
  audio_.end();

  const std::vector<eng::AudioEvent> expected = {
      event(Kind::MusicVolume, "", 0.1f),
      event(Kind::PlayMusic, "music.mp3", 0.f, true),
      event(Kind::PlayEffect, "tap.mp3", 0.f, false, pan),
      event(Kind::PauseMusic),
      event(Kind::PauseEffects),
      event(Kind::MusicVolume, "", kSilent),
      event(Kind::EffectsVolume, "", kSilent),
      event(Kind::ResumeMusic),
      event(Kind::ResumeEffects),
      event(Kind::EffectsVolume, "", 1.f),
      event(Kind::StopMusic),
      event(Kind::End),
  };
  EXPECT_EQ(observed, expected);
  EXPECT_EQ(recorder_->events(), expected);
}

TEST_F(AudioFacadeTest, TracksVolumesAndMusicExactlyAsSet) {
  EXPECT_EQ(audio_.musicVolume(), 1.f);
  EXPECT_EQ(audio_.effectsVolume(), 1.f);
  EXPECT_EQ(audio_.musicFile(), "");

  audio_.setMusicVolume(0.1f);
  audio_.setEffectsVolume(kSilent);
  audio_.playMusic("music.mp3", true);

  EXPECT_EQ(audio_.musicVolume(), 0.1f);
  EXPECT_EQ(audio_.effectsVolume(), kSilent);
  EXPECT_EQ(audio_.musicFile(), "music.mp3");
  audio_.pauseMusic();
  EXPECT_EQ(audio_.musicFile(), "music.mp3");
  audio_.stopMusic();
  EXPECT_EQ(audio_.musicFile(), "");
}

TEST_F(AudioFacadeTest, NewBackendStartsTrackingAfresh) {
  audio_.setMusicVolume(0.1f);
  audio_.setEffectsVolume(kSilent);
  audio_.playMusic("music.mp3", true);

  audio_.setBackend(std::make_unique<eng::RecordingAudioBackend>());

  EXPECT_EQ(audio_.musicVolume(), 1.f);
  EXPECT_EQ(audio_.effectsVolume(), 1.f);
  EXPECT_EQ(audio_.musicFile(), "");
}

TEST(AudioDefaultTest, WorksWithoutABackend) {
  eng::Audio audio;
  std::vector<Kind> observed;
  audio.setObserver([&](const eng::AudioEvent& e) { observed.push_back(e.kind); });

  audio.playMusic("music.mp3", true);
  EXPECT_EQ(audio.playEffect("tap.mp3"), -1);
  audio.setEffectsVolume(0.5f);
  audio.setBackend(nullptr);
  audio.setMusicVolume(0.1f);

  EXPECT_EQ(audio.musicVolume(), 0.1f);
  EXPECT_EQ(observed, (std::vector<Kind>{Kind::PlayMusic, Kind::PlayEffect, Kind::EffectsVolume,
                                         Kind::MusicVolume}));
}

// ---- SDL_mixer backend on the dummy driver ----

using pp::testing::ScopedEnv;

// 16-bit mono PCM at 44.1 kHz: a short 440 Hz tone.
void writeWav(const std::string& path, std::uint32_t frames, double amplitude = 8000.0,
              double hertz = 440.0) {
  std::string bytes;
  auto put = [&](std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  };
  const std::uint32_t dataBytes = frames * 2;
  bytes += "RIFF";
  put(36 + dataBytes, 4);
  bytes += "WAVEfmt ";
  put(16, 4);
  put(1, 2);          // PCM
  put(1, 2);          // mono
  put(44100, 4);      // frames per second
  put(44100 * 2, 4);  // bytes per second
  put(2, 2);          // bytes per frame
  put(16, 2);         // bits per sample
  bytes += "data";
  put(dataBytes, 4);
  for (std::uint32_t i = 0; i < frames; ++i) {
    double sample = amplitude * std::sin(2.0 * 3.14159265358979 * hertz * i / 44100.0);
    put(static_cast<std::uint16_t>(static_cast<std::int16_t>(sample)), 2);
  }
  std::ofstream(path, std::ios::binary) << bytes;
}

bool eventually(const std::function<bool()>& condition) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (std::chrono::steady_clock::now() < deadline) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return condition();
}

class SdlAudioTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = testing::TempDir() + "pp_sdl_audio_" + std::to_string(getpid()) + "/";
    fs::create_directories(dir_);
    wav_ = dir_ + "tone.wav";
    writeWav(wav_, 4410);  // 100 ms
  }
  void TearDown() override { fs::remove_all(dir_); }

  ScopedEnv driver_{"SDL_AUDIODRIVER", "dummy"};
  std::string dir_;
  std::string wav_;
};

TEST_F(SdlAudioTest, OpensOnTheDummyDriverAndPlaysAnEffectToItsEnd) {
  eng::SdlMixerAudioBackend backend;
  ASSERT_TRUE(backend.deviceOpen());
  EXPECT_EQ(backend.driver(), "dummy");

  int id = backend.playEffect(wav_, {});

  ASSERT_GE(id, 0);
  EXPECT_EQ(backend.effectsPlaying(), 1);
  EXPECT_TRUE(eventually([&] { return backend.effectsPlaying() == 0; }));
}

TEST_F(SdlAudioTest, LoopingEffectKeepsPlayingAndPausesWithTheRest) {
  eng::SdlMixerAudioBackend backend;
  int id = backend.playEffect(wav_, {.loop = true});
  ASSERT_GE(id, 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // three times the tone's length
  EXPECT_EQ(backend.effectsPlaying(), 1);

  backend.pauseAllEffects();
  EXPECT_EQ(backend.effectsPaused(), 1);
  backend.resumeAllEffects();
  EXPECT_EQ(backend.effectsPaused(), 0);
  EXPECT_EQ(backend.effectsPlaying(), 1);
}

// Held (the app in the background), the output stands still: an effect does not play on
// towards its end; released, it does.
TEST_F(SdlAudioTest, AHeldOutputMixesNothingUntilReleased) {
  eng::SdlMixerAudioBackend backend;
  ASSERT_TRUE(backend.deviceOpen());
  backend.holdOutput(true);
  EXPECT_TRUE(backend.outputHeld());
  ASSERT_GE(backend.playEffect(wav_, {}), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(400));  // four times the tone's length
  EXPECT_EQ(backend.effectsPlaying(), 1) << "nothing was mixed";

  backend.holdOutput(false);
  EXPECT_FALSE(backend.outputHeld());
  EXPECT_TRUE(eventually([&] { return backend.effectsPlaying() == 0; }));
}

// The mixer's scale is 0..128, and the mix keeps its headroom on top.
int mixVolume(float level) {
  return static_cast<int>(std::lround(level * eng::SdlMixerAudioBackend::kMixHeadroom * 128));
}

TEST_F(SdlAudioTest, EffectVolumeIsGainTimesEffectsVolumeAndFollowsIt) {
  eng::SdlMixerAudioBackend backend;
  int id = backend.playEffect(wav_, {.loop = true, .pitch = 2.f, .pan = 0.5f, .gain = 0.5f});
  ASSERT_GE(id, 0);
  EXPECT_EQ(backend.effectMixVolume(id), mixVolume(0.5f));

  backend.setEffectsVolume(kSilent);  // going to the background
  EXPECT_EQ(backend.effectMixVolume(id), 0);
  backend.setEffectsVolume(1.f);
  EXPECT_EQ(backend.effectMixVolume(id), mixVolume(0.5f));
  backend.setEffectsVolume(0.5f);
  EXPECT_EQ(backend.effectMixVolume(id), mixVolume(0.25f));
}

TEST_F(SdlAudioTest, MusicLoopsPausesAndStops) {
  eng::SdlMixerAudioBackend backend;
  backend.setMusicVolume(0.1f);
  backend.playMusic(wav_, true);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));

  EXPECT_TRUE(backend.musicPlaying());
  EXPECT_EQ(backend.musicMixVolume(), mixVolume(0.1f));
  backend.pauseMusic();
  EXPECT_TRUE(backend.musicPaused());
  backend.resumeMusic();
  EXPECT_FALSE(backend.musicPaused());
  backend.setMusicVolume(kSilent);
  EXPECT_EQ(backend.musicMixVolume(), 0);
  backend.stopMusic();
  EXPECT_FALSE(backend.musicPlaying());
}

// Short fixture mixes through the real mixer on SDL's disk driver, which writes the
// output (16-bit stereo) to a file: no sample may reach full scale, and a sound alone
// keeps its own level.
struct MixCase {
  const char* name;
  std::vector<double> effects;  // peak of each effect, of full scale; all start together
  double music;                 // peak of the music, played at the app's volume 0.1
  int lowestPeak, highestPeak;  // of the output, in 16-bit units
};

class SdlAudioMix : public SdlAudioTest, public ::testing::WithParamInterface<MixCase> {};

TEST_P(SdlAudioMix, TheOutputNeverReachesFullScale) {
  const MixCase& c = GetParam();
  const std::string out = dir_ + "mix.raw";
  ScopedEnv disk{"SDL_AUDIODRIVER", "disk"};
  ScopedEnv file{"SDL_DISKAUDIOFILE", out.c_str()};
  {
    eng::SdlMixerAudioBackend backend;
    ASSERT_EQ(backend.driver(), "disk");
    if (c.music > 0) {
      writeWav(dir_ + "music.wav", 44100, c.music * 32767, 220);
      backend.setMusicVolume(0.1f);
      backend.playMusic(dir_ + "music.wav", true);
    }
    for (std::size_t i = 0; i < c.effects.size(); ++i) {
      const std::string sound = dir_ + "effect" + std::to_string(i) + ".wav";
      writeWav(sound, 13230, c.effects[i] * 32767, 330.0 * static_cast<double>(i + 1));  // 0.3 s
      ASSERT_GE(backend.playEffect(sound, {}), 0);
    }
    ASSERT_TRUE(eventually([&] { return backend.effectsPlaying() == 0; }));
  }  // closing the device completes the file
  std::ifstream in(out, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GE(bytes.size(), 13230u * 4);
  int clipped = 0, peak = 0;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    std::int16_t sample = 0;
    std::memcpy(&sample, &bytes[i], 2);
    clipped += sample >= 32767 || sample <= -32768;
    peak = std::max(peak, std::abs(static_cast<int>(sample)));
  }
  EXPECT_EQ(clipped, 0) << "samples at full scale";
  EXPECT_GE(peak, c.lowestPeak);
  EXPECT_LE(peak, c.highestPeak);
}

INSTANTIATE_TEST_SUITE_P(
    SdlAudio, SdlAudioMix,
    ::testing::Values(
        // 0.5 + 0.1 x 0.5 of full scale: under the ceiling, so played as it is.
        MixCase{"a_voice_alone_over_the_music", {0.5}, 0.5, 15800, 18600},
        // 0.8 + 0.75 + 0.7 + 0.085 would be 2.3 times full scale.
        MixCase{"voice_sparkle_and_tap_over_the_music",
                {0.8, 0.75, 0.7},
                0.85,
                27000,
                static_cast<int>(eng::SdlMixerAudioBackend::kOutputCeiling * 32768) + 1}),
    [](const auto& tp) { return std::string(tp.param.name); });

TEST(PeakLimiter, GivesTheLevelBackAndHoldsPeaksAtTheCeiling) {
  eng::PeakLimiter limiter(2.f, 0.5f, 0.01f, 1000, 2);
  std::vector<std::int16_t> frames = {4000, -4000, 12000, 3000, 4000, -4000};
  limiter.process(frames.data(), frames.size());
  EXPECT_EQ(frames[0], 8000);  // quiet: doubled
  EXPECT_EQ(frames[1], -8000);
  EXPECT_EQ(frames[2], 16384);  // 24000 would pass 0.5 of full scale: held at it
  EXPECT_EQ(frames[3], 4096);   // the other channel of that frame follows
  EXPECT_LT(frames[4], 8000);   // still recovering, over 10 frames here
  EXPECT_GT(frames[4], 5461);
}

TEST_F(SdlAudioTest, MissingFilesWarnOnceEachAndPlayNothing) {
  eng::SdlMixerAudioBackend backend;
  const std::string missing = dir_ + "missing.mp3";

  testing::internal::CaptureStderr();
  int first = backend.playEffect(missing, {});
  int second = backend.playEffect(missing, {});
  backend.playMusic(missing, true);
  backend.playMusic(missing, true);
  std::string errors = testing::internal::GetCapturedStderr();

  EXPECT_EQ(first, -1);
  EXPECT_EQ(second, -1);
  EXPECT_FALSE(backend.musicPlaying());
  EXPECT_EQ(countOf(errors, "cannot load sound " + missing), 1) << errors;
  EXPECT_EQ(countOf(errors, "cannot load music " + missing), 1) << errors;
  EXPECT_GE(backend.playEffect(wav_, {}), 0);  // the backend still works
}

// Without a device nothing is mixed: no audio thread runs, no music is decoded, and the
// limiter has nothing to do; every call is a quiet no-op.
TEST_F(SdlAudioTest, UnknownDriverPlaysNothingWithOneWarning) {
  ScopedEnv broken("SDL_AUDIODRIVER", "no-such-driver");

  testing::internal::CaptureStderr();
  eng::SdlMixerAudioBackend backend;
  backend.playMusic(wav_, true);
  const int effect = backend.playEffect(wav_, {});
  backend.pauseMusic();
  backend.resumeMusic();
  std::string errors = testing::internal::GetCapturedStderr();

  EXPECT_FALSE(backend.deviceOpen());
  EXPECT_EQ(backend.driver(), "");
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
  EXPECT_FALSE(backend.musicPlaying());
  EXPECT_EQ(effect, -1);
  EXPECT_EQ(countOf(errors, "warning"), 1) << errors;
}

// No sound card: the ALSA library's own complaints stay out of the way; the program says
// so once, on one line.
TEST_F(SdlAudioTest, NoSoundCardIsOneLineWithoutLibraryNoise) {
  ScopedEnv alsa("SDL_AUDIODRIVER", "alsa");
  ScopedEnv card("AUDIODEV", "hw:97");  // a card no machine has

  testing::internal::CaptureStderr();
  eng::SdlMixerAudioBackend backend;
  std::string errors = testing::internal::GetCapturedStderr();

  EXPECT_FALSE(backend.deviceOpen());
  EXPECT_EQ(countOf(errors, "\n"), 1) << errors;
  EXPECT_EQ(countOf(errors, "ALSA lib"), 0) << errors;
  EXPECT_NE(errors.find("without sound"), std::string::npos) << errors;
}

TEST_F(SdlAudioTest, EndReleasesTheDeviceForTheNextBackend) {
  {
    eng::SdlMixerAudioBackend backend;
    ASSERT_GE(backend.playEffect(wav_, {.loop = true}), 0);
    backend.playMusic(wav_, true);
    backend.end();
    EXPECT_FALSE(backend.deviceOpen());
    EXPECT_EQ(backend.playEffect(wav_, {}), -1);
    backend.end();
  }
  eng::SdlMixerAudioBackend next;
  EXPECT_TRUE(next.deviceOpen());
  EXPECT_GE(next.playEffect(wav_, {}), 0);
}

}  // namespace
