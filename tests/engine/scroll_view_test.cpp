// The vertical scroll view: offsets stay in range, a drag scrolls without hiding the
// finger from the screen, bounce returns to the range, and children are clipped to
// the viewport.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/backend/headless.hpp"
#include "engine/backend/software_canvas.hpp"
#include "engine/director.hpp"
#include "engine/layers.hpp"
#include "engine/scroll_view.hpp"
#include "engine/sprite.hpp"
#include "engine/texture.hpp"
#include "tests/engine/draw_recorder.hpp"

namespace eng {
namespace {

using testing::litBounds;
using testing::PixelBounds;

struct OffsetCase {
  const char* name;
  float inner;
  float requested;
  float expected;
};

class ScrollViewOffset : public ::testing::TestWithParam<OffsetCase> {};

TEST_P(ScrollViewOffset, IsClampedBetweenViewportMinusInnerAndZero) {
  const OffsetCase& c = GetParam();
  ScrollView view({155, 610});
  view.setInnerHeight(c.inner);
  view.setContentOffset(c.requested);
  EXPECT_FLOAT_EQ(view.contentOffset(), c.expected);
  EXPECT_FLOAT_EQ(view.content()->positionY(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(ScrollView, ScrollViewOffset,
                         ::testing::Values(OffsetCase{"inside", 2440, -1000, -1000},
                                           OffsetCase{"past_the_top", 2440, -5000, -1830},
                                           OffsetCase{"past_the_bottom", 2440, 100, 0},
                                           OffsetCase{"at_the_top", 2440, -1830, -1830},
                                           OffsetCase{"shorter_than_the_view", 300, -50, 0}),
                         [](const auto& tp) { return std::string(tp.param.name); });

TEST(ScrollViewOffset, ShrinkingTheInnerHeightPullsTheOffsetBackIntoRange) {
  ScrollView view({155, 610});
  view.setInnerHeight(2440);
  view.setContentOffset(-1830);
  view.setInnerHeight(1000);
  EXPECT_FLOAT_EQ(view.contentOffset(), -390);

  auto container = std::make_unique<Layer>();
  container->setContentSize({155, 800});
  Node* raw = view.setContent(std::move(container));
  EXPECT_EQ(view.content(), raw);
  EXPECT_FLOAT_EQ(view.innerHeight(), 800);
  EXPECT_FLOAT_EQ(view.contentOffset(), -190);
}

// A screen-sized layer holding a scroll view at (100, 50), 155x610, over 2440 points
// of content; the layer listens to the same finger, as a game screen does.
class ScrollViewDrag : public ::testing::Test {
 protected:
  void SetUp() override {
    auto scene = Scene::create();
    layer = scene->addChild(Layer::create());
    auto v = ScrollView::create({155, 610});
    v->setPosition(100, 50);
    v->setInnerHeight(2440);
    view = layer->addChild(std::move(v));
    headless.boot(std::move(scene));
    TouchCallbacks cb;
    cb.began = [this](const Touch&) {
      screenLog.push_back("began");
      return true;
    };
    cb.ended = [this](const Touch&) { screenLog.push_back("ended"); };
    screen = director().events().addTouchListener(*layer, std::move(cb));
  }

  void drag(Vec2 from, Vec2 to, int steps = 5) {
    headless.down(from);
    for (int i = 1; i <= steps; ++i) {
      const float t = static_cast<float>(i) / static_cast<float>(steps);
      headless.move(from + (to - from) * t);
    }
    headless.up(to);
  }

  Headless headless;
  Layer* layer = nullptr;
  ScrollView* view = nullptr;
  Listener screen;
  std::vector<std::string> screenLog;
};

TEST_F(ScrollViewDrag, ContentFollowsTheFingerAndTheScreenStillSeesIt) {
  view->setBounces(false);
  view->setContentOffset(-1000);
  drag({150, 300}, {150, 420});
  EXPECT_FLOAT_EQ(view->contentOffset(), -880);
  EXPECT_FLOAT_EQ(view->largestDragMove(), 120);
  EXPECT_FALSE(view->isDragging());
  const std::vector<std::string> want = {"began", "ended"};
  EXPECT_EQ(screenLog, want);

  drag({150, 420}, {150, 270});
  EXPECT_FLOAT_EQ(view->contentOffset(), -1030);
  EXPECT_FLOAT_EQ(view->largestDragMove(), 150);
}

TEST_F(ScrollViewDrag, LargestMoveRemembersTheFarthestPointNotTheLast) {
  view->setContentOffset(-1000);
  headless.down({150, 300});
  headless.move({150, 330});
  headless.move({150, 302});
  headless.up({150, 302});
  EXPECT_FLOAT_EQ(view->largestDragMove(), 30);
  EXPECT_FLOAT_EQ(view->contentOffset(), -998);

  headless.tap({150, 300});  // a tap resets it
  EXPECT_FLOAT_EQ(view->largestDragMove(), 0);
}

TEST_F(ScrollViewDrag, TouchesOutsideTheViewDoNotScroll) {
  view->setContentOffset(-1000);
  drag({50, 300}, {50, 450});    // left of the view
  drag({150, 700}, {150, 760});  // above it
  EXPECT_FLOAT_EQ(view->contentOffset(), -1000);
  EXPECT_EQ(screenLog.size(), 4u);  // the screen heard both
}

TEST_F(ScrollViewDrag, WithoutBounceTheContentStopsAtTheEnds) {
  view->setBounces(false);
  drag({150, 100}, {150, 600});  // dragging up from the bottom end
  EXPECT_FLOAT_EQ(view->contentOffset(), 0);
  drag({150, 600}, {150, 100});
  drag({150, 600}, {150, 100});
  drag({150, 600}, {150, 100});
  drag({150, 600}, {150, 100});
  EXPECT_FLOAT_EQ(view->contentOffset(), -1830);
}

TEST_F(ScrollViewDrag, BounceOvershootsWhileHeldAndSettlesAfterRelease) {
  view->setBounces(true);
  view->setContentOffset(-50);
  headless.down({150, 100});
  headless.move({150, 350});
  EXPECT_GT(view->contentOffset(), 0);
  // Past the end the content moves at half the finger's speed.
  EXPECT_FLOAT_EQ(view->contentOffset(), 100);
  headless.up({150, 350});
  EXPECT_TRUE(view->isBouncingBack());
  headless.advance(ScrollView::kBounceSeconds + 2 * Headless::kFrame);
  EXPECT_FALSE(view->isBouncingBack());
  EXPECT_FLOAT_EQ(view->contentOffset(), 0);
}

TEST_F(ScrollViewDrag, AnInvisibleViewDoesNotScroll) {
  view->setContentOffset(-1000);
  layer->setVisible(false);
  drag({150, 300}, {150, 420});
  EXPECT_FLOAT_EQ(view->contentOffset(), -1000);
}

// --- clipping ----------------------------------------------------------------

struct ClipCase {
  const char* name;
  Viewport viewport;
  PixelBounds expected;  // where the view lies in the frame's pixels
};

class ScrollViewClip : public ::testing::TestWithParam<ClipCase> {};

// A 100x100 view at (50, 50) of a 400x300 design area; its content holds a square that
// straddles the view's bottom edge, one entirely above the view, and after the view a
// sibling that must not be clipped.
TEST_P(ScrollViewClip, ChildrenOutsideTheViewportLeaveNoPixels) {
  const ClipCase& c = GetParam();
  auto green = Texture::solid(60, 60, 0x00ff00ff);
  auto blue = Texture::solid(20, 20, 0x0000ffff);
  Node root;
  auto* view = root.addChild(ScrollView::create({100, 100}));
  view->setPosition(50, 50);
  view->setInnerHeight(300);
  view->setContentOffset(-100);  // content from y -100 to 200 in the view
  auto* straddling = view->content()->addChild(std::make_unique<Sprite>());
  straddling->setPicture(green.get());
  straddling->setPosition(50, 100);  // content space: 20..80 x 70..130 → view -30..30
  auto* above = view->content()->addChild(std::make_unique<Sprite>());
  above->setPicture(green.get());
  above->setPosition(50, 280);  // view space 150..210: outside
  auto* sibling = root.addChild(std::make_unique<Sprite>());
  sibling->setPicture(blue.get());
  sibling->setPosition(300, 250);

  SoftwareCanvas canvas(static_cast<int>(c.viewport.pixelWidth),
                        static_cast<int>(c.viewport.pixelHeight));
  ASSERT_TRUE(canvas.valid());
  RenderQueue q;
  DrawContext ctx{q, c.viewport.designToPixels()};
  root.visit(ctx, ctx.designToPixels);
  canvas.draw(q);
  const Image img = canvas.readRgba();

  Image greenOnly = img, blueOnly = img;
  for (std::size_t i = 0; i < img.rgba.size(); i += 4) {
    if (img.rgba[i + 1] < 128) greenOnly.rgba[i + 3] = 0;
    if (img.rgba[i + 2] < 128) blueOnly.rgba[i + 3] = 0;
  }
  const PixelBounds g = litBounds(greenOnly);
  // Only the part of the straddling square inside the view: its upper half, across
  // 20..80 of the view's width, down to the view's bottom edge.
  const float sx = c.viewport.pixelWidth / 400.f, sy = c.viewport.pixelHeight / 300.f;
  EXPECT_EQ(g.x0, static_cast<int>(std::lround((50 + 20) * sx)));
  EXPECT_EQ(g.x1, static_cast<int>(std::lround((50 + 80) * sx)));
  EXPECT_EQ(g.y0, static_cast<int>(std::lround((300 - 80) * sy)));
  EXPECT_EQ(g.y1, c.expected.y1);
  EXPECT_GE(g.x0, c.expected.x0);
  EXPECT_LE(g.x1, c.expected.x1);
  EXPECT_GE(g.y0, c.expected.y0);
  // The sibling drawn after the view is whole.
  const PixelBounds b = litBounds(blueOnly);
  EXPECT_EQ(b.x1 - b.x0, static_cast<int>(std::lround(20 * sx)));
  EXPECT_EQ(b.y1 - b.y0, static_cast<int>(std::lround(20 * sy)));
}

INSTANTIATE_TEST_SUITE_P(
    ScrollView, ScrollViewClip,
    ::testing::Values(ClipCase{"one_to_one", Viewport{400, 300, 400, 300}, {50, 150, 150, 250}},
                      ClipCase{
                          "stretched_window", Viewport{400, 300, 800, 450}, {100, 225, 300, 375}}),
    [](const auto& tp) { return std::string(tp.param.name); });

TEST(ScrollViewClip, ClipChangesWrapTheChildrenAndNestedViewsClipToTheOverlap) {
  Node root;
  auto* outer = root.addChild(ScrollView::create({100, 100}));
  outer->setPosition(0, 0);
  auto* inner = outer->content()->addChild(ScrollView::create({100, 100}));
  inner->setPosition(50, 50);
  RenderQueue q;
  const Viewport vp{200, 200, 200, 200};
  DrawContext ctx{q, vp.designToPixels()};
  root.visit(ctx, ctx.designToPixels);
  testing::RecordingSink sink;
  q.submit(sink);
  ASSERT_EQ(sink.clips.size(), 4u);
  ASSERT_TRUE(sink.clips[0] && sink.clips[1] && sink.clips[2]);
  EXPECT_EQ(*sink.clips[0], Rect(0, 100, 100, 100));  // outer: pixels, top-left origin
  EXPECT_EQ(*sink.clips[1], Rect(50, 100, 50, 50));   // inner, cut to the outer view
  EXPECT_EQ(*sink.clips[2], Rect(0, 100, 100, 100));  // back to the outer one
  EXPECT_FALSE(sink.clips[3]);                        // and no clip after it
}

}  // namespace
}  // namespace eng
