#include "engine/backend/blit_arithmetic.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace eng {

#if defined(__SSE2__)
namespace {

// t / 255 in each 16-bit lane, t up to 255·255: (t + 1 + t / 256) / 256 stays under 2^16.
__m128i div255(__m128i t) {
  const __m128i one = _mm_set1_epi16(1);
  return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(t, one), _mm_srli_epi16(t, 8)), 8);
}

// Two opaque pixels of the picture tinted, at full opacity, the fourth byte 0.
__m128i tinted(__m128i s, __m128i factors, bool swap) {
  __m128i c = div255(_mm_mullo_epi16(s, factors));
  if (swap)
    c = _mm_shufflehi_epi16(_mm_shufflelo_epi16(c, _MM_SHUFFLE(3, 0, 1, 2)),
                            _MM_SHUFFLE(3, 0, 1, 2));
  return _mm_and_si128(c, _mm_setr_epi16(-1, -1, -1, 0, -1, -1, -1, 0));
}

// Two pixels, a channel in each 16-bit lane: the picture's `s` tinted by `factors`, over
// the screen's `d`; the picture's red and blue change places when `swap`.
__m128i tintedOver(__m128i s, __m128i d, __m128i factors, bool swap) {
  __m128i c = div255(_mm_mullo_epi16(s, factors));
  const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(c, 0xff), 0xff);
  if (swap)
    c = _mm_shufflehi_epi16(_mm_shufflelo_epi16(c, _MM_SHUFFLE(3, 0, 1, 2)),
                            _MM_SHUFFLE(3, 0, 1, 2));
  const __m128i keep = _mm_sub_epi16(_mm_set1_epi16(255), a);
  const __m128i out =
      _mm_add_epi16(div255(_mm_mullo_epi16(c, a)), div255(_mm_mullo_epi16(keep, d)));
  // The screen's unused byte comes out 0.
  return _mm_and_si128(out, _mm_setr_epi16(-1, -1, -1, 0, -1, -1, -1, 0));
}

// The low 32 bits of each lane's product, as SSE2 has no 32-bit multiplication of its own.
__m128i times(__m128i a, __m128i b) {
  const __m128i even = _mm_mul_epu32(a, b);
  const __m128i odd = _mm_mul_epu32(_mm_srli_epi64(a, 32), _mm_srli_epi64(b, 32));
  return _mm_unpacklo_epi32(_mm_shuffle_epi32(even, _MM_SHUFFLE(0, 0, 2, 0)),
                            _mm_shuffle_epi32(odd, _MM_SHUFFLE(0, 0, 2, 0)));
}

// SwappedPixelAlpha::over on four pixels.
__m128i swappedOver(__m128i s, __m128i d) {
  const __m128i redBlue = _mm_set1_epi32(0xff00ff), green = _mm_set1_epi32(0xff00);
  const __m128i alpha = _mm_srli_epi32(s, 24);
  __m128i s1 = _mm_and_si128(s, redBlue);
  s1 = _mm_or_si128(_mm_srli_epi32(s1, 16), _mm_slli_epi32(s1, 16));
  const __m128i sg = _mm_and_si128(s, green);
  const __m128i opaque =
      _mm_or_si128(_mm_set1_epi32(static_cast<int>(0xff000000u)), _mm_or_si128(sg, s1));
  __m128i d1 = _mm_and_si128(d, redBlue);
  d1 = _mm_and_si128(_mm_add_epi32(d1, _mm_srli_epi32(times(_mm_sub_epi32(s1, d1), alpha), 8)),
                     redBlue);
  __m128i dg = _mm_and_si128(d, green);
  dg = _mm_and_si128(_mm_add_epi32(dg, _mm_srli_epi32(times(_mm_sub_epi32(sg, dg), alpha), 8)),
                     green);
  const __m128i dalpha = _mm_add_epi32(
      alpha,
      _mm_srli_epi32(times(_mm_srli_epi32(d, 24), _mm_xor_si128(alpha, _mm_set1_epi32(0xff))), 8));
  const __m128i blended = _mm_or_si128(_mm_or_si128(d1, dg), _mm_slli_epi32(dalpha, 24));
  const __m128i clear = _mm_cmpeq_epi32(alpha, _mm_setzero_si128());
  const __m128i full = _mm_cmpeq_epi32(alpha, _mm_set1_epi32(0xff));
  const __m128i mixed = _mm_andnot_si128(_mm_or_si128(clear, full), blended);
  return _mm_or_si128(_mm_or_si128(_mm_and_si128(clear, d), _mm_and_si128(full, opaque)), mixed);
}

}  // namespace
#endif

void SwappedPixelAlpha::overRow(const Uint32* in, Uint32* out, int n) {
  int x = 0;
#if defined(__SSE2__)
  // Most of a picture with soft edges is clear or opaque: four such pixels at once take
  // no arithmetic.
  const __m128i alphas = _mm_set1_epi32(static_cast<int>(0xff000000u));
  for (; x + 4 <= n; x += 4) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x));
    const __m128i a = _mm_and_si128(s, alphas);
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, _mm_setzero_si128())) == 0xffff) continue;
    auto* to = reinterpret_cast<__m128i*>(out + x);
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, alphas)) == 0xffff) {
      const __m128i redBlue = _mm_and_si128(s, _mm_set1_epi32(0xff00ff));
      const __m128i swapped =
          _mm_or_si128(_mm_srli_epi32(redBlue, 16), _mm_slli_epi32(redBlue, 16));
      _mm_storeu_si128(to, _mm_or_si128(_mm_andnot_si128(_mm_set1_epi32(0xff00ff), s), swapped));
      continue;
    }
    _mm_storeu_si128(to, swappedOver(s, _mm_loadu_si128(to)));
  }
#endif
  for (; x < n; ++x) out[x] = over(in[x], out[x]);
}

void TintedBlend::overRow(const Uint32* in, Uint32* out, int n) const {
  int x = 0;
#if defined(__SSE2__)
  const __m128i factors = _mm_setr_epi16(factors_[0], factors_[1], factors_[2], factors_[3],
                                         factors_[0], factors_[1], factors_[2], factors_[3]);
  const __m128i zero = _mm_setzero_si128();
  const __m128i alphas = _mm_set1_epi32(static_cast<int>(0xff000000u));
  // A jelly is mostly clear or opaque: four clear pixels keep the screen's colour, and at
  // full opacity four opaque ones are the tinted colour alone.
  const bool fullOpacity = factors_[3] == 255;
  for (; x + 4 <= n; x += 4) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x));
    auto* to = reinterpret_cast<__m128i*>(out + x);
    const __m128i a = _mm_and_si128(s, alphas);
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, zero)) == 0xffff) {
      _mm_storeu_si128(to, _mm_andnot_si128(alphas, _mm_loadu_si128(to)));
      continue;
    }
    if (fullOpacity && _mm_movemask_epi8(_mm_cmpeq_epi32(a, alphas)) == 0xffff) {
      _mm_storeu_si128(to, _mm_packus_epi16(tinted(_mm_unpacklo_epi8(s, zero), factors, abgr_),
                                            tinted(_mm_unpackhi_epi8(s, zero), factors, abgr_)));
      continue;
    }
    const __m128i d = _mm_loadu_si128(to);
    const __m128i low =
        tintedOver(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero), factors, abgr_);
    const __m128i high =
        tintedOver(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero), factors, abgr_);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(low, high));
  }
#endif
  for (; x < n; ++x) out[x] = over(in[x], out[x]);
}

}  // namespace eng
