#include "engine/backend/turned_pictures.hpp"

#include <algorithm>
#include <cmath>

#include "engine/texture.hpp"

namespace eng {

namespace {

// A picture not turned for this many frames gives its copy back.
constexpr std::uint64_t kKeepFrames = 600;

bool sameColour(const Vertex& a, const Vertex& b) {
  return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// The picture's pixels, copied one to one on a target and read back.
bool readPicture(SDL_Renderer* renderer, SDL_Texture* picture, int w, int h,
                 std::vector<Uint32>& out) {
  SDL_Texture* target =
      SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
  if (!target) return false;
  SDL_Texture* before = SDL_GetRenderTarget(renderer);
  SDL_Rect clip{};
  const bool clipped = SDL_RenderIsClipEnabled(renderer) == SDL_TRUE;
  SDL_RenderGetClipRect(renderer, &clip);
  SDL_BlendMode blend = SDL_BLENDMODE_NONE;
  SDL_GetTextureBlendMode(picture, &blend);
  Uint8 r = 255, g = 255, b = 255, a = 255;
  SDL_GetTextureColorMod(picture, &r, &g, &b);
  SDL_GetTextureAlphaMod(picture, &a);
  bool ok = SDL_SetRenderTarget(renderer, target) == 0;
  if (ok) {
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(picture, 255, 255, 255);
    SDL_SetTextureAlphaMod(picture, 255);
    out.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
    ok = SDL_RenderCopy(renderer, picture, nullptr, nullptr) == 0 &&
         SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, out.data(), w * 4) == 0;
  }
  SDL_SetRenderTarget(renderer, before);
  SDL_RenderSetClipRect(renderer, clipped ? &clip : nullptr);
  SDL_SetTextureBlendMode(picture, blend);
  SDL_SetTextureColorMod(picture, r, g, b);
  SDL_SetTextureAlphaMod(picture, a);
  SDL_DestroyTexture(target);
  return ok;
}

Uint32 modulate(Uint32 argb, const Vertex& c) {
  const auto channel = [](Uint32 v, int shift, Uint8 by) {
    return ((((v >> shift) & 0xffu) * by + 127u) / 255u) << shift;
  };
  return channel(argb, 24, c.a) | channel(argb, 16, c.r) | channel(argb, 8, c.g) |
         channel(argb, 0, c.b);
}

}  // namespace

TurnedPictures::~TurnedPictures() {
  clear();
}

bool TurnedPictures::suits(const Quad& q, const Texture* texture) {
  if (!texture) return false;
  const Vertex* v = q.v;  // bottom-left, bottom-right, top-left, top-right
  const bool wholePicture = v[0].u == 0.f && v[0].v == 1.f && v[1].u == 1.f && v[1].v == 1.f &&
                            v[2].u == 0.f && v[2].v == 0.f && v[3].u == 1.f && v[3].v == 0.f;
  const bool oneColour = sameColour(v[0], v[1]) && sameColour(v[0], v[2]) && sameColour(v[0], v[3]);
  const float ax = v[1].x - v[0].x, ay = v[1].y - v[0].y;  // along the bottom
  const float bx = v[2].x - v[0].x, by = v[2].y - v[0].y;  // up the left side
  const float size = std::fabs(ax) + std::fabs(ay) + std::fabs(bx) + std::fabs(by);
  const bool parallelogram = std::fabs(v[3].x - v[2].x - ax) < 1e-3f * size &&
                             std::fabs(v[3].y - v[2].y - ay) < 1e-3f * size;
  const bool upright = ay == 0.f || ax == 0.f;
  const bool flat = std::fabs(ax * by - ay * bx) < 1.f;
  return wholePicture && oneColour && parallelogram && !upright && !flat;
}

void TurnedPictures::beginFrame(SDL_Renderer* renderer) {
  if (renderer != renderer_) {
    clear();
    renderer_ = renderer;
  }
  ++frame_;
  std::erase_if(sources_, [&](const Source& s) { return s.lastUsed + kKeepFrames < frame_; });
}

const TurnedPictures::Source* TurnedPictures::sourceFor(const Quad& q, SDL_Texture* picture) {
  const std::uint64_t serial = q.texture ? q.texture->serial() : 0;
  for (Source& s : sources_)
    if (s.serial == serial) {
      s.lastUsed = frame_;
      return &s;
    }
  int w = 0, h = 0;
  if (SDL_QueryTexture(picture, nullptr, nullptr, &w, &h) != 0 || w <= 0 || h <= 0) return nullptr;
  Source s{serial, w, h, {}, frame_};
  if (!readPicture(renderer_, picture, w, h, s.pixels)) return nullptr;
  sources_.push_back(std::move(s));
  return &sources_.back();
}

SDL_Texture* TurnedPictures::boxTexture(int w, int h) {
  if (box_ && w <= boxW_ && h <= boxH_) return box_;
  if (box_) SDL_DestroyTexture(box_);
  boxW_ = std::max(w, boxW_);
  boxH_ = std::max(h, boxH_);
  box_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, boxW_,
                           boxH_);
  return box_;
}

bool TurnedPictures::draw(const Quad& q, SDL_Texture* picture, SDL_BlendMode blend) {
  if (!renderer_) return false;
  const Source* src = sourceFor(q, picture);
  if (!src) return false;
  const Vertex* v = q.v;
  SDL_Rect view{};
  SDL_RenderGetViewport(renderer_, &view);
  float minX = v[0].x, maxX = v[0].x, minY = v[0].y, maxY = v[0].y;
  for (const Vertex& c : q.v) {
    minX = std::min(minX, c.x);
    maxX = std::max(maxX, c.x);
    minY = std::min(minY, c.y);
    maxY = std::max(maxY, c.y);
  }
  const int x0 = std::max(0, static_cast<int>(std::floor(minX)));
  const int y0 = std::max(0, static_cast<int>(std::floor(minY)));
  const int x1 = std::min(view.w, static_cast<int>(std::ceil(maxX)));
  const int y1 = std::min(view.h, static_cast<int>(std::ceil(maxY)));
  if (x1 <= x0 || y1 <= y0) return true;  // nothing of it on the target
  const int w = x1 - x0, h = y1 - y0;
  SDL_Texture* box = boxTexture(w, h);
  if (!box) return false;

  // Texture coordinates at a pixel's centre: the top-left corner plus U along the top
  // edge and V down the left one.
  const auto d = [](float f) { return static_cast<double>(f); };
  const double e1x = d(v[3].x - v[2].x), e1y = d(v[3].y - v[2].y);
  const double e2x = d(v[0].x - v[2].x), e2y = d(v[0].y - v[2].y);
  const double det = e1x * e2y - e1y * e2x;
  const double du = e2y / det, dv = -e1y / det;  // per pixel to the right
  const double W = src->width, H = src->height;
  boxPixels_.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  const bool tinted = !(v[0].r == 255 && v[0].g == 255 && v[0].b == 255 && v[0].a == 255);
  for (int y = 0; y < h; ++y) {
    const double py = y0 + y + 0.5 - d(v[2].y);
    const double px = x0 + 0.5 - d(v[2].x);
    double u = (px * e2y - py * e2x) / det;
    double t = (e1x * py - e1y * px) / det;
    Uint32* row = boxPixels_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
    for (int x = 0; x < w; ++x, u += du, t += dv) {
      Uint32 out = 0;
      if (u >= 0.0 && u < 1.0 && t >= 0.0 && t < 1.0) {
        const auto tx = static_cast<std::size_t>(u * W), ty = static_cast<std::size_t>(t * H);
        out = src->pixels[ty * static_cast<std::size_t>(src->width) + tx];
        if (tinted) out = modulate(out, v[0]);
      }
      row[x] = out;
    }
  }
  const SDL_Rect part{0, 0, w, h};
  if (SDL_UpdateTexture(box, &part, boxPixels_.data(), w * 4) != 0) return false;
  // Outside the quad the box is transparent: even an opaque picture is blended.
  SDL_SetTextureBlendMode(box, blend == SDL_BLENDMODE_NONE ? SDL_BLENDMODE_BLEND : blend);
  const SDL_Rect at{x0, y0, w, h};
  return SDL_RenderCopy(renderer_, box, &part, &at) == 0;
}

void TurnedPictures::clear() {
  sources_.clear();
  if (box_) SDL_DestroyTexture(box_);
  box_ = nullptr;
  boxW_ = boxH_ = 0;
}

}  // namespace eng
