// The colour patterns aid in ColorMatch: off by default; when on, every jelly and its
// cup carry the one pattern of their colour number, and the fifteen patterns are
// fifteen different pictures.

#include <gtest/gtest.h>

#include <SDL_image.h>

#include <set>
#include <string>
#include <vector>

#include "app/aids.hpp"
#include "engine/sprite.hpp"
#include "game_fixture.hpp"
#include "games/color_match/color_match.hpp"

namespace pp {
namespace {

using testing::GameFixture;

// Looks at direct children alone and keeps duplicates, so comparing the result with a one-element
// list also shows that no second pattern was added.
std::vector<std::string> patternsOn(const eng::Node* n) {
  std::vector<std::string> out;
  for (const auto& child : n->children())
    if (const auto* s = dynamic_cast<const eng::Sprite*>(child.get()))
      if (s->pictureName().starts_with("CM_pattern_")) out.push_back(s->pictureName());
  return out;
}

class ColourPatterns : public GameFixture {
 protected:
  // The overrides are set through free functions and would outlive this fixture, so they are
  // dropped after each test.
  ~ColourPatterns() override { clearAidOverrides(); }
  // Clears first because one test may boot several views in a row, and sets the override before
  // bootGame so that the view is built with it in force. Gives null if the running game is not a
  // ColorMatch.
  ColorMatch* boot(bool on, std::uint32_t seed) {
    clearAidOverrides();
    std::string error;
    if (on) setAidOverrides(*parseAidChoices("colour-patterns=on", error));
    bootGame<ColorMatch>(seed);
    return dynamic_cast<ColorMatch*>(runningGame());
  }
};

TEST_F(ColourPatterns, OffByDefault) {
  ColorMatch* g = boot(false, 3);
  for (int i = 0; i < ColorMatch::kJellyCount; ++i) {
    EXPECT_TRUE(patternsOn(g->jelly(i)).empty());
    EXPECT_TRUE(patternsOn(g->cupFront(i)).empty());
  }
}

TEST_F(ColourPatterns, EachJellyAndItsCupCarryThePatternOfTheirColour) {
  std::set<int> coloursSeen;
  for (std::uint32_t seed : {3u, 8u, 21u, 40u}) {
    ColorMatch* g = boot(true, seed);
    for (int i = 0; i < ColorMatch::kJellyCount; ++i) {
      // Entry 0 of the order belongs to no jelly: jelly 0 reads entry 1 and jelly 4 reads entry 5.
      const int number = g->colourOrder()[static_cast<std::size_t>(i + 1)];
      coloursSeen.insert(number);
      const std::vector<std::string> want{ColorMatch::patternPicture(number)};
      EXPECT_EQ(patternsOn(g->jelly(i)), want);
      EXPECT_EQ(patternsOn(g->cupFront(i)), want);
      EXPECT_EQ(g->jelly(i)->color(), ColorMatch::colour(number));  // the colour stays
    }
  }
  // One view shows five colours, so four views give at most 20 sightings; asking for 10 different
  // numbers keeps the check from resting on one or two views.
  EXPECT_GE(coloursSeen.size(), 10u);
}

TEST(ColourPatternPictures, FifteenDifferentPictures) {
  struct Mask {
    int w = 0, h = 0;
    std::vector<bool> ink;  // dark, opaque pixels: the symbol itself
  };
  std::vector<Mask> masks;
  std::set<std::string> names;
  for (int n = 1; n <= ColorMatch::kColourCount; ++n) {
    const std::string name = ColorMatch::patternPicture(n);
    names.insert(name);
    const std::string path = std::string(PP_TEST_ASSETS_DIR) + "/" + name;
    SDL_Surface* raw = IMG_Load(path.c_str());
    ASSERT_NE(raw, nullptr) << path;
    // RGBA32 fixes the byte order as red, green, blue, alpha whatever the file's own format, which
    // the reads of p[0] and p[3] below rely on.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    ASSERT_NE(s, nullptr);
    Mask m{s->w, s->h, {}};
    int inked = 0;
    for (int y = 0; y < s->h; ++y)
      for (int x = 0; x < s->w; ++x) {
        // Rows are stepped by pitch, since a surface row may be longer than width times 4 bytes.
        const auto* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
        const bool ink = p[3] > 128 && p[0] < 128;
        m.ink.push_back(ink);
        inked += ink;
      }
    SDL_FreeSurface(s);
    // A twentieth of the area: a 100 by 100 picture needs more than 500 inked pixels.
    EXPECT_GT(inked, m.w * m.h / 20) << name << " shows too little to tell apart";
    masks.push_back(std::move(m));
  }
  EXPECT_EQ(names.size(), 15u);
  // Any two differ in at least a tenth of their inked pixels.
  for (std::size_t a = 0; a < masks.size(); ++a)
    for (std::size_t b = a + 1; b < masks.size(); ++b) {
      // The masks are compared index by index, which means the same pixel only when the sizes
      // agree.
      ASSERT_EQ(masks[a].ink.size(), masks[b].ink.size());
      int differ = 0, inked = 0;
      for (std::size_t i = 0; i < masks[a].ink.size(); ++i) {
        // Counts pixels inked in exactly one of the two, against pixels inked in either. With 1000
        // inked in either, more than 100 must differ.
        differ += masks[a].ink[i] != masks[b].ink[i];
        inked += masks[a].ink[i] || masks[b].ink[i];
      }
      EXPECT_GT(differ, inked / 10) << "patterns " << a + 1 << " and " << b + 1;
    }
}

}  // namespace
}  // namespace pp
