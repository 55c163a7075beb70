// The sprite scene drawn through a real SDL renderer: the engine's frame into its SDL
// sink against the same quads handed straight to SDL_RenderGeometry, one call per
// picture run. Rasterising dominates here; the figures are for information.

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "engine/actions.hpp"
#include "engine/backend/blit_arithmetic.hpp"
#include "engine/backend/dirty_redraw.hpp"
#include "engine/backend/headless.hpp"
#include "engine/backend/sdl_sink.hpp"
#include "engine/backend/stretch_cache.hpp"
#include "engine/backend/turned_pictures.hpp"
#include "engine/director.hpp"
#include "engine/texture.hpp"
#include "scene.hpp"

namespace {

constexpr int kWidth = 1024, kHeight = 768;

bool initVideo() {
  static const bool ok = [] {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    return SDL_Init(SDL_INIT_VIDEO) == 0;
  }();
  return ok;
}

// A window renderer on the off-screen video driver, or a software renderer on a
// surface where the driver offers none.
class SdlTarget {
 public:
  SdlTarget() {
    if (initVideo()) window_ = SDL_CreateWindow("bench", 0, 0, kWidth, kHeight, SDL_WINDOW_HIDDEN);
    if (window_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (renderer_) return;
    // A software renderer on a surface needs no video driver.
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32);
    if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
  }
  ~SdlTarget() {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    if (window_) SDL_DestroyWindow(window_);
  }
  SdlTarget(const SdlTarget&) = delete;
  SdlTarget& operator=(const SdlTarget&) = delete;

  SDL_Renderer* renderer() const { return renderer_; }
  std::string describe() const {
    SDL_RendererInfo info;
    if (!renderer_ || SDL_GetRendererInfo(renderer_, &info) != 0) return "none";
    return std::string(info.name) + (surface_ ? " on a surface" : " on an off-screen window");
  }
  void beginFrame() const {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
  }
  // Presents, which also makes the renderer carry out its queued geometry.
  void endFrame() const { SDL_RenderPresent(renderer_); }

 private:
  SDL_Window* window_ = nullptr;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
};

// Two triangles per quad over the bottom-right/top-left diagonal, for `quads` quads.
std::vector<int> quadIndices(std::size_t quads) {
  std::vector<int> out;
  out.reserve(quads * 6);
  for (std::size_t q = 0; q < quads; ++q) {
    const int b = static_cast<int>(q * 4);
    for (int i : {0, 1, 2, 2, 1, 3}) out.push_back(b + i);
  }
  return out;
}

struct Run {
  const eng::Texture* texture;
  std::size_t first, count;
};

std::vector<Run> runsOf(const bench::FlatScene& flat) {
  std::vector<Run> runs;
  for (std::size_t i = 0; i < flat.sprites.size(); ++i) {
    if (runs.empty() || runs.back().texture != flat.sprites[i].texture)
      runs.push_back({flat.sprites[i].texture, i, 0});
    ++runs.back().count;
  }
  return runs;
}

void rawSdlVertices(bench::FlatScene& flat, std::vector<SDL_Vertex>& out) {
  out.resize(flat.sprites.size() * 4);
  SDL_Vertex* v = out.data();
  bench::forEachRawQuad(flat, [&v](const bench::FlatSprite& s, const eng::Vec2(&c)[4]) {
    const SDL_Color colour{s.r, s.g, s.b, s.a};
    *v++ = {{c[0].x, c[0].y}, colour, {0.f, 1.f}};
    *v++ = {{c[1].x, c[1].y}, colour, {1.f, 1.f}};
    *v++ = {{c[2].x, c[2].y}, colour, {0.f, 0.f}};
    *v++ = {{c[3].x, c[3].y}, colour, {1.f, 0.f}};
  });
}

void BM_EngineDraw(benchmark::State& state) {
  SdlTarget target;
  if (!target.renderer()) {
    state.SkipWithError(("no SDL renderer: " + std::string(SDL_GetError())).c_str());
    return;
  }
  eng::Headless headless;
  bench::SpriteScene scene = bench::buildSpriteScene(static_cast<int>(state.range(0)));
  headless.boot(std::move(scene.root));
  const eng::Viewport viewport = bench::benchViewport();
  eng::RenderQueue queue;
  // Its own picture copies: this renderer goes away before the pictures do.
  eng::SdlDrawSink sink(target.renderer(), eng::SdlDrawSink::Uploads::Private);
  long quads = 0;
  for (auto _ : state) {
    eng::director().tick(eng::Headless::kFrame);
    eng::director().buildFrame(queue, viewport);
    target.beginFrame();
    queue.submit(sink);
    target.endFrame();
    quads += static_cast<long>(queue.size());
  }
  state.counters["draw_calls"] =
      benchmark::Counter(static_cast<double>(sink.drawCalls()), benchmark::Counter::kAvgIterations);
  state.counters["quads"] =
      benchmark::Counter(static_cast<double>(quads), benchmark::Counter::kAvgIterations);
  state.SetLabel(target.describe());
}

void BM_RawDraw(benchmark::State& state) {
  SdlTarget target;
  if (!target.renderer()) {
    state.SkipWithError(("no SDL renderer: " + std::string(SDL_GetError())).c_str());
    return;
  }
  eng::Headless headless;
  bench::SpriteScene scene = bench::buildSpriteScene(static_cast<int>(state.range(0)));
  headless.boot(std::move(scene.root));
  bench::FlatScene flat = bench::flatten(scene, bench::benchViewport());
  const std::vector<Run> runs = runsOf(flat);
  std::vector<SDL_Texture*> gpu;
  std::size_t longest = 0;
  for (const Run& r : runs) {
    gpu.push_back(SDL_CreateTextureFromSurface(target.renderer(), r.texture->surface()));
    SDL_SetTextureBlendMode(gpu.back(), SDL_BLENDMODE_BLEND);
    longest = std::max(longest, r.count);
  }
  const std::vector<int> indices = quadIndices(longest);
  std::vector<SDL_Vertex> vertices;
  long calls = 0;
  for (auto _ : state) {
    rawSdlVertices(flat, vertices);
    target.beginFrame();
    for (std::size_t i = 0; i < runs.size(); ++i) {
      const int n = static_cast<int>(runs[i].count);
      if (SDL_RenderGeometry(target.renderer(), gpu[i], vertices.data() + runs[i].first * 4, n * 4,
                             indices.data(), n * 6) == 0)
        ++calls;
    }
    target.endFrame();
  }
  for (SDL_Texture* t : gpu) SDL_DestroyTexture(t);
  state.counters["draw_calls"] =
      benchmark::Counter(static_cast<double>(calls), benchmark::Counter::kAvgIterations);
  state.counters["quads"] = static_cast<double>(flat.sprites.size());
  state.SetLabel(target.describe());
}

// A screen where about a sixth of the area changes every frame: an opaque background,
// still pictures all over it, and a cluster of turning ones in the middle.
struct PartlyMovingScene {
  std::vector<std::unique_ptr<eng::Texture>> pictures;
  std::unique_ptr<eng::Scene> root;
};

constexpr int kStillSprites = 120;
constexpr int kTurningSprites = 40;
constexpr float kClusterSide = 400.f;

PartlyMovingScene buildPartlyMovingScene() {
  PartlyMovingScene out;
  out.pictures.push_back(eng::Texture::solid(kWidth, kHeight, 0x3080c0ffu));
  out.pictures.push_back(eng::Texture::solid(40, 40, 0xf0c040ffu));
  out.pictures.push_back(eng::Texture::solid(36, 36, 0xe04060c0u));
  out.root = eng::Scene::create();
  auto background = std::make_unique<eng::Sprite>();
  background->setPicture(out.pictures[0].get());
  background->setPosition(kWidth / 2.f, kHeight / 2.f);
  out.root->addChild(std::move(background));
  for (int i = 0; i < kStillSprites; ++i) {
    auto s = std::make_unique<eng::Sprite>();
    s->setPicture(out.pictures[1].get());
    s->setPosition(static_cast<float>(40 + (i * 97) % (kWidth - 80)),
                   static_cast<float>(40 + (i * 61) % (kHeight - 80)));
    out.root->addChild(std::move(s));
  }
  for (int i = 0; i < kTurningSprites; ++i) {
    auto s = std::make_unique<eng::Sprite>();
    s->setPicture(out.pictures[2].get());
    const float x = kWidth / 2.f - kClusterSide / 2 + 20 + static_cast<float>(i % 8) * 50.f;
    const float y = kHeight / 2.f - kClusterSide / 2 + 20 + static_cast<float>(i / 8) * 80.f;
    s->setPosition(x, y);
    s->runAction(bench::swayForever());
    out.root->addChild(std::move(s));
  }
  return out;
}

// The partly moving screen on a software renderer that keeps its pixels, drawn by the
// window's redraw: only the changed boxes (range 1) or always the whole frame (range 0).
void BM_PartlyChangingDraw(benchmark::State& state) {
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  if (!renderer) {
    state.SkipWithError(("no software renderer: " + std::string(SDL_GetError())).c_str());
    if (surface) SDL_FreeSurface(surface);
    return;
  }
  const bool boxes = state.range(0) == 1;
  {
    eng::Headless headless;
    PartlyMovingScene scene = buildPartlyMovingScene();
    headless.boot(std::move(scene.root));
    const eng::Viewport viewport = bench::benchViewport();
    eng::RenderQueue queue;
    // Shared uploads, as in the window: the pictures keep their copies between frames
    // (and let go of them below, before the renderer goes).
    eng::DirtyRedraw redraw(eng::SdlDrawSink::Uploads::Shared);
    eng::FrameDiff diff;
    double changed = 0;
    long frames = 0, boxFrames = 0;
    for (auto _ : state) {
      eng::director().tick(eng::Headless::kFrame);
      eng::director().buildFrame(queue, viewport);
      const auto r = redraw.draw(renderer, queue, boxes, SDL_PIXELFORMAT_RGBA32);
      SDL_RenderFlush(renderer);
      state.PauseTiming();
      if (!diff.sameAsLast(queue)) {
        if (const auto b = diff.changedBoxes(kWidth, kHeight, 2.f))
          for (const eng::PixelBox& x : *b) changed += x.area();
      }
      diff.remember();
      ++frames;
      if (r.outcome == eng::DirtyRedraw::Outcome::Boxes) ++boxFrames;
      state.ResumeTiming();
    }
    state.counters["changed_share"] =
        frames ? changed / static_cast<double>(frames) / (kWidth * kHeight) : 0;
    state.counters["box_frames"] =
        frames ? static_cast<double>(boxFrames) / static_cast<double>(frames) : 0;
    state.SetLabel(boxes ? "changed boxes only" : "whole frame");
    for (const auto& picture : scene.pictures) picture->releaseGpu();
  }
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
}

// The title's turning rays at 1920x1080: an 840x840 picture of 24 soft rays with
// transparent gaps (as the sharp picture set's), shown 630 pixels wide and turned a
// little further each frame, sampled by the window's turned-picture path and blended on
// an XRGB surface the size of the screen. Range 1 empties the caches before each frame
// (untimed), as a frame apart in the window, where the picture is read from memory.
constexpr int kRaysSide = 840, kRaysShown = 630, kScreenW = 1920, kScreenH = 1080;
constexpr int kRays = 24;
constexpr double kTurnPerFrame = 1.5;                // degrees: 360 in 4 s at 60 frames a second
constexpr std::size_t kCacheFlushBytes = 64u << 20;  // more than the last-level cache

std::unique_ptr<eng::Texture> raysPicture() {
  SDL_Surface* s =
      SDL_CreateRGBSurfaceWithFormat(0, kRaysSide, kRaysSide, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return nullptr;
  const double c = kRaysSide / 2.0;
  for (int y = 0; y < s->h; ++y)
    for (int x = 0; x < s->w; ++x) {
      const double dx = x + 0.5 - c, dy = y + 0.5 - c;
      const double r = std::sqrt(dx * dx + dy * dy) / c;
      const double turn = (std::atan2(dy, dx) / (2 * std::numbers::pi) + 0.5) * kRays;
      const bool ray = turn - std::floor(turn) < 0.5 && r < 1.0;
      auto* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4;
      p[0] = 255;
      p[1] = static_cast<Uint8>(220 + 30 * r);
      p[2] = static_cast<Uint8>(90 + 60 * r);
      p[3] = ray ? static_cast<Uint8>(217 * (1.0 - r)) : 0;
    }
  return std::make_unique<eng::Texture>(s);
}

eng::Quad raysQuad(const eng::Texture& picture, double degrees, double shown = kRaysShown,
                   int screenW = kScreenW, int screenH = kScreenH) {
  const double a = degrees * std::numbers::pi / 180.0;
  const double h = shown / 2.0;
  const double cx = screenW * 0.66, cy = screenH * 0.85;  // low on the right, as the title's
  const double corners[4][2] = {{-h, h}, {h, h}, {-h, -h}, {h, -h}};
  const float uv[4][2] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
  eng::Quad q;
  q.texture = &picture;
  q.blend = eng::BlendMode::Alpha;
  for (int i = 0; i < 4; ++i) {
    const double x = corners[i][0] * std::cos(a) - corners[i][1] * std::sin(a);
    const double y = corners[i][0] * std::sin(a) + corners[i][1] * std::cos(a);
    q.v[i] = {static_cast<float>(cx + x),
              static_cast<float>(cy + y),
              255,
              255,
              255,
              255,
              uv[i][0],
              uv[i][1]};
  }
  return q;
}

void BM_TurnedPicture(benchmark::State& state) {
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, kScreenW, kScreenH, 32, SDL_PIXELFORMAT_RGB888);
  SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  const auto picture = raysPicture();
  SDL_Texture* gpu =
      renderer && picture ? SDL_CreateTextureFromSurface(renderer, picture->surface()) : nullptr;
  if (!gpu) {
    state.SkipWithError(("no software renderer: " + std::string(SDL_GetError())).c_str());
  } else {
    eng::TurnedPictures turned;
    double degrees = 0;
    std::vector<unsigned char> flush(state.range(0) == 1 ? kCacheFlushBytes : 0);
    for (auto _ : state) {
      if (!flush.empty()) {
        state.PauseTiming();
        for (std::size_t i = 0; i < flush.size(); i += 64) ++flush[i];
        state.ResumeTiming();
      }
      // Second argument 1: blended straight into the surface, as on a window's.
      turned.beginFrame(renderer, state.range(1) == 1 ? surface : nullptr);
      if (!turned.draw(raysQuad(*picture, degrees), gpu, SDL_BLENDMODE_BLEND)) {
        state.SkipWithError("not drawn");
        break;
      }
      SDL_RenderFlush(renderer);
      degrees += kTurnPerFrame;
    }
    turned.clear();
    state.SetLabel(std::string(flush.empty() ? "warm caches" : "caches emptied before each frame") +
                   (state.range(1) == 1 ? ", into the screen" : ", through a box"));
  }
  if (gpu) SDL_DestroyTexture(gpu);
  if (renderer) SDL_DestroyRenderer(renderer);
  if (surface) SDL_FreeSurface(surface);
}

// The title's own rays (the shipped picture, soft-edged, 60 % of it clear) as the window
// draws them: 0, the plain set's 420x420 shown 394 pixels wide at 1280x720; 1, the sharp
// set's 840x840 shown 591 wide at 1920x1080. Turned 1.5 degrees a frame and blended
// straight into an XRGB surface, the caches emptied before each frame.
struct TitleRays {
  const char* file;
  double shown;
  int width, height;
};
constexpr TitleRays kTitleRays[] = {{"/MS_rays.png", 420 * 720 / 768.0, 1280, 720},
                                    {"/2x/MS_rays.png", 420 * 1080 / 768.0, 1920, 1080}};

void BM_TitleRays(benchmark::State& state) {
  const TitleRays& c = kTitleRays[state.range(0)];
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, c.width, c.height, 32, SDL_PIXELFORMAT_RGB888);
  SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  const auto picture = eng::Texture::loadFile(std::string(PP_BENCH_ASSETS_DIR) + c.file);
  SDL_Texture* gpu = renderer && picture && picture->surface()
                         ? SDL_CreateTextureFromSurface(renderer, picture->surface())
                         : nullptr;
  if (!gpu) {
    state.SkipWithError(
        ("no rays or no software renderer: " + std::string(SDL_GetError())).c_str());
  } else {
    eng::TurnedPictures turned;
    double degrees = 0;
    std::vector<unsigned char> flush(kCacheFlushBytes);
    for (auto _ : state) {
      state.PauseTiming();
      for (std::size_t i = 0; i < flush.size(); i += 64) ++flush[i];
      state.ResumeTiming();
      turned.beginFrame(renderer, surface);
      if (!turned.draw(raysQuad(*picture, degrees, c.shown, c.width, c.height), gpu,
                       SDL_BLENDMODE_BLEND)) {
        state.SkipWithError("not drawn");
        break;
      }
      SDL_RenderFlush(renderer);
      degrees += kTurnPerFrame;
    }
    turned.clear();
    state.SetLabel(std::to_string(c.width) + "x" + std::to_string(c.height));
  }
  if (gpu) SDL_DestroyTexture(gpu);
  if (renderer) SDL_DestroyRenderer(renderer);
  if (surface) SDL_FreeSurface(surface);
}

// A picture with soft edges (the colour game's jellies, tinted; a picker's icons, not)
// stretched to a few sizes, drawn from the kept stretches one frame after another at
// 1920x1080: argument 0 lets SDL blend each copy, 1 has the cache blend it into the screen
// itself.
void keptStretchFrames(benchmark::State& state, bool tinted) {
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, kScreenW, kScreenH, 32, SDL_PIXELFORMAT_RGB888);
  SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  const auto picture = raysPicture();
  if (!renderer || !picture) {
    state.SkipWithError("no software renderer");
    return;
  }
  eng::StretchCache cache;
  constexpr int kJellies = 6;
  constexpr float kSide = 300.f;
  int frame = 0;
  for (auto _ : state) {
    cache.beginFrame(renderer, {0, 0, kScreenW, kScreenH}, SDL_PIXELFORMAT_RGB888);
    cache.drawsOn(state.range(0) == 1 ? surface : nullptr);
    eng::SdlDrawSink sink(renderer, eng::SdlDrawSink::Uploads::Private);
    sink.useStretchCache(&cache);
    for (int j = 0; j < kJellies; ++j) {
      const float squeeze = 1.f - 0.02f * static_cast<float>((frame + j) % 5);  // five sizes
      const float x0 = 40.f + 310.f * static_cast<float>(j), y0 = 300.f;
      eng::Quad q;
      q.texture = picture.get();
      q.blend = eng::BlendMode::Alpha;
      const auto r = static_cast<Uint8>(tinted ? 80 + 30 * j : 255);
      const Uint8 g = tinted ? 200 : 255, b = tinted ? 120 : 255;
      q.v[0] = {x0, y0 + kSide * squeeze, r, g, b, 255, 0.f, 1.f};
      q.v[1] = {x0 + kSide, y0 + kSide * squeeze, r, g, b, 255, 1.f, 1.f};
      q.v[2] = {x0, y0, r, g, b, 255, 0.f, 0.f};
      q.v[3] = {x0 + kSide, y0, r, g, b, 255, 1.f, 0.f};
      sink.drawQuads(q.texture, q.blend, &q, 1);
    }
    SDL_RenderFlush(renderer);
    ++frame;
  }
  state.SetLabel(state.range(0) == 1 ? "blended by the cache" : "blended by SDL");
  cache.clear();
  picture->releaseGpu();
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
}

void BM_TintedKeptStretch(benchmark::State& state) {
  keptStretchFrames(state, true);
}

void BM_BlendedKeptStretch(benchmark::State& state) {
  keptStretchFrames(state, false);
}

// The rows of the blends alone, over a jelly's worth of soft-edged pixels (a quarter
// clear, a quarter opaque, the rest in between, in runs): argument 0 pixel by pixel, as
// before the row blends, 1 by the row.
void BM_RowBlend(benchmark::State& state, bool tinted) {
  constexpr int kW = 170, kH = 140;
  std::vector<Uint32> in(kW * kH), out(kW * kH);
  for (std::size_t i = 0; i < in.size(); ++i) {
    const Uint32 run = static_cast<Uint32>(i / 7 % 4);
    const Uint32 alpha = run == 0 ? 0 : run == 1 ? 255 : static_cast<Uint32>(i * 37 % 256);
    in[i] = alpha << 24 | static_cast<Uint32>(i * 2654435761u >> 8 & 0xffffffu);
    out[i] = static_cast<Uint32>(i * 40503u) & 0xffffffu;
  }
  eng::Vertex colour;
  colour.r = 200;
  colour.g = 90;
  colour.b = 40;
  const eng::TintedBlend tint(colour, true);
  for (auto _ : state) {
    for (int y = 0; y < kH; ++y) {
      const Uint32* from = in.data() + y * kW;
      Uint32* to = out.data() + y * kW;
      if (state.range(0) == 1) {
        if (tinted)
          tint.overRow(from, to, kW);
        else
          eng::SwappedPixelAlpha::overRow(from, to, kW);
      } else {
        for (int x = 0; x < kW; ++x)
          to[x] = tinted ? tint.over(from[x], to[x]) : eng::SwappedPixelAlpha::over(from[x], to[x]);
      }
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetLabel(state.range(0) == 1 ? "by the row" : "pixel by pixel");
}

void BM_TintedRow(benchmark::State& state) {
  BM_RowBlend(state, true);
}

void BM_SwappedRow(benchmark::State& state) {
  BM_RowBlend(state, false);
}

}  // namespace

BENCHMARK(BM_EngineDraw)->Arg(1000);
BENCHMARK(BM_RawDraw)->Arg(1000);
BENCHMARK(BM_PartlyChangingDraw)->Arg(0)->Arg(1);
BENCHMARK(BM_TintedKeptStretch)->Arg(0)->Arg(1);
BENCHMARK(BM_BlendedKeptStretch)->Arg(0)->Arg(1);
BENCHMARK(BM_TintedRow)->Arg(0)->Arg(1);
BENCHMARK(BM_SwappedRow)->Arg(0)->Arg(1);
BENCHMARK(BM_TurnedPicture)->Args({0, 0})->Args({0, 1})->Args({1, 0})->Args({1, 1});
BENCHMARK(BM_TitleRays)->Arg(0)->Arg(1);

BENCHMARK_MAIN();
