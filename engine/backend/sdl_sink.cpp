#include "engine/backend/sdl_sink.hpp"

#include <cmath>

#include "engine/backend/software_drawing.hpp"
#include "engine/backend/stretch_cache.hpp"
#include "engine/backend/turned_pictures.hpp"
#include "engine/texture.hpp"

namespace eng {

SDL_BlendMode toSdlBlend(BlendMode blend) {
  return blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}

void setDesignViewport(SDL_Renderer* renderer, const Rect& area) {
  const SDL_Rect r{static_cast<int>(std::lround(area.minX())),
                   static_cast<int>(std::lround(area.minY())),
                   static_cast<int>(std::lround(area.size.width)),
                   static_cast<int>(std::lround(area.size.height))};
  SDL_RenderSetViewport(renderer, &r);
}

namespace {

SDL_Vertex toSdlVertex(const Vertex& v) {
  SDL_Vertex out;
  out.position = {v.x, v.y};
  out.color = {v.r, v.g, v.b, v.a};
  out.tex_coord = {v.u, v.v};
  return out;
}

SDL_Vertex centreOf(const Quad& q) {
  float x = 0, y = 0, u = 0, v = 0;
  int r = 0, g = 0, b = 0, a = 0;
  for (const Vertex& c : q.v) {
    x += c.x;
    y += c.y;
    u += c.u;
    v += c.v;
    r += c.r;
    g += c.g;
    b += c.b;
    a += c.a;
  }
  const auto avg = [](int sum) { return static_cast<Uint8>((sum + 2) / 4); };
  SDL_Vertex out;
  out.position = {x / 4, y / 4};
  out.color = {avg(r), avg(g), avg(b), avg(a)};
  out.tex_coord = {u / 4, v / 4};
  return out;
}

// Bottom-left, bottom-right, top-left, top-right: two triangles over the shared
// diagonal from bottom-right to top-left.
constexpr int kQuadIndices[6] = {0, 1, 2, 2, 1, 3};
// Four triangles around a centre vertex (index 4), edge by edge.
constexpr int kFanIndices[12] = {0, 1, 4, 1, 3, 4, 3, 2, 4, 2, 0, 4};

}  // namespace

SdlDrawSink::~SdlDrawSink() = default;

SDL_Texture* SdlDrawSink::whitePixel() {
  if (white_) return white_.get();
  const OwnedSurface s(SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_RGBA32));
  if (!s) return nullptr;
  SDL_FillRect(s.get(), nullptr, SDL_MapRGBA(s->format, 255, 255, 255, 255));
  white_.reset(SDL_CreateTextureFromSurface(renderer_, s.get()));
  return white_.get();
}

SDL_Texture* SdlDrawSink::upload(const Texture& texture) {
  if (texture.trimmed()) return (frames_ ? *frames_ : ownFrames_).show(renderer_, texture);
  if (uploads_ == Uploads::Shared) return texture.forRenderer(renderer_);
  if (auto it = private_.find(&texture); it != private_.end()) return it->second.get();
  SDL_Texture* copy = texture.copyFor(renderer_);
  if (copy) private_.emplace(&texture, OwnedTexture(copy));
  return copy;
}

// Under a clip each quad goes as a fan of four triangles: SDL's software renderer
// draws a two-triangle rectangle through a scaled blit that loses magnified pictures
// (a solid quad's single white pixel among them) when clipped; the fan takes its
// general triangle path, which clips correctly. Mirrored quads always go as a fan.
void SdlDrawSink::fillGeometry(const Quad* quads, int count, bool clipped) {
  vertices_.clear();
  indices_.clear();
  const std::size_t n = static_cast<std::size_t>(count);
  vertices_.reserve(n * (clipped ? 5 : 4));
  indices_.reserve(n * (clipped ? 12 : 6));
  for (int q = 0; q < count; ++q) {
    const int base = static_cast<int>(vertices_.size());
    const bool fan = clipped || isMirrored(quads[q]);
    for (const Vertex& v : quads[q].v) vertices_.push_back(toSdlVertex(v));
    if (fan) {
      vertices_.push_back(centreOf(quads[q]));
      for (int i : kFanIndices) indices_.push_back(base + i);
    } else {
      for (int i : kQuadIndices) indices_.push_back(base + i);
    }
  }
}

void SdlDrawSink::drawQuads(const Texture* texture, BlendMode blend, const Quad* quads, int count) {
  if (count <= 0 || clipEmpty_) return;
  const SDL_BlendMode mode =
      coversExactly(texture, blend, quads, count) ? SDL_BLENDMODE_NONE : toSdlBlend(blend);
  // The picture's own copy is fetched only when something is drawn from it: a picture
  // shown only through kept stretches may have given it back.
  SDL_Texture* gpu = nullptr;
  const auto picture = [&]() -> SDL_Texture* {
    if (!gpu) gpu = texture ? upload(*texture) : whitePixel();
    if (gpu) SDL_SetTextureBlendMode(gpu, mode);
    return gpu;
  };
  if (!texture && stretch_ && !clipped_) {
    drawSolids(quads, count, [&]() { return picture(); });
    return;
  }
  if ((!stretch_ && !turned_) || clipped_ || !texture) {
    if (picture()) drawGeometry(gpu, quads, count);
    return;
  }
  // In draw order: runs of quads as geometry, kept scaled pictures and turned ones
  // blitted between them.
  int from = 0;
  for (int q = 0; q < count; ++q) {
    const bool stretched = stretch_ && suitsKeptStretch(quads[q], texture);
    const bool turned = turned_ && suitsTurnedSampling(quads[q], texture);
    if (!stretched && !turned) continue;
    if (q > from && picture()) drawGeometry(gpu, quads + from, q - from);
    from = q + 1;
    // A kept stretch needs nothing of the picture; else it may be kept now.
    const bool held = stretched && stretch_->keeps(quads[q]);
    SDL_Texture* source = held ? nullptr : picture();
    if (!held && !source) continue;
    if (stretched ? stretch_->draw(quads[q], source, mode)
                  : turned_->draw(quads[q], source, mode)) {
      ++drawCalls_;
      if (stretched && !held && stretch_->keeps(quads[q]) && stretch_->onlySizeOf(quads[q]))
        giveBackKeptPicture(*texture, gpu);
    } else if (picture()) {
      drawGeometry(gpu, quads + q, 1);
    }
  }
  if (count > from && picture()) drawGeometry(gpu, quads + from, count - from);
}

// Solid quads in draw order: runs as geometry, translucent rectangles the cache blends
// into the screen between them.
template <class White>
void SdlDrawSink::drawSolids(const Quad* quads, int count, White white) {
  int from = 0;
  for (int q = 0; q < count; ++q) {
    if (!stretch_->blendsFill(quads[q])) continue;
    if (q > from) {
      if (SDL_Texture* gpu = white()) drawGeometry(gpu, quads + from, q - from);
    }
    stretch_->fill(quads[q]);
    ++drawCalls_;
    from = q + 1;
  }
  if (count > from) {
    if (SDL_Texture* gpu = white()) drawGeometry(gpu, quads + from, count - from);
  }
}

// An opaque picture from a file whose stretch was just kept, at the one size it is shown
// (a background), is drawn from the kept copy from now on: its own pixels go, and come back from
// the file if it is ever drawn another way.
void SdlDrawSink::giveBackKeptPicture(const Texture& texture, SDL_Texture*& gpu) {
  if (uploads_ != Uploads::Shared || !texture.opaque()) return;
  texture.releasePixels();
  gpu = nullptr;
}

void SdlDrawSink::drawGeometry(SDL_Texture* gpu, const Quad* quads, int count) {
  if (count <= 0) return;
  fillGeometry(quads, count, clipped_);
  if (SDL_RenderGeometry(renderer_, gpu, vertices_.data(), static_cast<int>(vertices_.size()),
                         indices_.data(), static_cast<int>(indices_.size())) == 0)
    ++drawCalls_;
}

void SdlDrawSink::setClip(const std::optional<Rect>& pixels) {
  clipped_ = pixels.has_value();
  if (!pixels) {
    clipEmpty_ = false;
    SDL_RenderSetClipRect(renderer_, nullptr);
    return;
  }
  // Round the edges, not the size, so neighbouring clips share their border pixel.
  const int x0 = static_cast<int>(std::lround(pixels->minX()));
  const int y0 = static_cast<int>(std::lround(pixels->minY()));
  const int x1 = static_cast<int>(std::lround(pixels->maxX()));
  const int y1 = static_cast<int>(std::lround(pixels->maxY()));
  clipEmpty_ = x1 <= x0 || y1 <= y0;
  if (clipEmpty_) return;
  const SDL_Rect r{x0, y0, x1 - x0, y1 - y0};
  SDL_RenderSetClipRect(renderer_, &r);
}

}  // namespace eng
