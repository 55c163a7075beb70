// The sounds as the app plays them: voices trimmed and equally loud,
// effects short, music long, loud and seamless at its loop point.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "asset_support.hpp"

namespace pp::asset_test {
namespace {

constexpr double kFullScale = 32768.0;

// Left channel only: every sound but the music is mono.
std::vector<double> leftChannel(const std::vector<std::int16_t>& frames) {
  std::vector<double> out(frames.size() / 2);
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = frames[2 * i] / kFullScale;
  return out;
}

double seconds(const std::vector<double>& x) {
  return static_cast<double>(x.size()) / kSampleRate;
}

double rmsDb(const std::vector<double>& x, std::size_t from = 0, std::size_t to = SIZE_MAX) {
  to = std::min(to, x.size());
  double sum = 0;
  for (std::size_t i = from; i < to; ++i) sum += x[i] * x[i];
  return 10 * std::log10(sum / static_cast<double>(std::max<std::size_t>(to - from, 1)) + 1e-20);
}

// Seconds of near-silence (below -45 dBFS) at the start and at the end.
double leadingSilence(const std::vector<double>& x) {
  const double floor = std::pow(10.0, -45.0 / 20);
  std::size_t i = 0;
  while (i < x.size() && std::abs(x[i]) < floor) ++i;
  return static_cast<double>(i) / kSampleRate;
}
double trailingSilence(const std::vector<double>& x) {
  std::vector<double> reversed(x.rbegin(), x.rend());
  return leadingSilence(reversed);
}

std::vector<double> decodedLeft(const std::string& name) {
  auto frames = decodeSound(name);
  if (!frames) {
    ADD_FAILURE() << name << " does not decode";
    return {};
  }
  return leftChannel(*frames);
}

const char* const kVoices[] = {"welldone.mp3",  "verygood.mp3",  "goodjob.mp3", "good.mp3",
                               "fantastic.mp3", "excellent.mp3", "awesome.mp3"};

TEST(Voices, AreTrimmedShortAndUnclipped) {
  for (const char* name : kVoices) {
    SCOPED_TRACE(name);
    const auto x = decodedLeft(name);
    ASSERT_FALSE(x.empty());
    EXPECT_GT(seconds(x), 0.3);
    EXPECT_LT(seconds(x), 1.6);
    // A text-to-speech engine leaves about half a second of tail.
    EXPECT_LT(leadingSilence(x), 0.08);
    EXPECT_LT(trailingSilence(x), 0.12);
    const auto clipped =
        std::count_if(x.begin(), x.end(), [](double v) { return std::abs(v) > 0.995; });
    EXPECT_LT(static_cast<double>(clipped) / static_cast<double>(x.size()), 0.001);
  }
}

TEST(Voices, ShareOneLoudness) {
  std::vector<double> levels;
  for (const char* name : kVoices) levels.push_back(rmsDb(decodedLeft(name)));
  const auto [lo, hi] = std::minmax_element(levels.begin(), levels.end());
  EXPECT_LT(*hi - *lo, 2.0) << "quietest " << *lo << " dB, loudest " << *hi << " dB";
  EXPECT_GT(*lo, -22.0);
}

struct EffectCase {
  const char* name;
  double minSeconds;
  double maxSeconds;
};

TEST(Effects, HaveTheirLengthsAndAreAudible) {
  const EffectCase cases[] = {
      {"TapItem.mp3", 0.04, 0.3},  {"TapButton.mp3", 0.03, 0.3}, {"Sparkle_1.mp3", 0.3, 1.5},
      {"Sparkle_2.mp3", 0.3, 1.5}, {"ViewDone.mp3", 1.0, 3.0},   {"camera.mp3", 0.1, 0.6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto x = decodedLeft(c.name);
    ASSERT_FALSE(x.empty());
    EXPECT_GE(seconds(x), c.minSeconds);
    EXPECT_LE(seconds(x), c.maxSeconds);
    double peak = 0;
    for (double v : x) peak = std::max(peak, std::abs(v));
    EXPECT_GT(peak, 0.25);
    EXPECT_LT(leadingSilence(x), 0.03) << "a tap must sound at once";
  }
}

// Decoded once: forty seconds of stereo take a moment.
const std::vector<double>& musicLeft() {
  static const std::vector<double> left = decodedLeft("music.mp3");
  return left;
}

TEST(Music, LastsBetweenHalfAMinuteAndNinetySeconds) {
  EXPECT_GE(seconds(musicLeft()), 30.0);
  EXPECT_LE(seconds(musicLeft()), 90.0);
}

TEST(Music, IsLoudEnoughForItsLowVolume) {
  // Played at volume 0.1 (-20 dB); mastered near full scale to stay audible.
  EXPECT_GT(rmsDb(musicLeft()), -16.0);
}

TEST(Music, LoopsWithoutAGap) {
  // Encoder padding or a decoder that ignores the gapless tag shows up as
  // silence (or a jump) where the end meets the start.
  const auto& x = musicLeft();
  ASSERT_GT(x.size(), static_cast<std::size_t>(kSampleRate));
  const std::size_t window = kSampleRate / 50;  // 20 ms
  const double head = rmsDb(x, 0, window);
  const double tail = rmsDb(x, x.size() - window);
  // The bar's last notes fade towards the seam; padding would be silence.
  EXPECT_GT(tail, -40.0) << "the last 20 ms are silent";
  EXPECT_GT(head, -40.0) << "the first 20 ms are silent";

  double meanStep = 0;
  for (std::size_t i = 1; i < x.size(); ++i) meanStep += std::abs(x[i] - x[i - 1]);
  meanStep /= static_cast<double>(x.size() - 1);
  EXPECT_LT(std::abs(x.front() - x.back()), 6 * meanStep) << "a click at the loop point";
}

TEST(Music, DecodesToWholeBeats) {
  // 96 beats per minute: a loop of whole beats keeps the beat across the seam.
  const double beats = seconds(musicLeft()) * 96.0 / 60.0;
  EXPECT_NEAR(beats, std::round(beats), 0.01);
}

}  // namespace
}  // namespace pp::asset_test
