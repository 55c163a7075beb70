#include "engine/backend/stretch_cache.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <cmath>
#include <utility>

#include "engine/backend/blit_arithmetic.hpp"
#include "engine/backend/software_drawing.hpp"
#include "engine/texture.hpp"

namespace eng {

namespace {

// A kept copy not drawn for this many frames goes (ten seconds at 60 a second); a size
// seen but not kept, after this many (a wobble comes back to its sizes within a second).
constexpr std::uint64_t kKeepFrames = 600;
constexpr std::uint64_t kSeenFrames = 120;
// At most this many entries, kept or seen, and kept pixels worth this many whole targets
// (the jellies of the colour game wobbling through their sizes keep about five).
constexpr std::size_t kMaxEntries = 256;
constexpr long kMaxTargetsOfPixels = 6;
// At most this many pictures' pixels read for sampling their stretches.
constexpr std::size_t kMaxSources = 16;
// When the kept pixels would pass that, copies not drawn for this many frames give way,
// the longest unused first.
constexpr std::uint64_t kIdleFrames = 60;
// The byte order an opaque kept copy is held in. Its pixels are only reordered: SDL
// copies this order onto a window's XRGB surface by a faster path than the RGBA of a
// picture from a file, and drawn faded, tinted or added, it goes through SDL's generated
// blitters, which compute alike for either order.
constexpr Uint32 kOpaqueFormat = SDL_PIXELFORMAT_ARGB8888;

// A translucent fill blends its white pixel along a row this many pixels at a time.
constexpr int kWhiteRun = 256;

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

// The picture's part stretched by SDL, unblended and white, onto a w x h `layer`: the
// scratch SDL blits a quad of that size from. Every pixel of the layer is written.
bool stretchAlone(SDL_Renderer* renderer, SDL_Texture* layer, SDL_Texture* picture,
                  const SDL_Rect& part, int w, int h, Uint32 format, std::vector<Uint32>& out) {
  if (SDL_SetRenderTarget(renderer, layer) != 0) return false;
  SDL_RenderSetClipRect(renderer, nullptr);
  const SDL_Rect to{0, 0, w, h};
  if (SDL_RenderCopy(renderer, picture, &part, &to) != 0) return false;
  out.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
  return SDL_RenderReadPixels(renderer, &to, format, out.data(), w * 4) == 0;
}

// The picture's colours as they are, for the stretch.
class PlainPicture {
 public:
  explicit PlainPicture(SDL_Texture* picture) : picture_(picture) {
    SDL_GetTextureBlendMode(picture, &blend_);
    SDL_GetTextureColorMod(picture, &r_, &g_, &b_);
    SDL_GetTextureAlphaMod(picture, &a_);
    SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(picture, 255, 255, 255);
    SDL_SetTextureAlphaMod(picture, 255);
  }
  ~PlainPicture() {
    SDL_SetTextureBlendMode(picture_, blend_);
    SDL_SetTextureColorMod(picture_, r_, g_, b_);
    SDL_SetTextureAlphaMod(picture_, a_);
  }
  PlainPicture(const PlainPicture&) = delete;
  PlainPicture& operator=(const PlainPicture&) = delete;

 private:
  SDL_Texture* picture_;
  SDL_BlendMode blend_ = SDL_BLENDMODE_NONE;
  Uint8 r_ = 255, g_ = 255, b_ = 255, a_ = 255;
};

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
// The largest rectangle of fully opaque pixels (alpha in the top byte of ABGR8888 or
// ARGB8888; none in other formats): each row's run of opaque pixels above every column,
// then the widest rectangle under those heights (a stack of rising heights).
SDL_Rect solidPart(const std::vector<Uint32>& pixels, int w, int h, Uint32 format) {
  if (format != SDL_PIXELFORMAT_ABGR8888 && format != SDL_PIXELFORMAT_ARGB8888) return {};
  const auto cols = static_cast<std::size_t>(w), rows = static_cast<std::size_t>(h);
  std::vector<std::size_t> height(cols + 1, 0);
  std::vector<std::size_t> rising;
  std::size_t bestArea = 0;
  SDL_Rect best{};
  for (std::size_t y = 0; y < rows; ++y) {
    for (std::size_t x = 0; x < cols; ++x)
      height[x] = (pixels[y * cols + x] >> 24) == 255 ? height[x] + 1 : 0;
    rising.clear();
    for (std::size_t x = 0; x <= cols; ++x) {  // height[cols] stays 0: it closes them all
      while (!rising.empty() && height[rising.back()] >= height[x]) {
        const std::size_t top = height[rising.back()];
        rising.pop_back();
        const std::size_t left = rising.empty() ? 0 : rising.back() + 1;
        if (top * (x - left) > bestArea) {
          bestArea = top * (x - left);
          best = {static_cast<int>(left), static_cast<int>(y + 1 - top), static_cast<int>(x - left),
                  static_cast<int>(top)};
        }
      }
      rising.push_back(x);
    }
  }
  return best;
}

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

std::optional<SDL_Rect> StretchCache::placeOnTarget(const Vertex& a, const Vertex& b) const {
  const float w = b.x - a.x, h = b.y - a.y;
  const SDL_Rect at{static_cast<int>(a.x), static_cast<int>(a.y), static_cast<int>(w),
                    static_cast<int>(h)};
  if (at.w <= 0 || at.h <= 0) return std::nullopt;
  // SDL skips a rectangle off the drawing area before rounding; so does the cache.
  const bool meets = a.x < static_cast<float>(width_) && a.y < static_cast<float>(height_) &&
                     a.x + w > 0.f && a.y + h > 0.f;
  // Inside the drawing area SDL stretches the part whole; past its edge it cuts the
  // stretch itself (each cut rounded) unless the rectangle also passes the target's edge
  // (the drawing area sits at (viewX_, viewY_) on a target of targetW_ x targetH_).
  const bool inside = at.x >= 0 && at.y >= 0 && at.x + at.w <= width_ && at.y + at.h <= height_;
  const int tx = at.x + viewX_, ty = at.y + viewY_;
  const bool pastTarget = tx < 0 || ty < 0 || tx + at.w > targetW_ || ty + at.h > targetH_;
  if (!meets || !(inside || pastTarget)) return std::nullopt;
  return at;
}

std::optional<StretchCache::Placement> StretchCache::placementOf(const Quad& q) const {
  if (!renderer_ || !q.texture) return std::nullopt;
  // As SDL turns two triangles into a rectangle: the top-left corner (v[2]) and the
  // bottom-right one (v[1]), the picture's part truncated texel-wise, the place and size
  // truncated from floats, and the part cut to the picture.
  const Vertex& a = q.v[2];
  const Vertex& b = q.v[1];
  const float texW = static_cast<float>(q.texture->width());
  const float texH = static_cast<float>(q.texture->height());
  SDL_Rect part{static_cast<int>(a.u * texW), static_cast<int>(a.v * texH), 0, 0};
  part.w = static_cast<int>(b.u * texW - static_cast<float>(part.x));
  part.h = static_cast<int>(b.v * texH - static_cast<float>(part.y));
  const SDL_Rect whole{0, 0, q.texture->width(), q.texture->height()};
  if (part.w <= 0 || part.h <= 0 || SDL_IntersectRect(&part, &whole, &part) != SDL_TRUE)
    return std::nullopt;
  const auto at = placeOnTarget(a, b);
  if (!at) return std::nullopt;
  return Placement{
      {q.texture->serial(), part.x, part.y, part.w, part.h, at->w, at->h}, at->x, at->y};
}

bool StretchCache::drawsAlike(const Quad& last, const Quad& next) const {
  if (!suitsKeptStretch(last, last.texture) || !suitsKeptStretch(next, next.texture)) return false;
  for (int i = 0; i < 4; ++i) {
    const Vertex &a = last.v[i], &b = next.v[i];
    if (a.r != b.r || a.g != b.g || a.b != b.b || a.a != b.a || a.u != b.u || a.v != b.v)
      return false;
  }
  const auto a = placementOf(last), b = placementOf(next);
  return a && b && a->key == b->key && a->x == b->x && a->y == b->y;
}

bool StretchCache::blendsFill(const Quad& q) const {
  const Vertex* v = q.v;  // bottom-left, bottom-right, top-left, top-right
  if (q.texture || q.blend != BlendMode::Alpha || !isUpright(q) || !hasOneColour(q) ||
      v[0].a == 255 || !(v[1].x > v[0].x && v[0].y > v[2].y) || !(v[2].u == 0.f && v[2].v == 0.f) ||
      !(v[1].u == 1.f && v[1].v == 1.f) || !drawsOnScreen())
    return false;
  return placeOnTarget(v[2], v[1]).has_value();
}

bool StretchCache::drawsOnScreen() const {
  return renderer_ && screen_ && screen_->pixels &&
         screen_->format->format == SDL_PIXELFORMAT_RGB888 && viewX_ >= 0 && viewY_ >= 0 &&
         viewX_ + width_ <= screen_->w && viewY_ + height_ <= screen_->h &&
         SDL_GetRenderTarget(renderer_) == nullptr;
}

void StretchCache::fill(const Quad& q) {
  const auto at = placeOnTarget(q.v[2], q.v[1]);
  if (!at) return;
  SDL_Rect area{0, 0, width_, height_};
  if (SDL_RenderIsClipEnabled(renderer_) == SDL_TRUE) {
    SDL_Rect clip{};
    SDL_RenderGetClipRect(renderer_, &clip);
    if (SDL_IntersectRect(&area, &clip, &area) != SDL_TRUE) return;
  }
  SDL_Rect part{};
  if (SDL_IntersectRect(&area, &*at, &part) != SDL_TRUE || SDL_RenderFlush(renderer_) != 0) return;
  const TintedBlend blend(q.v[0], true);
  // The pixel SDL stretches, in either byte order, a run of it for the row blend.
  static const std::array<Uint32, kWhiteRun> white = [] {
    std::array<Uint32, kWhiteRun> run{};
    run.fill(0xffffffffu);
    return run;
  }();
  for (int y = 0; y < part.h; ++y) {
    auto* out = reinterpret_cast<Uint32*>(static_cast<Uint8*>(screen_->pixels) +
                                          static_cast<std::ptrdiff_t>(viewY_ + part.y + y) *
                                              screen_->pitch) +
                viewX_ + part.x;
    for (int x = 0; x < part.w; x += kWhiteRun)
      blend.overRow(white.data(), out + x, std::min(kWhiteRun, part.w - x));
  }
}

const StretchCache::Entry* StretchCache::find(const Key& key) const {
  for (const Entry& e : entries_)
    if (e.key == key) return &e;
  return nullptr;
}

StretchCache::Entry* StretchCache::find(const Key& key) {
  return const_cast<Entry*>(std::as_const(*this).find(key));
}

void StretchCache::beginFrame(SDL_Renderer* renderer, const SDL_Rect& viewport,
                              Uint32 targetFormat) {
  if (renderer != renderer_ || viewport.w != width_ || viewport.h != height_ ||
      targetFormat != targetFormat_) {
    targetFormat_ = targetFormat;
    clear();
    renderer_ = renderer;
    width_ = viewport.w;
    height_ = viewport.h;
  }
  viewX_ = viewport.x;
  viewY_ = viewport.y;
  if (!renderer_ || SDL_GetRendererOutputSize(renderer_, &targetW_, &targetH_) != 0)
    targetW_ = targetH_ = 0;
  ++frame_;
  for (Entry& e : entries_)
    if (e.lastUsed + (e.pixels ? kKeepFrames : kSeenFrames) < frame_) forget(e);
  std::erase_if(entries_, [](const Entry& e) { return e.lastUsed == 0; });
  std::erase_if(sources_, [&](const Source& src) { return src.lastUsed + kKeepFrames < frame_; });
}

const StretchCache::Entry* StretchCache::heldAt(const Quad& q, Placement& at) const {
  const auto placed = placementOf(q);
  if (!placed) return nullptr;
  const Entry* e = find(placed->key);
  if (!e || !e->pixels) return nullptr;
  e->lastUsed = frame_;
  at = *placed;
  return e;
}

bool StretchCache::holds(const Quad& q) const {
  Placement at;
  return heldAt(q, at) != nullptr || (placementOf(q) && sourceOf(q));
}

bool StretchCache::keeps(const Quad& q) const {
  Placement at;
  return heldAt(q, at) != nullptr;
}

const StretchCache::Source* StretchCache::sourceOf(const Quad& q) const {
  const auto placed = placementOf(q);
  // SDL's stretch reads a second column and row of the part: one texel wide, it is not
  // followed here.
  if (!placed || placed->key.srcW < 2 || placed->key.srcH < 2) return nullptr;
  for (const Source& src : sources_)
    if (src.serial == placed->key.picture && src.width == q.texture->width() &&
        src.height == q.texture->height()) {
      src.lastUsed = frame_;
      return &src;
    }
  return nullptr;
}

void StretchCache::readSource(const Quad& q, SDL_Texture* picture) {
  // The stretch is followed as SDL computes it on x86; elsewhere its arithmetic differs.
#if defined(__x86_64__) || defined(__i386__)
  if (SDL_HasSSE2() != SDL_TRUE) return;
#else
  return;
#endif
  if (sources_.size() >= kMaxSources) return;
  Uint32 format = 0;
  int w = 0, h = 0;
  if (SDL_QueryTexture(picture, &format, nullptr, &w, &h) != 0 || SDL_BYTESPERPIXEL(format) != 4 ||
      SDL_ISPIXELFORMAT_INDEXED(format) || w != q.texture->width() || h != q.texture->height())
    return;
  // The sampler follows SDL's linear stretch, the one the pictures are drawn with.
  SDL_ScaleMode mode = SDL_ScaleModeNearest;
  if (SDL_GetTextureScaleMode(picture, &mode) != 0 || mode != SDL_ScaleModeLinear) return;
  const OwnedTexture layer(SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_TARGET, w, h));
  if (!layer) return;
  Source src{q.texture->serial(), format, w, h, {}, frame_};
  bool ok = false;
  {
    Saved saved(renderer_);
    PlainPicture plain(picture);
    ok = stretchAlone(renderer_, layer.get(), picture, {0, 0, w, h}, w, h, format, src.pixels);
  }
  giveBackScratch();
  if (ok) sources_.push_back(std::move(src));
}

bool StretchCache::tintsIntoScreen(const Entry& e, const Quad& q, SDL_BlendMode blend) const {
  const Vertex& c = q.v[0];
  if (!drawsOnScreen() || blend != SDL_BLENDMODE_BLEND || (c.r == 255 && c.g == 255 && c.b == 255))
    return false;
  Uint32 format = 0;
  if (SDL_QueryTexture(e.pixels.get(), &format, nullptr, nullptr, nullptr) != 0 ||
      (format != SDL_PIXELFORMAT_ABGR8888 && format != SDL_PIXELFORMAT_ARGB8888))
    return false;
  return true;
}

bool StretchCache::tintInto(const Entry& e, const Quad& q, const Placement& at) {
  Uint32 format = 0;
  SDL_QueryTexture(e.pixels.get(), &format, nullptr, nullptr, nullptr);
  const TintedBlend tint(q.v[0], format == SDL_PIXELFORMAT_ABGR8888);
  return intoScreen(e.pixels.get(), e, at,
                    [&](const Uint32* in, Uint32* out, int n) { tint.overRow(in, out, n); });
}

// Untinted at full opacity, an RGBA32 copy goes through SDL's blitter for swapped red and
// blue: the cache blends it alike, four pixels at once (a picker's icons, the tidy room's
// things).
bool StretchCache::blendsIntoScreen(const Entry& e, const Quad& q, SDL_BlendMode blend) const {
  Uint32 format = 0;
  return drawsOnScreen() && blend == SDL_BLENDMODE_BLEND && isWhite(q.v[0]) && !e.opaque &&
         SDL_QueryTexture(e.pixels.get(), &format, nullptr, nullptr, nullptr) == 0 &&
         format == SDL_PIXELFORMAT_ABGR8888;
}

bool StretchCache::copiesIntoScreen(SDL_Texture* copy) const {
  Uint32 format = 0;
  return drawsOnScreen() && SDL_QueryTexture(copy, &format, nullptr, nullptr, nullptr) == 0 &&
         format == screen_->format->format;
}

template <class Row>
bool StretchCache::intoScreen(SDL_Texture* from, const Entry& e, const Placement& at,
                              const Row& row) {
  // As SDL's blit: cut to the clip (within the drawing area), on the target.
  SDL_Rect area{0, 0, width_, height_};
  if (SDL_RenderIsClipEnabled(renderer_) == SDL_TRUE) {
    SDL_Rect clip{};
    SDL_RenderGetClipRect(renderer_, &clip);
    if (SDL_IntersectRect(&area, &clip, &area) != SDL_TRUE) return true;
  }
  const SDL_Rect whole{at.x + e.inner.x, at.y + e.inner.y, e.inner.w, e.inner.h};
  SDL_Rect part{};
  if (SDL_IntersectRect(&area, &whole, &part) != SDL_TRUE) return true;
  const SDL_Rect part0{part.x - whole.x, part.y - whole.y, part.w, part.h};
  void* src = nullptr;
  int srcPitch = 0;
  // What the renderer still holds to draw lands first.
  if (SDL_RenderFlush(renderer_) != 0 || SDL_LockTexture(from, &part0, &src, &srcPitch) != 0)
    return false;
  for (int y = 0; y < part.h; ++y) {
    const auto* in = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(src) +
                                                     static_cast<std::ptrdiff_t>(y) * srcPitch);
    auto* out = reinterpret_cast<Uint32*>(static_cast<Uint8*>(screen_->pixels) +
                                          static_cast<std::ptrdiff_t>(viewY_ + part.y + y) *
                                              screen_->pitch) +
                viewX_ + part.x;
    row(in, out, part.w);
  }
  SDL_UnlockTexture(from);
  return true;
}

// A sampled stretch's pixels go onto the screen through the row blends the kept copies
// take (tintInto, blendsIntoScreen): SDL would blit them from the scratch alike.
bool StretchCache::blendsRowsIntoScreen(Uint32 format, const Quad& q, SDL_BlendMode blend) const {
  if (!drawsOnScreen() || blend != SDL_BLENDMODE_BLEND) return false;
  if (isWhite(q.v[0])) return format == SDL_PIXELFORMAT_ABGR8888;
  const Vertex& c = q.v[0];
  const bool tinted = c.r != 255 || c.g != 255 || c.b != 255;
  return tinted && (format == SDL_PIXELFORMAT_ABGR8888 || format == SDL_PIXELFORMAT_ARGB8888);
}

void StretchCache::blendRowsIntoScreen(Uint32 format, const Quad& q, const Uint8* rows, int pitch,
                                       const SDL_Rect& part) {
  const bool white = isWhite(q.v[0]);
  const TintedBlend tint(q.v[0], format == SDL_PIXELFORMAT_ABGR8888);
  for (int y = 0; y < part.h; ++y) {
    const auto* in = reinterpret_cast<const Uint32*>(rows + static_cast<std::ptrdiff_t>(y) * pitch);
    auto* out = reinterpret_cast<Uint32*>(static_cast<Uint8*>(screen_->pixels) +
                                          static_cast<std::ptrdiff_t>(viewY_ + part.y + y) *
                                              screen_->pitch) +
                viewX_ + part.x;
    if (white)
      SwappedPixelAlpha::overRow(in, out, part.w);
    else
      tint.overRow(in, out, part.w);
  }
}

SDL_Texture* StretchCache::scratchFor(Uint32 format, int w, int h) {
  Scratch* s = nullptr;
  for (Scratch& c : scratches_)
    if (c.format == format) s = &c;
  if (!s) s = &scratches_.emplace_back(Scratch{format, nullptr, 0, 0});
  if (s->texture && w <= s->width && h <= s->height) return s->texture.get();
  s->texture.reset();
  s->width = std::max(w, s->width);
  s->height = std::max(h, s->height);
  s->texture.reset(
      SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STREAMING, s->width, s->height));
  return s->texture.get();
}

bool StretchCache::sample(const Quad& q, const Placement& at, const Source& src,
                          SDL_BlendMode blend) {
  // Only the stretch's pixels that can show: on the drawing area and in the clip.
  SDL_Rect area{0, 0, width_, height_};
  if (SDL_RenderIsClipEnabled(renderer_) == SDL_TRUE) {
    SDL_Rect clip{};
    SDL_RenderGetClipRect(renderer_, &clip);
    if (SDL_IntersectRect(&area, &clip, &area) != SDL_TRUE) return true;
  }
  const SDL_Rect whole{at.x, at.y, at.key.w, at.key.h};
  SDL_Rect part{};
  if (SDL_IntersectRect(&area, &whole, &part) != SDL_TRUE) return true;
  SDL_Texture* scratch = scratchFor(src.format, part.w, part.h);
  if (!scratch) return false;
  const SDL_Rect used{0, 0, part.w, part.h};
  void* locked = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(scratch, &used, &locked, &pitch) != 0) return false;
  const LinearStretch stretch(src.pixels.data(), src.width,
                              {at.key.srcX, at.key.srcY, at.key.srcW, at.key.srcH}, at.key.w,
                              at.key.h);
  stretch.into(static_cast<Uint32*>(locked), pitch, part.x - at.x, part.y - at.y, part.w, part.h);
  if (blendsRowsIntoScreen(src.format, q, blend)) {
    const bool drawn = SDL_RenderFlush(renderer_) == 0;
    if (drawn) blendRowsIntoScreen(src.format, q, static_cast<const Uint8*>(locked), pitch, part);
    SDL_UnlockTexture(scratch);
    return drawn;
  }
  SDL_UnlockTexture(scratch);
  SDL_SetTextureBlendMode(scratch, blend);
  SDL_SetTextureColorMod(scratch, q.v[0].r, q.v[0].g, q.v[0].b);
  SDL_SetTextureAlphaMod(scratch, q.v[0].a);
  return SDL_RenderCopy(renderer_, scratch, &used, &part) == 0;
}

bool StretchCache::copiesOnto(const Quad& q, const SDL_Rect& area) const {
  Placement at;
  const Entry* e = heldAt(q, at);
  if (!e || !e->opaque || !isWhite(q.v[0]) || q.blend != BlendMode::Alpha) return false;
  const int x0 = at.x + e->inner.x, y0 = at.y + e->inner.y;
  return x0 <= area.x && y0 <= area.y && area.x + area.w <= x0 + e->inner.w &&
         area.y + area.h <= y0 + e->inner.h;
}

std::optional<SDL_Rect> StretchCache::covers(const Quad& q) const {
  Placement at;
  const Entry* e = heldAt(q, at);
  if (!e || e->solid.w <= 0 || q.blend != BlendMode::Alpha || q.v[0].a != 255 || !drawsOnScreen())
    return std::nullopt;
  // The ways copyKept draws where an opaque pixel at full opacity gives the same pixel on
  // any target pixel: a plain copy, the tinted and the swapped row blends.
  const bool copied = e->opaque && isWhite(q.v[0]);
  if (!copied && !tintsIntoScreen(*e, q, SDL_BLENDMODE_BLEND) &&
      !blendsIntoScreen(*e, q, SDL_BLENDMODE_BLEND))
    return std::nullopt;
  return SDL_Rect{at.x + e->inner.x + e->solid.x, at.y + e->inner.y + e->solid.y, e->solid.w,
                  e->solid.h};
}

bool StretchCache::onlySizeOf(const Quad& q) const {
  const auto placed = placementOf(q);
  if (!placed) return false;
  return std::none_of(entries_.begin(), entries_.end(), [&](const Entry& e) {
    return e.key.picture == placed->key.picture && !(e.key == placed->key);
  });
}

// Notes a size seen for the first time; false when there is no room for it.
bool StretchCache::note(const Key& key, const Texture& texture) {
  if (entries_.size() >= kMaxEntries) {
    // Room is made by forgetting the size seen longest ago and never kept.
    auto oldest = entries_.end();
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
      if (!it->pixels && it->lastUsed < frame_ &&
          (oldest == entries_.end() || it->lastUsed < oldest->lastUsed))
        oldest = it;
    if (oldest == entries_.end()) return false;
    entries_.erase(oldest);
  }
  entries_.push_back(
      {.key = key, .texW = texture.width(), .texH = texture.height(), .lastUsed = frame_});
  return true;
}

bool StretchCache::draw(const Quad& q, SDL_Texture* picture, SDL_BlendMode blend) {
  const auto placed = placementOf(q);
  if (!placed) return false;
  Entry* e = find(placed->key);
  if (!e) {
    if (note(placed->key, *q.texture)) e = &entries_.back();
  } else if (!e->pixels && !e->refused && e->lastUsed != frame_ && picture) {
    // Kept when the size comes again on a later frame: a size passed once (a picture
    // scaling in) is not kept.
    keep(*e, picture);
    giveBackScratch();
  }
  if (e) e->lastUsed = frame_;
  if (e && e->pixels) return copyKept(*e, q, *placed, blend);
  if (const Source* src = sourceOf(q)) return sample(q, *placed, *src, blend);
  // A picture shown at a second size is read, to be sampled from the next frame on.
  if (picture && !onlySizeOf(q)) readSource(q, picture);
  return false;
}

bool StretchCache::copyKept(const Entry& e, const Quad& q, const Placement& at,
                            SDL_BlendMode blend) {
  if (tintsIntoScreen(e, q, blend)) return tintInto(e, q, at);
  if (blendsIntoScreen(e, q, blend))
    return intoScreen(e.pixels.get(), e, at, [](const Uint32* in, Uint32* out, int n) {
      SwappedPixelAlpha::overRow(in, out, n);
    });
  // Blending fully opaque pixels in white replaces the target's pixels with them, as a
  // plain copy does, and SDL copies them twice as fast.
  const bool copies =
      e.opaque && isWhite(q.v[0]) && (blend == SDL_BLENDMODE_BLEND || blend == SDL_BLENDMODE_NONE);
  // Onto the screen in its own format the copy is the rows' bytes: SDL's blit moves them
  // through its MMX loop where a row is not 16-byte aligned, libc's copy is faster.
  if (copies && e.copy && copiesIntoScreen(e.copy.get()))
    return intoScreen(e.copy.get(), e, at, [](const Uint32* in, Uint32* out, int n) {
      std::memcpy(out, in, static_cast<std::size_t>(n) * sizeof(Uint32));
    });
  SDL_Texture* from = copies && e.copy ? e.copy.get() : e.pixels.get();
  SDL_SetTextureBlendMode(from, copies ? SDL_BLENDMODE_NONE : blend);
  SDL_SetTextureColorMod(from, q.v[0].r, q.v[0].g, q.v[0].b);
  SDL_SetTextureAlphaMod(from, q.v[0].a);
  const SDL_Rect to{at.x + e.inner.x, at.y + e.inner.y, e.inner.w, e.inner.h};
  return SDL_RenderCopy(renderer_, from, nullptr, &to) == 0;
}

bool StretchCache::keep(Entry& entry, SDL_Texture* picture) {
  entry.refused = true;  // unless all goes well
  const Key& key = entry.key;
  Uint32 format = 0;
  int texW = 0, texH = 0;
  if (SDL_QueryTexture(picture, &format, nullptr, &texW, &texH) != 0 ||
      SDL_BYTESPERPIXEL(format) != 4 || texW != entry.texW || texH != entry.texH)
    return false;
  const int w = key.w, h = key.h;
  // No room: the size stays seen, and is tried again when some is made.
  if (!makeRoom(static_cast<long>(w) * h)) {
    entry.refused = false;
    return false;
  }
  const OwnedTexture layer(SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_TARGET, w, h));
  if (!layer) return false;
  std::vector<Uint32> kept;
  bool ok = false;
  {
    Saved saved(renderer_);
    PlainPicture plain(picture);
    const SDL_Rect part{key.srcX, key.srcY, key.srcW, key.srcH};
    ok = stretchAlone(renderer_, layer.get(), picture, part, w, h, format, kept);
  }
  if (!ok) return false;

  // Fully transparent pixels change nothing when blended or added: only the box round
  // the others is kept (the margins of a picture that is mostly transparent).
  SDL_Rect inner{0, 0, w, h};
  if (const SDL_Rect seen = visiblePart(kept, w, h, format);
      seen.w > 0 && (seen.w < w || seen.h < h)) {
    std::vector<Uint32> part(static_cast<std::size_t>(seen.w) * static_cast<std::size_t>(seen.h));
    for (int y = 0; y < seen.h; ++y)
      std::memcpy(&part[static_cast<std::size_t>(y) * static_cast<std::size_t>(seen.w)],
                  &kept[static_cast<std::size_t>(y + seen.y) * static_cast<std::size_t>(w) +
                        static_cast<std::size_t>(seen.x)],
                  static_cast<std::size_t>(seen.w) * 4);
    kept.swap(part);
    inner = seen;
  }
  const bool opaque = allOpaque(kept, format);
  const SDL_Rect solid =
      opaque ? SDL_Rect{0, 0, inner.w, inner.h} : solidPart(kept, inner.w, inner.h, format);
  if (opaque && format != kOpaqueFormat) {
    std::vector<Uint32> reordered(kept.size());
    if (SDL_ConvertPixels(inner.w, inner.h, format, kept.data(), inner.w * 4, kOpaqueFormat,
                          reordered.data(), inner.w * 4) != 0)
      return false;
    kept.swap(reordered);
    format = kOpaqueFormat;
  }
  OwnedTexture pixels(
      SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STREAMING, inner.w, inner.h));
  if (!pixels || SDL_UpdateTexture(pixels.get(), nullptr, kept.data(), inner.w * 4) != 0)
    return false;
  entry.pixels = std::move(pixels);
  entry.copy = opaque ? copyInTargetFormat(kept, inner.w, inner.h, format) : nullptr;
  entry.inner = inner;
  entry.solid = solid;
  entry.refused = false;
  entry.opaque = opaque;
  return true;
}

OwnedTexture StretchCache::copyInTargetFormat(const std::vector<Uint32>& kept, int w, int h,
                                              Uint32 format) const {
  if (targetFormat_ == 0 || targetFormat_ == format || SDL_BYTESPERPIXEL(targetFormat_) != 4 ||
      SDL_ISPIXELFORMAT_ALPHA(targetFormat_) || SDL_ISPIXELFORMAT_INDEXED(targetFormat_))
    return nullptr;
  std::vector<Uint32> converted(kept.size());
  if (SDL_ConvertPixels(w, h, format, kept.data(), w * 4, targetFormat_, converted.data(), w * 4) !=
      0)
    return nullptr;
  // Streaming: SDL would mark a static picture without alpha for run-length encoding.
  OwnedTexture copy(SDL_CreateTexture(renderer_, targetFormat_, SDL_TEXTUREACCESS_STREAMING, w, h));
  if (copy && SDL_UpdateTexture(copy.get(), nullptr, converted.data(), w * 4) != 0) copy.reset();
  return copy;
}

bool StretchCache::makeRoom(long pixels) {
  const long limit = kMaxTargetsOfPixels * width_ * height_;
  long kept = keptPixels();
  while (kept + pixels > limit) {
    Entry* idlest = nullptr;
    for (Entry& e : entries_)
      if (e.pixels && e.lastUsed + kIdleFrames < frame_ &&
          (!idlest || e.lastUsed < idlest->lastUsed))
        idlest = &e;
    if (!idlest) return false;
    kept -= static_cast<long>(idlest->inner.w) * idlest->inner.h * (idlest->copy ? 2 : 1);
    idlest->pixels.reset();  // seen again, it is kept again
    idlest->copy.reset();
  }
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
  entry.pixels.reset();
  entry.copy.reset();
  entry.lastUsed = 0;
}

long StretchCache::keptPixels() const {
  long pixels = 0;
  for (const Entry& e : entries_)
    if (e.pixels) pixels += static_cast<long>(e.inner.w) * e.inner.h * (e.copy ? 2 : 1);
  return pixels;
}

void StretchCache::clear() {
  for (Entry& e : entries_) forget(e);
  entries_.clear();
  sources_.clear();
  scratches_.clear();
}

}  // namespace eng
