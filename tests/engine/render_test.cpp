// Off-screen drawing: render targets read back upright and save PNG, the SDL sink
// batches, blends and clips as the queue asks, and the statistics overlay stays in
// its corner.

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>

#include "engine/backend/sdl_sink.hpp"
#include "engine/backend/software_canvas.hpp"
#include "engine/render_target.hpp"
#include "engine/sprite.hpp"
#include "engine/stats_overlay.hpp"
#include "engine/texture.hpp"
#include "file_size_limit.hpp"
#include "tests/engine/draw_recorder.hpp"

namespace eng {
namespace {

using testing::litBounds;
using testing::PixelBounds;
using testing::RecordingSink;

namespace fs = std::filesystem;

class TempDir {
 public:
  TempDir() {
    path_ = fs::temp_directory_path() /
            ("pp_render_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~TempDir() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

void expectRgba(const Image& img, int x, int y, std::array<int, 4> want, int tolerance = 1) {
  const std::uint8_t* p = img.pixel(x, y);
  ASSERT_NE(p, nullptr) << x << "," << y;
  for (int i = 0; i < 4; ++i)
    EXPECT_NEAR(p[i], want[static_cast<std::size_t>(i)], tolerance)
        << "channel " << i << " at " << x << "," << y;
}

void expectBounds(const PixelBounds& b, int x0, int y0, int x1, int y1) {
  EXPECT_EQ(b.x0, x0);
  EXPECT_EQ(b.y0, y0);
  EXPECT_EQ(b.x1, x1);
  EXPECT_EQ(b.y1, y1);
}

// --- render target ---------------------------------------------------------

struct PlacementCase {
  const char* name;
  Vec2 parentPosition;
  float parentScale;
  Vec2 spritePosition;
  PixelBounds expected;  // rows from the top of the 120x80 target
};

class RenderTargetPlacement : public ::testing::TestWithParam<PlacementCase> {};

// A 20x10 green sprite drawn at its world transform; y up in design space comes out
// as rows from the bottom, so a sprite high up lands in the top rows.
TEST_P(RenderTargetPlacement, DrawsTheNodeWhereItStandsInTheWorld) {
  const PlacementCase& c = GetParam();
  auto picture = Texture::solid(20, 10, 0x00ff00ff);
  Node parent;
  parent.setPosition(c.parentPosition);
  parent.setScale(c.parentScale);
  auto* sprite = parent.addChild(std::make_unique<Sprite>());
  sprite->setPicture(picture.get());
  sprite->setPosition(c.spritePosition);

  auto target = RenderTarget::create(120, 80);
  ASSERT_TRUE(target);
  target->begin();
  target->visit(*sprite);
  target->end();
  const Image img = target->readRgba();
  ASSERT_EQ(img.width, 120);
  ASSERT_EQ(img.height, 80);
  expectBounds(litBounds(img), c.expected.x0, c.expected.y0, c.expected.x1, c.expected.y1);
  expectRgba(img, (c.expected.x0 + c.expected.x1) / 2, (c.expected.y0 + c.expected.y1) / 2,
             {0, 255, 0, 255});
}

INSTANTIATE_TEST_SUITE_P(
    RenderTarget, RenderTargetPlacement,
    ::testing::Values(PlacementCase{"high_up", {0, 0}, 1, {30, 70}, {20, 5, 40, 15}},
                      PlacementCase{"low_down", {0, 0}, 1, {30, 10}, {20, 65, 40, 75}},
                      PlacementCase{"in_moved_parent", {50, -20}, 1, {30, 70}, {70, 25, 90, 35}},
                      PlacementCase{"in_scaled_parent", {0, 0}, 2, {20, 15}, {20, 40, 60, 60}}),
    [](const auto& tp) { return std::string(tp.param.name); });

TEST(RenderTarget, SavedPngHasTheSizeAlphaAndUprightPixels) {
  TempDir dir;
  auto picture = Texture::solid(20, 10, 0xff000080);  // half-transparent red
  Sprite sprite;
  sprite.setPicture(picture.get());
  sprite.setPosition(30, 70);
  auto target = RenderTarget::create(120, 80);
  ASSERT_TRUE(target);
  target->begin();
  target->visit(sprite);
  target->end();
  const std::string path = (dir.path() / "shot.png").string();
  ASSERT_TRUE(target->savePng(path));

  SDL_Surface* loaded = IMG_Load(path.c_str());
  ASSERT_NE(loaded, nullptr) << IMG_GetError();
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  ASSERT_NE(rgba, nullptr);
  EXPECT_EQ(rgba->w, 120);
  EXPECT_EQ(rgba->h, 80);
  const auto* px = static_cast<const std::uint8_t*>(rgba->pixels);
  const std::uint8_t* inside = px + 10 * rgba->pitch + 30 * 4;  // row 10 from the top
  const std::uint8_t* outside = px + 70 * rgba->pitch + 30 * 4;
  EXPECT_NEAR(inside[0], 255, 3);  // straight alpha: the colour is not darkened
  EXPECT_EQ(inside[1], 0);
  EXPECT_NEAR(inside[3], 128, 1);  // alpha survives the file
  EXPECT_EQ(outside[3], 0);
  SDL_FreeSurface(rgba);
}

TEST(RenderTarget, BeginClearsToTheColourAndForgetsThePreviousPicture) {
  auto picture = Texture::solid(20, 10, 0xffffffff);
  Sprite sprite;
  sprite.setPicture(picture.get());
  sprite.setPosition(30, 70);
  auto target = RenderTarget::create(60, 80);
  ASSERT_TRUE(target);
  target->begin();
  target->visit(sprite);
  target->end();
  target->begin({0, 0, 1, 1});
  target->end();
  const Image img = target->readRgba();
  expectRgba(img, 30, 10, {0, 0, 255, 255});
  expectRgba(img, 5, 75, {0, 0, 255, 255});
}

TEST(RenderTarget, FailuresAreReportedNotCrashed) {
  EXPECT_EQ(RenderTarget::create(0, 10), nullptr);
  EXPECT_EQ(RenderTarget::create(10, -1), nullptr);

  TempDir dir;
  const fs::path blocker = dir.path() / "not_a_directory";
  std::ofstream(blocker) << "x";
  const std::string path = (blocker / "sub" / "shot.png").string();
  auto target = RenderTarget::create(8, 8);
  ASSERT_TRUE(target);
  target->begin();
  target->end();
  EXPECT_FALSE(target->savePng(path));
  EXPECT_FALSE(savePng(target->readRgba(), path));
  EXPECT_FALSE(savePng(Image{}, (dir.path() / "empty.png").string()));
  EXPECT_FALSE(fs::exists(dir.path() / "empty.png"));
}

// A full disk: the picture is not left behind short, and an older picture under the
// same name does not stay to pass for it.
TEST(RenderTarget, APictureThatCannotBeWrittenWholeLeavesNoFile) {
  TempDir dir;
  const std::string path = (dir.path() / "snapshot.png").string();
  std::ofstream(path) << "an older snapshot";
  // Noise, so that the picture is far larger than the room left.
  SDL_Surface* noise = SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_NE(noise, nullptr);
  auto* px = static_cast<std::uint8_t*>(noise->pixels);
  std::uint32_t state = 1;
  for (int i = 0; i < noise->pitch * noise->h; ++i) {
    state = state * 1664525u + 1013904223u;
    px[i] = static_cast<std::uint8_t>(state >> 24 | 0x80);  // opaque enough to stay noisy
  }
  Texture picture(noise);
  Sprite sprite;
  sprite.setPicture(&picture);
  sprite.setPosition(128, 128);
  auto target = RenderTarget::create(256, 256);
  ASSERT_TRUE(target);
  target->begin({0.2f, 0.4f, 0.6f, 1});
  target->visit(sprite);
  target->end();
  {
    pp::testing::FileSizeLimit full(4096);  // room for the warning, not for the picture
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(target->savePng(path));
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(path), std::string::npos) << err;
  }
  EXPECT_FALSE(fs::exists(path));
  EXPECT_FALSE(fs::exists(path + ".tmp"));
  EXPECT_TRUE(target->savePng(path));  // room again
  EXPECT_GT(fs::file_size(path), 4096u);
}

// --- SDL sink ----------------------------------------------------------------

Quad quadAt(const Texture* tex, BlendMode blend, float x0, float y0, float x1, float y1,
            Color3 c = kWhite) {
  Quad q;
  q.texture = tex;
  q.blend = blend;
  q.v[0] = {x0, y1, c.r, c.g, c.b, 255, 0, 1};
  q.v[1] = {x1, y1, c.r, c.g, c.b, 255, 1, 1};
  q.v[2] = {x0, y0, c.r, c.g, c.b, 255, 0, 0};
  q.v[3] = {x1, y0, c.r, c.g, c.b, 255, 1, 0};
  return q;
}

struct BatchCase {
  const char* name;
  // One quad per letter: A and B are two pictures, '-' a solid quad; lower case
  // letters blend additively.
  const char* pattern;
  int expectedCalls;
};

class SdlSinkBatching : public ::testing::TestWithParam<BatchCase> {
 protected:
  std::unique_ptr<Texture> a = Texture::solid(4, 4, 0xff0000ff);
  std::unique_ptr<Texture> b = Texture::solid(4, 4, 0x0000ffff);

  RenderQueue queueFor(const std::string& pattern) {
    RenderQueue q;
    float x = 0;
    for (char ch : pattern) {
      const Texture* tex = (ch == 'A' || ch == 'a') ? a.get() : (ch == '-' ? nullptr : b.get());
      const BlendMode blend =
          std::islower(static_cast<unsigned char>(ch)) ? BlendMode::Additive : BlendMode::Alpha;
      q.addQuad(0, quadAt(tex, blend, x, 0, x + 4, 4));
      x += 4;
    }
    return q;
  }
};

TEST_P(SdlSinkBatching, OneCallPerRunOfOnePictureAndBlend) {
  const BatchCase& c = GetParam();
  RenderQueue q = queueFor(c.pattern);
  RecordingSink recorder;
  EXPECT_EQ(q.submit(recorder), c.expectedCalls);
  EXPECT_EQ(static_cast<int>(recorder.calls.size()), c.expectedCalls);
  EXPECT_EQ(recorder.allQuads().size(), std::strlen(c.pattern));

  SoftwareCanvas canvas(64, 8);
  ASSERT_TRUE(canvas.valid());
  SdlDrawSink sink(canvas.renderer(), SdlDrawSink::Uploads::Private);
  q.submit(sink);
  EXPECT_EQ(sink.drawCalls(), c.expectedCalls);
}

INSTANTIATE_TEST_SUITE_P(SdlSink, SdlSinkBatching,
                         ::testing::Values(BatchCase{"same_picture", "AAAAAAAA", 1},
                                           BatchCase{"alternating", "ABABABAB", 8},
                                           BatchCase{"runs", "AABBBA", 3},
                                           BatchCase{"blend_splits_a_run", "AAaA", 3},
                                           BatchCase{"solid_quads_batch_too", "--A--", 3}),
                         [](const auto& tp) { return std::string(tp.param.name); });

struct BlendCase {
  const char* name;
  BlendMode blend;
  std::array<int, 4> expected;  // red drawn over grey 100
};

class SdlSinkBlend : public ::testing::TestWithParam<BlendCase> {};

TEST_P(SdlSinkBlend, BlendModeReachesTheRenderer) {
  const BlendCase& c = GetParam();
  auto red = Texture::solid(4, 4, 0xff0000ff);
  const Texture* pictures[] = {red.get(), nullptr};
  for (const Texture* tex : pictures) {
    SoftwareCanvas canvas(16, 16);
    ASSERT_TRUE(canvas.valid());
    canvas.clear({100 / 255.f, 100 / 255.f, 100 / 255.f, 1});
    RenderQueue q;
    q.addQuad(0, quadAt(tex, c.blend, 0, 0, 8, 8, tex ? kWhite : Color3{255, 0, 0}));
    canvas.draw(q);
    const Image img = canvas.readRgba();
    SCOPED_TRACE(tex ? std::to_string(tex->width()) : "solid");
    expectRgba(img, 4, 4, c.expected);
    expectRgba(img, 12, 12, {100, 100, 100, 255});
  }
}

INSTANTIATE_TEST_SUITE_P(
    SdlSink, SdlSinkBlend,
    ::testing::Values(BlendCase{"alpha", BlendMode::Alpha, {255, 0, 0, 255}},
                      BlendCase{"additive", BlendMode::Additive, {255, 100, 100, 255}}),
    [](const auto& tp) { return std::string(tp.param.name); });

struct ClipCase {
  const char* name;
  std::optional<Rect> clip;  // pixels, top-left origin
  PixelBounds expected;
};

class SdlSinkClip : public ::testing::TestWithParam<ClipCase> {};

TEST_P(SdlSinkClip, DrawsOnlyInsideTheClip) {
  const ClipCase& c = GetParam();
  SoftwareCanvas canvas(32, 32);
  ASSERT_TRUE(canvas.valid());
  RenderQueue q;
  q.addClip(0, c.clip);
  q.addQuad(0, quadAt(nullptr, BlendMode::Alpha, 0, 0, 32, 32));
  q.addClip(0, std::nullopt);
  // After the clip is lifted, drawing reaches everywhere again.
  q.addQuad(0, quadAt(nullptr, BlendMode::Alpha, 30, 30, 32, 32, {0, 0, 255}));
  canvas.draw(q);
  const Image img = canvas.readRgba();
  expectRgba(img, 31, 31, {0, 0, 255, 255});
  Image whiteOnly = img;
  for (std::size_t i = 0; i < whiteOnly.rgba.size(); i += 4)
    if (whiteOnly.rgba[i] != 255) whiteOnly.rgba[i + 3] = 0;
  const PixelBounds b = litBounds(whiteOnly);
  if (c.expected.empty()) {
    EXPECT_TRUE(b.empty());
  } else {
    expectBounds(b, c.expected.x0, c.expected.y0, c.expected.x1, c.expected.y1);
  }
}

INSTANTIATE_TEST_SUITE_P(
    SdlSink, SdlSinkClip,
    ::testing::Values(ClipCase{"no_clip", std::nullopt, {0, 0, 32, 32}},
                      ClipCase{"rectangle", Rect{4, 8, 10, 6}, {4, 8, 14, 14}},
                      ClipCase{"fractional_edges_round", Rect{3.6f, 8.4f, 10, 6}, {4, 8, 14, 14}},
                      ClipCase{"empty_clip_draws_nothing", Rect{5, 5, 0, 10}, {0, 0, 0, 0}}),
    [](const auto& tp) { return std::string(tp.param.name); });

// An enlarged picture is sampled linearly: a black|white pair of pixels drawn 16 times
// its size ramps through greys instead of stepping once, on either kind of upload.
class SdlSinkScaling : public ::testing::TestWithParam<SdlDrawSink::Uploads> {};

TEST_P(SdlSinkScaling, EnlargedPicturesBlendBetweenTheirPixels) {
  SDL_Surface* pair = SDL_CreateRGBSurfaceWithFormat(0, 2, 1, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_NE(pair, nullptr);
  auto* px = static_cast<Uint32*>(pair->pixels);
  px[0] = SDL_MapRGBA(pair->format, 0, 0, 0, 255);
  px[1] = SDL_MapRGBA(pair->format, 255, 255, 255, 255);
  Texture picture(pair);
  SoftwareCanvas canvas(32, 16);
  ASSERT_TRUE(canvas.valid());
  RenderQueue q;
  q.addQuad(0, quadAt(&picture, BlendMode::Alpha, 0, 0, 32, 16));
  {
    SdlDrawSink sink(canvas.renderer(), GetParam());
    q.submit(sink);
    SDL_RenderFlush(canvas.renderer());
  }
  picture.releaseGpu();
  const Image img = canvas.readRgba();
  std::set<int> greys;
  int previous = -1;
  for (int x = 0; x < 32; ++x) {
    const int grey = img.pixel(x, 8)[0];
    EXPECT_GE(grey, previous) << "the ramp runs one way, at x " << x;
    previous = grey;
    if (grey > 8 && grey < 247) greys.insert(grey);
  }
  EXPECT_GE(greys.size(), 8u) << "nearest-pixel sampling shows black, then white";
}

// A loaded picture whose transparent pixels are black keeps no dark fringe when
// enlarged: a white dot on transparent black, drawn 8 times its size over white, stays
// white all round its edge.
TEST(TextureLoad, EnlargedEdgesShowNoFringeOfTheTransparentColour) {
  TempDir dir;
  SDL_Surface* dot = SDL_CreateRGBSurfaceWithFormat(0, 6, 6, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_NE(dot, nullptr);
  SDL_FillRect(dot, nullptr, SDL_MapRGBA(dot->format, 0, 0, 0, 0));
  const SDL_Rect centre{2, 2, 2, 2};
  SDL_FillRect(dot, &centre, SDL_MapRGBA(dot->format, 255, 255, 255, 255));
  const std::string path = (dir.path() / "dot.png").string();
  ASSERT_EQ(IMG_SavePNG(dot, path.c_str()), 0);
  SDL_FreeSurface(dot);
  std::unique_ptr<Texture> picture = Texture::loadFile(path);
  ASSERT_NE(picture, nullptr);

  SoftwareCanvas canvas(48, 48);
  ASSERT_TRUE(canvas.valid());
  canvas.clear({1, 1, 1, 1});
  RenderQueue q;
  q.addQuad(0, quadAt(picture.get(), BlendMode::Alpha, 0, 0, 48, 48));
  canvas.draw(q);
  const Image img = canvas.readRgba();
  int darkest = 255;
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 48; ++x) darkest = std::min(darkest, int{img.pixel(x, y)[0]});
  EXPECT_GE(darkest, 250);
}

INSTANTIATE_TEST_SUITE_P(SdlSink, SdlSinkScaling,
                         ::testing::Values(SdlDrawSink::Uploads::Shared,
                                           SdlDrawSink::Uploads::Private),
                         [](const auto& tp) {
                           return std::string(tp.param == SdlDrawSink::Uploads::Shared ? "shared"
                                                                                       : "private");
                         });

// A quad mirrored by a negative scale (the scene turned upside down by a host's banner
// squeeze of -1, say) or by its picture coordinates, reaching to or past the canvas's
// edges: every form draws, and covers what it should. (SDL 2.26's software renderer
// crashes on a mirrored two-triangle quad of a 1024x768 picture filling the height of
// a 1280x720 surface.)
struct MirrorCase {
  const char* name;
  bool flipX, flipY;  // positions mirrored
  bool flipUv;        // picture coordinates mirrored
  Rect area;          // pixels, may reach past the 1280x720 canvas
};

class SdlSinkMirrored : public ::testing::TestWithParam<MirrorCase> {};

// A picture in four colours: top-left red, top-right green, bottom-left blue,
// bottom-right yellow; w, h 0 for a solid red quad.
std::unique_ptr<Texture> quarters(int w, int h) {
  if (w == 0) return nullptr;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  const Uint32 colours[4] = {
      SDL_MapRGBA(s->format, 255, 0, 0, 255), SDL_MapRGBA(s->format, 0, 255, 0, 255),
      SDL_MapRGBA(s->format, 0, 0, 255, 255), SDL_MapRGBA(s->format, 255, 255, 0, 255)};
  for (int i = 0; i < 4; ++i) {
    const SDL_Rect r{i % 2 * w / 2, i / 2 * h / 2, w / 2, h / 2};
    SDL_FillRect(s, &r, colours[i]);
  }
  return std::make_unique<Texture>(s);
}

TEST_P(SdlSinkMirrored, DrawsEachQuarterWhereTheMirrorPutsIt) {
  const MirrorCase& c = GetParam();
  constexpr int kW = 1280, kH = 720;
  const std::array<int, 4> colour[4] = {
      {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}};
  const std::pair<int, int> pictures[] = {{1024, 768}, {4, 4}, {0, 0}};
  for (const auto& [w, h] : pictures) {
    SCOPED_TRACE(w);
    SoftwareCanvas canvas(kW, kH);
    ASSERT_TRUE(canvas.valid());
    const auto picture = quarters(w, h);
    const Texture* tex = picture.get();
    const float x0 = c.area.minX(), x1 = c.area.maxX(), y0 = c.area.minY(), y1 = c.area.maxY();
    Quad q = quadAt(tex, BlendMode::Alpha, c.flipX ? x1 : x0, c.flipY ? y1 : y0, c.flipX ? x0 : x1,
                    c.flipY ? y0 : y1, tex ? kWhite : Color3{255, 0, 0});
    if (c.flipUv)
      for (Vertex& v : q.v) v.u = 1 - v.u;
    RenderQueue queue;
    queue.addQuad(0, q);
    canvas.draw(queue);
    const Image img = canvas.readRgba();
    const int lit[4] = {std::max(0, static_cast<int>(x0)), std::max(0, static_cast<int>(y0)),
                        std::min(kW, static_cast<int>(x1)), std::min(kH, static_cast<int>(y1))};
    expectBounds(litBounds(img), lit[0], lit[1], lit[2], lit[3]);
    // The middle of each quarter of the area on screen, and the picture quarter it
    // shows: mirrored positions and mirrored picture coordinates each swap sides.
    for (int qy = 0; qy < 2; ++qy) {
      for (int qx = 0; qx < 2; ++qx) {
        const int px = static_cast<int>(x0 + (qx * 2 + 1) * c.area.size.width / 4);
        const int py = static_cast<int>(y0 + (qy * 2 + 1) * c.area.size.height / 4);
        if (px < 0 || py < 0 || px >= kW || py >= kH) continue;
        const int sx = qx ^ int { c.flipX } ^ int { c.flipUv }, sy = qy ^ int { c.flipY };
        SCOPED_TRACE(std::to_string(px) + "," + std::to_string(py));
        expectRgba(img, px, py, tex ? colour[sy * 2 + sx] : colour[0]);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    SdlSink, SdlSinkMirrored,
    ::testing::Values(
        MirrorCase{"upright_centred", false, false, false, Rect{128, 0, 1024, 720}},
        MirrorCase{"upside_down_centred", false, true, false, Rect{128, 0, 1024, 720}},
        MirrorCase{"upside_down_whole", false, true, false, Rect{0, 0, 1280, 720}},
        MirrorCase{"upside_down_past_edges", false, true, false, Rect{-100, -100, 1480, 920}},
        MirrorCase{"upside_down_inside", false, true, false, Rect{100, 100, 200, 200}},
        MirrorCase{"upside_down_lower_half", false, true, false, Rect{0, 360, 1280, 360}},
        MirrorCase{"left_right_centred", true, false, false, Rect{128, 0, 1024, 720}},
        MirrorCase{"both_centred", true, true, false, Rect{128, 0, 1024, 720}},
        MirrorCase{"picture_mirrored_upside_down", false, true, true, Rect{128, 0, 1024, 720}},
        MirrorCase{"picture_mirrored_upright", false, false, true, Rect{128, 0, 1024, 720}}),
    [](const auto& tp) { return std::string(tp.param.name); });

// --- statistics overlay -------------------------------------------------------

TEST(StatsOverlay, DrawsReadableNumbersInTheBottomLeftCorner) {
  const Viewport vp{1024, 768, 400, 300};
  const auto render = [&vp](double fps, int calls) {
    SoftwareCanvas canvas(400, 300);
    RenderQueue q;
    appendStatsOverlay(q, vp, fps, calls);
    canvas.draw(q);
    return canvas.readRgba();
  };
  const Image img = render(59.9, 12);
  const PixelBounds b = litBounds(img);
  ASSERT_FALSE(b.empty());
  EXPECT_EQ(b.x0, 0);
  EXPECT_EQ(b.y1, 300);
  EXPECT_LT(b.x1, 200);
  EXPECT_GT(b.y0, 200);
  // The digits are really drawn: other numbers give other pixels.
  EXPECT_NE(render(12.5, 12).rgba, img.rgba);
  EXPECT_NE(render(59.9, 480).rgba, img.rgba);
}

TEST(StatsOverlay, DrawsAboveEverythingElse) {
  const Viewport vp{1024, 768, 400, 300};
  RenderQueue q;
  q.addQuad(5.f, quadAt(nullptr, BlendMode::Alpha, 0, 0, 400, 300));
  appendStatsOverlay(q, vp, 60, 1);
  RecordingSink sink;
  q.submit(sink);
  const auto quads = sink.allQuads();
  ASSERT_GE(quads.size(), 3u);
  // The page was queued first but has the higher global z; the overlay still follows it.
  EXPECT_EQ(quads.front().v[3].x, 400.f);
  for (std::size_t i = 1; i < quads.size(); ++i) EXPECT_LT(quads[i].v[0].x, 200.f);
}

}  // namespace
}  // namespace eng
