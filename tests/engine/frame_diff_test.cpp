// The window loop skips drawing and presenting a frame only when it would put exactly
// the same thing on screen: any change of a vertex, a colour, a picture, a blend, a clip
// or the global-z order counts as a different frame.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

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

// How a frame is laid out: two pictures, a clip, a third quad under it, then no clip.
struct Layout {
  float z[3] = {0, 0, 0};
  float clipZ = 0;
  Rect clip{0, 0, 8, 8};
  bool withSecond = true;
  std::function<void(Quad&, Quad&, Quad&)> edit = [](Quad&, Quad&, Quad&) {};
};

void build(RenderQueue& q, const Pictures& p, const Layout& l = {}) {
  Quad a = quadAt(p.a.get(), 0, 0), b = quadAt(p.b.get(), 10, 0), c = quadAt(p.a.get(), 20, 0);
  l.edit(a, b, c);
  q.clear();
  q.addQuad(l.z[0], a);
  if (l.withSecond) q.addQuad(l.z[1], b);
  q.addClip(l.clipZ, l.clip);
  q.addQuad(l.z[2], c);
  q.addClip(l.clipZ, std::nullopt);
}

struct Change {
  std::string name;
  std::function<Layout(Pictures&)> layout;
  bool same;
};

class FrameDiffCases : public ::testing::TestWithParam<Change> {};

TEST_P(FrameDiffCases, ASecondFrameIsSameOnlyWhenNothingDrawnDiffers) {
  Pictures p;
  RenderQueue q;
  FrameDiff diff;
  build(q, p);
  EXPECT_FALSE(diff.sameAsLast(q)) << "nothing is on screen before the first frame";
  diff.remember();
  build(q, p, GetParam().layout(p));
  EXPECT_EQ(diff.sameAsLast(q), GetParam().same);
}

Layout edited(std::function<void(Quad&, Quad&, Quad&)> edit) {
  Layout l;
  l.edit = std::move(edit);
  return l;
}

INSTANTIATE_TEST_SUITE_P(
    Changes, FrameDiffCases,
    ::testing::Values(
        Change{"nothing", [](Pictures&) { return Layout{}; }, true},
        Change{"a vertex moves by a hair",
               [](Pictures&) { return edited([](Quad&, Quad& b, Quad&) { b.v[3].x += 0.001f; }); },
               false},
        Change{"a colour",
               [](Pictures&) { return edited([](Quad&, Quad&, Quad& c) { c.v[0].a = 254; }); },
               false},
        Change{"texture coordinates",
               [](Pictures&) { return edited([](Quad& a, Quad&, Quad&) { a.v[2].u = 0.5f; }); },
               false},
        Change{"the blend",
               [](Pictures&) {
                 return edited([](Quad& a, Quad&, Quad&) { a.blend = BlendMode::Additive; });
               },
               false},
        Change{"the picture",
               [](Pictures& p) {
                 return edited([&p](Quad& a, Quad&, Quad&) { a.texture = p.b.get(); });
               },
               false},
        Change{"a new picture at the same address",
               [](Pictures& p) {
                 // The allocator usually hands the freed address straight back; then
                 // only the serial tells the pictures apart.
                 p.a.reset();
                 p.a = Texture::solid(4, 4, 0x0000ffff);
                 return Layout{};
               },
               false},
        Change{"a clip rectangle",
               [](Pictures&) {
                 Layout l;
                 l.clip = Rect{0, 0, 8, 9};
                 return l;
               },
               false},
        Change{"a quad fewer",
               [](Pictures&) {
                 Layout l;
                 l.withSecond = false;
                 return l;
               },
               false},
        Change{"global z puts the first quad on top",
               [](Pictures&) {
                 Layout l;
                 l.z[0] = 1;
                 return l;
               },
               false},
        Change{"global z everywhere equal keeps the order",
               [](Pictures&) {
                 Layout l;
                 l.z[0] = l.z[1] = l.z[2] = l.clipZ = 2;
                 return l;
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
  build(q, p);
  diff.sameAsLast(q);
  diff.remember();
  build(q, p);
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
  build(q, p);
  diff.sameAsLast(q);
  diff.remember();
  // A different frame compared but not drawn (not remembered) must not replace the
  // one on screen.
  build(q, p, edited([](Quad& a, Quad&, Quad&) { a.v[0].x = 3; }));
  EXPECT_FALSE(diff.sameAsLast(q));
  build(q, p);
  EXPECT_TRUE(diff.sameAsLast(q));
}

// Frames built exactly as the one on screen are answered from the queue as built, in
// place; every other frame is recorded and compared as submitted. Over a run of frames
// (remembered only when they differ, as the window draws them) the answers must stay
// those of the recording alone, including a queue built otherwise but drawn the same.
TEST(FrameDiff, AQueueBuiltAsTheShownOneIsAnsweredInPlaceAndNothingElseIs) {
  Pictures p;
  RenderQueue q;
  FrameDiff diff;
  Layout moved = edited([](Quad& a, Quad&, Quad&) { a.v[0].x = 3; });
  Layout movedLevel = moved;  // the same drawing, ordered by an equal global z everywhere
  movedLevel.z[0] = movedLevel.z[1] = movedLevel.z[2] = movedLevel.clipZ = 2;
  Layout movedHigher = movedLevel;  // now the global z reorders it
  movedHigher.z[0] = 3;
  struct Step {
    const char* what;
    std::function<Layout()> layout;
    bool same;
    bool inPlace;
  };
  const Step steps[] = {
      {"the first frame", [] { return Layout{}; }, false, false},
      {"built the same", [] { return Layout{}; }, true, true},
      {"a quad moved", [&] { return moved; }, false, false},
      {"built as the moved one", [&] { return moved; }, true, true},
      {"an equal global z, drawn the same", [&] { return movedLevel; }, true, false},
      {"that queue again", [&] { return movedLevel; }, true, true},
      {"the global z reorders", [&] { return movedHigher; }, false, false},
      {"a new picture at the same address",
       [&] {
         p.a.reset();
         p.a = Texture::solid(4, 4, 0x0000ffff);
         return movedHigher;
       },
       false, false},
      {"built as that", [&] { return movedHigher; }, true, true},
      {"the picture moved back", [] { return Layout{}; }, false, false},
  };
  for (const Step& s : steps) {
    build(q, p, s.layout());
    EXPECT_EQ(diff.sameAsLast(q), s.same) << s.what;
    EXPECT_EQ(diff.answeredAsBuilt(), s.inPlace) << s.what;
    if (!s.same) diff.remember();
  }
  // A frame answered in place and then remembered anyway leaves the screen as it was.
  build(q, p);
  ASSERT_TRUE(diff.sameAsLast(q));
  diff.remember();
  build(q, p, moved);
  EXPECT_FALSE(diff.sameAsLast(q));
}

// The boxes to draw again hold both where a changed quad was and where it is now, a
// pixel of margin around each, and nothing that did not change.
TEST(FrameDiffBoxes, CoverTheOldAndNewPlaceOfWhatChangedOnly) {
  Pictures p;
  RenderQueue q;
  FrameDiff diff;
  build(q, p);
  diff.sameAsLast(q);
  diff.remember();
  build(q, p, edited([](Quad& a, Quad&, Quad&) {
          for (Vertex& v : a.v) v.y += 40;  // from rows 0..4 to 40..44
        }));
  ASSERT_FALSE(diff.sameAsLast(q));
  const auto boxes = diff.changedBoxes(100, 100);
  ASSERT_TRUE(boxes.has_value());
  EXPECT_EQ(*boxes, (std::vector<PixelBox>{{0, 0, 5, 5}, {0, 39, 5, 45}}));
}

// A drawer's footprint of bands (a turned disc) keeps them apart, one above the other,
// each cut to the quad's pixels; where the old and the new place give the same bands
// they are drawn once; boxes that only touch unite where that adds no pixel.
TEST(FrameDiffBoxes, FootprintBandsStayApartAndOverlapsUnite) {
  Pictures p;
  RenderQueue q;
  FrameDiff diff;
  const FrameDiff::Footprint bands = [&](const Quad& quad, std::uint64_t) {
    if (quad.texture != p.a.get()) return std::optional<std::vector<PixelBox>>();
    return std::optional<std::vector<PixelBox>>(
        std::vector<PixelBox>{{1, -1, 3, 1}, {-1, 1, 5, 3}, {0, 3, 4, 5}, {1, 5, 3, 6}});
  };
  build(q, p);
  diff.sameAsLast(q);
  diff.remember();
  build(q, p, edited([](Quad& a, Quad&, Quad&) { a.v[0].u = 0.5f; }));  // a turns in place
  ASSERT_FALSE(diff.sameAsLast(q));
  const auto turned = diff.changedBoxes(100, 100, 0.6f, bands);
  ASSERT_TRUE(turned.has_value());
  EXPECT_EQ(*turned, (std::vector<PixelBox>{{1, 0, 3, 1}, {0, 1, 5, 3}, {0, 3, 4, 5}}))
      << "cut to the quad's pixels, the last band outside them";
  build(q, p, edited([](Quad& a, Quad& b, Quad&) {
          a.v[0].u = 0.5f;
          for (Vertex& v : b.v) v.x -= 7;  // b overlaps a's bands, from 10..14 to 3..7
        }));
  ASSERT_FALSE(diff.sameAsLast(q));
  const auto moved = diff.changedBoxes(100, 100, 0.6f, bands);
  ASSERT_TRUE(moved.has_value());
  long area = 0;
  for (std::size_t i = 0; i < moved->size(); ++i) {
    area += (*moved)[i].area();
    for (std::size_t j = i + 1; j < moved->size(); ++j) {
      const PixelBox &m = (*moved)[i], &n = (*moved)[j];
      EXPECT_FALSE(m.x0 < n.x1 && n.x0 < m.x1 && m.y0 < n.y1 && n.y0 < m.y1)
          << "no pixel drawn twice";
    }
  }
  EXPECT_LT(area, 15 * 5) << "not all united into one box";
}

TEST(FrameDiffBoxes, TheWholeScreenWhenAClipChangesOrMostOfItChanges) {
  Pictures p;
  RenderQueue q;
  FrameDiff diff;
  EXPECT_FALSE(diff.changedBoxes(100, 100).has_value()) << "nothing remembered";
  build(q, p);
  diff.sameAsLast(q);
  diff.remember();
  Layout clip;
  clip.clip = Rect{0, 0, 9, 8};
  build(q, p, clip);
  diff.sameAsLast(q);
  EXPECT_FALSE(diff.changedBoxes(100, 100).has_value());
  build(q, p, edited([](Quad&, Quad& b, Quad&) { b.v[3].x += 1; }));
  diff.sameAsLast(q);
  EXPECT_TRUE(diff.changedBoxes(100, 100).has_value());
  EXPECT_FALSE(diff.changedBoxes(100, 100, 0.001f).has_value()) << "more than the share given";
}

// A drawer that blits at whole pixels says which quads it draws alike: those count as
// the same, except under a clip of the queue, where it is never asked.
TEST(FrameDiffAlike, QuadsDrawnAlikeCountAsTheSameOutsideClipsOnly) {
  Pictures p;
  RenderQueue q;
  FrameDiff diff;
  std::vector<float> asked;  // the first corner's x of each quad asked about
  const FrameDiff::SameDrawn alike = [&](const Quad& last, const Quad& next) {
    asked.push_back(next.v[0].x);
    return static_cast<int>(last.v[0].x) == static_cast<int>(next.v[0].x);
  };
  build(q, p);
  diff.sameAsLast(q, alike);
  diff.remember();
  const auto nudge = [](float dx) {
    return edited([dx](Quad& a, Quad&, Quad& c) {
      for (Vertex& v : a.v) v.x += dx;
      for (Vertex& v : c.v) v.x += dx;
    });
  };
  build(q, p, edited([](Quad& a, Quad&, Quad&) {
          for (Vertex& v : a.v) v.x += 0.4f;
        }));
  EXPECT_TRUE(diff.sameAsLast(q, alike)) << "a moved within its pixel";
  EXPECT_FALSE(diff.sameAsLast(q)) << "without the drawer's word";
  build(q, p, nudge(0.4f));
  asked.clear();
  EXPECT_FALSE(diff.sameAsLast(q, alike)) << "c, under the clip, moved";
  EXPECT_EQ(asked, std::vector<float>{0.4f}) << "only a was asked about";
  asked.clear();
  const auto boxes = diff.changedBoxes(100, 100, 0.6f, FrameDiff::Footprint{}, alike);
  ASSERT_TRUE(boxes.has_value());
  EXPECT_EQ(*boxes, (std::vector<PixelBox>{{19, 0, 26, 5}})) << "c's old and new place alone";
  build(q, p, nudge(1.f));
  diff.sameAsLast(q, alike);
  const auto moved = diff.changedBoxes(100, 100, 0.6f, FrameDiff::Footprint{}, alike);
  ASSERT_TRUE(moved.has_value());
  EXPECT_EQ(moved->size(), 2u) << "a moved to the next pixel, and c";
}

}  // namespace
}  // namespace eng
