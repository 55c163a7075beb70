// A window samples turned pictures itself instead of through SDL's triangles: the
// picture must land where the triangles put it, with the same colours, differing at
// most along its edges (where a pixel's centre falls a hair either side).

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <string>

#include "engine/backend/sdl_sink.hpp"
#include "engine/backend/software_drawing.hpp"
#include "engine/backend/turned_pictures.hpp"
#include "engine/texture.hpp"

namespace eng {
namespace {

constexpr int kSize = 400;
constexpr Uint8 kGround = 90;    // the grey the picture is drawn over
constexpr int kVisibleGap = 48;  // a channel this far apart is a visibly other colour

enum class Visible { AllButACorner, Disc, DiscAndACornerTexel, SoftAllButACorner };

// A picture with a pattern and a colour ramp, 96x64: all visible but a transparent
// corner, or only a disc in its middle (which a turned picture is sampled no further
// than), or that disc and the top-left texel (which makes it reach the corners); soft:
// the visible texels take every alpha from 0 to 255, in no order along a row.
std::unique_ptr<Texture> patternedPicture(Visible visible = Visible::AllButACorner) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 96, 64, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return nullptr;
  for (int y = 0; y < s->h; ++y)
    for (int x = 0; x < s->w; ++x) {
      const bool check = (x / 8 + y / 8) % 2 == 0;
      const double dx = x + 0.5 - 48, dy = y + 0.5 - 32;
      const bool inDisc = dx * dx + dy * dy <= 30 * 30;
      const bool allButACorner =
          visible == Visible::AllButACorner || visible == Visible::SoftAllButACorner;
      const bool shown = allButACorner ? !(x < 16 && y < 16)
                                       : inDisc || (x == 0 && y == 0 && visible != Visible::Disc);
      const auto soft = static_cast<Uint8>((x * 37 + y * 11) % 256);
      const Uint8 alpha = !shown ? 0 : visible == Visible::SoftAllButACorner ? soft : 255;
      auto* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4;
      p[0] = check ? 250 : static_cast<Uint8>(x * 2);
      p[1] = static_cast<Uint8>(y * 3);
      p[2] = check ? 30 : 200;
      p[3] = alpha;
    }
  return std::make_unique<Texture>(s);
}

struct Turn {
  const char* name;
  float degrees, scaleX, scaleY;
  Uint8 alpha;
  BlendMode blend;
};

// The picture turned about the screen's centre, then stretched (the design's scale).
Quad turnedQuad(const Texture& picture, const Turn& t) {
  const double a = static_cast<double>(t.degrees) * std::numbers::pi / 180.0;
  const float c = static_cast<float>(std::cos(a)), s = static_cast<float>(std::sin(a));
  const float hw = static_cast<float>(picture.width()) * 1.5f;
  const float hh = static_cast<float>(picture.height()) * 1.5f;
  const float corners[4][2] = {{-hw, hh}, {hw, hh}, {-hw, -hh}, {hw, -hh}};
  const float uv[4][2] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
  Quad q;
  q.texture = &picture;
  q.blend = t.blend;
  for (int i = 0; i < 4; ++i) {
    const float x = corners[i][0] * c - corners[i][1] * s;
    const float y = corners[i][0] * s + corners[i][1] * c;
    q.v[i] = {kSize / 2.f + x * t.scaleX,
              kSize / 2.f + y * t.scaleY,
              255,
              255,
              255,
              t.alpha,
              uv[i][0],
              uv[i][1]};
  }
  return q;
}

class Screen {
 public:
  Screen()
      : surface_(SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_RGB888)),
        renderer_(surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr) {
    if (!renderer_) return;
    SDL_SetRenderDrawColor(renderer_, kGround, kGround, kGround, 255);
    SDL_RenderClear(renderer_);
  }
  ~Screen() {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
  }
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  // `direct`: the sampler blends straight into the surface, as on a window's.
  // `keep`: the sampler keeps the picture's copy (the caller clears it before this
  // screen goes).
  void draw(const Quad& q, TurnedPictures* turned, const SDL_Rect* clip = nullptr,
            bool direct = false, bool keep = false) {
    if (turned) turned->beginFrame(renderer_, direct ? surface_ : nullptr);
    SDL_RenderSetClipRect(renderer_, clip);
    {
      SdlDrawSink sink(renderer_, SdlDrawSink::Uploads::Private);
      sink.useTurnedPictures(turned);
      sink.drawQuads(q.texture, q.blend, &q, 1);
      SDL_RenderFlush(renderer_);
    }
    if (turned && !keep) turned->clear();  // before this renderer goes
  }
  // A ground of ramps in every channel, the unused top byte too, instead of grey.
  void paintRamps() {
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x)
        static_cast<Uint32*>(surface_->pixels)[y * surface_->pitch / 4 + x] =
            static_cast<Uint32>((x * 7 + y) & 255) << 24 | static_cast<Uint32>(x & 255) << 16 |
            static_cast<Uint32>(y & 255) << 8 | static_cast<Uint32>((x + y) & 255);
  }
  bool valid() const { return renderer_ != nullptr; }
  Uint32 whole(int x, int y) const {
    return static_cast<const Uint32*>(surface_->pixels)[y * surface_->pitch / 4 + x];
  }
  Uint32 at(int x, int y) const {
    return static_cast<const Uint32*>(surface_->pixels)[y * surface_->pitch / 4 + x] & 0xffffffu;
  }

 private:
  SDL_Surface* surface_;
  SDL_Renderer* renderer_;
};

int channelGap(Uint32 a, Uint32 b) {
  int gap = 0;
  for (int shift = 0; shift < 24; shift += 8)
    gap = std::max(gap, std::abs(static_cast<int>((a >> shift) & 255u) -
                                 static_cast<int>((b >> shift) & 255u)));
  return gap;
}

class TurnedPicturesLook : public ::testing::TestWithParam<Turn> {};

TEST_P(TurnedPicturesLook, LikeTheTrianglesUpToTheirEdges) {
  const Turn& turn = GetParam();
  const auto picture = patternedPicture();
  ASSERT_NE(picture, nullptr);
  const Quad q = turnedQuad(*picture, turn);
  ASSERT_TRUE(suitsTurnedSampling(q, picture.get()));
  Screen triangles, sampled;
  ASSERT_TRUE(triangles.valid() && sampled.valid());
  TurnedPictures turned;
  triangles.draw(q, nullptr);
  sampled.draw(q, &turned);

  const Uint32 ground = kGround << 16 | kGround << 8 | kGround;
  int covered = 0, coveredHere = 0, differing = 0;
  long sum[2][3] = {};
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const Uint32 a = triangles.at(x, y), b = sampled.at(x, y);
      covered += a != ground;
      coveredHere += b != ground;
      differing += channelGap(a, b) > kVisibleGap;
      for (int c = 0; c < 3 && a != ground; ++c) {
        sum[0][c] += (a >> (8 * c)) & 255u;
        sum[1][c] += (b >> (8 * c)) & 255u;
      }
    }
  ASSERT_GT(covered, 10000) << "the picture was drawn";
  // The same place and size: covered areas within 2 %, the same colours on the whole
  // (each channel's mean over the picture within 2), and visibly different pixels only where an
  // edge of the picture or of its pattern falls a pixel apart: under 15 %.
  EXPECT_NEAR(coveredHere, covered, covered / 50);
  for (int c = 0; c < 3; ++c)
    EXPECT_NEAR(static_cast<double>(sum[1][c]) / covered, static_cast<double>(sum[0][c]) / covered,
                2.0)
        << "channel " << c;
  EXPECT_LT(differing, covered * 15 / 100) << differing << " of " << covered;
}

INSTANTIATE_TEST_SUITE_P(
    Turns, TurnedPicturesLook,
    ::testing::Values(Turn{"Slight", 7.f, 1.f, 1.f, 255, BlendMode::Alpha},
                      Turn{"Diagonal", 45.f, 1.f, 0.9375f, 255, BlendMode::Alpha},
                      Turn{"PastAQuarter", 117.f, 1.5f, 1.4f, 255, BlendMode::Alpha},
                      Turn{"Backwards", -160.f, 1.f, 1.f, 140, BlendMode::Alpha},
                      Turn{"Added", 30.f, 1.f, 1.f, 200, BlendMode::Additive}),
    [](const auto& run) { return std::string(run.param.name); });

// Under a clip (a changed box) the sampler draws inside it exactly what the whole
// picture shows there, and nothing outside.
TEST(TurnedPictures, ClippedToABoxTheyDrawTheWholePicturesPixelsThere) {
  const auto picture = patternedPicture();
  ASSERT_NE(picture, nullptr);
  const Quad q = turnedQuad(*picture, {"", 33.f, 1.2f, 1.f, 255, BlendMode::Alpha});
  const SDL_Rect box{137, 91, 101, 77};  // cuts the picture on every side
  Screen whole, clipped;
  ASSERT_TRUE(whole.valid() && clipped.valid());
  TurnedPictures turned;
  whole.draw(q, &turned);
  clipped.draw(q, &turned, &box);
  const Uint32 ground = kGround << 16 | kGround << 8 | kGround;
  int inside = 0, drawnInside = 0;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const bool in = x >= box.x && x < box.x + box.w && y >= box.y && y < box.y + box.h;
      if (!in) {
        ASSERT_EQ(clipped.at(x, y), ground) << x << "," << y;
        continue;
      }
      ASSERT_EQ(clipped.at(x, y), whole.at(x, y)) << x << "," << y;
      ++inside;
      drawnInside += whole.at(x, y) != ground;
    }
  EXPECT_GT(drawnInside, inside / 2) << "the box lies on the picture";
}

// On a window's surface the sampler blends straight into the screen's pixels instead of
// handing SDL a box to blend: every byte comes out as SDL's blend of the box gives it,
// faded, tinted, opaque or blended, under a clip or not.
struct Straight {
  const char* name;
  Uint8 alpha, red;
  BlendMode blend;
  bool clipped;
  Visible picture = Visible::AllButACorner;
};

class TurnedPicturesStraight : public ::testing::TestWithParam<Straight> {};

TEST_P(TurnedPicturesStraight, BlendedIntoTheScreenExactlyAsTheBlittedBox) {
  const Straight& c = GetParam();
  const auto picture = patternedPicture(c.picture);
  ASSERT_NE(picture, nullptr);
  Quad q = turnedQuad(*picture, {"", 29.f, 1.3f, 1.1f, c.alpha, c.blend});
  for (Vertex& v : q.v) v.r = c.red;
  const SDL_Rect box{120, 70, 150, 190};
  Screen blitted, straight;
  ASSERT_TRUE(blitted.valid() && straight.valid());
  blitted.paintRamps();
  straight.paintRamps();
  TurnedPictures turned;
  blitted.draw(q, &turned, c.clipped ? &box : nullptr, false);
  straight.draw(q, &turned, c.clipped ? &box : nullptr, true);
  int changed = 0;
  Screen ground;
  ground.paintRamps();
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      ASSERT_EQ(straight.whole(x, y), blitted.whole(x, y)) << x << "," << y;
      changed += blitted.whole(x, y) != ground.whole(x, y);
    }
  EXPECT_GT(changed, 10000) << "the picture was drawn";
}

INSTANTIATE_TEST_SUITE_P(Blends, TurnedPicturesStraight,
                         ::testing::Values(Straight{"Opaque", 255, 255, BlendMode::Alpha, false},
                                           Straight{"Faded", 140, 255, BlendMode::Alpha, false},
                                           Straight{"FadedTinted", 77, 200, BlendMode::Alpha, true},
                                           Straight{"Tinted", 255, 120, BlendMode::Alpha, true},
                                           Straight{"Added", 200, 255, BlendMode::Additive, false},
                                           Straight{"SoftEdges", 255, 255, BlendMode::Alpha, false,
                                                    Visible::SoftAllButACorner},
                                           Straight{"SoftEdgesTinted", 180, 150, BlendMode::Alpha,
                                                    true, Visible::SoftAllButACorner}),
                         [](const auto& run) { return std::string(run.param.name); });

// A large picture, clear but for lone soft texels 11 across and 13 down apart, shown
// smaller than it is: a pixel steps over more than one texel, so the sampler skips four
// pixels at a time on what a clear neighbourhood says, or each on its own block when four
// steps reach further than a block. Every lone texel it lands on must still show.
std::unique_ptr<Texture> sparsePicture() {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 400, 300, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return nullptr;
  for (int y = 0; y < s->h; ++y)
    for (int x = 0; x < s->w; ++x) {
      auto* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4;
      const bool lone = x % 11 == 5 && y % 13 == 6;
      p[0] = static_cast<Uint8>(x);
      p[1] = static_cast<Uint8>(y);
      p[2] = 180;
      p[3] = lone ? static_cast<Uint8>(40 + (x * 7 + y) % 216) : 0;
    }
  return std::make_unique<Texture>(s);
}

TEST(TurnedPictures, LoneTexelsOfAShrunkPictureBlendedIntoTheScreenAsTheBlittedBox) {
  const auto picture = sparsePicture();
  ASSERT_NE(picture, nullptr);
  // Texels a pixel steps: about 1.7, 2.6, 3.3 and 8.3 (the last two past the four-pixel
  // skip), and how many pixels land on a lone texel at least.
  const struct {
    float scale;
    int least;
  } shrinks[] = {{0.2f, 40}, {0.13f, 40}, {0.1f, 40}, {0.04f, 3}};
  for (const auto& [scale, least] : shrinks) {
    const Quad q = turnedQuad(*picture, {"", 33.f, scale, scale, 255, BlendMode::Alpha});
    Screen blitted, straight, ground;
    ASSERT_TRUE(blitted.valid() && straight.valid() && ground.valid());
    for (Screen* s : {&blitted, &straight, &ground}) s->paintRamps();
    TurnedPictures turned;
    blitted.draw(q, &turned, nullptr, false);
    straight.draw(q, &turned, nullptr, true);
    int changed = 0;
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        ASSERT_EQ(straight.whole(x, y), blitted.whole(x, y)) << scale << ": " << x << "," << y;
        changed += blitted.whole(x, y) != ground.whole(x, y);
      }
    EXPECT_GE(changed, least) << scale << ": lone texels were drawn";
  }
}

// Past the reach of its visible texels a picture is transparent: the sampler skips it
// there, and the disc comes out as when the picture reaches its corners.
TEST(TurnedPictures, ARoundPictureLooksTheSameSampledOnlyWithinItsDisc) {
  const auto disc = patternedPicture(Visible::Disc);
  const auto cornered = patternedPicture(Visible::DiscAndACornerTexel);
  ASSERT_TRUE(disc && cornered);
  const Turn turn{"", 61.f, 1.2f, 0.9f, 255, BlendMode::Alpha};
  const Quad a = turnedQuad(*disc, turn), b = turnedQuad(*cornered, turn);
  Screen onlyDisc, withCorner;
  ASSERT_TRUE(onlyDisc.valid() && withCorner.valid());
  TurnedPictures turned;
  onlyDisc.draw(a, &turned);
  withCorner.draw(b, &turned);
  // The corner texel lands by the quad's top-left corner, a few pixels across.
  const float cornerX = b.v[2].x, cornerY = b.v[2].y;
  const Uint32 ground = kGround << 16 | kGround << 8 | kGround;
  int drawn = 0;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      if (std::fabs(static_cast<float>(x) - cornerX) < 8.f &&
          std::fabs(static_cast<float>(y) - cornerY) < 8.f)
        continue;
      ASSERT_EQ(onlyDisc.at(x, y), withCorner.at(x, y)) << x << "," << y;
      drawn += onlyDisc.at(x, y) != ground;
    }
  EXPECT_GT(drawn, 10000) << "the disc was drawn";
}

// The bands a turned picture's changed pixels are given in hold every pixel it changes,
// drawn straight into the screen or through the blitted box, turned and stretched any way,
// off the screen's edges too; they do not overlap, and a disc's bands leave out most of
// its square's corners.
struct Banded {
  const char* name;
  Turn turn;
  Visible picture;
};

class TurnedPicturesBands : public ::testing::TestWithParam<Banded> {};

TEST_P(TurnedPicturesBands, HoldEveryPixelThePictureChanges) {
  const Banded& c = GetParam();
  const auto picture = patternedPicture(c.picture);
  ASSERT_NE(picture, nullptr);
  const Quad q = turnedQuad(*picture, c.turn);
  for (const bool direct : {false, true}) {
    Screen screen, ground;
    ASSERT_TRUE(screen.valid() && ground.valid());
    screen.paintRamps();
    ground.paintRamps();
    TurnedPictures turned;
    screen.draw(q, &turned, nullptr, direct, true);
    const auto bands = turned.reach(q, picture->serial(), kSize, kSize);
    turned.clear();
    ASSERT_TRUE(bands.has_value());
    ASSERT_GT(bands->size(), 2u);
    PixelBox all = bands->front();
    long area = 0;
    for (std::size_t i = 0; i < bands->size(); ++i) {
      const PixelBox& b = (*bands)[i];
      EXPECT_TRUE(b.x0 >= 0 && b.y0 >= 0 && b.x1 <= kSize && b.y1 <= kSize) << i;
      area += b.area();
      all = {std::min(all.x0, b.x0), std::min(all.y0, b.y0), std::max(all.x1, b.x1),
             std::max(all.y1, b.y1)};
      for (std::size_t j = i + 1; j < bands->size(); ++j) {
        const PixelBox& n = (*bands)[j];
        EXPECT_FALSE(b.x0 < n.x1 && n.x0 < b.x1 && b.y0 < n.y1 && n.y0 < b.y1) << i << " " << j;
      }
    }
    int changed = 0;
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        // The colour shown (SDL's added blit of the box clears the unused byte of the
        // whole box, but never draws outside the changed box's clip).
        if (screen.at(x, y) == ground.at(x, y)) continue;
        ++changed;
        const bool held = std::any_of(bands->begin(), bands->end(), [&](const PixelBox& b) {
          return x >= b.x0 && x < b.x1 && y >= b.y0 && y < b.y1;
        });
        ASSERT_TRUE(held) << x << "," << y << (direct ? " direct" : " blitted");
      }
    EXPECT_GT(changed, 1000) << "the picture was drawn";
    if (c.picture == Visible::Disc) {
      EXPECT_LT(static_cast<double>(area), 0.92 * all.area()) << "the corners left out";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Turns, TurnedPicturesBands,
    ::testing::Values(
        Banded{"Disc", {"", 45.f, 1.f, 1.f, 255, BlendMode::Alpha}, Visible::Disc},
        Banded{"DiscStretched", {"", 61.f, 1.2f, 0.9f, 255, BlendMode::Alpha}, Visible::Disc},
        Banded{"DiscTall", {"", 17.f, 0.7f, 1.6f, 140, BlendMode::Alpha}, Visible::Disc},
        Banded{"DiscAdded", {"", 200.f, 0.8f, 0.8f, 255, BlendMode::Additive}, Visible::Disc},
        Banded{
            "Cornered", {"", 33.f, 1.3f, 1.1f, 255, BlendMode::Alpha}, Visible::SoftAllButACorner},
        Banded{
            "OffTheEdges", {"", 123.f, 2.5f, 2.2f, 255, BlendMode::Alpha}, Visible::AllButACorner}),
    [](const auto& run) { return std::string(run.param.name); });

TEST(TurnedPictures, TakeOnlyWholePicturesThatAreNotUpright) {
  const auto picture = patternedPicture();
  ASSERT_NE(picture, nullptr);
  const Quad turned = turnedQuad(*picture, {"", 20.f, 1.f, 1.f, 255, BlendMode::Alpha});
  EXPECT_TRUE(suitsTurnedSampling(turned, picture.get()));
  EXPECT_FALSE(suitsTurnedSampling(turned, nullptr)) << "a solid quad";
  const Quad upright = turnedQuad(*picture, {"", 0.f, 1.f, 1.f, 255, BlendMode::Alpha});
  EXPECT_FALSE(suitsTurnedSampling(upright, picture.get()));
  Quad part = turned;
  part.v[1].u = part.v[3].u = 0.5f;  // half the picture (a frame of a sheet)
  EXPECT_FALSE(suitsTurnedSampling(part, picture.get()));
  Quad shaded = turned;
  shaded.v[2].r = 10;  // corners of different colours
  EXPECT_FALSE(suitsTurnedSampling(shaded, picture.get()));
}

}  // namespace
}  // namespace eng
