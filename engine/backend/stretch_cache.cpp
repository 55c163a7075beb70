#include "engine/backend/stretch_cache.hpp"

#include <algorithm>
#include <cstring>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <cmath>
#include <utility>

#include "engine/texture.hpp"

namespace eng {

namespace {

// An entry not drawn for this many frames goes (ten seconds at 60 a second).
constexpr std::uint64_t kKeepFrames = 600;
// At most this many kept copies, and pixels worth this many whole targets.
constexpr std::size_t kMaxEntries = 32;
constexpr long kMaxTargetsOfPixels = 3;
// The byte order an opaque kept copy is held in. Its pixels are only reordered: SDL
// copies this order onto a window's XRGB surface by a faster path than the RGBA of a
// picture from a file, and drawn faded, tinted or added, it goes through SDL's generated
// blitters, which compute alike for either order.
constexpr Uint32 kOpaqueFormat = SDL_PIXELFORMAT_ARGB8888;
// Two empty targets that differ in every byte: what SDL wrote is what is equal in both.
constexpr SDL_Color kEmptyA = {0, 0, 0, 0};
constexpr SDL_Color kEmptyB = {255, 255, 255, 255};
// Bottom-left, bottom-right, top-left, top-right, as the sink draws them.
constexpr int kQuadIndices[6] = {0, 1, 2, 2, 1, 3};

// White at full opacity: the picture's own colours, unchanged.
bool isWhite(const Vertex& c) {
  return c.r == 255 && c.g == 255 && c.b == 255 && c.a == 255;
}

struct Saved {
  explicit Saved(SDL_Renderer* r) : renderer(r), target(SDL_GetRenderTarget(r)) {
    SDL_GetRenderDrawColor(r, &colour.r, &colour.g, &colour.b, &colour.a);
    SDL_GetRenderDrawBlendMode(r, &blend);
    clipped = SDL_RenderIsClipEnabled(r) == SDL_TRUE;
    SDL_RenderGetClipRect(r, &clip);
  }
  ~Saved() {
    SDL_SetRenderTarget(renderer, target);
    SDL_RenderSetClipRect(renderer, clipped ? &clip : nullptr);
    SDL_SetRenderDrawColor(renderer, colour.r, colour.g, colour.b, colour.a);
    SDL_SetRenderDrawBlendMode(renderer, blend);
  }
  Saved(const Saved&) = delete;
  Saved& operator=(const Saved&) = delete;
  SDL_Renderer* renderer;
  SDL_Texture* target;
  SDL_Color colour{};
  SDL_BlendMode blend = SDL_BLENDMODE_NONE;
  bool clipped = false;
  SDL_Rect clip{};
};

// The quad drawn white, opaque and unblended on `layer` cleared to `empty`; the pixels
// of `area` read back.
bool drawAlone(SDL_Renderer* renderer, SDL_Texture* layer, SDL_Texture* picture, const Quad& q,
               SDL_Color empty, const SDL_Rect& area, Uint32 format, std::vector<Uint32>& out) {
  if (SDL_SetRenderTarget(renderer, layer) != 0) return false;
  SDL_RenderSetClipRect(renderer, nullptr);
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer, empty.r, empty.g, empty.b, empty.a);
  SDL_RenderClear(renderer);
  SDL_Vertex v[4];
  for (int i = 0; i < 4; ++i)
    v[i] = {{q.v[i].x, q.v[i].y}, {255, 255, 255, 255}, {q.v[i].u, q.v[i].v}};
  if (SDL_RenderGeometry(renderer, picture, v, 4, kQuadIndices, 6) != 0) return false;
  out.assign(static_cast<std::size_t>(area.w) * static_cast<std::size_t>(area.h), 0);
  return SDL_RenderReadPixels(renderer, &area, format, out.data(), area.w * 4) == 0;
}

// Whether every pixel of `format` is fully opaque.
bool allOpaque(const std::vector<Uint32>& pixels, Uint32 format) {
  int bpp = 0;
  Uint32 r = 0, g = 0, b = 0, a = 0;
  if (SDL_PixelFormatEnumToMasks(format, &bpp, &r, &g, &b, &a) != SDL_TRUE) return false;
  return a == 0 ||
         std::all_of(pixels.begin(), pixels.end(), [a](Uint32 p) { return (p & a) == a; });
}

// The box round the pixels of a w x h block in `format` that are not fully
// transparent; the whole block when the format has no alpha, empty when none shows.
SDL_Rect visiblePart(const std::vector<Uint32>& pixels, int w, int h, Uint32 format) {
  int bpp = 0;
  Uint32 r = 0, g = 0, b = 0, a = 0;
  if (SDL_PixelFormatEnumToMasks(format, &bpp, &r, &g, &b, &a) != SDL_TRUE || a == 0)
    return {0, 0, w, h};
  int x0 = w, y0 = h, x1 = -1, y1 = -1;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                 static_cast<std::size_t>(x)] &
          a) {
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
      }
  if (x1 < 0) return {0, 0, 0, 0};
  return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

}  // namespace

StretchCache::~StretchCache() {
  clear();
}

bool StretchCache::suits(const Quad& q, const Texture* texture) {
  if (!texture) return false;
  const Vertex* v = q.v;  // bottom-left, bottom-right, top-left, top-right
  const bool upright = isUpright(q) && v[1].x > v[0].x && v[0].y > v[2].y;
  const bool plainUv = v[0].u == v[2].u && v[1].u == v[3].u && v[0].v == v[1].v &&
                       v[2].v == v[3].v && v[1].u > v[0].u && v[0].v > v[2].v;
  const bool oneColour = hasOneColour(q);
  const bool oneToOne = v[1].x - v[0].x == static_cast<float>(texture->width()) &&
                        v[0].y - v[2].y == static_cast<float>(texture->height());
  return upright && plainUv && oneColour && !oneToOne;
}

StretchCache::Key StretchCache::keyOf(const Quad& q) {
  const Vertex* v = q.v;
  return {q.texture ? q.texture->serial() : 0,
          v[0].x,
          v[2].y,
          v[1].x,
          v[0].y,
          v[0].u,
          v[2].v,
          v[1].u,
          v[0].v};
}

const StretchCache::Entry* StretchCache::find(const Key& key) const {
  for (const Entry& e : entries_)
    if (e.key == key) return &e;
  return nullptr;
}

StretchCache::Entry* StretchCache::find(const Key& key) {
  return const_cast<Entry*>(std::as_const(*this).find(key));
}

void StretchCache::beginFrame(SDL_Renderer* renderer, const SDL_Rect& viewport) {
  if (viewport.x != 0 || viewport.y != 0) renderer = nullptr;
  if (renderer != renderer_ || viewport.w != width_ || viewport.h != height_) {
    clear();
    renderer_ = renderer;
    width_ = viewport.w;
    height_ = viewport.h;
  }
  ++frame_;
  // A picture seen once and not again (in motion) is forgotten at once.
  for (Entry& e : entries_)
    if (e.lastUsed + (e.pixels ? kKeepFrames : 1) < frame_) forget(e);
  std::erase_if(entries_, [](const Entry& e) { return e.lastUsed == 0; });
}

bool StretchCache::holds(const Quad& q) const {
  const Entry* e = find(keyOf(q));
  return e && e->pixels;
}

bool StretchCache::copiesOnto(const Quad& q, const SDL_Rect& area) const {
  const Entry* e = find(keyOf(q));
  if (!e || !e->pixels || !e->opaque || !isWhite(q.v[0]) || q.blend != BlendMode::Alpha)
    return false;
  return e->at.x <= area.x && e->at.y <= area.y && area.x + area.w <= e->at.x + e->at.w &&
         area.y + area.h <= e->at.y + e->at.h;
}

bool StretchCache::draw(const Quad& q, SDL_Texture* picture, SDL_BlendMode blend) {
  if (!renderer_) return false;
  const Key key = keyOf(q);
  Entry* e = find(key);
  if (!e) {
    if (entries_.size() >= kMaxEntries) return false;
    entries_.push_back({key, nullptr, {}, frame_, false, false});
    return false;
  }
  if (e->refused) {
    e->lastUsed = frame_;
    return false;
  }
  // Kept on its second frame: what comes once (a picture in motion) costs nothing more.
  if (!e->pixels) {
    const bool again = e->lastUsed != frame_;
    e->lastUsed = frame_;
    if (!again) return false;
    const bool kept = keep(*e, q, picture);
    giveBackScratch();
    if (!kept) return false;
  }
  e->lastUsed = frame_;
  // Blending fully opaque pixels in white replaces the target's pixels with them, as a
  // plain copy does, and SDL copies them twice as fast.
  const bool copies = e->opaque && isWhite(q.v[0]) && blend == SDL_BLENDMODE_BLEND;
  SDL_SetTextureBlendMode(e->pixels, copies ? SDL_BLENDMODE_NONE : blend);
  SDL_SetTextureColorMod(e->pixels, q.v[0].r, q.v[0].g, q.v[0].b);
  SDL_SetTextureAlphaMod(e->pixels, q.v[0].a);
  return SDL_RenderCopy(renderer_, e->pixels, nullptr, &e->at) == 0;
}

bool StretchCache::keep(Entry& entry, const Quad& q, SDL_Texture* picture) {
  entry.refused = true;  // unless all goes well
  const long pixelsKept = keptPixels();
  Uint32 format = 0;
  if (SDL_QueryTexture(picture, &format, nullptr, nullptr, nullptr) != 0 ||
      SDL_BYTESPERPIXEL(format) != 4)
    return false;
  // The quad's pixels and a margin, on the target.
  const int x0 = std::max(0, static_cast<int>(std::floor(q.v[0].x)) - 1);
  const int y0 = std::max(0, static_cast<int>(std::floor(q.v[2].y)) - 1);
  const int x1 = std::min(width_, static_cast<int>(std::ceil(q.v[1].x)) + 1);
  const int y1 = std::min(height_, static_cast<int>(std::ceil(q.v[0].y)) + 1);
  if (x1 <= x0 || y1 <= y0) return false;
  const SDL_Rect area{x0, y0, x1 - x0, y1 - y0};
  if (pixelsKept + static_cast<long>(area.w) * area.h > kMaxTargetsOfPixels * width_ * height_)
    return false;

  SDL_Texture* layer =
      SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_TARGET, width_, height_);
  if (!layer) return false;
  SDL_BlendMode pictureBlend = SDL_BLENDMODE_NONE;
  SDL_GetTextureBlendMode(picture, &pictureBlend);
  SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_NONE);
  std::vector<Uint32> a, b;
  bool ok = false;
  {
    Saved saved(renderer_);
    ok = drawAlone(renderer_, layer, picture, q, kEmptyA, area, format, a) &&
         drawAlone(renderer_, layer, picture, q, kEmptyB, area, format, b);
  }
  SDL_SetTextureBlendMode(picture, pictureBlend);
  SDL_DestroyTexture(layer);
  if (!ok) return false;

  // The written pixels must form one rectangle: the scaled blit's.
  int wx0 = area.w, wy0 = area.h, wx1 = -1, wy1 = -1;
  for (int y = 0; y < area.h; ++y)
    for (int x = 0; x < area.w; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(area.w) +
                            static_cast<std::size_t>(x);
      if (a[i] != b[i]) continue;
      wx0 = std::min(wx0, x);
      wy0 = std::min(wy0, y);
      wx1 = std::max(wx1, x);
      wy1 = std::max(wy1, y);
    }
  if (wx1 < 0) return false;
  int w = wx1 - wx0 + 1, h = wy1 - wy0 + 1;
  std::vector<Uint32> kept(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const std::size_t i = static_cast<std::size_t>(y + wy0) * static_cast<std::size_t>(area.w) +
                            static_cast<std::size_t>(x + wx0);
      if (a[i] != b[i]) return false;  // a hole: not a plain scaled blit
      kept[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
           static_cast<std::size_t>(x)] = a[i];
    }
  // Fully transparent pixels change nothing when blended or added: only the box round
  // the others is kept (the margins of a picture that is mostly transparent).
  if (const SDL_Rect seen = visiblePart(kept, w, h, format);
      seen.w > 0 && (seen.w < w || seen.h < h)) {
    std::vector<Uint32> inner(static_cast<std::size_t>(seen.w) * static_cast<std::size_t>(seen.h));
    for (int y = 0; y < seen.h; ++y)
      std::memcpy(&inner[static_cast<std::size_t>(y) * static_cast<std::size_t>(seen.w)],
                  &kept[static_cast<std::size_t>(y + seen.y) * static_cast<std::size_t>(w) +
                        static_cast<std::size_t>(seen.x)],
                  static_cast<std::size_t>(seen.w) * 4);
    kept.swap(inner);
    wx0 += seen.x;
    wy0 += seen.y;
    w = seen.w;
    h = seen.h;
  }
  const bool opaque = allOpaque(kept, format);
  if (opaque && format != kOpaqueFormat) {
    std::vector<Uint32> reordered(kept.size());
    if (SDL_ConvertPixels(w, h, format, kept.data(), w * 4, kOpaqueFormat, reordered.data(),
                          w * 4) != 0)
      return false;
    kept.swap(reordered);
    format = kOpaqueFormat;
  }
  SDL_Texture* pixels = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STATIC, w, h);
  if (!pixels || SDL_UpdateTexture(pixels, nullptr, kept.data(), w * 4) != 0) {
    if (pixels) SDL_DestroyTexture(pixels);
    return false;
  }
  entry.pixels = pixels;
  entry.at = {area.x + wx0, area.y + wy0, w, h};
  entry.refused = false;
  entry.opaque = opaque;
  return true;
}

void StretchCache::giveBackScratch() {
#if defined(__GLIBC__)
  // The target and the read-back pixels were the size of the screen; the C library
  // would keep their memory for later, and a stretch is kept once.
  malloc_trim(0);
#endif
}

void StretchCache::forget(Entry& entry) {
  if (entry.pixels) SDL_DestroyTexture(entry.pixels);
  entry.pixels = nullptr;
  entry.lastUsed = 0;
}

long StretchCache::keptPixels() const {
  long pixels = 0;
  for (const Entry& e : entries_)
    if (e.pixels) pixels += static_cast<long>(e.at.w) * e.at.h;
  return pixels;
}

void StretchCache::clear() {
  for (Entry& e : entries_) forget(e);
  entries_.clear();
}

}  // namespace eng
