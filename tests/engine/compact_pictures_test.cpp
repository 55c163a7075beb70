// Pictures from files keep less than their whole pixels where it cannot show: only the
// box round their visible pixels when their fully transparent margins are wide, no alpha
// channel when every pixel is opaque. Each draws exactly as the whole picture would:
// headless, in a window (kept stretches, turned pictures, changed boxes), after another
// picture of the same size, and after giving its pixels back.

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/backend/dirty_redraw.hpp"
#include "engine/backend/picture_frames.hpp"
#include "engine/backend/software_canvas.hpp"
#include "engine/texture.hpp"

namespace eng {
namespace {

namespace fs = std::filesystem;

constexpr int kCanvasW = 400, kCanvasH = 300;

struct Visible {
  int x0, y0, x1, y1;  // inclusive; x1 < x0: nothing visible
};

// A w x h picture, visible (a soft-edged colour ramp) only in `visible`; every
// transparent pixel has a colour of its own, which must never show. `opaque`: every
// pixel fully opaque instead.
std::string savePicture(const std::string& name, int w, int h, Visible visible,
                        bool opaque = false) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return "";
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      auto* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4;
      const bool inside = x >= visible.x0 && x <= visible.x1 && y >= visible.y0 && y <= visible.y1;
      const int edge = std::min({x - visible.x0, visible.x1 - x, y - visible.y0, visible.y1 - y});
      p[0] = static_cast<Uint8>(x * 7);
      p[1] = static_cast<Uint8>(y * 3);
      p[2] = static_cast<Uint8>(inside ? 40 + (x + y) % 50 : 230);
      p[3] = opaque ? 255 : inside ? static_cast<Uint8>(std::min(255, 60 + edge * 50)) : 0;
    }
  // Test programs run side by side: the running test's name keeps their files apart.
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string unique = std::string(test->test_suite_name()) + "_" + test->name();
  for (char& ch : unique)
    if (ch == '/') ch = '_';
  const fs::path path = fs::temp_directory_path() / ("trimmed_" + name + "_" + unique + ".png");
  const bool saved = IMG_SavePNG(s, path.string().c_str()) == 0;
  SDL_FreeSurface(s);
  return saved ? path.string() : "";
}

// --- what is kept -----------------------------------------------------------

struct KeptCase {
  const char* name;
  int w, h;
  Visible visible;
  Texture::Margins margins;
  Texture::PixelBox kept;  // {0, 0, w, h}: the whole picture
};

void PrintTo(const KeptCase& c, std::ostream* os) {
  *os << c.name;
}

class TrimmedKept : public ::testing::TestWithParam<KeptCase> {};

TEST_P(TrimmedKept, OnlyWideMarginsGoAndOnePixelStaysAllRound) {
  const KeptCase& c = GetParam();
  const std::string path = savePicture(c.name, c.w, c.h, c.visible);
  ASSERT_FALSE(path.empty());
  const auto picture = Texture::loadFile(path, c.margins);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->width(), c.w) << "the size stays the whole picture's";
  EXPECT_EQ(picture->height(), c.h);
  EXPECT_EQ(picture->kept(), c.kept);
  EXPECT_EQ(picture->trimmed(), c.kept.w != c.w || c.kept.h != c.h);
  EXPECT_EQ(picture->cpuBytes(), static_cast<std::size_t>(c.kept.w) * c.kept.h * 4);
  fs::remove(path);
}

constexpr auto kTrim = Texture::Margins::Trimmed;
constexpr auto kWhole = Texture::Margins::Whole;
const KeptCase kKeptCases[] = {
    {"WideMargins", 320, 240, {200, 80, 240, 120}, kTrim, {199, 79, 43, 43}},
    {"AtTheCorner", 320, 240, {0, 0, 30, 20}, kTrim, {0, 0, 32, 22}},
    {"AsksForWhole", 320, 240, {200, 80, 240, 120}, kWhole, {0, 0, 320, 240}},
    // 2-pixel margins: under 64 KiB saved.
    {"NarrowMargins", 160, 120, {2, 2, 157, 117}, kTrim, {0, 0, 160, 120}},
    // Margins of 155 KiB, but the kept box would be nearly nine tenths of the picture.
    {"MostlyVisible", 800, 400, {0, 0, 699, 399}, kTrim, {0, 0, 800, 400}},
    {"NothingVisible", 320, 240, {1, 1, 0, 0}, kTrim, {0, 0, 320, 240}},
};

INSTANTIATE_TEST_SUITE_P(Pictures, TrimmedKept, ::testing::ValuesIn(kKeptCases),
                         [](const auto& tp) { return std::string(tp.param.name); });

// --- drawn the same ---------------------------------------------------------

// How the picture lies on the canvas: its top-left corner, its size in pixels, a turn
// about its centre, mirrored by its picture coordinates, colour, opacity, blend.
struct Placement {
  const char* name;
  float x, y, w, h;
  float degrees = 0.f;
  bool mirrored = false;
  Color3 colour{255, 255, 255};
  std::uint8_t opacity = 255;
  BlendMode blend = BlendMode::Alpha;
};

void PrintTo(const Placement& p, std::ostream* os) {
  *os << p.name;
}

Quad quadFor(const Texture* picture, const Placement& p) {
  const float cx = p.x + p.w / 2, cy = p.y + p.h / 2;
  const float c = std::cos(p.degrees * 3.14159265f / 180.f);
  const float s = std::sin(p.degrees * 3.14159265f / 180.f);
  const auto corner = [&](float dx, float dy, float u, float v) {
    const float px = cx + dx * c - dy * s, py = cy + dx * s + dy * c;
    return Vertex{px, py, p.colour.r, p.colour.g, p.colour.b, p.opacity, u, v};
  };
  const float u0 = p.mirrored ? 1.f : 0.f, u1 = 1.f - u0;
  Quad q;
  q.texture = picture;
  q.blend = p.blend;
  q.v[0] = corner(-p.w / 2, p.h / 2, u0, 1.f);
  q.v[1] = corner(p.w / 2, p.h / 2, u1, 1.f);
  q.v[2] = corner(-p.w / 2, -p.h / 2, u0, 0.f);
  q.v[3] = corner(p.w / 2, -p.h / 2, u1, 0.f);
  return q;
}

// An opaque patterned background under everything, so blending shows.
std::unique_ptr<Texture> background() {
  SDL_Surface* s =
      SDL_CreateRGBSurfaceWithFormat(0, kCanvasW, kCanvasH, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return nullptr;
  for (int y = 0; y < kCanvasH; ++y)
    for (int x = 0; x < kCanvasW; ++x) {
      auto* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4;
      p[0] = static_cast<Uint8>(x / 2);
      p[1] = static_cast<Uint8>(((x / 10 + y / 10) % 2) ? 180 : 70);
      p[2] = static_cast<Uint8>(y / 2);
      p[3] = 255;
    }
  return std::make_unique<Texture>(s);
}

void addQuads(RenderQueue& queue, const Texture& back, const std::vector<Quad>& quads) {
  queue.clear();
  queue.addQuad(0, quadFor(&back, {"back", 0, 0, kCanvasW, kCanvasH}));
  for (const Quad& q : quads) queue.addQuad(1, q);
}

std::vector<std::uint8_t> drawHeadless(const Texture& back, const std::vector<Quad>& quads) {
  SoftwareCanvas canvas(kCanvasW, kCanvasH);
  if (!canvas.valid()) return {};
  canvas.clear({0, 0, 0, 1});
  RenderQueue queue;
  addQuads(queue, back, quads);
  canvas.draw(queue);
  return canvas.readRgba().rgba;
}

// A window's surface on SDL's software renderer drawn as the window draws: shared
// copies, kept stretches, turned pictures sampled by the engine.
class Window {
 public:
  Window()
      : surface_(SDL_CreateRGBSurfaceWithFormat(0, kCanvasW, kCanvasH, 32, SDL_PIXELFORMAT_RGB888)),
        renderer_(surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr) {
    redraw_.turnPicturesHere(true);
  }
  ~Window() {
    redraw_.releaseGpu();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
  }
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  bool valid() const { return renderer_ != nullptr; }

  // A frame drawn whole; its pixels.
  std::vector<Uint32> draw(const Texture& back, const std::vector<Quad>& quads) {
    RenderQueue queue;
    addQuads(queue, back, quads);
    redraw_.forget();
    redraw_.draw(renderer_, queue, false, SDL_PIXELFORMAT_RGB888);
    SDL_RenderFlush(renderer_);
    std::vector<Uint32> out(static_cast<std::size_t>(kCanvasW) * kCanvasH);
    for (int y = 0; y < kCanvasH; ++y)
      std::memcpy(&out[static_cast<std::size_t>(y) * kCanvasW],
                  static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch, kCanvasW * 4);
    return out;
  }

 private:
  SDL_Surface* surface_;
  SDL_Renderer* renderer_;
  DirtyRedraw redraw_{SdlDrawSink::Uploads::Shared};
};

class Pair {
 public:
  Pair(const std::string& name, Visible visible)
      : path_(savePicture(name, 320, 240, visible)),
        trimmed_(path_.empty() ? nullptr : Texture::loadFile(path_)),
        whole_(path_.empty() ? nullptr : Texture::loadFile(path_, Texture::Margins::Whole)) {}
  ~Pair() {
    if (whole_) whole_->releaseGpu();
    if (!path_.empty()) fs::remove(path_);
  }
  Pair(const Pair&) = delete;
  Pair& operator=(const Pair&) = delete;
  bool valid() const { return trimmed_ && whole_ && trimmed_->trimmed() && !whole_->trimmed(); }
  const Texture* trimmed() const { return trimmed_.get(); }
  const Texture* whole() const { return whole_.get(); }

 private:
  std::string path_;
  std::unique_ptr<Texture> trimmed_, whole_;
};

const Placement kPlacements[] = {
    {"OneToOne", 30, 20, 320, 240},
    {"Reduced", 13.3f, 7.6f, 300, 225},
    {"EnlargedPastTheEdges", -40.5f, -30.25f, 450, 337.5f},
    {"Small", 100.7f, 90.2f, 118.4f, 88.8f},
    {"Turned", 40, 30, 288, 216, 17.f},
    {"Mirrored", 40, 30, 300, 225, 0.f, true},
    {"TintedHalfSeen", 20, 20, 300, 225, 0.f, false, {255, 128, 64}, 128},
    {"Added", 20, 20, 300, 225, 0.f, false, {255, 255, 255}, 255, BlendMode::Additive},
};

// Two pictures of the same size, visible in different places.
class TrimmedDrawing : public ::testing::TestWithParam<Placement> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(a_.valid());
    ASSERT_TRUE(b_.valid());
    ASSERT_NE(back_, nullptr);
  }
  std::vector<Quad> quads(bool trimmed, const std::vector<const Pair*>& order) const {
    std::vector<Quad> out;
    for (const Pair* p : order)
      out.push_back(quadFor(trimmed ? p->trimmed() : p->whole(), GetParam()));
    return out;
  }
  Pair a_{"a", {200, 80, 260, 140}};
  Pair b_{"b", {20, 150, 90, 230}};
  std::unique_ptr<Texture> back_ = background();
};

TEST_P(TrimmedDrawing, HeadlessPixelsAreTheWholePicturesPixels) {
  const std::vector<std::uint8_t> plain = drawHeadless(*back_, {});
  const std::vector<std::uint8_t> whole = drawHeadless(*back_, quads(false, {&a_, &b_, &a_}));
  ASSERT_FALSE(whole.empty());
  ASSERT_NE(whole, plain) << "the pictures show";
  EXPECT_EQ(drawHeadless(*back_, quads(true, {&a_, &b_, &a_})), whole);

  a_.trimmed()->releasePixels();
  EXPECT_FALSE(a_.trimmed()->resident());
  EXPECT_EQ(drawHeadless(*back_, quads(true, {&a_, &b_, &a_})), whole)
      << "the same after loading the pixels again";
}

TEST_P(TrimmedDrawing, WindowPixelsAreTheWholePicturesPixels) {
  Window wholeWindow, trimmedWindow;
  ASSERT_TRUE(wholeWindow.valid());
  ASSERT_TRUE(trimmedWindow.valid());
  // The second frame of each comes from what the first one kept (stretches, sources).
  for (int frame = 0; frame < 2; ++frame) {
    SCOPED_TRACE(frame);
    const std::vector<Uint32> whole = wholeWindow.draw(*back_, quads(false, {&a_, &b_, &a_}));
    EXPECT_EQ(trimmedWindow.draw(*back_, quads(true, {&a_, &b_, &a_})), whole);
  }
}

INSTANTIATE_TEST_SUITE_P(Placements, TrimmedDrawing, ::testing::ValuesIn(kPlacements),
                         [](const auto& tp) { return std::string(tp.param.name); });

// An opaque picture from a file keeps three bytes a pixel and draws as the same
// picture kept with its alpha channel.
class OpaqueDrawing : public ::testing::TestWithParam<Placement> {
 protected:
  void SetUp() override {
    ASSERT_FALSE(path_.empty());
    ASSERT_TRUE(fromFile_ && withAlpha_ && back_);
    ASSERT_TRUE(fromFile_->opaque());
    ASSERT_TRUE(withAlpha_->opaque());
  }
  void TearDown() override {
    if (fromFile_) fromFile_->releaseGpu();
    if (withAlpha_) withAlpha_->releaseGpu();
    fs::remove(path_);
  }
  std::string path_ = savePicture("opaque", 320, 240, {0, 0, 319, 239}, true);
  std::unique_ptr<Texture> fromFile_ = Texture::loadFile(path_);
  std::unique_ptr<Texture> withAlpha_ = std::make_unique<Texture>(IMG_Load(path_.c_str()));
  std::unique_ptr<Texture> back_ = background();
};

TEST_P(OpaqueDrawing, KeepsNoAlphaChannelAndDrawsTheSamePixels) {
  ASSERT_NE(fromFile_->surface(), nullptr);
  EXPECT_EQ(fromFile_->surface()->format->BytesPerPixel, 3);
  EXPECT_LE(fromFile_->cpuBytes() * 4, withAlpha_->cpuBytes() * 3 + 4 * 240);
  const std::vector<std::uint8_t> plain = drawHeadless(*back_, {});
  const std::vector<std::uint8_t> seen =
      drawHeadless(*back_, {quadFor(withAlpha_.get(), GetParam())});
  ASSERT_NE(seen, plain) << "the picture shows";
  EXPECT_EQ(drawHeadless(*back_, {quadFor(fromFile_.get(), GetParam())}), seen);

  Window fileWindow, alphaWindow;
  ASSERT_TRUE(fileWindow.valid() && alphaWindow.valid());
  for (int frame = 0; frame < 2; ++frame) {
    SCOPED_TRACE(frame);
    const std::vector<Uint32> shown =
        alphaWindow.draw(*back_, {quadFor(withAlpha_.get(), GetParam())});
    EXPECT_EQ(fileWindow.draw(*back_, {quadFor(fromFile_.get(), GetParam())}), shown);
  }
  fromFile_->releaseGpu();
  withAlpha_->releaseGpu();
}

INSTANTIATE_TEST_SUITE_P(Placements, OpaqueDrawing, ::testing::ValuesIn(kPlacements),
                         [](const auto& tp) { return std::string(tp.param.name); });

// Frames are few whatever the number of sizes drawn, and a size seen again starts from
// a fresh frame showing the right picture.
TEST(PictureFrames, KeepAFewSizesAndShowTheAskedPicture) {
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_NE(target, nullptr);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
  ASSERT_NE(renderer, nullptr);
  std::vector<std::string> paths;
  std::vector<std::unique_ptr<Texture>> pictures;
  for (int i = 0; i < 6; ++i) {
    paths.push_back(savePicture("size" + std::to_string(i), 300 + i * 10, 240, {5, 5, 20, 20}));
    pictures.push_back(Texture::loadFile(paths.back()));
    ASSERT_TRUE(pictures.back() && pictures.back()->trimmed());
  }
  {
    PictureFrames frames;
    for (const auto& p : pictures) {
      SDL_Texture* shown = frames.show(renderer, *p);
      ASSERT_NE(shown, nullptr);
      int w = 0, h = 0;
      SDL_QueryTexture(shown, nullptr, nullptr, &w, &h);
      EXPECT_EQ(w, p->width());
      EXPECT_EQ(h, p->height());
      EXPECT_LE(frames.size(), PictureFrames::kMostFrames);
    }
    EXPECT_EQ(frames.size(), PictureFrames::kMostFrames);
    EXPECT_NE(frames.show(renderer, *pictures.front()), nullptr) << "its frame made again";
  }
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(target);
  for (const std::string& p : paths) fs::remove(p);
}

}  // namespace
}  // namespace eng
