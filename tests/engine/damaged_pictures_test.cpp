// A picture file that is cut short, damaged or not a PNG at all is the placeholder with
// one warning, and never reaches a decoder; a whole PNG loads with the same pixels
// whatever ancillary chunks it carries.

#include <gtest/gtest.h>

#include <SDL.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/files.hpp"
#include "engine/png_check.hpp"
#include "engine/texture.hpp"
#include "tests/engine/picture_files.hpp"

namespace eng {
namespace {

namespace fs = std::filesystem;

using test::be32;
using test::chunk;
const std::string& kSignature = test::kPngSignature;

// The rows as a zlib stream of stored (uncompressed) blocks.
std::string storedZlib(const std::string& raw) {
  constexpr std::size_t kBlock = 65535;  // the most one stored block holds
  std::uint32_t a = 1, b = 0;
  for (unsigned char c : raw) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  std::string z("\x78\x01", 2);
  z.reserve(raw.size() + raw.size() / kBlock * 5 + 16);
  std::size_t at = 0;
  do {
    const std::size_t n = std::min(kBlock, raw.size() - at);
    const bool last = at + n == raw.size();
    const auto len = static_cast<std::uint16_t>(n);
    z += {static_cast<char>(last ? 1 : 0), static_cast<char>(len & 0xff),
          static_cast<char>(len >> 8), static_cast<char>(~len & 0xff),
          static_cast<char>((~len >> 8) & 0xff)};
    z.append(raw, at, n);
    at += n;
  } while (at < raw.size());
  return z + be32(b << 16 | a);
}

// A 2x2 palette picture: red, green, blue and a transparent pixel (its tRNS chunk), with
// whatever chunks `extra` holds between the palette and the image data.
std::string palettePng(const std::string& extra = "") {
  const std::string ihdr = be32(2) + be32(2) + std::string{8, 3, 0, 0, 0};
  const std::string plte("\xff\0\0\0\xff\0\0\0\xff\0\0\0", 12);
  const std::string trns("\xff\xff\xff\x00", 4);
  const std::string rows("\0\0\1\0\2\3", 6);  // filter byte 0, then the indices
  return kSignature + chunk("IHDR", ihdr) + chunk("PLTE", plte) + chunk("tRNS", trns) + extra +
         chunk("IDAT", storedZlib(rows)) + chunk("IEND", "");
}

std::string headerOnly(std::uint32_t w, std::uint32_t h, const std::string& rest) {
  return kSignature + chunk("IHDR", be32(w) + be32(h) + std::string{8, 6, 0, 0, 0}) + rest;
}

// A small SVG (110 bytes) declaring a huge canvas, like the 122-byte one that crashed a
// content-sniffing loader.
const std::string kSvg =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"99999999\" height=\"99999999\">"
    "<rect width=\"1\" height=\"1\"/></svg>\n";
// A 35-byte GIF declaring 16000 x 16000 pixels.
const std::string kGif = std::string("GIF89a\x80\x3e\x80\x3e\x00\x00\x00", 13) +
                         std::string("\x2c\0\0\0\0\x80\x3e\x80\x3e\0\x02\x02\x44\x01\0\x3b", 16) +
                         std::string(6, '\0');
// An RLE-compressed BMP declaring 30000 x 30000 pixels.
std::string rleBmp() {
  auto le32 = [](std::uint32_t v) {
    return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 24)};
  };
  std::string info = le32(40) + le32(30000) + le32(30000) + std::string("\1\0\x08\0", 4) +
                     le32(1) /* RLE8 */ + le32(4) + le32(0) + le32(0) + le32(0) + le32(0);
  const std::string palette(1024, '\0');
  const std::string pixels("\x02\x00\x00\x01", 4);
  const std::uint32_t offset = 14 + 40 + 1024;
  return "BM" + le32(offset + 4) + le32(0) + le32(offset) + info + palette + pixels;
}

class DamagedPictures : public test::PictureFolder {
 protected:
  // Loads `name` afresh; what it printed on stderr.
  std::string load(const std::string& name, const Texture*& picture) {
    textures().clear();
    ::testing::internal::CaptureStderr();
    picture = textures().get(name);
    return ::testing::internal::GetCapturedStderr();
  }
};

std::size_t lines(const std::string& text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

TEST_F(DamagedPictures, AnythingButAWholePngIsThePlaceholderWithOneWarning) {
  const std::string good = palettePng();
  std::string badCrc = good;
  badCrc[badCrc.size() - 20] ^= 0x40;  // a byte of the image data
  const std::string trnsAt = chunk("tRNS", std::string("\xff\xff\xff\x00", 4));
  const std::string cutInTrns = good.substr(0, good.find("tRNS") + 6);
  struct Case {
    const char* what;
    std::string bytes;
    const char* says;
  };
  const Case cases[] = {
      {"an SVG under a picture's name", kSvg, "not a PNG file"},
      {"a GIF declaring 16000x16000", kGif, "not a PNG file"},
      {"an RLE BMP declaring 30000x30000", rleBmp(), "not a PNG file"},
      {"an empty file", "", "cut short"},
      {"half a signature", kSignature.substr(0, 4), "cut short"},
      {"a file cut inside its tRNS chunk", cutInTrns, "cut short inside its tRNS chunk"},
      {"a file cut before its end chunk", good.substr(0, good.size() - 12), "cut short"},
      {"a damaged byte in the image data", badCrc, "CRC mismatch"},
      {"no header first", kSignature + chunk("IEND", ""), "header"},
      {"a header of an illegal depth",
       kSignature + chunk("IHDR", be32(2) + be32(2) + std::string{7, 6, 0, 0, 0}), "header"},
      {"over the pixels a picture may have",
       headerOnly(4097, 4096, chunk("IDAT", storedZlib("\0")) + chunk("IEND", "")), "4097x4096"},
      {"no image data", headerOnly(2, 2, chunk("IEND", "")), "no image data"},
      {"a palette picture without its palette",
       kSignature + chunk("IHDR", be32(2) + be32(2) + std::string{8, 3, 0, 0, 0}) +
           chunk("IDAT", storedZlib("\0\0\0\0\0\0")) + chunk("IEND", ""),
       "no palette"},
      {"a transparency chunk longer than the palette",
       palettePng(chunk("tRNS", std::string(9, '\xff'))), "transparency"},
      {"an unknown critical chunk", palettePng(chunk("ZZZZ", "x")), "cannot be read"},
      {"a chunk length beyond the format's limit",
       kSignature + be32(0x80000000u) + "IHDR" + std::string(40, '\0'), "damaged"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write("broken.png", c.bytes);
    const Texture* picture = nullptr;
    const std::string err = load("broken.png", picture);
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(picture->isPlaceholder());
    EXPECT_EQ(lines(err), 1u) << err;
    EXPECT_NE(err.find("\"broken.png\""), std::string::npos) << err;
    EXPECT_NE(err.find(c.says), std::string::npos) << err;
  }
}

TEST_F(DamagedPictures, AncillaryChunksAndBytesAfterTheEndChangeNoPixel) {
  const std::string extra = chunk("bKGD", std::string(1, '\0')) +
                            chunk("tEXt", std::string("Comment\0hello", 13)) +
                            chunk("gAMA", be32(45455));
  write("plain.png", palettePng());
  write("dressed.png", palettePng(extra) + "trailing bytes");
  std::vector<std::vector<Uint8>> pixels;
  for (const char* name : {"plain.png", "dressed.png"}) {
    SCOPED_TRACE(name);
    const Texture* picture = nullptr;
    EXPECT_EQ(load(name, picture), "");
    ASSERT_NE(picture, nullptr);
    ASSERT_FALSE(picture->isPlaceholder());
    SDL_Surface* s = picture->surface();
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->format->format, static_cast<Uint32>(SDL_PIXELFORMAT_RGBA32));
    std::vector<Uint8> rows;
    for (int y = 0; y < s->h; ++y) {
      const Uint8* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
      rows.insert(rows.end(), row, row + s->w * 4);
    }
    pixels.push_back(rows);
  }
  ASSERT_EQ(pixels[0].size(), 16u);
  EXPECT_EQ(pixels[0][0], 255);  // red, opaque
  EXPECT_EQ(pixels[0][3], 255);
  EXPECT_EQ(pixels[0][15], 0);  // the fourth pixel is transparent
  EXPECT_EQ(pixels[0], pixels[1]);
}

TEST(PictureCheck, TheLimitsHoldAtTheirEdges) {
  struct Case {
    std::uint32_t w, h;
    bool allowed;
  };
  const Case cases[] = {{4096, 4096, true},  {8192, 2048, true}, {8192, 2049, false},
                        {4097, 4096, false}, {8193, 1, false},   {1, 8193, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    std::string problem;
    const auto png =
        checkPng(headerOnly(c.w, c.h, chunk("IDAT", "x") + chunk("IEND", "")), problem);
    EXPECT_EQ(png.has_value(), c.allowed) << problem;
    if (png) {
      EXPECT_EQ(png->width, c.w);
    }
  }
  std::string problem;
  std::string big = palettePng();
  big.insert(big.size() - 12, chunk("zzzz", std::string(kMaxPictureFileBytes, '\0')));
  EXPECT_FALSE(checkPng(big, problem));
  EXPECT_NE(problem.find("MiB"), std::string::npos) << problem;
}

// Every offset at which a shipped picture can be cut: each chunk boundary, and inside
// each transparency and background chunk (where a cut once made the decoder loop).
std::vector<std::size_t> cutPoints(const std::string& file) {
  std::vector<std::size_t> cuts{0, 4};
  for (std::size_t at = kSignature.size(); at + 12 <= file.size();) {
    cuts.push_back(at);
    const std::uint32_t length =
        (static_cast<std::uint32_t>(static_cast<unsigned char>(file[at])) << 24) |
        (static_cast<std::uint32_t>(static_cast<unsigned char>(file[at + 1])) << 16) |
        (static_cast<std::uint32_t>(static_cast<unsigned char>(file[at + 2])) << 8) |
        static_cast<unsigned char>(file[at + 3]);
    const std::string type = file.substr(at + 4, 4);
    if (type == "tRNS" || type == "bKGD")
      for (std::size_t inside :
           {std::size_t{6}, std::size_t{8} + length / 2, std::size_t{10} + length})
        cuts.push_back(at + inside);
    if (type == "IDAT") cuts.push_back(at + 8 + length / 2);
    at += 12 + length;
  }
  return cuts;
}

std::vector<fs::path> shippedPictures() {
  std::vector<fs::path> found;
  for (const char* folder : {"", "2x"})
    for (const auto& entry : fs::directory_iterator(fs::path(PP_TEST_ASSETS_DIR) / folder))
      if (entry.path().extension() == ".png") found.push_back(entry.path());
  std::sort(found.begin(), found.end());
  return found;
}

TEST_F(DamagedPictures, EveryShippedPictureCutShortIsThePlaceholderWithOneWarning) {
  const std::vector<fs::path> shipped = shippedPictures();
  ASSERT_GT(shipped.size(), 400u);
  std::size_t cuts = 0, insideTransparency = 0;
  for (const fs::path& path : shipped) {
    SCOPED_TRACE(path.string());
    std::ifstream in(path, std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string problem;
    ASSERT_TRUE(checkPng(file, problem)) << problem;
    for (std::size_t cut : cutPoints(file)) {
      write("cut.png", file.substr(0, cut));
      const Texture* picture = nullptr;
      const std::string err = load("cut.png", picture);
      ASSERT_NE(picture, nullptr) << "cut at " << cut;
      ASSERT_TRUE(picture->isPlaceholder()) << "cut at " << cut;
      ASSERT_EQ(lines(err), 1u) << "cut at " << cut << ": " << err;
      ++cuts;
      if (cut >= 2 && file.compare(cut - 2, 4, "tRNS") == 0) ++insideTransparency;
    }
  }
  EXPECT_GT(cuts, shipped.size() * 4);
  EXPECT_GT(insideTransparency, 100u);
}

// The sanitizers keep freed memory aside and add their own, so peaks mean nothing there.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

struct Peak {
  long growthKiB = -1;  // the highest resident size while loading, less the size before
  bool decoded = false;
};

// Loads the file in a child process, whose resident peak starts at its size when forked,
// so the peak's growth is what the load cost and nothing the test process held before.
Peak peakOfLoading(const fs::path& file) {
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) return {};
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeEnds[0]);
    rusage before{}, after{};
    ::getrusage(RUSAGE_SELF, &before);
    const std::unique_ptr<Texture> picture = Texture::loadFile(file.string());
    ::getrusage(RUSAGE_SELF, &after);
    const Peak peak{after.ru_maxrss - before.ru_maxrss, picture != nullptr};
    const bool sent = ::write(pipeEnds[1], &peak, sizeof peak) == sizeof peak;
    ::_exit(sent ? 0 : 1);
  }
  ::close(pipeEnds[1]);
  Peak peak;
  if (child < 0 || ::read(pipeEnds[0], &peak, sizeof peak) != sizeof peak) peak = {};
  ::close(pipeEnds[0]);
  int status = 0;
  if (child > 0) ::waitpid(child, &status, 0);
  return peak;
}

// The costliest picture the limits let through: 4096 x 4095 grey and alpha pixels (as
// many as allowed, 64 MiB as RGBA), stored uncompressed so that the file is within a few
// kilobytes of the largest allowed.
std::string largestAllowedPicture() {
  constexpr std::uint32_t kW = 4096, kH = 4095;
  std::string rows;
  rows.reserve(static_cast<std::size_t>(kH) * (1 + 2 * kW));
  for (std::uint32_t y = 0; y < kH; ++y) {
    rows.push_back('\0');  // no filter
    for (std::uint32_t x = 0; x < kW; ++x) {
      rows.push_back(static_cast<char>(x ^ y));
      rows.push_back((x + y) % 3 == 0 ? '\0' : '\xff');  // transparent pixels to bleed into
    }
  }
  return kSignature + chunk("IHDR", be32(kW) + be32(kH) + std::string{8, 4, 0, 0, 0}) +
         chunk("IDAT", storedZlib(rows)) + chunk("IEND", "");
}

TEST_F(DamagedPictures, LoadingOnePictureCostsAtMostTheStatedPeak) {
  if (kSanitized) GTEST_SKIP() << "peak memory is not measured under the sanitizers";
  const std::string largest = largestAllowedPicture();
  ASSERT_GT(largest.size(), kMaxPictureFileBytes - (64u << 10));
  ASSERT_LE(largest.size(), kMaxPictureFileBytes);
  std::string tooLarge = largest;
  tooLarge.insert(tooLarge.size() - 12, chunk("zzzz", std::string(8u << 20, 'z')));
  struct Case {
    const char* what;
    std::string bytes;
    bool decodes;
  };
  const Case cases[] = {
      {"the largest picture allowed", largest, true},
      {"the same with 8 MiB more, over the file limit", tooLarge, false},
      {"40 MB of another kind", "GIF89a" + std::string(40'000'000, '\x55'), false},
      {"a 35-byte GIF declaring 16000x16000", kGif, false},
      {"an RLE BMP declaring 30000x30000", rleBmp(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write("costly.png", c.bytes);
    const Peak peak = peakOfLoading(dir / "costly.png");
    ASSERT_GE(peak.growthKiB, 0) << "the child process did not report";
    EXPECT_EQ(peak.decoded, c.decodes);
    EXPECT_LE(static_cast<std::size_t>(peak.growthKiB) * 1024, kMaxPictureLoadBytes)
        << peak.growthKiB / 1024 << " MiB";
    std::printf("%s: %ld MiB\n", c.what, peak.growthKiB / 1024);
  }
}

}  // namespace
}  // namespace eng
