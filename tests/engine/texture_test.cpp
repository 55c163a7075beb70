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
#include "tests/engine/picture_files.hpp"

namespace eng {
namespace {

namespace fs = std::filesystem;

using test::be32;
using test::chunk;

// A few kilobytes that declare a w x h RGBA picture: a valid header, then a stretch of
// compressed-looking data (which a decoder would only reach after allocating the whole
// picture).
std::string declaringPng(std::uint32_t w, std::uint32_t h) {
  const std::string ihdr = be32(w) + be32(h) + std::string{8, 6, 0, 0, 0};
  return test::kPngSignature + chunk("IHDR", ihdr) +
         chunk("IDAT", std::string("\x78\x9c", 2) + std::string(3800, '\0')) + chunk("IEND", "");
}

class Pictures : public test::PictureFolder {
 protected:
  // A real PNG of w x h opaque pixels.
  void writeReal(const std::string& name, int w, int h) {
    auto t = Texture::solid(w, h, 0x00ff00ff);
    ASSERT_EQ(IMG_SavePNG(t->surface(), (dir / name).string().c_str()), 0);
  }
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
