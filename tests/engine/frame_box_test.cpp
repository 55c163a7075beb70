// The landscape design on every frame shape: in the largest centred box of the
// letterbox aspect, scaled alike on both axes, with the design space around the box
// drawn to the frame's edges; FrameFit::Window stretches it to the whole frame instead.
// A tall or square frame is letterboxed between black bars either way.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "engine/backend/headless.hpp"
#include "engine/director.hpp"
#include "engine/layers.hpp"

namespace eng {
namespace {

// The app's box: the visible layer area (1024 design points squeezed by 0.8 across)
// over the design height.
constexpr float kBoxAspect = 1280.f / 768.f;
constexpr float kSqueeze = 0.8f;
constexpr Size kDesign{1024, 768};

struct BoxCase {
  const char* name;
  Size frame;
  Rect box;  // pixels, top-left origin
};

bool isWide(Size frame) {
  return frame.width > frame.height;
}

const BoxCase kBoxes[] = {
    {"tablet_4x3", {2048, 1536}, {0, 154, 2048, 1229}},
    {"small_4x3", {1024, 768}, {1, 77, 1023, 614}},
    {"laptop_16x10", {1280, 800}, {0, 16, 1280, 768}},
    {"exact_5x3", {1280, 768}, {0, 0, 1280, 768}},
    {"desktop_16x9", {1280, 720}, {40, 0, 1200, 720}},
    {"phone_20x9", {2400, 1080}, {300, 0, 1800, 1080}},
    {"small_phone_20x9", {844, 390}, {97, 0, 650, 390}},
    {"monitor_21x9", {2520, 1080}, {360, 0, 1800, 1080}},
    {"tall", {720, 1280}, {0, 424, 720, 432}},
    {"square", {800, 800}, {0, 160, 800, 480}},
};

class FrameBox : public ::testing::TestWithParam<BoxCase> {
 protected:
  void SetUp() override { start(GetParam().frame, FrameFit::Box); }
  void start(Size frame, FrameFit fit) {
    Headless::Options o;
    o.frame = frame;
    o.fit = fit;
    headless.emplace(o);
    director().setDesignSize(kDesign);
    director().setLetterboxAspect(kBoxAspect);
  }
  // A screen as the app builds one: a layer squeezed by 0.8 across about the design
  // centre, over a red ground twice the design's size, a blue square of 100 x 100 layer
  // points at the centre.
  void bootSquareScene() {
    auto scene = Scene::create();
    Node* layer = scene->addChild(Layer::create());
    layer->setContentSize(kDesign);
    layer->setScaleX(kSqueeze);
    layer->addChild(ColorLayer::create({255, 0, 0}))->setScale(2.f);
    auto square = std::make_unique<ColorLayer>(Color3{0, 0, 255}, 255, Size{100, 100});
    square->setPosition({462, 334});
    layer->addChild(std::move(square));
    headless->boot(std::move(scene));
  }
  std::optional<Headless> headless;
};

TEST_P(FrameBox, TheDesignFillsTheLargestCentredBoxAndTheFrameIsDrawnWhole) {
  const BoxCase& c = GetParam();
  const Rect box = director().designArea(c.frame);
  EXPECT_EQ(box.origin, c.box.origin);
  EXPECT_EQ(box.size, c.box.size);
  // Largest: it meets two opposite edges of the frame (to the pixel its whole-pixel
  // shape rounds to). Centred to the pixel.
  EXPECT_TRUE(c.frame.width - box.size.width <= 1 || box.size.height == c.frame.height);
  EXPECT_LE(std::abs(box.minX() - (c.frame.width - box.maxX())), 1.f);
  EXPECT_LE(std::abs(box.minY() - (c.frame.height - box.maxY())), 1.f);
  // Uniform: a layer point is as wide as it is high, to the rounding of whole pixels.
  const float across = box.size.width / kDesign.width * kSqueeze;
  const float down = box.size.height / kDesign.height;
  EXPECT_NEAR(across / down, 1.f, 0.004f);
  // A wide frame is drawn to its edges; a tall or square one only inside the box.
  const Rect shown = director().shownArea(c.frame);
  EXPECT_EQ(shown, isWide(c.frame) ? Rect(0, 0, c.frame.width, c.frame.height) : c.box);
}

TEST_P(FrameBox, TouchesMapThroughTheBoxAndBeyondIt) {
  const BoxCase& c = GetParam();
  const Rect& b = c.box;
  const Vec2 topLeft = director().viewToDesign({b.minX(), b.minY()});
  EXPECT_NEAR(topLeft.x, 0, 1e-3);
  EXPECT_NEAR(topLeft.y, kDesign.height, 1e-3);
  const Vec2 bottomRight = director().viewToDesign({b.maxX(), b.maxY()});
  EXPECT_NEAR(bottomRight.x, kDesign.width, 1e-3);
  EXPECT_NEAR(bottomRight.y, 0, 1e-3);
  const Vec2 centre = director().viewToDesign({b.midX(), b.midY()});
  EXPECT_NEAR(centre.x, 512, 1e-3);
  EXPECT_NEAR(centre.y, 384, 1e-3);
  // The frame's corner lies beyond the design where the frame shows more than the box.
  const Vec2 corner = director().viewToDesign({0, 0});
  EXPECT_NEAR(corner.x, -b.minX() * kDesign.width / b.size.width, 1e-2);
  EXPECT_NEAR(corner.y, kDesign.height + b.minY() * kDesign.height / b.size.height, 1e-2);
  for (Vec2 p : {Vec2{100, 700}, Vec2{-150, 20}, Vec2{1100, 800}}) {
    const Vec2 back = director().viewToDesign(director().designToView(p));
    EXPECT_NEAR(back.x, p.x, 1e-2);
    EXPECT_NEAR(back.y, p.y, 1e-2);
  }
  // What the frame shows, in design points, is the frame's whole extent.
  if (isWide(c.frame)) {
    const Rect seen = director().shownDesignRect();
    const Vec2 from = director().designToView(seen.origin);
    const Vec2 to = director().designToView({seen.maxX(), seen.maxY()});
    EXPECT_NEAR(from.x, 0, 1e-2);
    EXPECT_NEAR(from.y, c.frame.height, 1e-2);
    EXPECT_NEAR(to.x, c.frame.width, 1e-2);
    EXPECT_NEAR(to.y, 0, 1e-2);
  }
}

struct Bounds {
  int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
  int width() const { return maxX - minX + 1; }
  int height() const { return maxY - minY + 1; }
};

// Where the blue square landed; counts the black pixels inside and outside the box.
struct Measured {
  Bounds square;
  int blackInBox = 0, blackOutside = 0, pixels = 0;
};

Measured measure(const Image& shot, const Rect& box) {
  Measured m;
  for (int y = 0; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x) {
      const std::uint8_t* p = shot.pixel(x, y);
      ++m.pixels;
      if (p[0] == 0 && p[1] == 0 && p[2] == 0) {
        const bool inBox = x >= box.minX() && x < box.maxX() && y >= box.minY() && y < box.maxY();
        ++(inBox ? m.blackInBox : m.blackOutside);
      }
      if (p[2] > 128 && p[0] < 128) {
        m.square.minX = std::min(m.square.minX, x);
        m.square.maxX = std::max(m.square.maxX, x);
        m.square.minY = std::min(m.square.minY, y);
        m.square.maxY = std::max(m.square.maxY, y);
      }
    }
  return m;
}

TEST_P(FrameBox, ASquareDrawsSquareAndNoPixelOfAWideFrameStaysBlack) {
  const BoxCase& c = GetParam();
  bootSquareScene();
  const Image shot = headless->capture();
  ASSERT_EQ(shot.width, static_cast<int>(c.frame.width));
  ASSERT_EQ(shot.height, static_cast<int>(c.frame.height));
  const Measured m = measure(shot, c.box);
  ASSERT_GT(m.square.maxX, 0) << "the square is drawn";
  const float ratio = static_cast<float>(m.square.width()) / static_cast<float>(m.square.height());
  EXPECT_GE(ratio, 0.97f);
  EXPECT_LE(ratio, 1.03f);
  EXPECT_NEAR((m.square.minX + m.square.maxX + 1) / 2.f, c.box.midX(), 1.f);
  EXPECT_NEAR((m.square.minY + m.square.maxY + 1) / 2.f, c.box.midY(), 1.f);
  EXPECT_EQ(m.blackInBox, 0);
  if (isWide(c.frame))
    EXPECT_EQ(m.blackOutside, 0) << "the scene goes on around the box";
  else
    EXPECT_EQ(m.blackOutside, m.pixels - static_cast<int>(c.box.size.width * c.box.size.height))
        << "the bars beside a letterbox stay black";
}

TEST_P(FrameBox, TheFadeCurtainCoversTheWholeFrame) {
  const BoxCase& c = GetParam();
  if (!isWide(c.frame)) GTEST_SKIP() << "nothing is drawn beside a letterbox";
  bootSquareScene();
  auto next = Scene::create();
  next->addChild(ColorLayer::create({255, 0, 0}))->setScale(4.f);
  director().replaceScene(std::move(next), 1.0f);
  headless->advance(0.25);  // a quarter of the way: the curtain half dark
  const Image shot = headless->capture();
  const std::uint8_t* inside =
      shot.pixel(static_cast<int>(c.box.minX()) + 2, 2 + static_cast<int>(c.box.minY()));
  ASSERT_NE(inside, nullptr);
  EXPECT_GT(inside[0], 40);
  EXPECT_LT(inside[0], 215);
  for (const auto& [x, y] : {std::pair{0, 0}, std::pair{static_cast<int>(c.frame.width) - 1,
                                                        static_cast<int>(c.frame.height) - 1}}) {
    const std::uint8_t* p = shot.pixel(x, y);
    EXPECT_EQ(p[0], inside[0]) << x << "," << y;
  }
}

INSTANTIATE_TEST_SUITE_P(Director, FrameBox, ::testing::ValuesIn(kBoxes),
                         [](const auto& tp) { return std::string(tp.param.name); });

// FrameFit::Window keeps the stretch to the whole frame: the very mapping of a viewport
// that is the frame, so every picture is drawn as it always was. Tall and square frames
// are letterboxed as in a box.
class WindowFit : public FrameBox {
 protected:
  void SetUp() override { start(GetParam().frame, FrameFit::Window); }
};

TEST_P(WindowFit, StretchesAWideFrameWholeAndLetterboxesATallOne) {
  const BoxCase& c = GetParam();
  const Rect area = director().designArea(c.frame);
  const Rect expected = isWide(c.frame) ? Rect(0, 0, c.frame.width, c.frame.height) : c.box;
  EXPECT_EQ(area, expected);
  EXPECT_EQ(director().shownArea(c.frame), expected);
  const Viewport vp = director().viewportFor(c.frame);
  const Affine now = vp.designToPixels();
  const Affine before =
      Viewport{kDesign.width, kDesign.height, area.size.width, area.size.height}.designToPixels();
  EXPECT_EQ(std::tie(now.a, now.b, now.c, now.d, now.tx, now.ty),
            std::tie(before.a, before.b, before.c, before.d, before.tx, before.ty));
  const Rect seen = vp.targetInDesign();
  EXPECT_EQ(seen.origin, (Vec2{0, 0}));
  EXPECT_EQ(seen.size, kDesign);
}

TEST_P(WindowFit, ASquareStretchesWithTheFrame) {
  const BoxCase& c = GetParam();
  bootSquareScene();
  const Measured m = measure(headless->capture(), c.box);
  const Rect area = director().designArea(c.frame);
  const float expected =
      area.size.width / kDesign.width * kSqueeze / (area.size.height / kDesign.height);
  const float ratio = static_cast<float>(m.square.width()) / static_cast<float>(m.square.height());
  EXPECT_NEAR(ratio, expected, 0.03f);
}

INSTANTIATE_TEST_SUITE_P(Director, WindowFit, ::testing::ValuesIn(kBoxes),
                         [](const auto& tp) { return std::string(tp.param.name); });

}  // namespace
}  // namespace eng
