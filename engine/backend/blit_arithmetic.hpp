#pragma once
// Pixel arithmetic that follows SDL 2.26's own software blitters and stretch to the byte,
// for the places the window's renderer draws without SDL: the blend of a turned picture
// into the screen, the blend of a tinted kept stretch, and SDL's linear stretch of any
// rectangle of a scaled picture. Each names the SDL routine it follows; a change there
// shows in the tests that compare with SDL (kept_stretch_test, turned_pictures_test).
//
// What the whole layer does and leaves to SDL: engine/backend/software_drawing.hpp.

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/render_queue.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace eng {

// A 32-bit pixel's four bytes spread over the 16-bit lanes of a 64-bit word, so that all
// four channels are weighed with one multiplication (no lane carries into the next while
// each product stays under 16 bits), and gathered back.
namespace lanes {

constexpr std::uint64_t kBytes16 = 0x00ff00ff00ff00ffull;  // a byte in each 16-bit lane
constexpr std::uint64_t kHalves = 0x0000ffff0000ffffull;   // the even 16-bit lanes

inline std::uint64_t spread(std::uint32_t pixel) {
  std::uint64_t x = pixel;
  x = (x | (x << 16)) & kHalves;
  return (x | (x << 8)) & kBytes16;
}

// The low byte of each 16-bit lane, packed back into a pixel.
inline std::uint32_t gather(std::uint64_t lanes) {
  lanes = (lanes | (lanes >> 8)) & kHalves;
  return static_cast<std::uint32_t>(lanes | (lanes >> 16));
}

}  // namespace lanes

// Blends a sampled ARGB pixel over an xRGB one in the arithmetic of SDL's x86 blitter for
// per-pixel alpha (BlitRGBtoRGBPixelAlphaMMX): each channel s·a/256 + d·(255−a)/256,
// truncated, the alpha channel 255·a/256 + d·(255−a)/256; opaque pixels replace, clear
// ones leave the target alone. The four channels go at once, a lane each (no product
// passes 16 bits, no sum 255).
struct BlendOver {
  void operator()(Uint32& to, Uint32 pixel) const {
    const Uint32 a = pixel >> 24;
    if (a == 0) return;
    if (a == 255) {
      to = pixel;
      return;
    }
    const std::uint64_t s = lanes::spread(pixel | 0xff000000u) * a;
    const std::uint64_t d = lanes::spread(to) * (255 - a);
    to = lanes::gather(((s >> 8) & lanes::kBytes16) + ((d >> 8) & lanes::kBytes16));
  }
};

#if defined(__SSE2__)
// BlendOver for four pixels at once, without a branch: a turned row's texels change from
// clear to soft to clear many times a row, and a branch on each one's alpha is mispredicted
// at every change (the pipeline then waits on that texel's read again). Each channel as
// BlendOver computes it, in 16-bit lanes; clear texels then keep the target, opaque ones
// replace it.
inline __m128i blendOver4(__m128i src, __m128i dst) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i alpha = _mm_srli_epi32(src, 24);
  const __m128i alpha16 = _mm_or_si128(alpha, _mm_slli_epi32(alpha, 16));
  const __m128i aLo = _mm_unpacklo_epi32(alpha16, alpha16);  // pixels 0 and 1, every lane
  const __m128i aHi = _mm_unpackhi_epi32(alpha16, alpha16);
  const __m128i full = _mm_set1_epi16(255);
  const __m128i s = _mm_or_si128(src, _mm_set1_epi32(static_cast<int>(0xff000000u)));
  const auto weigh = [&](__m128i sx, __m128i dx, __m128i a) {
    return _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(sx, a), 8),
                         _mm_srli_epi16(_mm_mullo_epi16(dx, _mm_sub_epi16(full, a)), 8));
  };
  const __m128i lo = weigh(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(dst, zero), aLo);
  const __m128i hi = weigh(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(dst, zero), aHi);
  const __m128i blended = _mm_packus_epi16(lo, hi);
  const __m128i clear = _mm_cmpeq_epi32(alpha, zero);
  const __m128i opaque = _mm_cmpeq_epi32(alpha, _mm_set1_epi32(255));
  const __m128i kept = _mm_or_si128(_mm_and_si128(clear, dst), _mm_andnot_si128(clear, blended));
  return _mm_or_si128(_mm_and_si128(opaque, src), _mm_andnot_si128(opaque, kept));
}
#endif

// A tinted picture blended over xRGB pixels in the arithmetic of SDL's generated blitter
// (SDL_Blit_ABGR8888_RGB888_Modulate_Blend and its ARGB twin): each channel times the tint
// over 255, the alpha times the opacity over 255, the colour times that alpha over 255 when
// not opaque, then colour + (255 − alpha)·target / 255, every quotient truncated; the
// target's unused byte comes out 0.
class TintedBlend {
 public:
  TintedBlend(const Vertex& c, bool abgr) {
    // The factor for each byte of the picture's pixels, lowest first (see over()).
    factors_[0] = abgr ? c.r : c.b;
    factors_[1] = c.g;
    factors_[2] = abgr ? c.b : c.r;
    factors_[3] = c.a;
    for (Uint32 v = 0; v < 256; ++v) {
      // Byte 0 and byte 2 of the picture's pixels: red and blue (ABGR) or blue and red.
      low_[v] = static_cast<Uint8>(div255(v * (abgr ? c.r : c.b)));
      mid_[v] = static_cast<Uint8>(div255(v * c.g));
      high_[v] = static_cast<Uint8>(div255(v * (abgr ? c.b : c.r)));
      alpha_[v] = static_cast<Uint8>(div255(v * c.a));
    }
    abgr_ = abgr;
  }
  Uint32 over(Uint32 src, Uint32 dst) const {
    const Uint32 a = alpha_[src >> 24];
    if (a == 0) return dst & 0xffffffu;
    const Uint32 lo = low_[src & 0xffu], mid = mid_[(src >> 8) & 0xffu],
                 hi = high_[(src >> 16) & 0xffu];
    Uint32 r = abgr_ ? lo : hi, g = mid, b = abgr_ ? hi : lo;
    if (a == 255) return r << 16 | g << 8 | b;
    const Uint32 keep = 255 - a;
    r = div255(r * a) + div255(keep * ((dst >> 16) & 0xffu));
    g = div255(g * a) + div255(keep * ((dst >> 8) & 0xffu));
    b = div255(b * a) + div255(keep * (dst & 0xffu));
    return r << 16 | g << 8 | b;
  }
  // over() along a row: out[x] = over(in[x], out[x]). On x86 four pixels go at once, each
  // channel in a 16-bit lane through the same quotients: opaque and clear pixels need no
  // case of their own there, as c·255/255 is c and 0 + d·255/255 is d.
  void overRow(const Uint32* in, Uint32* out, int n) const;

 private:
  // t / 255 for t up to 255·255, without dividing.
  static Uint32 div255(Uint32 t) { return (t + 1 + (t >> 8)) >> 8; }
  Uint8 low_[256], mid_[256], high_[256], alpha_[256];
  Uint8 factors_[4] = {255, 255, 255, 255};
  bool abgr_ = true;
};

// A picture's pixels with red and blue swapped against the screen's (RGBA32 over a
// window's xRGB) blended at full opacity and in white, in the arithmetic of SDL's blitter
// for that pair (BlitRGBtoBGRPixelAlpha): red and blue packed in one word and green in
// another, each d + (s − d)·a / 256 in 32-bit wrapping arithmetic, masked; the target's
// fourth byte becomes a + d·(255 − a) / 256; opaque pixels replace it with 255 and the
// colour, clear ones leave the target alone.
struct SwappedPixelAlpha {
  static Uint32 over(Uint32 s, Uint32 d) {
    const Uint32 alpha = s >> 24;
    if (alpha == 0) return d;
    Uint32 s1 = s & 0xff00ffu;
    s1 = (s1 >> 16) | (s1 << 16);
    s &= 0xff00u;
    if (alpha == 255) return 0xff000000u | s | s1;
    const Uint32 dalpha = d >> 24;
    Uint32 d1 = d & 0xff00ffu;
    d1 = (d1 + ((s1 - d1) * alpha >> 8)) & 0xff00ffu;
    d &= 0xff00u;
    d = (d + ((s - d) * alpha >> 8)) & 0xff00u;
    return d1 | d | (alpha + (dalpha * (alpha ^ 0xffu) >> 8)) << 24;
  }
  // over() along a row; on x86 four pixels at once, in the same 32-bit arithmetic.
  static void overRow(const Uint32* in, Uint32* out, int n);
};

// SDL's linear stretch of a picture's part to w x h (SDL_SoftStretchLinear, 2.26, as
// its SSE2 path computes it on x86), pixel by pixel, so that any rectangle of the result
// can be made alone. Each axis steps in 16.16 fixed point from its first pixel's centre;
// a destination pixel whose centre falls before the first source centre or past the last
// but one takes the edge; weights have 7 bits; every byte is weighted down the rows, then
// across, and the sum truncated once.
class LinearStretch {
 public:
  LinearStretch(const Uint32* pixels, int pitchInPixels, const SDL_Rect& part, int w, int h)
      : pixels_(pixels), pitch_(pitchInPixels), part_(part), across_(part.w, w), down_(part.h, h) {}

  // The rectangle (x, y, w, h) of the stretch into `out`, rows `pitch` bytes apart.
  void into(Uint32* out, int pitch, int x, int y, int w, int h) const {
    columns_.resize(static_cast<std::size_t>(w));
    for (int j = 0; j < w; ++j) columns_[static_cast<std::size_t>(j)] = across_.at(x + j, false);
    for (int i = 0; i < h; ++i) {
      const Tap row = down_.at(y + i, true);
      const Uint32* r0 =
          pixels_ + static_cast<std::ptrdiff_t>(part_.y + row.index) * pitch_ + part_.x;
      const Uint32* r1 = r0 + (row.next ? pitch_ : 0);
      auto* dst = reinterpret_cast<Uint32*>(reinterpret_cast<Uint8*>(out) +
                                            static_cast<std::ptrdiff_t>(i) * pitch);
      for (int j = 0; j < w; ++j) {
        const Tap& c = columns_[static_cast<std::size_t>(j)];
        dst[j] = bilinear(r0 + c.index, r1 + c.index, row.frac, c.frac);
      }
    }
  }

 private:
  static constexpr int kBits = 7;
  static constexpr Uint32 kOne = 1u << kBits;
  // A source index and the weight of the one after it.
  struct Tap {
    int index = 0;
    Uint32 frac = 0;
    bool next = true;  // rows: the row after is read (not at the edges)
  };
  struct Axis {
    Axis(int from, int to) : source(from), dest(to) {
      step = static_cast<int>((static_cast<Uint32>(source) << 16) / static_cast<Uint32>(dest));
      // The first centre, rounded as SDL rounds it, back by half a pixel.
      constexpr int kHalf = 1 << 15;
      const std::int64_t lo = static_cast<std::int64_t>(step) * (kHalf & 0xffff);
      start = static_cast<int>((lo + 0x8000) >> 16) - kHalf;
      int sum = start;
      for (int i = 0; i < dest; ++i, sum += step) {
        if (sum < 0)
          ++leftPad;
        else if (static_cast<int>(static_cast<Uint32>(sum) >> 16) > source - 2)
          ++rightPad;
      }
    }
    Tap at(int i, bool rows) const {
      const bool padded = i < leftPad || i > dest - 1 - rightPad;
      if (!padded) {
        const int sum = start + i * step;
        return {static_cast<int>(static_cast<Uint32>(sum) >> 16),
                static_cast<Uint32>(sum >> (16 - kBits)) & (kOne - 1), true};
      }
      // Rows at the edge read the edge row alone; columns the edge pair, weighted wholly.
      if (rows) return {i < leftPad ? 0 : source - 1, 0, false};
      return i < leftPad ? Tap{0, 0, true} : Tap{source - 2, kOne, true};
    }
    int source, dest, step = 0, start = 0, leftPad = 0, rightPad = 0;
  };
  // The bytes of the texel pairs at row0 and row1 weighted down by h, then across by f,
  // the sum over 14 bits truncated: the rows in 16-bit lanes, the sums across in 32-bit
  // ones (no sum passes 23 bits).
  static Uint32 bilinear(const Uint32* row0, const Uint32* row1, Uint32 h, Uint32 f) {
    const std::uint64_t left = lanes::spread(row0[0]) * (kOne - h) + lanes::spread(row1[0]) * h;
    const std::uint64_t right = lanes::spread(row0[1]) * (kOne - h) + lanes::spread(row1[1]) * h;
    constexpr std::uint64_t kBytes = 0x000000ff000000ffull;
    const std::uint64_t even =
        (((left & lanes::kHalves) * (kOne - f) + (right & lanes::kHalves) * f) >> (2 * kBits)) &
        kBytes;
    const std::uint64_t odd =
        ((((left >> 16) & lanes::kHalves) * (kOne - f) + ((right >> 16) & lanes::kHalves) * f) >>
         (2 * kBits)) &
        kBytes;
    return static_cast<Uint32>(even | (even >> 16) | (odd << 8) | (odd >> 8));
  }

  const Uint32* pixels_;
  int pitch_;
  SDL_Rect part_;
  Axis across_, down_;
  mutable std::vector<Tap> columns_;
};

}  // namespace eng
