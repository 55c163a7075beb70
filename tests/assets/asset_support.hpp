// Shared helpers of the asset checks: the list of names the app asks for,
// decoding pictures and sounds through the same SDL libraries the engine
// uses, and small pixel measurements.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pp::asset_test {

// Every asset file name the screens and games use, formats expanded.
std::vector<std::string> expectedAssetNames();

// The names listed in assets/MANIFEST.txt, in file order.
std::vector<std::string> manifestNames();

std::string assetPath(const std::string& name);
std::string fixturePath(const std::string& name);

// The two picture sets: every picture in assets/, and again at twice its size in
// pixels, under the same name, in assets/2x/.
struct PictureSet {
  const char* name;
  const char* folder;  // under the asset directory; empty for the 1x set
  int scale;           // pixels per design point
};
inline constexpr PictureSet kPictureSets[] = {{"OneX", "", 1}, {"TwoX", "2x", 2}};
std::string pictureSetPath(const PictureSet& set, const std::string& name);
// The names listed in the set's MANIFEST.txt, in file order.
std::vector<std::string> manifestNames(const PictureSet& set);

// SDL, SDL_image, SDL_mixer (dummy audio driver, 44.1 kHz stereo S16) and
// SDL_ttf, opened once for the whole test run.
void ensureSdl();

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4, row by row

  std::uint8_t alpha(int x, int y) const {
    return rgba[(static_cast<std::size_t>(y) * width + x) * 4 + 3];
  }
  const std::uint8_t* pixel(int x, int y) const {
    return &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
  }
};

// Decodes a PNG with IMG_Load; nothing when the file is missing or broken.
std::optional<Picture> loadPictureFile(const std::string& path);
std::optional<Picture> loadPicture(const std::string& name);

// Box of the pixels with alpha above a threshold, in picture pixels
// (origin top-left); empty (w = 0) for a fully transparent picture.
struct Box {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
};
Box opaqueBounds(const Picture& p, std::uint8_t threshold = 16);

// Decodes a sound through Mix_LoadWAV into interleaved stereo frames at the
// opened rate; nothing when it does not decode.
std::optional<std::vector<std::int16_t>> decodeSoundFile(const std::string& path);
std::optional<std::vector<std::int16_t>> decodeSound(const std::string& name);

constexpr int kSampleRate = 44100;

}  // namespace pp::asset_test
