// Pictures from files: a size declared beyond the limit is refused before decoding and
// drawn as the placeholder, reported once.

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/files.hpp"
#include "engine/texture.hpp"

namespace eng {
namespace {

namespace fs = std::filesystem;

std::uint32_t crc32(const std::string& bytes) {
  std::uint32_t c = 0xffffffffu;
  for (unsigned char b : bytes) {
    c ^= b;
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
  }
  return ~c;
}

std::string be32(std::uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
          static_cast<char>(v)};
}

std::string chunk(const std::string& type, const std::string& data) {
  return be32(static_cast<std::uint32_t>(data.size())) + type + data + be32(crc32(type + data));
}

// A few kilobytes that declare a w x h RGBA picture: a valid header, then a stretch of
// compressed-looking data (which a decoder would only reach after allocating the whole
// picture).
std::string declaringPng(std::uint32_t w, std::uint32_t h) {
  const std::string ihdr = be32(w) + be32(h) + std::string{8, 6, 0, 0, 0};
  return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) +
         chunk("IDAT", std::string("\x78\x9c", 2) + std::string(3800, '\0')) + chunk("IEND", "");
}

class Pictures : public ::testing::Test {
 protected:
  Pictures() {
    dir = fs::temp_directory_path() /
          ("pp_pictures_" +
           std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::create_directories(dir);
    previousAssets = files().assetsDir();
    files().setAssetsDir(dir.string());
    textures().clear();
  }
  ~Pictures() override {
    textures().clear();
    files().setAssetsDir(previousAssets);
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  void write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir / name, std::ios::binary) << bytes;
  }
  // A real PNG of w x h opaque pixels.
  void writeReal(const std::string& name, int w, int h) {
    auto t = Texture::solid(w, h, 0x00ff00ff);
    ASSERT_EQ(IMG_SavePNG(t->surface(), (dir / name).string().c_str()), 0);
  }

  fs::path dir;
  std::string previousAssets;
};

TEST_F(Pictures, ASizeBeyondTheLimitIsRefusedFromItsHeaderAndReportedOnce) {
  struct Case {
    const char* name;
    std::uint32_t w, h;
  };
  const Case cases[] = {{"huge.png", 60000, 60000}, {"wide.png", 8193, 1}, {"tall.png", 1, 8193}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write(c.name, declaringPng(c.w, c.h));
    ::testing::internal::CaptureStderr();
    const Texture* first = textures().get(c.name);
    const Texture* again = textures().get(c.name);
    const std::string err = ::testing::internal::GetCapturedStderr();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isPlaceholder());
    EXPECT_EQ(first, again);
    const std::string declared = std::to_string(c.w) + "x" + std::to_string(c.h);
    EXPECT_NE(err.find(declared), std::string::npos) << err;
    EXPECT_NE(err.find("8192x8192"), std::string::npos) << err;
    EXPECT_EQ(err.find("placeholder"), err.rfind("placeholder")) << err;  // once
  }
}

TEST_F(Pictures, PicturesUpToTheLimitLoad) {
  writeReal("edge.png", 8192, 1);
  writeReal("small.png", 3, 2);
  for (const char* name : {"edge.png", "small.png"}) {
    SCOPED_TRACE(name);
    const Texture* t = textures().get(name);
    ASSERT_NE(t, nullptr);
    EXPECT_FALSE(t->isPlaceholder());
  }
  EXPECT_EQ(textures().get("edge.png")->width(), 8192);
  EXPECT_EQ(textures().get("small.png")->height(), 2);
}

}  // namespace
}  // namespace eng
