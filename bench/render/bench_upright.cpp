// Upright pictures drawn one to one on SDL's software renderer (what a window without a
// GPU uses), two ways: as four triangles round the centre, which SDL rasterises
// triangle by triangle, and as two triangles forming a rectangle, which SDL recognises
// and hands to its blitter. The draw sink uses the second form wherever no clip or
// mirror asks for the first.

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <vector>

namespace {

constexpr int kWidth = 1024, kHeight = 768;
constexpr int kPictures = 200, kSide = 64;

// Bottom-left, bottom-right, top-left, top-right, then the centre.
constexpr int kRectangle[6] = {0, 1, 2, 2, 1, 3};
constexpr int kFan[12] = {0, 1, 4, 1, 3, 4, 3, 2, 4, 2, 0, 4};

SDL_Texture* pictureFor(SDL_Renderer* renderer) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kSide, kSide, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return nullptr;
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      auto* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4;
      p[0] = static_cast<Uint8>(x * 4);
      p[1] = static_cast<Uint8>(y * 4);
      p[2] = 120;
      p[3] = static_cast<Uint8>((x + y) % 3 ? 255 : 128);  // blended, as most pictures are
    }
  SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, s);
  SDL_FreeSurface(s);
  if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  return t;
}

void BM_UprightOneToOne(benchmark::State& state) {
  const bool asRectangles = state.range(0) == 1;
  SDL_Surface* target =
      SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGB888);
  SDL_Renderer* renderer = target ? SDL_CreateSoftwareRenderer(target) : nullptr;
  SDL_Texture* picture = renderer ? pictureFor(renderer) : nullptr;
  if (!picture) {
    state.SkipWithError("no software renderer");
    return;
  }
  std::vector<SDL_Vertex> vertices;
  std::vector<int> indices;
  for (int i = 0; i < kPictures; ++i) {
    const float x = static_cast<float>((i * 97) % (kWidth - kSide));
    const float y = static_cast<float>((i * 61) % (kHeight - kSide));
    const int base = static_cast<int>(vertices.size());
    const SDL_Color white{255, 255, 255, 255};
    vertices.push_back({{x, y + kSide}, white, {0.f, 1.f}});
    vertices.push_back({{x + kSide, y + kSide}, white, {1.f, 1.f}});
    vertices.push_back({{x, y}, white, {0.f, 0.f}});
    vertices.push_back({{x + kSide, y}, white, {1.f, 0.f}});
    if (asRectangles) {
      for (int k : kRectangle) indices.push_back(base + k);
    } else {
      vertices.push_back({{x + kSide / 2.f, y + kSide / 2.f}, white, {0.5f, 0.5f}});
      for (int k : kFan) indices.push_back(base + k);
    }
  }
  for (auto _ : state) {
    SDL_SetRenderDrawColor(renderer, 30, 40, 50, 255);
    SDL_RenderClear(renderer);
    SDL_RenderGeometry(renderer, picture, vertices.data(), static_cast<int>(vertices.size()),
                       indices.data(), static_cast<int>(indices.size()));
    SDL_RenderFlush(renderer);
  }
  state.SetLabel(asRectangles ? "rectangles: SDL's blitter" : "fans: SDL's triangles");
  SDL_DestroyTexture(picture);
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(target);
}

BENCHMARK(BM_UprightOneToOne)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
