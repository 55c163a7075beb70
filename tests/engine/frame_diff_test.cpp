// The window loop skips drawing and presenting a frame only when it would put exactly
// the same thing on screen: any change of a vertex, a colour, a picture, a blend, a clip
// or the global-z order counts as a different frame.

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <memory>
#include <string>

#include "engine/frame_diff.hpp"
#include "engine/texture.hpp"

namespace eng {
namespace {

struct Pictures {
  std::unique_ptr<Texture> a = Texture::solid(4, 4, 0xff0000ff);
  std::unique_ptr<Texture> b = Texture::solid(4, 4, 0x00ff00ff);
};

Quad quadAt(const Texture* t, float x, float y) {
  Quad q;
  q.texture = t;
  q.v[0] = {x, y + 4, 255, 255, 255, 255, 0, 1};
  q.v[1] = {x + 4, y + 4, 255, 255, 255, 255, 1, 1};
  q.v[2] = {x, y, 255, 255, 255, 255, 0, 0};
  q.v[3] = {x + 4, y, 255, 255, 255, 255, 1, 0};
  return q;
}

// The reference frame: two pictures, a clip, a third quad under it.
void baseFrame(RenderQueue& q, const Pictures& p) {
  q.clear();
  q.addQuad(0, quadAt(p.a.get(), 0, 0));
  q.addQuad(0, quadAt(p.b.get(), 10, 0));
  q.addClip(0, Rect{0, 0, 8, 8});
  q.addQuad(0, quadAt(p.a.get(), 20, 0));
  q.addClip(0, std::nullopt);
}

struct Change {
  std::string name;
  std::function<void(RenderQueue&, Pictures&)> apply;
  bool same;
};

class FrameDiffCases : public ::testing::TestWithParam<Change> {};

TEST_P(FrameDiffCases, ASecondFrameIsSameOnlyWhenNothingDrawnDiffers) {
  Pictures p;
  RenderQueue q;
  FrameDiff diff;
  baseFrame(q, p);
  EXPECT_FALSE(diff.sameAsLast(q)) << "nothing is on screen before the first frame";
  diff.remember();
  baseFrame(q, p);
  GetParam().apply(q, p);
  EXPECT_EQ(diff.sameAsLast(q), GetParam().same);
}

RenderQueue& rebuilt(RenderQueue& q, const std::function<void(Quad&, Quad&, Quad&)>& edit,
                     const Pictures& p) {
  Quad a = quadAt(p.a.get(), 0, 0), b = quadAt(p.b.get(), 10, 0), c = quadAt(p.a.get(), 20, 0);
  edit(a, b, c);
  q.clear();
  q.addQuad(0, a);
  q.addQuad(0, b);
  q.addClip(0, Rect{0, 0, 8, 8});
  q.addQuad(0, c);
  q.addClip(0, std::nullopt);
  return q;
}

INSTANTIATE_TEST_SUITE_P(
    Changes, FrameDiffCases,
    ::testing::Values(Change{"nothing", [](RenderQueue&, Pictures&) {}, true},
                      Change{"a vertex moves by a hair",
                             [](RenderQueue& q, Pictures& p) {
                               rebuilt(
                                   q, [](Quad&, Quad& b, Quad&) { b.v[3].x += 0.001f; }, p);
                             },
                             false},
                      Change{"a colour",
                             [](RenderQueue& q, Pictures& p) {
                               rebuilt(
                                   q, [](Quad&, Quad&, Quad& c) { c.v[0].a = 254; }, p);
                             },
                             false},
                      Change{"texture coordinates",
                             [](RenderQueue& q, Pictures& p) {
                               rebuilt(
                                   q, [](Quad& a, Quad&, Quad&) { a.v[2].u = 0.5f; }, p);
                             },
                             false},
                      Change{"the blend",
                             [](RenderQueue& q, Pictures& p) {
                               rebuilt(
                                   q, [](Quad& a, Quad&, Quad&) { a.blend = BlendMode::Additive; },
                                   p);
                             },
                             false},
                      Change{"the picture",
                             [](RenderQueue& q, Pictures& p) {
                               rebuilt(
                                   q, [&p](Quad& a, Quad&, Quad&) { a.texture = p.b.get(); }, p);
                             },
                             false},
                      Change{"a new picture at the same address",
                             [](RenderQueue& q, Pictures& p) {
                               // The allocator usually hands the freed address straight back; then
                               // only the serial tells the pictures apart.
                               p.a.reset();
                               p.a = Texture::solid(4, 4, 0x0000ffff);
                               rebuilt(
                                   q, [](Quad&, Quad&, Quad&) {}, p);
                             },
                             false},
                      Change{"a clip rectangle",
                             [](RenderQueue& q, Pictures& p) {
                               q.clear();
                               q.addQuad(0, quadAt(p.a.get(), 0, 0));
                               q.addQuad(0, quadAt(p.b.get(), 10, 0));
                               q.addClip(0, Rect{0, 0, 8, 9});
                               q.addQuad(0, quadAt(p.a.get(), 20, 0));
                               q.addClip(0, std::nullopt);
                             },
                             false},
                      Change{"a quad fewer",
                             [](RenderQueue& q, Pictures& p) {
                               q.clear();
                               q.addQuad(0, quadAt(p.a.get(), 0, 0));
                               q.addClip(0, Rect{0, 0, 8, 8});
                               q.addQuad(0, quadAt(p.a.get(), 20, 0));
                               q.addClip(0, std::nullopt);
                             },
                             false},
                      Change{"global z puts the first quad on top",
                             [](RenderQueue& q, Pictures& p) {
                               q.clear();
                               q.addQuad(1, quadAt(p.a.get(), 0, 0));
                               q.addQuad(0, quadAt(p.b.get(), 10, 0));
                               q.addClip(0, Rect{0, 0, 8, 8});
                               q.addQuad(0, quadAt(p.a.get(), 20, 0));
                               q.addClip(0, std::nullopt);
                             },
                             false},
                      Change{"global z everywhere equal keeps the order",
                             [](RenderQueue& q, Pictures& p) {
                               q.clear();
                               q.addQuad(2, quadAt(p.a.get(), 0, 0));
                               q.addQuad(2, quadAt(p.b.get(), 10, 0));
                               q.addClip(2, Rect{0, 0, 8, 8});
                               q.addQuad(2, quadAt(p.a.get(), 20, 0));
                               q.addClip(2, std::nullopt);
                             },
                             true}),
    [](const auto& tc) {
      std::string n = tc.param.name;
      for (char& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return n;
    });

TEST(FrameDiff, ForgettingTheScreenMakesTheNextFrameDifferent) {
  Pictures p;
  RenderQueue q;
  FrameDiff diff;
  baseFrame(q, p);
  diff.sameAsLast(q);
  diff.remember();
  baseFrame(q, p);
  EXPECT_TRUE(diff.sameAsLast(q));
  diff.forget();
  EXPECT_FALSE(diff.sameAsLast(q));
  diff.remember();
  EXPECT_TRUE(diff.sameAsLast(q)) << "remembered again after drawing";
}

TEST(FrameDiff, OnlyARememberedFrameCounts) {
  Pictures p;
  RenderQueue q;
  FrameDiff diff;
  baseFrame(q, p);
  diff.sameAsLast(q);
  diff.remember();
  // A different frame compared but not drawn (not remembered) must not replace the
  // one on screen.
  rebuilt(
      q, [](Quad& a, Quad&, Quad&) { a.v[0].x = 3; }, p);
  EXPECT_FALSE(diff.sameAsLast(q));
  baseFrame(q, p);
  EXPECT_TRUE(diff.sameAsLast(q));
}

}  // namespace
}  // namespace eng
