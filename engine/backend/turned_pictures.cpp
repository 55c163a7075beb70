#include "engine/backend/turned_pictures.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

#include "engine/backend/blit_arithmetic.hpp"
#include "engine/backend/software_drawing.hpp"
#include "engine/texture.hpp"

namespace eng {

namespace {

// A picture not turned for this many frames gives its copy back.
constexpr std::uint64_t kKeepFrames = 600;
// Bands a turned picture's changed pixels are given in, each as wide as its circle of
// visible texels is there: a disc in 8 bands sends 87 % of its square (a frame's boxes
// are at most 8).
constexpr int kReachBands = 8;

// The picture's pixels, copied one to one on a target and read back.
bool readPicture(SDL_Renderer* renderer, SDL_Texture* picture, int w, int h,
                 std::vector<Uint32>& out) {
  const OwnedTexture target(
      SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h));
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
  bool ok = SDL_SetRenderTarget(renderer, target.get()) == 0;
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
  return ok;
}

// How far from the picture's centre its texels that are not fully transparent reach, in
// texels, to the farthest corner of each. Fully transparent texels leave the target
// alone when blended or added, so pixels beyond it never change.
double visibleReach(const std::vector<Uint32>& pixels, int w, int h) {
  const double cx = w / 2.0, cy = h / 2.0;
  double farthest = 0;
  for (int y = 0; y < h; ++y) {
    const double dy = std::max(std::fabs(y - cy), std::fabs(y + 1 - cy));
    for (int x = 0; x < w; ++x) {
      if ((pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                  static_cast<std::size_t>(x)] >>
           24) == 0)
        continue;
      const double dx = std::max(std::fabs(x - cx), std::fabs(x + 1 - cx));
      farthest = std::max(farthest, dx * dx + dy * dy);
    }
  }
  return std::sqrt(farthest);
}

// The quad's colour times each texel's, channel by channel, through tables.
class Tint {
 public:
  explicit Tint(const Vertex& c) {
    const Uint8 by[4] = {c.b, c.g, c.r, c.a};  // ARGB8888 from the low byte up
    for (int ch = 0; ch < 4; ++ch)
      for (unsigned v = 0; v < 256; ++v)
        table_[ch][v] = static_cast<Uint8>((v * by[ch] + 127u) / 255u);
  }
  Uint32 apply(Uint32 argb) const {
    Uint32 out = 0;
    for (int ch = 0; ch < 4; ++ch) {
      const int shift = ch * 8;
      out |= static_cast<Uint32>(table_[ch][(argb >> shift) & 0xffu]) << shift;
    }
    return out;
  }

 private:
  Uint8 table_[4][256];
};

// The pixels x in [0, w) where both c + dc * x stay within [0, 1), widened by one at
// each end for rounding (each pixel is checked again).
std::pair<int, int> spanInside(double u, double du, double t, double dt, int w) {
  double lo = 0.0, hi = static_cast<double>(w);
  for (const auto& [c, dc] : {std::pair{u, du}, std::pair{t, dt}}) {
    if (dc == 0.0) {
      if (c < 0.0 || c >= 1.0) return {0, 0};
      continue;
    }
    const double a = (0.0 - c) / dc, b = (1.0 - c) / dc;
    lo = std::max(lo, std::min(a, b));
    hi = std::min(hi, std::max(a, b));
  }
  if (hi <= lo) return {0, 0};
  return {std::max(0, static_cast<int>(std::floor(lo)) - 1),
          std::min(w, static_cast<int>(std::ceil(hi)) + 1)};
}

// The texels a row passes, as offsets from the picture's centre: a + da * x across and
// b + db * x down, for the pixels x of the row.
struct RowInTexels {
  double a, da, b, db;
};

// Pixels a row keeps past the ends of its part within reach: one further samples, by
// the stepping's rounding, at most a hundredth of a texel off, still beyond the reach.
constexpr int kReachMargin = 3;

// The pixels x in [0, w) whose texel lies within `reach` of the picture's centre, with
// the margin: beyond it every texel is fully transparent, and blending one leaves the
// target alone.
std::pair<int, int> withinReach(const RowInTexels& r, double reach, int w) {
  // (a + da x)^2 + (b + db x)^2 <= reach^2, a quadratic in x.
  const double qa = r.da * r.da + r.db * r.db;
  const double qb = r.a * r.da + r.b * r.db;
  const double qc = r.a * r.a + r.b * r.b - reach * reach;
  if (qa == 0.0) return qc > 0.0 ? std::pair{0, 0} : std::pair{0, w};
  const double disc = qb * qb - qa * qc;
  if (disc < 0.0) return {0, 0};
  const double root = std::sqrt(disc);
  const double lo = (-qb - root) / qa, hi = (-qb + root) / qa;
  if (hi < -kReachMargin || lo > w + kReachMargin) return {0, 0};
  return {std::max(0, static_cast<int>(std::floor(lo)) - kReachMargin),
          std::min(w, static_cast<int>(std::ceil(hi)) + kReachMargin)};
}

// Rows of the box sampled and blended at a time.
constexpr int kBandRows = 16;

// One row's pixels [from, to) whose centres fall inside the picture, and the texel
// coordinates (16.16 fixed point) at `from`.
struct RowSpan {
  int from = 0, to = 0;
  std::int64_t u = 0, t = 0;
};

// Narrows [s.from, to) to the pixels whose stepped texel coordinates lie inside the
// picture. Both coordinates are linear in x, so those pixels are one run and only its
// ends need checking.
void trimToPicture(RowSpan& s, int to, std::int64_t stepU, std::int64_t stepT, std::int64_t limitU,
                   std::int64_t limitT) {
  const auto inside = [&](std::int64_t u, std::int64_t t) {
    return u >= 0 && u < limitU && t >= 0 && t < limitT;
  };
  while (s.from < to && !inside(s.u, s.t)) {
    ++s.from;
    s.u += stepU;
    s.t += stepT;
  }
  s.to = to;
  while (s.to > s.from) {
    const std::int64_t n = s.to - 1 - s.from;
    if (inside(s.u + stepU * n, s.t + stepT * n)) break;
    --s.to;
  }
}

// A turned row reads a new picture row at nearly every pixel, and a frame later the
// picture has left the caches: each read would wait on memory alone. Asking for the texel
// this many pixels ahead keeps many reads in flight (in the window at 1920x1080, the
// title's rays sample in about 1.3 ms a frame instead of 1.9-2.3 ms).
constexpr int kReadAhead = 64;
// Of a row's first kReadAhead pixels, every this many is asked for by the row before.
constexpr int kRowStartStride = 2;

// Narrows the span to the pixels [lo, hi) of its row, reaching the first by whole steps,
// so each pixel gets the texel it gets in the whole row.
void clipSpan(RowSpan& s, int lo, int hi, std::int64_t stepU, std::int64_t stepT) {
  if (s.from < lo) {
    const std::int64_t n = lo - s.from;
    s.u += stepU * n;
    s.t += stepT * n;
    s.from = lo;
  }
  s.to = std::max(s.from, std::min(s.to, hi));
}

// Writes a sampled pixel as the box's texel.
struct Store {
  void operator()(Uint32& to, Uint32 pixel) const { to = pixel; }
};

// Samples the span's pixels into `out` (the pixel at s.from) through `put`: no checks
// left inside.
template <class Colour, class Put>
void sampleRow(Uint32* out, const RowSpan& s, std::int64_t stepU, std::int64_t stepT,
               const Uint32* pixels, std::size_t width, Colour colour, Put put) {
  const auto texel = [&](std::int64_t u, std::int64_t t) {
    return pixels + static_cast<std::size_t>(t >> 16) * width + static_cast<std::size_t>(u >> 16);
  };
  const int n = s.to - s.from;
  std::int64_t fu = s.u, ft = s.t;
  std::int64_t aheadU = fu + stepU * kReadAhead, aheadT = ft + stepT * kReadAhead;
  int i = 0;
  for (; i < n - kReadAhead; ++i, fu += stepU, ft += stepT, aheadU += stepU, aheadT += stepT) {
    __builtin_prefetch(texel(aheadU, aheadT));  // a pixel of the span: inside the picture
    put(out[i], colour(*texel(fu, ft)));
  }
  for (; i < n; ++i, fu += stepU, ft += stepT) put(out[i], colour(*texel(fu, ft)));
}

// Samples a span through `put`, in the quad's colour when it is tinted.
template <class Put>
void sampleInto(Uint32* out, const RowSpan& s, std::int64_t stepU, std::int64_t stepT,
                const Uint32* pixels, std::size_t width, bool tinted, const Tint& tint, Put put) {
  if (tinted)
    sampleRow(
        out, s, stepU, stepT, pixels, width, [&](Uint32 texel) { return tint.apply(texel); }, put);
  else
    sampleRow(
        out, s, stepU, stepT, pixels, width, [](Uint32 texel) { return texel; }, put);
}

// A picture's texels, and for each block of kBlock x kBlock texels whether it or one of
// its eight neighbours holds a texel that is not fully transparent. Where a block is clear
// so far round, every texel less than kBlock texels away across and down is clear: it
// leaves the target alone.
constexpr int kBlockShift = 3;
constexpr int kBlock = 1 << kBlockShift;
struct Texels {
  const Uint32* pixels;
  std::size_t width, height;
  const Uint8* nearVisible;
  std::size_t blocksAcross;
  const Uint32* at(std::int64_t u, std::int64_t t) const {
    return pixels + static_cast<std::size_t>(t >> 16) * width + static_cast<std::size_t>(u >> 16);
  }
  Uint8 near(std::int64_t u, std::int64_t t) const {
    return nearVisible[static_cast<std::size_t>(t >> (16 + kBlockShift)) * blocksAcross +
                       static_cast<std::size_t>(u >> (16 + kBlockShift))];
  }
};

// For each block of kBlock x kBlock texels, 1 when it or a neighbour holds a texel that is
// not fully transparent.
std::vector<Uint8> nearVisibleBlocks(const std::vector<Uint32>& pixels, int w, int h) {
  const int across = (w + kBlock - 1) / kBlock, down = (h + kBlock - 1) / kBlock;
  const auto index = [&](int bx, int by) {
    return static_cast<std::size_t>(by) * static_cast<std::size_t>(across) +
           static_cast<std::size_t>(bx);
  };
  std::vector<Uint8> shows(static_cast<std::size_t>(across) * static_cast<std::size_t>(down), 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                 static_cast<std::size_t>(x)] >>
          24)
        shows[index(x / kBlock, y / kBlock)] = 1;
  std::vector<Uint8> near(shows.size(), 0);
  for (int by = 0; by < down; ++by)
    for (int bx = 0; bx < across; ++bx)
      for (int ny = std::max(0, by - 1); ny <= std::min(down - 1, by + 1); ++ny)
        for (int nx = std::max(0, bx - 1); nx <= std::min(across - 1, bx + 1); ++nx)
          near[index(bx, by)] |= shows[index(nx, ny)];
  return near;
}

#if defined(__SSE2__)
// Four pixels' texel coordinates (16.16, inside the picture) as offsets into a picture
// `across` wide, in 32-bit lanes: both whole parts side by side in 16-bit lanes, then one
// multiply-add. Takes pictures less than 32768 texels wide and high.
inline __m128i offsetsOf(__m128i u, __m128i t, __m128i across) {
  const __m128i pair =
      _mm_or_si128(_mm_srli_epi32(u, 16), _mm_and_si128(t, _mm_set1_epi32(-65536)));
  return _mm_madd_epi16(pair, across);
}
#endif

// Samples the span's pixels and blends them over `out` (the pixel at s.from) as BlendOver
// does. On SSE2 four at a time, without a branch on their alpha, and four whose texels
// lie far inside clear blocks are neither read nor written.
template <class Colour>
void blendRow(Uint32* out, const RowSpan& s, std::int64_t stepU, std::int64_t stepT,
              const Texels& p, Colour colour) {
#if defined(__SSE2__)
  const int n = s.to - s.from;
  // Coordinates inside the picture fit 32 bits; stepped in 32 bits they stay the same.
  const auto lanes = [](std::int64_t at, std::int64_t step) {
    return _mm_setr_epi32(static_cast<int>(at), static_cast<int>(at + step),
                          static_cast<int>(at + 2 * step), static_cast<int>(at + 3 * step));
  };
  __m128i u = lanes(s.u, stepU), t = lanes(s.t, stepT);
  const __m128i stepU4 = _mm_set1_epi32(static_cast<int>(stepU * 4));
  const __m128i stepT4 = _mm_set1_epi32(static_cast<int>(stepT * 4));
  const __m128i aheadU = _mm_set1_epi32(static_cast<int>(stepU * kReadAhead));
  const __m128i aheadT = _mm_set1_epi32(static_cast<int>(stepT * kReadAhead));
  const __m128i across = _mm_set1_epi32(static_cast<int>(p.width << 16 | 1u));
  // Four pixels reach less than a block from the first's texel: its block tells for all.
  const std::int64_t reach = 3 * std::max(std::abs(stepU), std::abs(stepT));
  const bool firstTells = reach < (std::int64_t{kBlock} << 16);
  std::int64_t fu = s.u, ft = s.t;
  const auto four = [&](int i, bool readAhead) {
    alignas(16) std::int32_t at[4];
    if (readAhead) {
      _mm_store_si128(reinterpret_cast<__m128i*>(at),
                      offsetsOf(_mm_add_epi32(u, aheadU), _mm_add_epi32(t, aheadT), across));
      for (const std::int32_t a : at) __builtin_prefetch(p.pixels + a);
    }
    const bool shown = firstTells ? p.near(fu, ft) != 0
                                  : (p.near(fu, ft) | p.near(fu + stepU, ft + stepT) |
                                     p.near(fu + 2 * stepU, ft + 2 * stepT) |
                                     p.near(fu + 3 * stepU, ft + 3 * stepT)) != 0;
    if (shown) {
      _mm_store_si128(reinterpret_cast<__m128i*>(at), offsetsOf(u, t, across));
      const __m128i src = _mm_setr_epi32(
          static_cast<int>(colour(p.pixels[at[0]])), static_cast<int>(colour(p.pixels[at[1]])),
          static_cast<int>(colour(p.pixels[at[2]])), static_cast<int>(colour(p.pixels[at[3]])));
      auto* to = reinterpret_cast<__m128i*>(out + i);
      _mm_storeu_si128(to, blendOver4(src, _mm_loadu_si128(to)));
    }
    u = _mm_add_epi32(u, stepU4);
    t = _mm_add_epi32(t, stepT4);
    fu += stepU * 4;
    ft += stepT * 4;
  };
  int i = 0;
  if (p.width < 32768 && p.height < 32768) {
    // Texels of pixels i + kReadAhead ... lie in the span, inside the picture.
    for (; i + 4 + kReadAhead <= n; i += 4) four(i, true);
    for (; i + 4 <= n; i += 4) four(i, false);
  }
  const BlendOver over;
  for (; i < n; ++i, fu += stepU, ft += stepT) over(out[i], colour(*p.at(fu, ft)));
#else
  sampleRow(out, s, stepU, stepT, p.pixels, p.width, colour, BlendOver{});
#endif
}

// The rows [top, bottom) of the box sampled and blended straight into `screen`, where
// the box's top-left pixel is (boxX, boxY).
struct Band {
  const RowSpan* spans;
  int top, bottom, boxX, boxY;
};
// Asks for the texels of a row's first pixels, which the row's own reads ahead never
// reach: the row before asks, and they arrive while it is drawn.
void readRowStart(const RowSpan& s, std::int64_t stepU, std::int64_t stepT, const Texels& p) {
  const int n = std::min(kReadAhead, s.to - s.from);
  for (int k = 0; k < n; k += kRowStartStride)
    __builtin_prefetch(p.at(s.u + stepU * k, s.t + stepT * k));
}

void blendBand(SDL_Surface* screen, const Band& band, std::int64_t stepU, std::int64_t stepT,
               const Texels& texels, bool tinted, const Tint& tint) {
  for (int y = band.top; y < band.bottom; ++y) {
    const RowSpan& s = band.spans[y - band.top];
    if (y + 1 < band.bottom) readRowStart(band.spans[y + 1 - band.top], stepU, stepT, texels);
    if (s.to <= s.from) continue;
    auto* row =
        reinterpret_cast<Uint32*>(static_cast<Uint8*>(screen->pixels) +
                                  static_cast<std::ptrdiff_t>(band.boxY + y) * screen->pitch);
    Uint32* out = row + band.boxX + s.from;
    if (tinted)
      blendRow(out, s, stepU, stepT, texels, [&](Uint32 texel) { return tint.apply(texel); });
    else
      blendRow(out, s, stepU, stepT, texels, [](Uint32 texel) { return texel; });
  }
}

}  // namespace

TurnedPictures::~TurnedPictures() {
  clear();
}

void TurnedPictures::beginFrame(SDL_Renderer* renderer, SDL_Surface* screen) {
  if (renderer != renderer_) {
    clear();
    renderer_ = renderer;
  }
  screen_ = screen;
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
  Source s{serial, w, h, {}, frame_, 0, {}};
  if (!readPicture(renderer_, picture, w, h, s.pixels)) return nullptr;
  s.reach = visibleReach(s.pixels, w, h);
  s.nearVisible = nearVisibleBlocks(s.pixels, w, h);
  sources_.push_back(std::move(s));
  return &sources_.back();
}

std::optional<std::vector<PixelBox>> TurnedPictures::reach(const Quad& q, std::uint64_t serial,
                                                           int width, int height) const {
  if (!suitsTurnedSampling(q, q.texture)) return std::nullopt;
  const auto src = std::find_if(sources_.begin(), sources_.end(),
                                [&](const Source& s) { return s.serial == serial; });
  if (src == sources_.end()) return std::nullopt;
  // Pixels per texel along the picture's width and height, and its centre on the target:
  // a circle of the reach lands inside an ellipse, z = M p with |p| <= reach.
  const auto d = [](float f) { return static_cast<double>(f); };
  const Vertex* v = q.v;
  const double W = src->width, H = src->height;
  const double ux = d(v[3].x - v[2].x) / W, uy = d(v[3].y - v[2].y) / W;
  const double vx = d(v[0].x - v[2].x) / H, vy = d(v[0].y - v[2].y) / H;
  const double cx = d(v[2].x) + ux * W / 2 + vx * H / 2;
  const double cy = d(v[2].y) + uy * W / 2 + vy * H / 2;
  const double r = src->reach;
  // M Mᵀ = [[a, b], [b, c]]: at dy from the centre the ellipse spans
  // b/c·dy ± sqrt(det/c · (r² − dy²/c)) across.
  const double a = ux * ux + vx * vx, b = ux * uy + vx * vy, c = uy * uy + vy * vy;
  const double det = std::max(0.0, a * c - b * b);
  const double halfH = r * std::sqrt(c);
  const auto clampTo = [](double f, int hi) {
    return static_cast<int>(std::clamp(f, 0.0, static_cast<double>(hi)));
  };
  // A pixel of margin, as the frame's boxes have.
  const int top = clampTo(std::floor(cy - halfH) - 1, height);
  const int bottom = clampTo(std::ceil(cy + halfH) + 1, height);
  std::vector<PixelBox> bands;
  if (bottom <= top) return bands;
  if (c <= 0) {  // flat: no rows to band
    const double halfW = r * std::sqrt(a);
    bands.push_back({clampTo(std::floor(cx - halfW) - 1, width), top,
                     clampTo(std::ceil(cx + halfW) + 1, width), bottom});
    return bands;
  }
  const int rows = (bottom - top + kReachBands - 1) / kReachBands;
  for (int y = top; y < bottom; y += rows) {
    const int end = std::min(bottom, y + rows);
    // The band's rows, as far from the centre as a pixel's margin allows.
    const double lo = std::max(-halfH, y - 1 - cy), hi = std::min(halfH, end + 1 - cy);
    if (hi < lo) continue;
    const double nearest = lo > 0 ? lo : hi < 0 ? hi : 0.0;
    const double half = std::sqrt(std::max(0.0, det / c * (r * r - nearest * nearest / c)));
    const double shiftLo = b / c * lo, shiftHi = b / c * hi;
    const PixelBox band{clampTo(std::floor(cx + std::min(shiftLo, shiftHi) - half) - 1, width), y,
                        clampTo(std::ceil(cx + std::max(shiftLo, shiftHi) + half) + 1, width), end};
    if (band.x1 > band.x0) bands.push_back(band);
  }
  return bands;
}

bool TurnedPictures::blendsIntoScreen(SDL_BlendMode blend, const SDL_Rect& view) const {
#if defined(__x86_64__) || defined(__i386__)
  if (!screen_ || !screen_->pixels || SDL_GetRenderTarget(renderer_) != nullptr) return false;
  if (blend != SDL_BLENDMODE_BLEND && blend != SDL_BLENDMODE_NONE) return false;
  // SDL blends the box (ARGB) through that blitter onto xRGB or ARGB pixels.
  const SDL_PixelFormat* f = screen_->format;
  const bool xrgb = f->BytesPerPixel == 4 && f->Rmask == 0xff0000u && f->Gmask == 0xff00u &&
                    f->Bmask == 0xffu && SDL_HasMMX() == SDL_TRUE;
  return xrgb && view.x >= 0 && view.y >= 0 && view.x + view.w <= screen_->w &&
         view.y + view.h <= screen_->h;
#else
  (void)blend;
  (void)view;
  return false;
#endif
}

SDL_Texture* TurnedPictures::boxTexture(int w, int h) {
  if (box_ && w <= boxW_ && h <= boxH_) return box_.get();
  box_.reset();
  boxW_ = std::max(w, boxW_);
  boxH_ = std::max(h, boxH_);
  box_.reset(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                               boxW_, boxH_));
  return box_.get();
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
  // Under a clip (a changed box) only the pixels inside it are sampled and blended.
  SDL_Rect clip{0, 0, view.w, view.h};
  if (SDL_RenderIsClipEnabled(renderer_) == SDL_TRUE) {
    SDL_Rect set{};
    SDL_RenderGetClipRect(renderer_, &set);
    if (SDL_IntersectRect(&clip, &set, &clip) != SDL_TRUE) return true;
  }
  const int clipLeft = std::max(0, clip.x - x0), clipRight = std::min(w, clip.x + clip.w - x0);
  const int rowFrom = std::max(0, clip.y - y0), rowTo = std::min(h, clip.y + clip.h - y0);
  if (clipRight <= clipLeft || rowTo <= rowFrom) return true;
  const bool direct = blendsIntoScreen(blend, view);
  SDL_Texture* box = direct ? nullptr : boxTexture(w, h);
  if (!direct && !box) return false;
  // What the renderer still holds to draw lands first.
  if (direct && SDL_RenderFlush(renderer_) != 0) return false;

  // Texture coordinates at a pixel's centre: the top-left corner plus U along the top
  // edge and V down the left one.
  const auto d = [](float f) { return static_cast<double>(f); };
  const double e1x = d(v[3].x - v[2].x), e1y = d(v[3].y - v[2].y);
  const double e2x = d(v[0].x - v[2].x), e2y = d(v[0].y - v[2].y);
  const double det = e1x * e2y - e1y * e2x;
  const double du = e2y / det, dv = -e1y / det;  // per pixel to the right
  const double W = src->width, H = src->height;
  const bool tinted = !(v[0].r == 255 && v[0].g == 255 && v[0].b == 255 && v[0].a == 255);
  const Tint tint(v[0]);
  // Texel coordinates in 16.16 fixed point, stepped pixel by pixel.
  constexpr double kOne = 65536.0;
  const auto fixed = [](double f) { return static_cast<std::int64_t>(std::floor(f)); };
  const std::int64_t limitU = static_cast<std::int64_t>(src->width) << 16;
  const std::int64_t limitT = static_cast<std::int64_t>(src->height) << 16;
  const std::int64_t stepU = fixed(du * W * kOne), stepT = fixed(dv * H * kOne);
  const auto width = static_cast<std::size_t>(src->width);
  const Texels texels{src->pixels.data(), width, static_cast<std::size_t>(src->height),
                      src->nearVisible.data(),
                      static_cast<std::size_t>((src->width + kBlock - 1) / kBlock)};
  // Rows are sampled and blended in bands, each only as wide as the quad is there:
  // outside it the box would be transparent, and blending that leaves the target alone.
  if (box) SDL_SetTextureBlendMode(box, blend == SDL_BLENDMODE_NONE ? SDL_BLENDMODE_BLEND : blend);
  bool ok = true;
  for (int top = rowFrom; top < rowTo && ok; top += kBandRows) {
    const int bottom = std::min(rowTo, top + kBandRows);
    RowSpan spans[kBandRows];
    int left = w, right = 0;
    for (int y = top; y < bottom; ++y) {
      const double py = y0 + y + 0.5 - d(v[2].y);
      const double px = x0 + 0.5 - d(v[2].x);
      const double u = (px * e2y - py * e2x) / det;
      const double t = (e1x * py - e1y * px) / det;
      const auto [from, to] = spanInside(u, du, t, dv, w);
      const auto [nearFrom, nearTo] =
          withinReach({u * W - W / 2, du * W, t * H - H / 2, dv * H}, src->reach, w);
      RowSpan& s = spans[y - top];
      s = {from, from, fixed((u + du * from) * W * kOne), fixed((t + dv * from) * H * kOne)};
      if (to > from) {
        trimToPicture(s, to, stepU, stepT, limitU, limitT);
        clipSpan(s, std::max(clipLeft, nearFrom), std::min(clipRight, nearTo), stepU, stepT);
      }
      if (s.to > s.from) {
        left = std::min(left, s.from);
        right = std::max(right, s.to);
      }
    }
    if (right <= left) continue;  // the quad misses this band
    if (direct) {
      blendBand(screen_, {spans, top, bottom, x0 + view.x, y0 + view.y}, stepU, stepT, texels,
                tinted, tint);
      continue;
    }
    const SDL_Rect part{left, top, right - left, bottom - top};
    void* locked = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(box, &part, &locked, &pitch) != 0) return false;
    for (int y = top; y < bottom; ++y) {
      // The row from `left` on.
      auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(locked) +
                                            static_cast<std::ptrdiff_t>(y - top) * pitch);
      const RowSpan& s = spans[y - top];
      if (s.to <= s.from) {
        std::fill(row, row + (right - left), 0u);
        continue;
      }
      std::fill(row, row + (s.from - left), 0u);
      std::fill(row + (s.to - left), row + (right - left), 0u);
      Uint32* out = row + (s.from - left);
      sampleInto(out, s, stepU, stepT, src->pixels.data(), width, tinted, tint, Store{});
    }
    SDL_UnlockTexture(box);
    const SDL_Rect at{x0 + left, y0 + top, right - left, bottom - top};
    ok = SDL_RenderCopy(renderer_, box, &part, &at) == 0;
  }
  return ok;
}

void TurnedPictures::clear() {
  sources_.clear();
  box_.reset();
  boxW_ = boxH_ = 0;
}

}  // namespace eng
