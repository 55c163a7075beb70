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

}  // namespace
#endif

void TintedBlend::overRow(const Uint32* in, Uint32* out, int n) const {
  int x = 0;
#if defined(__SSE2__)
  const __m128i factors = _mm_setr_epi16(factors_[0], factors_[1], factors_[2], factors_[3],
                                         factors_[0], factors_[1], factors_[2], factors_[3]);
  const __m128i zero = _mm_setzero_si128();
  for (; x + 4 <= n; x += 4) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + x));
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
