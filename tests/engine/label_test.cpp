// TrueType labels: content size, shrink-to-fit inside a text box, alignment in the
// box, glyph colour times node colour, and a missing font that draws nothing.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/files.hpp"
#include "engine/label.hpp"
#include "engine/render_target.hpp"
#include "tests/engine/draw_recorder.hpp"

namespace eng {
namespace {

using testing::litBounds;
using testing::PixelBounds;
using testing::RecordingSink;

const std::string kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class Label_ : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(kFont)) GTEST_SKIP() << "no test font at " << kFont;
  }

  // The label drawn into a target of its content size, placed so its box fills it.
  static Image render(Label& label) {
    const Size s = label.contentSize();
    label.setPosition(s.width / 2, s.height / 2);
    auto target = RenderTarget::create(static_cast<int>(s.width), static_cast<int>(s.height));
    if (!target) return {};
    target->begin();
    target->visit(label);
    target->end();
    return target->readRgba();
  }
};

using LabelText = Label_;

TEST_F(LabelText, ContentSizeIsTheRenderedTextAndGrowsWithTheFontSize) {
  Label small("Hello", kFont, 20);
  Label big("Hello", kFont, 40);
  ASSERT_TRUE(small.fontAvailable());
  EXPECT_EQ(small.anchor(), Vec2(0.5f, 0.5f));
  EXPECT_EQ(small.contentSize(), small.textSize());
  EXPECT_GT(small.textSize().width, 20.f);
  EXPECT_NEAR(big.textSize().width / small.textSize().width, 2.0, 0.2);
  EXPECT_NEAR(big.textSize().height / small.textSize().height, 2.0, 0.2);

  const Size before = small.contentSize();
  small.setText("Hello, world");
  EXPECT_GT(small.contentSize().width, before.width);
}

TEST_F(LabelText, ShrinkMakesTheWrappedTextFitTheBox) {
  const Size box{300, 60};
  Label spill("To Continue, press", kFont, 50);
  spill.setDimensions(box);
  Label shrink("To Continue, press", kFont, 50);
  shrink.setDimensions(box);
  shrink.setOverflow(TextOverflow::Shrink);

  EXPECT_EQ(spill.renderedFontSize(), 50.f);
  EXPECT_GT(spill.textSize().height, box.height);  // wrapped onto several lines
  EXPECT_LT(shrink.renderedFontSize(), 50.f);
  EXPECT_LE(shrink.textSize().width, box.width);
  EXPECT_LE(shrink.textSize().height, box.height);
  EXPECT_EQ(shrink.contentSize(), box);

  // The largest size that fits: one point more would not.
  Label bigger("To Continue, press", kFont, shrink.renderedFontSize() + 1);
  bigger.setDimensions(box);
  EXPECT_TRUE(bigger.textSize().height > box.height || bigger.textSize().width > box.width);

  // Text that already fits keeps its size.
  shrink.setText("Go");
  EXPECT_EQ(shrink.renderedFontSize(), 50.f);
}

// A word wider than the box would be broken inside it by the wrapping, and the two
// halves fit the box's height: the text shrinks until the word fits on its line.
TEST_F(LabelText, ShrinkKeepsEveryWordWhole) {
  const Size box{84, 40};
  Label word("Wednesday", kFont, 24);
  const float whole = word.textSize().width;
  ASSERT_GT(whole, box.width);
  word.setDimensions(box);
  word.setOverflow(TextOverflow::Shrink);
  Label line("Wednesday", kFont, word.renderedFontSize());
  EXPECT_LT(word.renderedFontSize(), 24.f);
  EXPECT_LE(line.textSize().width, box.width);
  EXPECT_EQ(word.textSize().height, line.textSize().height);  // one line
  // Two words that fit side by side at the size asked for stay at it, on two lines.
  Label two("one one", kFont, 24);
  two.setDimensions({Label("one", kFont, 24).textSize().width + 2, 120});
  two.setOverflow(TextOverflow::Shrink);
  EXPECT_EQ(two.renderedFontSize(), 24.f);
  EXPECT_GT(two.textSize().height, Label("one", kFont, 24).textSize().height);
}

struct AlignCase {
  const char* name;
  TextHAlign h;
  TextVAlign v;
  // Which third of the 600x200 box the glyph pixels fall in (0, 1, 2), x then y from
  // the top.
  int column, row;
};

class LabelAlignment : public Label_, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(LabelAlignment, TextSitsWhereTheAlignmentPutsIt) {
  const AlignCase& c = GetParam();
  Label label("Hi", kFont, 40);
  label.setDimensions({600, 200});
  label.setOverflow(TextOverflow::Shrink);
  label.setAlignment(c.h, c.v);
  EXPECT_EQ(label.contentSize(), Size(600, 200));

  const Image img = render(label);
  const PixelBounds b = litBounds(img, 64);
  ASSERT_FALSE(b.empty());
  EXPECT_EQ(b.x0 / 200, c.column);
  EXPECT_EQ((b.x1 - 1) / 200, c.column);
  EXPECT_EQ(b.y0 * 3 / 200, c.row);
  EXPECT_EQ((b.y1 - 1) * 3 / 200, c.row);
}

INSTANTIATE_TEST_SUITE_P(
    Label, LabelAlignment,
    ::testing::Values(AlignCase{"left_top", TextHAlign::Left, TextVAlign::Top, 0, 0},
                      AlignCase{"centre_centre", TextHAlign::Centre, TextVAlign::Centre, 1, 1},
                      AlignCase{"right_bottom", TextHAlign::Right, TextVAlign::Bottom, 2, 2},
                      AlignCase{"left_bottom", TextHAlign::Left, TextVAlign::Bottom, 0, 2},
                      AlignCase{"right_top", TextHAlign::Right, TextVAlign::Top, 2, 0}),
    [](const auto& tp) { return std::string(tp.param.name); });

// The most opaque pixel's colour: the inside of a glyph.
std::array<int, 3> glyphColour(const Image& img) {
  int best = -1;
  std::array<int, 3> rgb{};
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x)
      if (const auto* p = img.pixel(x, y); p[3] > best) {
        best = p[3];
        rgb = {p[0], p[1], p[2]};
      }
  return rgb;
}

TEST_F(LabelText, GlyphsTakeTheTextColourTimesTheNodeColour) {
  Label label("8", kFont, 80);
  label.setTextColor({200, 100, 0});
  std::array<int, 3> c = glyphColour(render(label));
  EXPECT_NEAR(c[0], 200, 2);
  EXPECT_NEAR(c[1], 100, 2);
  EXPECT_NEAR(c[2], 0, 2);

  label.setColor({255, 128, 255});  // a tint multiplies the glyph colour
  c = glyphColour(render(label));
  EXPECT_NEAR(c[0], 200, 2);
  EXPECT_NEAR(c[1], 50, 2);
  EXPECT_EQ(label.textColor(), (Color3{200, 100, 0}));
}

TEST_F(LabelText, OpacityFadesTheGlyphs) {
  Label label("8", kFont, 80);
  label.setOpacity(0);
  EXPECT_TRUE(litBounds(render(label)).empty());
  label.setOpacity(128);
  int most = 0;
  const Image img = render(label);
  for (std::size_t i = 3; i < img.rgba.size(); i += 4) most = std::max<int>(most, img.rgba[i]);
  EXPECT_NEAR(most, 128, 2);
}

// The app's lettering font has Latin letters only; the fallback has Cyrillic and Greek too.
class LabelLetters : public ::testing::Test {
 protected:
  const std::string own = std::string(PP_TEST_ASSETS_DIR) + "/Marker Felt.ttf";
  const std::string fallback = std::string(PP_TEST_ASSETS_DIR) + "/Comfortaa-Bold.ttf";
  void TearDown() override { setFallbackFonts({}); }
};

TEST_F(LabelLetters, ATextTheFontCannotDrawWholeIsDrawnInTheFirstFallbackThatCan) {
  Label latin("zero", own, 40);
  Label cyrillic("ноль", own, 40);
  EXPECT_EQ(latin.drawnFont(), own);
  EXPECT_TRUE(latin.drawsEveryLetter());
  EXPECT_EQ(cyrillic.drawnFont(), own);
  EXPECT_FALSE(cyrillic.drawsEveryLetter()) << "the font's missing letters go unnoticed";

  setFallbackFonts({"/no/such/font.ttf", own, fallback});
  for (const char* text : {"ноль", "μηδέν", "dziewięć", "Türkçe İ ğ ş", "п’ять\nдев’ять"}) {
    Label label(text, own, 40);
    EXPECT_EQ(label.drawnFont(), fallback) << text;
    EXPECT_TRUE(label.drawsEveryLetter()) << text;
    EXPECT_GT(label.textSize().width, 0) << text;
  }
  // Text the font has stays in it, even with a fallback at hand: English is unchanged.
  Label english("To Continue, press", own, 50);
  EXPECT_EQ(english.drawnFont(), own);
  // A letter no font has is reported (it would show as a box).
  Label chinese("你好", own, 40);
  EXPECT_FALSE(chinese.drawsEveryLetter());
  // A change of text chooses again.
  english.setText("Ώρα");
  EXPECT_EQ(english.drawnFont(), fallback);
  english.setText("Time");
  EXPECT_EQ(english.drawnFont(), own);
}

// With neither the font nor the fallback font there (an asset folder holding no font).
TEST(LabelMissingFont, DrawsNothingAndDoesNotCrash) {
  const std::string before = files().assetsDir();
  const std::filesystem::path empty = std::filesystem::temp_directory_path() / "pp_label_no_fonts";
  std::filesystem::create_directories(empty);
  files().setAssetsDir(empty.string());
  ::testing::internal::CaptureStderr();
  Label label("Hello", "no such font.ttf", 30);
  EXPECT_FALSE(label.fontAvailable());
  EXPECT_EQ(label.contentSize(), Size());
  label.setDimensions({100, 40});
  label.setOverflow(TextOverflow::Shrink);
  EXPECT_EQ(label.contentSize(), Size(100, 40));
  label.setText("Still nothing");
  ::testing::internal::GetCapturedStderr();
  files().setAssetsDir(before);

  RenderQueue q;
  const Viewport vp;
  DrawContext ctx{q, vp.designToPixels()};
  label.visit(ctx, ctx.designToPixels);
  EXPECT_EQ(q.size(), 0u);
}

}  // namespace
}  // namespace eng
