// The mix as the app plays it: the praise voices sit about 10 LU above the music at the
// app's music volume, measured as programme loudness (ITU-R BS.1770: K-weighted, 400 ms
// blocks, gated) on the decoded sounds with the mixer's own gains.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/globals.hpp"
#include "asset_support.hpp"
#include "engine/backend/sdl_audio.hpp"

namespace pp::asset_test {
namespace {

constexpr double kFullScale = 32768.0;

// What the desktop mixer makes of a volume: the level at the mixer is volume x headroom
// in steps of 1/128, and the output limiter gives the headroom back.
double mixerGain(float volume) {
  using eng::SdlMixerAudioBackend;
  const double steps = std::lround(volume * SdlMixerAudioBackend::kMixHeadroom * 128);
  return steps / 128 / SdlMixerAudioBackend::kMixHeadroom;
}

struct Biquad {
  double b0, b1, b2, a1, a2;
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  double operator()(double x) {
    const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1, x1 = x, y2 = y1, y1 = y;
    return y;
  }
};

// The two stages of the K-weighting filter at `rate`: a high shelf (+4 dB above about
// 1.7 kHz, the head's effect) and a high-pass at 38 Hz.
std::vector<Biquad> kWeighting(double rate) {
  const double pi = std::numbers::pi;
  double k = std::tan(pi * 1681.974450955533 / rate);
  const double q1 = 0.7071752369554196;
  const double vh = std::pow(10.0, 3.999843853973347 / 20);
  const double vb = std::pow(vh, 0.4996667741545416);
  double a0 = 1 + k / q1 + k * k;
  const Biquad shelf{(vh + vb * k / q1 + k * k) / a0, 2 * (k * k - vh) / a0,
                     (vh - vb * k / q1 + k * k) / a0, 2 * (k * k - 1) / a0,
                     (1 - k / q1 + k * k) / a0};
  k = std::tan(pi * 38.13547087602444 / rate);
  const double q2 = 0.5003270373238773;
  a0 = 1 + k / q2 + k * k;
  const Biquad highPass{1, -2, 1, 2 * (k * k - 1) / a0, (1 - k / q2 + k * k) / a0};
  return {shelf, highPass};
}

// Integrated loudness (LUFS) of interleaved stereo frames scaled by `gain`: mean square
// of the K-weighted channels summed, over 400 ms blocks every 100 ms, gated at -70 LUFS
// and 10 LU below the mean of the blocks above that.
double integratedLoudness(const std::vector<std::int16_t>& frames, double gain) {
  const std::size_t n = frames.size() / 2;
  std::vector<double> power(n, 0.0);  // per frame, both channels summed
  for (int ch = 0; ch < 2; ++ch) {
    auto filters = kWeighting(kSampleRate);
    for (std::size_t i = 0; i < n; ++i) {
      double v = frames[2 * i + ch] / kFullScale * gain;
      for (Biquad& f : filters) v = f(v);
      power[i] += v * v;
    }
  }
  const std::size_t block = kSampleRate * 4 / 10, step = kSampleRate / 10;
  std::vector<double> blocks;
  double sum = 0;
  for (std::size_t i = 0; i < n; ++i) {
    sum += power[i];
    if (i >= block) sum -= power[i - block];
    if (i + 1 >= block && (i + 1 - block) % step == 0) blocks.push_back(sum / block);
  }
  const auto lufs = [](double meanSquare) { return -0.691 + 10 * std::log10(meanSquare); };
  const auto gatedMean = [&](double gate) {
    double total = 0;
    int count = 0;
    for (double b : blocks)
      if (b > 0 && lufs(b) > gate) total += b, ++count;
    return count ? total / count : 0.0;
  };
  const double relativeGate = lufs(gatedMean(-70)) - 10;
  return lufs(gatedMean(relativeGate));
}

std::vector<std::int16_t> decoded(const std::string& name) {
  auto frames = decodeSound(name);
  if (!frames) ADD_FAILURE() << name << " does not decode";
  return frames ? *frames : std::vector<std::int16_t>{};
}

const char* const kVoices[] = {"welldone.mp3",  "verygood.mp3",  "goodjob.mp3", "good.mp3",
                               "fantastic.mp3", "excellent.mp3", "awesome.mp3"};

// The seven voices one after another (each plays on both channels at the effects
// volume) against the music loop at the music volume: the voices stand out clearly,
// and the music is still heard under them.
TEST(Mix, VoicesSitAboutTenLuAboveTheMusic) {
  ensureSdl();
  std::vector<std::int16_t> voices;
  for (const char* name : kVoices) {
    const auto v = decoded(name);
    voices.insert(voices.end(), v.begin(), v.end());
  }
  const auto music = decoded("music.mp3");
  ASSERT_FALSE(voices.empty());
  ASSERT_FALSE(music.empty());
  const double voiceLufs = integratedLoudness(voices, mixerGain(kEffectsOnVolume));
  const double musicLufs = integratedLoudness(music, mixerGain(kMusicOnVolume));
  const double gap = voiceLufs - musicLufs;
  EXPECT_GE(gap, 8.0) << "voices " << voiceLufs << " LUFS, music " << musicLufs << " LUFS";
  EXPECT_LE(gap, 12.0) << "voices " << voiceLufs << " LUFS, music " << musicLufs << " LUFS";
  // Loud, but mastered below full scale: no sample of the music is clipped.
  const auto [lo, hi] = std::minmax_element(music.begin(), music.end());
  EXPECT_GT(*lo, -32768);
  EXPECT_LT(*hi, 32767);
}

#ifdef PEBBLEPARK_BIN
// What a run of the real program played, read from its trace: the music and its
// volume, the effects volume and, in order, the praise voices.
struct PlayedMix {
  std::string music;
  float musicVolume = 1.f, effectsVolume = 1.f;  // the audio layer's volumes at launch
  std::vector<std::string> voices;
};

PlayedMix playedMix(const std::string& trace) {
  const std::set<std::string> voices(std::begin(kVoices), std::end(kVoices));
  PlayedMix mix;
  std::istringstream lines(trace);
  std::string time, kind, a, b;
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    if (!(words >> time >> kind >> a)) continue;
    if (kind == "music") mix.music = a;
    if (kind == "sound" && voices.contains(a) && !mix.music.empty()) mix.voices.push_back(a);
    if (kind == "volume" && (words >> b))
      (a == "music" ? mix.musicVolume : mix.effectsVolume) = std::stof(b);
  }
  return mix;
}

// A recorded run: the program plays two views of a game by itself, and the voices it
// praised with, at the volumes it set, stand 8 to 12 LU above the music it played.
TEST(Mix, APlayedRunPraisesAboutTenLuAboveItsMusic) {
  ensureSdl();
  namespace fs = std::filesystem;
  std::string templ = (fs::temp_directory_path() / "pebblepark-mix-XXXXXX").string();
  ASSERT_NE(mkdtemp(templ.data()), nullptr);
  const fs::path dir(templ);
  const std::string command =
      "cd '" + dir.string() + "' && '" + PEBBLEPARK_BIN +
      "' --headless --trace --seed 5 --autoplay --autoplay-views 2 --assets '" +
      PP_TEST_ASSETS_DIR + "' --seconds 60 >trace.txt";
  const int status = std::system(command.c_str());
  std::stringstream trace;
  trace << std::ifstream(dir / "trace.txt").rdbuf();
  std::error_code ec;
  fs::remove_all(dir, ec);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;

  const PlayedMix mix = playedMix(trace.str());
  ASSERT_EQ(mix.music, "music.mp3") << trace.str();
  ASSERT_GE(mix.voices.size(), 3u) << trace.str();
  std::vector<std::int16_t> voices;
  for (const std::string& name : mix.voices) {
    const auto v = decoded(name);
    voices.insert(voices.end(), v.begin(), v.end());
  }
  const double voiceLufs = integratedLoudness(voices, mixerGain(mix.effectsVolume));
  const double musicLufs = integratedLoudness(decoded(mix.music), mixerGain(mix.musicVolume));
  EXPECT_GE(voiceLufs - musicLufs, 8.0) << "voices " << voiceLufs << ", music " << musicLufs;
  EXPECT_LE(voiceLufs - musicLufs, 12.0) << "voices " << voiceLufs << ", music " << musicLufs;
}
#endif

// The loudness measure itself: the standard's reference, a 1 kHz sine at -20 dBFS on
// both channels, reads -20 LUFS (the filter's gain at 1 kHz and the -0.691 offset
// cancel, and the sine's half mean square is made up by the second channel).
TEST(Mix, LoudnessMeasureReadsTheReferenceTone) {
  std::vector<std::int16_t> tone(2 * kSampleRate * 3);
  const double amplitude = std::pow(10.0, -20.0 / 20) * kFullScale;
  for (std::size_t i = 0; i < tone.size() / 2; ++i) {
    const auto v = static_cast<std::int16_t>(
        std::lround(amplitude * std::sin(2 * std::numbers::pi * 1000.0 * i / kSampleRate)));
    tone[2 * i] = tone[2 * i + 1] = v;
  }
  EXPECT_NEAR(integratedLoudness(tone, 1.0), -20.0, 0.2);
  EXPECT_NEAR(integratedLoudness(tone, 0.1), -40.0, 0.2) << "a gain of 0.1 is 20 LU";
}

}  // namespace
}  // namespace pp::asset_test
