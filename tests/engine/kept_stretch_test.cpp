// A window keeps the stretched pixels of a scaled picture at rest. An opaque picture
// from a file (a background) then gives its own pixels back, since it is drawn from the
// kept copy; drawn another way it loads them again. What shows stays the same.

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/sdl_sink.hpp"
#include "engine/backend/software_drawing.hpp"
#include "engine/backend/stretch_cache.hpp"
#include "engine/texture.hpp"

namespace eng {
namespace {

constexpr int kWidth = 160, kHeight = 120;

// A 64x48 colour ramp saved as a file; with `hole`, one transparent pixel; with
// `margins`, fully transparent but for the 24x20 box at (20, 14).
std::string savePicture(const std::string& name, bool hole, bool margins = false) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 48, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return "";
  for (int y = 0; y < s->h; ++y)
    for (int x = 0; x < s->w; ++x) {
      auto* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4;
      p[0] = static_cast<Uint8>(x * 4);
      p[1] = static_cast<Uint8>(y * 5);
      p[2] = static_cast<Uint8>((x + y) % 2 ? 200 : 40);
      const bool outside = margins && (x < 20 || x >= 44 || y < 14 || y >= 34);
      p[3] = (hole && x == 3 && y == 3) || outside ? 0 : 255;
    }
  const std::string path =
      (std::filesystem::temp_directory_path() / ("kept_stretch_" + name + ".png")).string();
  const bool saved = IMG_SavePNG(s, path.c_str()) == 0;
  SDL_FreeSurface(s);
  return saved ? path : "";
}

// The picture upright on (x0, y0)-(x1, y1) in pixels.
Quad uprightQuad(const Texture& picture, float x0, float y0, float x1, float y1) {
  Quad q;
  q.texture = &picture;
  q.blend = BlendMode::Alpha;
  q.v[0] = {x0, y1, 255, 255, 255, 255, 0.f, 1.f};
  q.v[1] = {x1, y1, 255, 255, 255, 255, 1.f, 1.f};
  q.v[2] = {x0, y0, 255, 255, 255, 255, 0.f, 0.f};
  q.v[3] = {x1, y0, 255, 255, 255, 255, 1.f, 0.f};
  return q;
}

// The picture stretched over most of the window, drawn with `blend` at `alpha`.
Quad stretchedOver(const Texture& picture, BlendMode blend, Uint8 alpha) {
  Quad q = uprightQuad(picture, 10.f, 8.f, 150.f, 112.f);
  q.blend = blend;
  for (Vertex& v : q.v) v.a = alpha;
  return q;
}

// A window's surface with SDL's software renderer, drawing through the kept stretches
// with the pictures' own (shared) copies, as the window does.
class Window {
 public:
  Window()
      : surface_(SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGB888)),
        renderer_(surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr) {}
  ~Window() {
    cache_.clear();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
  }
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  bool valid() const { return renderer_ != nullptr; }

  // One frame: cleared, the quad drawn (through the cache, or by SDL alone); its pixels.
  std::vector<Uint32> draw(const Quad& q, bool cached = true) {
    SDL_RenderSetViewport(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 20, 30, 40, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderSetViewport(renderer_, &view_);
    cache_.beginFrame(renderer_, view_, SDL_PIXELFORMAT_RGB888);  // the surface's format
    cache_.drawsOn(surface_);                                     // as a window's
    {
      SdlDrawSink sink(renderer_, SdlDrawSink::Uploads::Shared);
      if (cached) sink.useStretchCache(&cache_);
      sink.drawQuads(q.texture, q.blend, &q, 1);
    }
    SDL_RenderFlush(renderer_);
    std::vector<Uint32> out(static_cast<std::size_t>(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y)
      std::memcpy(&out[static_cast<std::size_t>(y) * kWidth],
                  static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch, kWidth * 4);
    for (Uint32& p : out) p &= 0xffffffu;
    return out;
  }
  // Draws land in `view`, a part of the window (bars round it), from the next frame on.
  void drawIn(const SDL_Rect& view) { view_ = view; }
  bool holds(const Quad& q) const { return cache_.holds(q); }
  bool keeps(const Quad& q) const { return cache_.keeps(q); }
  bool blendsFill(const Quad& q) const { return cache_.blendsFill(q); }
  long keptPixels() const { return cache_.keptPixels(); }
  bool copiesOnto(const Quad& q, const SDL_Rect& area) const { return cache_.copiesOnto(q, area); }

 private:
  SDL_Surface* surface_;
  SDL_Renderer* renderer_;
  StretchCache cache_;
  SDL_Rect view_{0, 0, kWidth, kHeight};
};

struct Case {
  const char* name;
  bool hole;
  bool givesBack;  // its own pixels go once the stretch is kept
  // How the quad is drawn: a copy that is faded, tinted or added must still blend.
  Uint8 alpha = 255;
  Uint8 red = 255;
  BlendMode blend = BlendMode::Alpha;
};

class KeptStretch : public ::testing::TestWithParam<Case> {};

TEST_P(KeptStretch, OpaquePicturesFromFilesAreDrawnFromTheKeptCopyAlone) {
  const Case& c = GetParam();
  const std::string path = savePicture(c.name, c.hole);
  ASSERT_FALSE(path.empty());
  const auto picture = Texture::loadFile(path);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->opaque(), !c.hole);
  {
    Window window;
    ASSERT_TRUE(window.valid());
    Quad stretched = uprightQuad(*picture, 10.f, 8.f, 150.f, 112.f);
    stretched.blend = c.blend;
    for (Vertex& v : stretched.v) {
      v.a = c.alpha;
      v.r = c.red;
    }
    ASSERT_TRUE(suitsKeptStretch(stretched, picture.get()));
    const std::vector<Uint32> first = window.draw(stretched);  // seen once
    EXPECT_TRUE(picture->resident());
    const std::vector<Uint32> second = window.draw(stretched);  // kept
    ASSERT_TRUE(window.holds(stretched));
    EXPECT_EQ(picture->resident(), !c.givesBack);
    const std::vector<Uint32> third = window.draw(stretched);  // from the kept copy
    EXPECT_EQ(picture->resident(), !c.givesBack);
    EXPECT_EQ(second, first);
    EXPECT_EQ(third, first);

    // Drawn one to one, the picture needs its own pixels: they come back from the file.
    const Quad plain = uprightQuad(*picture, 20.f, 20.f, 84.f, 68.f);
    const std::vector<Uint32> shown = window.draw(plain);
    EXPECT_TRUE(picture->resident());
    EXPECT_NE(shown[static_cast<std::size_t>(40) * kWidth + 40], 0x141e28u) << "drawn";
    picture->releaseGpu();  // before the renderer goes
  }
  std::filesystem::remove(path);
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, KeptStretch,
    ::testing::Values(Case{"Opaque", false, true}, Case{"OpaqueFaded", false, true, 128},
                      Case{"OpaqueTinted", false, true, 255, 100},
                      Case{"OpaqueAdded", false, true, 200, 255, BlendMode::Additive},
                      Case{"WithATransparentPixel", true, false}),
    [](const auto& run) { return std::string(run.param.name); });

// A picture with wide transparent margins keeps only the stretched box round what shows,
// and draws the same from it, blended, faded or added.
struct MarginCase {
  const char* name;
  Uint8 alpha;
  BlendMode blend;
};

class KeptStretchMargins : public ::testing::TestWithParam<MarginCase> {};

TEST_P(KeptStretchMargins, OnlyWhatShowsIsKeptAndDrawsTheSame) {
  const MarginCase& c = GetParam();
  const std::string path = savePicture(std::string("margins_") + c.name, false, true);
  ASSERT_FALSE(path.empty());
  const auto picture = Texture::loadFile(path);
  ASSERT_NE(picture, nullptr);
  {
    Window window;
    ASSERT_TRUE(window.valid());
    const Quad q = stretchedOver(*picture, c.blend, c.alpha);
    const std::vector<Uint32> first = window.draw(q);
    const std::vector<Uint32> second = window.draw(q);
    ASSERT_TRUE(window.holds(q));
    const std::vector<Uint32> third = window.draw(q);
    EXPECT_EQ(second, first);
    EXPECT_EQ(third, first);
    // The visible box is 24x20 of 64x48 pixels, stretched 140/64 and 104/48 times: about
    // 55x46 of the quad's 140x104, with a pixel of blending all round.
    EXPECT_GT(window.keptPixels(), 52L * 43);
    EXPECT_LT(window.keptPixels(), 60L * 50);
    picture->releaseGpu();
  }
  std::filesystem::remove(path);
}

INSTANTIATE_TEST_SUITE_P(Pictures, KeptStretchMargins,
                         ::testing::Values(MarginCase{"Blended", 255, BlendMode::Alpha},
                                           MarginCase{"Faded", 128, BlendMode::Alpha},
                                           MarginCase{"Added", 255, BlendMode::Additive}),
                         [](const auto& run) { return std::string(run.param.name); });

// A box the frame's first quad copies opaque pixels onto is not cleared first: only a
// kept copy of opaque pixels, drawn unchanged, that covers the whole box may skip it.
struct Cover {
  const char* name;
  bool hole;
  Uint8 alpha;
  BlendMode blend;
  SDL_Rect area;
  bool covers;
};

class KeptStretchCover : public ::testing::TestWithParam<Cover> {};

TEST_P(KeptStretchCover, OnlyAnUnchangedOpaqueCopyCoversABox) {
  const Cover& c = GetParam();
  const std::string path = savePicture(std::string("cover_") + c.name, c.hole);
  ASSERT_FALSE(path.empty());
  const auto picture = Texture::loadFile(path);
  ASSERT_NE(picture, nullptr);
  {
    Window window;
    ASSERT_TRUE(window.valid());
    const Quad q = stretchedOver(*picture, c.blend, c.alpha);
    EXPECT_FALSE(window.copiesOnto(q, c.area)) << "not kept yet";
    window.draw(q);
    window.draw(q);
    ASSERT_TRUE(window.holds(q));
    EXPECT_EQ(window.copiesOnto(q, c.area), c.covers);
    picture->releaseGpu();
  }
  std::filesystem::remove(path);
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, KeptStretchCover,
    ::testing::Values(
        Cover{"Inside", false, 255, BlendMode::Alpha, {20, 20, 60, 40}, true},
        Cover{"Whole", false, 255, BlendMode::Alpha, {10, 8, 140, 104}, true},
        Cover{"PastAnEdge", false, 255, BlendMode::Alpha, {100, 20, 60, 40}, false},
        Cover{"Faded", false, 200, BlendMode::Alpha, {20, 20, 60, 40}, false},
        Cover{"Added", false, 255, BlendMode::Additive, {20, 20, 60, 40}, false},
        Cover{"WithATransparentPixel", true, 255, BlendMode::Alpha, {20, 20, 60, 40}, false}),
    [](const auto& run) { return std::string(run.param.name); });

// A picture whose scale animates (a wobble: narrower and back, again and again) while it
// moves by fractions of a pixel comes back to the same few whole-pixel sizes at ever new
// places. Each size is stretched once and copied wherever the picture lies, also past
// the window's edge, and every frame shows exactly what SDL's own stretch shows.
struct WobbleCase {
  const char* name;
  bool margins;
  Uint8 alpha;
  BlendMode blend;
  bool barred = false;  // drawn in a part of the window: past its right edge SDL cuts
                        // the stretch itself, and the cache leaves it to SDL
  Uint8 red = 255;      // tinted: the cache blends the kept copies itself
};

class KeptStretchWobble : public ::testing::TestWithParam<WobbleCase> {};

TEST_P(KeptStretchWobble, EachSizeIsKeptOnceAndDrawsAsSdlDoesAnywhere) {
  const WobbleCase& c = GetParam();
  const std::string path = savePicture(std::string("wobble_") + c.name, false, c.margins);
  ASSERT_FALSE(path.empty());
  const auto picture = Texture::loadFile(path);
  ASSERT_NE(picture, nullptr);
  {
    Window window;
    ASSERT_TRUE(window.valid());
    if (c.barred) window.drawIn({12, 9, kWidth - 20, kHeight - 18});
    constexpr int kFrames = 90;  // three wobbles
    constexpr float kBaseW = 70.3f, kBaseH = 52.6f;
    long keptAfterFirstWobble = 0;
    int heldAtNewPlaces = 0;
    for (int f = 0; f < kFrames; ++f) {
      // The height wobbles between 100 % and 90 % over 30 frames; the picture drifts
      // right by 1.37 pixels a frame, from inside the window to past its right edge.
      const float phase = static_cast<float>(f % 30) / 30.f;
      const float squeeze = 1.f - 0.1f * (phase < 0.5f ? 2.f * phase : 2.f - 2.f * phase);
      const float x0 = 3.25f + 1.37f * static_cast<float>(f),
                  y0 = 20.4f + 0.31f * static_cast<float>(f);
      Quad q = uprightQuad(*picture, x0, y0, x0 + kBaseW, y0 + kBaseH * squeeze);
      q.blend = c.blend;
      for (Vertex& v : q.v) {
        v.a = c.alpha;
        v.r = c.red;
      }
      ASSERT_TRUE(suitsKeptStretch(q, picture.get()));
      // Every size is drawn by the cache once the picture showed at two sizes (frame 2),
      // sampled until it is kept; the wobble's sizes are kept.
      // As SDL places it (corner and size truncated): past the drawing area, but not past
      // the window's edge, where SDL would stretch it whole and then cut.
      const int right = static_cast<int>(x0) + static_cast<int>(kBaseW);
      const bool cutBySdl = c.barred && right > kWidth - 20 && right + 12 <= kWidth;
      if (f >= 3) {
        EXPECT_EQ(window.holds(q), !cutBySdl) << "frame " << f;
      }
      if (f >= 30 && window.keeps(q)) ++heldAtNewPlaces;
      const std::vector<Uint32> cached = window.draw(q);
      const std::vector<Uint32> bySdl = window.draw(q, false);
      ASSERT_EQ(cached, bySdl) << "frame " << f;
      if (f == 29) keptAfterFirstWobble = window.keptPixels();
    }
    // Every place after the first wobble is new, every size an old one.
    EXPECT_GT(heldAtNewPlaces, 50);
    EXPECT_GT(keptAfterFirstWobble, 0);
    // At most the six heights of the wobble kept (widths 70 and 71 by the float sums).
    EXPECT_LE(window.keptPixels(), 2L * 6 * 71 * 53);
    picture->releaseGpu();
  }
  std::filesystem::remove(path);
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, KeptStretchWobble,
    ::testing::Values(WobbleCase{"Opaque", false, 255, BlendMode::Alpha},
                      WobbleCase{"Faded", false, 150, BlendMode::Alpha},
                      WobbleCase{"Margins", true, 255, BlendMode::Alpha},
                      WobbleCase{"Added", true, 200, BlendMode::Additive},
                      WobbleCase{"Barred", false, 255, BlendMode::Alpha, true},
                      WobbleCase{"BarredFaded", true, 150, BlendMode::Alpha, true},
                      WobbleCase{"Tinted", false, 255, BlendMode::Alpha, false, 90},
                      // Blended: the sampled sizes go onto the screen by the row blend too.
                      WobbleCase{"TintedFaded", false, 150, BlendMode::Alpha, false, 90},
                      WobbleCase{"TintedFadedBarred", true, 170, BlendMode::Alpha, true, 200}),
    [](const auto& run) { return std::string(run.param.name); });

// A translucent solid rectangle (a veil, a fade) on a window's surface is blended by the
// cache itself, as SDL blends its white pixel stretched over it: the same pixels, inside
// the window, past its edge, and where the frame sits in a part of it.
struct Veil {
  const char* name;
  Uint8 r, g, b, a;
  float x0, y0, x1, y1;
  bool barred;
};

class TranslucentFill : public ::testing::TestWithParam<Veil> {};

TEST_P(TranslucentFill, BlendsAsSdlsStretchedWhitePixel) {
  const Veil& c = GetParam();
  Window window;
  ASSERT_TRUE(window.valid());
  if (c.barred) window.drawIn({12, 9, kWidth - 20, kHeight - 18});
  Quad q;
  q.texture = nullptr;
  q.blend = BlendMode::Alpha;
  q.v[0] = {c.x0, c.y1, c.r, c.g, c.b, c.a, 0.f, 1.f};
  q.v[1] = {c.x1, c.y1, c.r, c.g, c.b, c.a, 1.f, 1.f};
  q.v[2] = {c.x0, c.y0, c.r, c.g, c.b, c.a, 0.f, 0.f};
  q.v[3] = {c.x1, c.y0, c.r, c.g, c.b, c.a, 1.f, 0.f};
  const std::vector<Uint32> cached = window.draw(q);
  EXPECT_TRUE(window.blendsFill(q));
  const std::vector<Uint32> bySdl = window.draw(q, false);
  EXPECT_EQ(cached, bySdl);
  const Uint32 ground = 0x141e28u;
  EXPECT_TRUE(c.a == 0 || std::count(bySdl.begin(), bySdl.end(), ground) < kWidth * kHeight)
      << "drawn";
}

INSTANTIATE_TEST_SUITE_P(
    Veils, TranslucentFill,
    ::testing::Values(Veil{"Dim", 0, 0, 0, 128, 10.5f, 8.25f, 150.f, 112.7f, false},
                      Veil{"Faint", 255, 240, 200, 1, 0.f, 0.f, 160.f, 120.f, false},
                      Veil{"Nearly", 30, 200, 90, 254, 20.3f, 30.6f, 90.1f, 70.9f, false},
                      Veil{"Clear", 90, 90, 90, 0, 20.f, 30.f, 90.f, 70.f, false},
                      Veil{"PastTheEdge", 200, 50, 50, 77, -30.5f, 40.2f, 200.4f, 150.f, false},
                      Veil{"Barred", 10, 20, 250, 160, 5.5f, 6.5f, 100.f, 90.f, true}),
    [](const auto& run) { return std::string(run.param.name); });

}  // namespace
}  // namespace eng
