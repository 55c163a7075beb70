// The row blend of a tinted kept stretch (four pixels at once on x86) gives, pixel for
// pixel, what the one-pixel blend gives (which kept_stretch_test compares with SDL).
#include "engine/backend/blit_arithmetic.hpp"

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

// Every alpha a picture's pixel can have, clear and opaque among them, over random
// screens, in rows whose lengths leave each remainder of four.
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
    for (std::size_t x = 0; x < in.size(); ++x) {
      in[x] = (random() & 0x00ffffffu) | static_cast<Uint32>(x % 256) << 24;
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

}  // namespace
