#include "platform/graphics/BlendRows.h"

#include "platform/graphics/Drawing.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define QUILLET_PLATFORM_X86 1
#endif

namespace win {

namespace {

void BlendRowScalar(uint32_t* d, const uint32_t* s, int n, uint32_t constantAlpha, bool perPixel) {
  for (int i = 0; i < n; ++i) d[i] = BlendPixel(s[i], d[i], constantAlpha, perPixel);
}

#ifdef QUILLET_PLATFORM_X86

// Over an opaque destination the operator is div255(s*a + d*(255 - a)) per colour with alpha
// 255, a being the coverage; every product and sum stays below 2^16, so 16-bit lanes hold them,
// and div255(v) = ((v + 128) * 257) >> 16, which equals the scalar Div255 for every such v.

inline __m128i Div255Words(__m128i v) {
  return _mm_mulhi_epu16(_mm_add_epi16(v, _mm_set1_epi16(128)), _mm_set1_epi16(257));
}

// The coverage of four pixels, one per 32-bit lane (low word, high word zero).
inline __m128i Coverage4(__m128i sv, __m128i constant, bool perPixel) {
  if (!perPixel) return constant;
  // sa and constant are below 256, so the 16-bit product is the whole product; the high words
  // stay 0 through Div255Words (128 * 257 >> 16 = 0).
  return Div255Words(_mm_mullo_epi16(_mm_srli_epi32(sv, 24), constant));
}

inline __m128i OverWords(__m128i s16, __m128i d16, __m128i a16) {
  const __m128i na16 = _mm_sub_epi16(_mm_set1_epi16(255), a16);
  return Div255Words(_mm_add_epi16(_mm_mullo_epi16(s16, a16), _mm_mullo_epi16(d16, na16)));
}

void BlendRowSse2(uint32_t* d, const uint32_t* s, int n, uint32_t constantAlpha, bool perPixel) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i alpha = _mm_set1_epi32(int(0xFF000000u));
  const __m128i ones = _mm_set1_epi32(-1);
  const __m128i constant = _mm_set1_epi32(int(constantAlpha));
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_or_si128(dv, _mm_set1_epi32(0x00FFFFFF)), ones)) !=
        0xFFFF) {
      BlendRowScalar(d + i, s + i, 4, constantAlpha, perPixel);
      continue;
    }
    const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    const __m128i a = Coverage4(sv, constant, perPixel);
    const __m128i a2 = _mm_or_si128(a, _mm_slli_epi32(a, 16));
    const __m128i lo = OverWords(_mm_unpacklo_epi8(sv, zero), _mm_unpacklo_epi8(dv, zero),
                                 _mm_unpacklo_epi32(a2, a2));
    const __m128i hi = OverWords(_mm_unpackhi_epi8(sv, zero), _mm_unpackhi_epi8(dv, zero),
                                 _mm_unpackhi_epi32(a2, a2));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i),
                     _mm_or_si128(_mm_packus_epi16(lo, hi), alpha));
  }
  BlendRowScalar(d + i, s + i, n - i, constantAlpha, perPixel);
}

// With AVX2 one multiply-add per channel does both products: the pixel bytes, moved to signed
// by flipping their top bit (s - 128, d - 128), are paired with the weights (a, 255 - a), so
// a*(s - 128) + (255 - a)*(d - 128) = s*a + d*(255 - a) - 128*255 lies within a signed word
// without saturating; adding 0x8000 gives back the sum plus the 128 that div255 rounds with.
// Eight pixels over an opaque destination.
__attribute__((target("avx2"))) inline __m256i Blend8(__m256i sv, __m256i dv, __m256i constant,
                                                      bool perPixel) {
  const __m256i byte255 = _mm256_set1_epi32(255);
  const __m256i flip = _mm256_set1_epi8(char(0x80));
  const __m256i bias = _mm256_set1_epi16(short(0x8000));
  const __m256i by257 = _mm256_set1_epi16(257);
  // Each pixel's (a, 255 - a) byte pair repeated for its four channels: pixels 0 and 1 of each
  // 128-bit half for the low unpack, 2 and 3 for the high one.
  const __m256i spreadLo = _mm256_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 4, 5, 4, 5, 4, 5, 4, 5, 0, 1, 0,
                                            1, 0, 1, 0, 1, 4, 5, 4, 5, 4, 5, 4, 5);
  const __m256i spreadHi = _mm256_setr_epi8(8, 9, 8, 9, 8, 9, 8, 9, 12, 13, 12, 13, 12, 13, 12, 13,
                                            8, 9, 8, 9, 8, 9, 8, 9, 12, 13, 12, 13, 12, 13, 12, 13);
  __m256i a = constant;
  if (perPixel)
    a = _mm256_mulhi_epu16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_srli_epi32(sv, 24), constant),
                                            _mm256_set1_epi16(128)),
                           by257);
  const __m256i weights = _mm256_or_si256(a, _mm256_slli_epi32(_mm256_xor_si256(a, byte255), 8));
  const __m256i sf = _mm256_xor_si256(sv, flip), df = _mm256_xor_si256(dv, flip);
  const __m256i lo = _mm256_mulhi_epu16(
      _mm256_add_epi16(_mm256_maddubs_epi16(_mm256_shuffle_epi8(weights, spreadLo),
                                            _mm256_unpacklo_epi8(sf, df)),
                       bias),
      by257);
  const __m256i hi = _mm256_mulhi_epu16(
      _mm256_add_epi16(_mm256_maddubs_epi16(_mm256_shuffle_epi8(weights, spreadHi),
                                            _mm256_unpackhi_epi8(sf, df)),
                       bias),
      by257);
  return _mm256_or_si256(_mm256_packus_epi16(lo, hi), _mm256_set1_epi32(int(0xFF000000u)));
}

__attribute__((target("avx2"))) void BlendRowAvx2(uint32_t* d, const uint32_t* s, int n,
                                                  uint32_t constantAlpha, bool perPixel) {
  const __m256i colourBits = _mm256_set1_epi32(0x00FFFFFF);
  const __m256i ones = _mm256_set1_epi32(-1);
  const __m256i constant = _mm256_set1_epi32(int(constantAlpha));
  int i = 0;
  // Sixteen pixels a turn: two independent chains keep the multipliers busy.
  for (; i + 16 <= n; i += 16) {
    const __m256i d0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
    const __m256i d1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i + 8));
    if (!_mm256_testc_si256(_mm256_or_si256(_mm256_and_si256(d0, d1), colourBits), ones)) {
      BlendRowSse2(d + i, s + i, 16, constantAlpha, perPixel);
      continue;
    }
    const __m256i s0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
    const __m256i s1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i + 8));
    const __m256i r0 = Blend8(s0, d0, constant, perPixel);
    const __m256i r1 = Blend8(s1, d1, constant, perPixel);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), r0);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i + 8), r1);
  }
  for (; i + 8 <= n; i += 8) {
    const __m256i dv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
    if (!_mm256_testc_si256(_mm256_or_si256(dv, colourBits), ones)) {
      BlendRowSse2(d + i, s + i, 8, constantAlpha, perPixel);
      continue;
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i),
                        Blend8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i)), dv,
                               constant, perPixel));
  }
  BlendRowSse2(d + i, s + i, n - i, constantAlpha, perPixel);
}

#endif  // QUILLET_PLATFORM_X86

}  // namespace

BlendRowPath BestBlendRowPath() {
#ifdef QUILLET_PLATFORM_X86
  static const BlendRowPath best = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") ? BlendRowPath::Avx2 : BlendRowPath::Sse2;
  }();
  return best;
#else
  return BlendRowPath::Scalar;
#endif
}

void BlendRowOver(uint32_t* d, const uint32_t* s, int n, uint32_t constantAlpha, bool perPixelAlpha,
                  BlendRowPath path) {
  if (n <= 0) return;
  if (int(path) > int(BestBlendRowPath())) path = BestBlendRowPath();
  switch (path) {
#ifdef QUILLET_PLATFORM_X86
    case BlendRowPath::Avx2:
      BlendRowAvx2(d, s, n, constantAlpha, perPixelAlpha);
      return;
    case BlendRowPath::Sse2:
      BlendRowSse2(d, s, n, constantAlpha, perPixelAlpha);
      return;
#endif
    default:
      BlendRowScalar(d, s, n, constantAlpha, perPixelAlpha);
      return;
  }
}

}  // namespace win
