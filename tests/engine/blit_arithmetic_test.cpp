// The row blends of kept stretches (four pixels at once on x86) give, pixel for pixel,
// what the one-pixel blends give, and those what SDL's blitters give.
#include "engine/backend/blit_arithmetic.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

struct TintCase {
  const char* name;
  Uint8 r, g, b, a;
  bool abgr;
};

class TintedRow : public ::testing::TestWithParam<TintCase> {};

// Every alpha a picture's pixel can have, and runs of clear and of opaque pixels, over
// random screens, in rows whose lengths leave each remainder of four.
TEST_P(TintedRow, EqualsTheBlendOfEachPixel) {
  const TintCase& c = GetParam();
  eng::Vertex colour{};
  colour.r = c.r;
  colour.g = c.g;
  colour.b = c.b;
  colour.a = c.a;
  const eng::TintedBlend tint(colour, c.abgr);
  std::mt19937 random(7);
  for (int n : {0, 1, 3, 4, 5, 8, 11, 256, 1027}) {
    std::vector<Uint32> in(static_cast<std::size_t>(n)), out(in.size());
    Uint32 mixed = 0;  // the mixed pixels' alphas, in turn
    for (std::size_t x = 0; x < in.size(); ++x) {
      // Runs of five clear, opaque and mixed pixels, so that four in a row of each show.
      const int kind = static_cast<int>(x / 5 % 3);
      const Uint32 alpha = kind == 0 ? 0 : kind == 1 ? 255 : mixed++ % 256;
      in[x] = (random() & 0x00ffffffu) | alpha << 24;
      out[x] = random();
    }
    std::vector<Uint32> expected(out);
    for (std::size_t x = 0; x < in.size(); ++x) expected[x] = tint.over(in[x], out[x]);
    tint.overRow(in.data(), out.data(), n);
    EXPECT_EQ(out, expected) << n << " pixels";
  }
}

INSTANTIATE_TEST_SUITE_P(Tints, TintedRow,
                         ::testing::Values(TintCase{"White", 255, 255, 255, 255, true},
                                           TintCase{"RedAbgr", 230, 40, 90, 255, true},
                                           TintCase{"RedArgb", 230, 40, 90, 255, false},
                                           TintCase{"FadedAbgr", 80, 200, 120, 170, true},
                                           TintCase{"FadedArgb", 80, 200, 120, 1, false},
                                           TintCase{"Clear", 10, 20, 30, 0, true},
                                           TintCase{"Black", 0, 0, 0, 255, false}),
                         [](const auto& p) { return std::string(p.param.name); });

// A picture of RGBA32 blended onto a window's xRGB: every alpha, and runs of clear and of
// opaque pixels, over random screens whose fourth byte is not 0, by SDL's own blit, by the
// pixel and by the row.
TEST(SwappedPixelAlpha, BlendsAsSdlsBlitterAlongAnyRow) {
  constexpr int kW = 259, kH = 64;         // 259: a remainder of three after the fours
  constexpr int kAlphas[] = {0, 255, -1};  // -1: every alpha in turn
  SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ABGR8888);
  SDL_Surface* screen = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGB888);
  ASSERT_TRUE(picture && screen);
  std::mt19937 random(11);
  std::vector<Uint32> in, before;
  for (int y = 0; y < kH; ++y) {
    auto* p = reinterpret_cast<Uint32*>(static_cast<Uint8*>(picture->pixels) + y * picture->pitch);
    auto* d = reinterpret_cast<Uint32*>(static_cast<Uint8*>(screen->pixels) + y * screen->pitch);
    for (int x = 0; x < kW; ++x) {
      // Runs of five clear, opaque and mixed pixels, so that four in a row of each show.
      const Uint32 alpha = kAlphas[(x / 5 + y) % 3] < 0
                               ? static_cast<Uint32>((x + y * kW) % 256)
                               : static_cast<Uint32>(kAlphas[(x / 5 + y) % 3]);
      p[x] = (random() & 0x00ffffffu) | alpha << 24;
      d[x] = random();
      in.push_back(p[x]);
      before.push_back(d[x]);
    }
  }
  SDL_SetSurfaceBlendMode(picture, SDL_BLENDMODE_BLEND);
  ASSERT_EQ(SDL_BlitSurface(picture, nullptr, screen, nullptr), 0);
  std::vector<Uint32> bySdl, byPixel, byRow(before);
  for (int y = 0; y < kH; ++y) {
    const auto* d =
        reinterpret_cast<const Uint32*>(static_cast<Uint8*>(screen->pixels) + y * screen->pitch);
    bySdl.insert(bySdl.end(), d, d + kW);
    eng::SwappedPixelAlpha::overRow(in.data() + y * kW, byRow.data() + y * kW, kW);
  }
  for (std::size_t i = 0; i < in.size(); ++i)
    byPixel.push_back(eng::SwappedPixelAlpha::over(in[i], before[i]));
  EXPECT_EQ(byPixel, bySdl);
  EXPECT_EQ(byRow, bySdl);
  SDL_FreeSurface(picture);
  SDL_FreeSurface(screen);
}

}  // namespace
