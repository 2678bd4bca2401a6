#include "platform/render/raster.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#endif

namespace engine::raster {
namespace {

constexpr uint32_t kLow = 0x00FF00FFu;  // the red and blue lanes of an ARGB word

// x * k / 255 for the four channels of `p` at once, rounded to nearest (k in 0..255).
inline uint32_t Scale255(uint32_t p, uint32_t k) {
  uint32_t rb = (p & kLow) * k + 0x00800080u;
  rb = ((rb + ((rb >> 8) & kLow)) >> 8) & kLow;
  uint32_t ag = ((p >> 8) & kLow) * k + 0x00800080u;
  ag = (ag + ((ag >> 8) & kLow)) & ~kLow;
  return rb | ag;
}

// x * k / 256 for the four channels (k in 0..256), rounded down.
inline uint32_t Scale256(uint32_t p, uint32_t k) {
  uint32_t rb = (((p & kLow) * k) >> 8) & kLow;
  uint32_t ag = (((p >> 8) & kLow) * k) & ~kLow;
  return rb | ag;
}

// a + (b − a) · f / 256 for the four channels (f in 0..256).
inline uint32_t Lerp(uint32_t a, uint32_t b, uint32_t f) {
  uint32_t g = 256 - f;
  uint32_t rb = ((((a & kLow) * g) + ((b & kLow) * f)) >> 8) & kLow;
  uint32_t ag = ((((a >> 8) & kLow) * g) + (((b >> 8) & kLow) * f)) & ~kLow;
  return rb | ag;
}

// A premultiplied source over the frame's pixel. The frame's colour channels are straight, like SDL's
// own blending: colour = src + dst · (1 − αs), alpha = αs + αd · (1 − αs).
inline void Over(uint32_t& dst, uint32_t src) {
  uint32_t sa = src >> 24;
  if (sa == 255) {
    dst = src;
  } else if (sa != 0) {
    dst = src + Scale255(dst, 255 - sa);
  }
}

// The x range where lo <= k * x + base <= hi (all x when k is 0 and base is inside).
inline void Narrow(float k, float base, float lo, float hi, float& xl, float& xr) {
  if (std::fabs(k) < 1e-12f) {
    if (base < lo || base > hi) xr = xl - 1;  // empty
    return;
  }
  float a = (lo - base) / k, b = (hi - base) / k;
  if (a > b) std::swap(a, b);
  xl = std::max(xl, a);
  xr = std::min(xr, b);
}

enum class Tint { None, Alpha, Full };

struct TintMul {
  uint32_t r = 256, g = 256, b = 256, a = 256;  // premultiplied multipliers, 0..256
};

template <Tint T>
inline uint32_t ApplyTint(uint32_t p, const TintMul& m) {
  if constexpr (T == Tint::None) {
    return p;
  } else if constexpr (T == Tint::Alpha) {
    return Scale256(p, m.a);
  } else {
    uint32_t a = ((p >> 24) * m.a) >> 8, r = (((p >> 16) & 0xFF) * m.r) >> 8;
    uint32_t g = (((p >> 8) & 0xFF) * m.g) >> 8, b = ((p & 0xFF) * m.b) >> 8;
    return (a << 24) | (r << 16) | (g << 8) | b;
  }
}

struct SpanSampler {
  const uint32_t* texels;
  int width;
  int x0, y0, x1, y1;  // clamp box, inclusive of x1 - 1 and y1 - 1
};

// One row span [px0, px1) with texture coordinates in 16.16 fixed point at the first pixel's centre.
template <bool Bilinear, Tint T>
void TexturedSpan(uint32_t* row, int px0, int px1, int64_t uf, int64_t vf, int64_t duf, int64_t dvf,
                  const SpanSampler& s, const TintMul& m) {
  const int xMax = s.x1 - 1, yMax = s.y1 - 1;
  if constexpr (Bilinear) {
    uf -= 0x8000;  // texel centres sit at half coordinates
    vf -= 0x8000;
  }
  for (int px = px0; px < px1; ++px, uf += duf, vf += dvf) {
    uint32_t texel;
    if constexpr (Bilinear) {
      const int tx = static_cast<int>(uf >> 16), ty = static_cast<int>(vf >> 16);
      const uint32_t fx = static_cast<uint32_t>(uf >> 8) & 0xFF, fy = static_cast<uint32_t>(vf >> 8) & 0xFF;
      const int ax = std::clamp(tx, s.x0, xMax), bx = std::clamp(tx + 1, s.x0, xMax);
      const int ay = std::clamp(ty, s.y0, yMax), by = std::clamp(ty + 1, s.y0, yMax);
      const uint32_t* r0 = s.texels + static_cast<size_t>(ay) * s.width;
      const uint32_t* r1 = s.texels + static_cast<size_t>(by) * s.width;
      const uint32_t p00 = r0[ax], p10 = r0[bx], p01 = r1[ax], p11 = r1[bx];
      if ((p00 | p10 | p01 | p11) == 0) continue;  // wholly transparent here
      texel = Lerp(Lerp(p00, p10, fx), Lerp(p01, p11, fx), fy);
    } else {
      const int tx = std::clamp(static_cast<int>(uf >> 16), s.x0, xMax);
      const int ty = std::clamp(static_cast<int>(vf >> 16), s.y0, yMax);
      texel = s.texels[static_cast<size_t>(ty) * s.width + tx];
      if (texel == 0) continue;
    }
    Over(row[px], ApplyTint<T>(texel, m));
  }
}

#if defined(__SSE2__)
// Four pixels at a time with SSE2, lane by lane with the same integer arithmetic as the one-pixel
// loops (every intermediate fits 16 bits), so the frame is the same to the bit. Everything is built
// in registers: filling lanes through memory would stall on every load.
namespace wide {

const __m128i kZero = _mm_setzero_si128();

// Two texels as 16-bit lanes.
inline __m128i Pair(uint32_t first, uint32_t second) {
  return _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(first)),
                                              _mm_cvtsi32_si128(static_cast<int>(second))),
                           kZero);
}

// Two weights, each over its pixel's four lanes.
inline __m128i Weights(int first, int second) {
  return _mm_unpacklo_epi64(_mm_set1_epi16(static_cast<int16_t>(first)),
                            _mm_set1_epi16(static_cast<int16_t>(second)));
}

// Lerp: (x · (256 − f) + y · f) >> 8.
inline __m128i Mix(__m128i x, __m128i y, __m128i f) {
  return _mm_srli_epi16(
      _mm_add_epi16(_mm_mullo_epi16(x, _mm_sub_epi16(_mm_set1_epi16(256), f)), _mm_mullo_epi16(y, f)), 8);
}

// ApplyTint's multipliers for the lanes of two pixels (bytes B, G, R, A of each word).
template <Tint T>
inline __m128i TintLanes(const TintMul& m) {
  if constexpr (T == Tint::Full) {
    return _mm_set_epi16(static_cast<int16_t>(m.a), static_cast<int16_t>(m.r), static_cast<int16_t>(m.g),
                         static_cast<int16_t>(m.b), static_cast<int16_t>(m.a), static_cast<int16_t>(m.r),
                         static_cast<int16_t>(m.g), static_cast<int16_t>(m.b));
  } else {
    return _mm_set1_epi16(static_cast<int16_t>(m.a));
  }
}

// ApplyTint: (x · k) >> 8 for each channel.
template <Tint T>
inline __m128i Tinted(__m128i lanes, __m128i mul) {
  if constexpr (T == Tint::None) {
    return lanes;
  } else {
    return _mm_srli_epi16(_mm_mullo_epi16(lanes, mul), 8);
  }
}

// Over for four pixels: dst = src + Scale255(dst, 255 − αs) (which leaves dst alone where αs is 0,
// as premultiplied texels are then all 0, and takes src where αs is 255).
inline void Over4(uint32_t* dst, __m128i src) {
  const __m128i alpha = _mm_srli_epi32(src, 24);
  if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, _mm_set1_epi32(255))) == 0xFFFF) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), src);
    return;
  }
  const __m128i k32 = _mm_sub_epi32(_mm_set1_epi32(255), alpha);
  const __m128i k16 = _mm_packs_epi32(k32, k32);    // k0 k1 k2 k3 k0 k1 k2 k3
  const __m128i kk = _mm_unpacklo_epi16(k16, k16);  // k0 k0 k1 k1 k2 k2 k3 k3
  const __m128i k01 = _mm_unpacklo_epi32(kk, kk), k23 = _mm_unpackhi_epi32(kk, kk);
  const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst));
  auto scale = [](__m128i x, __m128i k) {
    const __m128i t = _mm_add_epi16(_mm_mullo_epi16(x, k), _mm_set1_epi16(0x80));
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
  };
  const __m128i scaled =
      _mm_packus_epi16(scale(_mm_unpacklo_epi8(d, kZero), k01), scale(_mm_unpackhi_epi8(d, kZero), k23));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_add_epi32(src, scaled));
}

}  // namespace wide

// TexturedSpan<true, T> four pixels at a time. Turned quads are drawn mostly by this: the head's
// parts while the character sways.
template <Tint T>
void TurnedBilinearSpanWide(uint32_t* row, int px0, int px1, int64_t uf, int64_t vf, int64_t duf, int64_t dvf,
                            const SpanSampler& s, const TintMul& m) {
  const int xMax = s.x1 - 1, yMax = s.y1 - 1;
  uf -= 0x8000;
  vf -= 0x8000;
  const __m128i mul = wide::TintLanes<T>(m);
  int px = px0;
  for (; px + 4 <= px1; px += 4) {
    uint32_t q00[4], q10[4], q01[4], q11[4];
    int fx[4], fy[4];
    uint32_t any = 0;
    for (int i = 0; i < 4; ++i, uf += duf, vf += dvf) {
      const int tx = static_cast<int>(uf >> 16), ty = static_cast<int>(vf >> 16);
      const int ax = std::clamp(tx, s.x0, xMax), bx = std::clamp(tx + 1, s.x0, xMax);
      const int ay = std::clamp(ty, s.y0, yMax), by = std::clamp(ty + 1, s.y0, yMax);
      const uint32_t* r0 = s.texels + static_cast<size_t>(ay) * s.width;
      const uint32_t* r1 = s.texels + static_cast<size_t>(by) * s.width;
      q00[i] = r0[ax];
      q10[i] = r0[bx];
      q01[i] = r1[ax];
      q11[i] = r1[bx];
      any |= q00[i] | q10[i] | q01[i] | q11[i];
      fx[i] = static_cast<int>((uf >> 8) & 0xFF);
      fy[i] = static_cast<int>((vf >> 8) & 0xFF);
    }
    if (any == 0) continue;  // wholly transparent here
    __m128i half[2];
    for (int h = 0; h < 2; ++h) {
      const int i = 2 * h;
      const __m128i wx = wide::Weights(fx[i], fx[i + 1]), wy = wide::Weights(fy[i], fy[i + 1]);
      const __m128i top = wide::Mix(wide::Pair(q00[i], q00[i + 1]), wide::Pair(q10[i], q10[i + 1]), wx);
      const __m128i bottom = wide::Mix(wide::Pair(q01[i], q01[i + 1]), wide::Pair(q11[i], q11[i + 1]), wx);
      half[h] = wide::Tinted<T>(wide::Mix(top, bottom, wy), mul);
    }
    wide::Over4(row + px, _mm_packus_epi16(half[0], half[1]));
  }
  if (px < px1) TexturedSpan<true, T>(row, px, px1, uf + 0x8000, vf + 0x8000, duf, dvf, s, m);
}

std::atomic<bool> wideSpans{true};

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define MO_RASTER_AVX2 1
// TurnedBilinearSpanWide<T> eight pixels at a time with AVX2, the same arithmetic lane by lane. Where
// the eight read one pair of texture rows and at most eight neighbouring texels of each, away from the
// source's clamped edges (a slightly turned part: the head while the character sways), the texels are
// two loads and a permute a row; anything else (steep turns, edges, the last pixels) goes to the SSE2
// loop.
namespace avx2 {

#define MO_AVX2 __attribute__((target("avx2")))

// Each pixel's byte 0 spread over its four 16-bit lanes, for the pixels the low (even dwords 0, 1 of
// each half) or high (2, 3) unpack holds.
MO_AVX2 inline __m256i SpreadLow(__m256i v) {
  const __m256i control = _mm256_setr_epi8(0, -1, 0, -1, 0, -1, 0, -1, 4, -1, 4, -1, 4, -1, 4, -1, 0, -1, 0, -1,
                                           0, -1, 0, -1, 4, -1, 4, -1, 4, -1, 4, -1);
  return _mm256_shuffle_epi8(v, control);
}
MO_AVX2 inline __m256i SpreadHigh(__m256i v) {
  const __m256i control = _mm256_setr_epi8(8, -1, 8, -1, 8, -1, 8, -1, 12, -1, 12, -1, 12, -1, 12, -1, 8, -1, 8,
                                           -1, 8, -1, 8, -1, 12, -1, 12, -1, 12, -1, 12, -1);
  return _mm256_shuffle_epi8(v, control);
}

// (x · (256 − f) + y · f) >> 8.
MO_AVX2 inline __m256i Mix(__m256i x, __m256i y, __m256i f) {
  return _mm256_srli_epi16(
      _mm256_add_epi16(_mm256_mullo_epi16(x, _mm256_sub_epi16(_mm256_set1_epi16(256), f)),
                       _mm256_mullo_epi16(y, f)),
      8);
}

// Scale255 on 16-bit lanes: (t + (t >> 8)) >> 8 with t = x · k + 128.
MO_AVX2 inline __m256i Scale(__m256i x, __m256i k) {
  const __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(x, k), _mm256_set1_epi16(0x80));
  return _mm256_srli_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), 8);
}

// Over for eight pixels, as wide::Over4.
MO_AVX2 inline void Over8(uint32_t* dst, __m256i src) {
  const __m256i alpha = _mm256_srli_epi32(src, 24);
  if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(alpha, _mm256_set1_epi32(255))) == -1) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), src);
    return;
  }
  const __m256i k = _mm256_sub_epi32(_mm256_set1_epi32(255), alpha);
  const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst));
  const __m256i zero = _mm256_setzero_si256();
  const __m256i scaled = _mm256_packus_epi16(Scale(_mm256_unpacklo_epi8(d, zero), SpreadLow(k)),
                                             Scale(_mm256_unpackhi_epi8(d, zero), SpreadHigh(k)));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), _mm256_add_epi32(src, scaled));
}

// The texels at[index[i]] for the eight lanes (index 0..7).
MO_AVX2 inline __m256i Texels8(const uint32_t* at, __m256i index) {
  return _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(at)), index);
}

template <Tint T>
MO_AVX2 void TurnedBilinearSpan(uint32_t* row, int px0, int px1, int64_t uf, int64_t vf, int64_t duf, int64_t dvf,
                                const SpanSampler& s, const TintMul& m) {
  const int64_t n = px1 - px0;
  // The lanes hold 32-bit coordinates: the whole span's must fit (they always do for real pictures).
  const int64_t ufs = uf - 0x8000, vfs = vf - 0x8000;
  const int64_t limit = int64_t{1} << 30;
  if (n < 8 || std::max(std::llabs(ufs), std::llabs(ufs + duf * n)) >= limit ||
      std::max(std::llabs(vfs), std::llabs(vfs + dvf * n)) >= limit) {
    TurnedBilinearSpanWide<T>(row, px0, px1, uf, vf, duf, dvf, s, m);
    return;
  }
  const int xMax = s.x1 - 1, yMax = s.y1 - 1;
  const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  const __m256i zero = _mm256_setzero_si256();
  const __m256i low8 = _mm256_set1_epi32(0xFF);
  __m256i mul = _mm256_set1_epi16(static_cast<int16_t>(m.a));
  if constexpr (T == Tint::Full) {
    mul = _mm256_setr_epi16(static_cast<int16_t>(m.b), static_cast<int16_t>(m.g), static_cast<int16_t>(m.r),
                            static_cast<int16_t>(m.a), static_cast<int16_t>(m.b), static_cast<int16_t>(m.g),
                            static_cast<int16_t>(m.r), static_cast<int16_t>(m.a), static_cast<int16_t>(m.b),
                            static_cast<int16_t>(m.g), static_cast<int16_t>(m.r), static_cast<int16_t>(m.a),
                            static_cast<int16_t>(m.b), static_cast<int16_t>(m.g), static_cast<int16_t>(m.r),
                            static_cast<int16_t>(m.a));
  }
  const __m256i du8 = _mm256_mullo_epi32(_mm256_set1_epi32(static_cast<int32_t>(duf)), lane);
  const __m256i dv8 = _mm256_mullo_epi32(_mm256_set1_epi32(static_cast<int32_t>(dvf)), lane);
  const __m256i xLo = _mm256_set1_epi32(s.x0), xHi = _mm256_set1_epi32(xMax);
  const __m256i yLo = _mm256_set1_epi32(s.y0), yHi = _mm256_set1_epi32(yMax);
  const __m256i one = _mm256_set1_epi32(1), width = _mm256_set1_epi32(s.width);
  const int* texels = reinterpret_cast<const int*>(s.texels);
  int px = px0;
  int64_t u = ufs, v = vfs;
  for (; px + 8 <= px1; px += 8, u += 8 * duf, v += 8 * dvf) {
    const __m256i us = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int32_t>(u)), du8);
    const __m256i vs = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int32_t>(v)), dv8);
    const __m256i tx = _mm256_srai_epi32(us, 16);
    const int ty = static_cast<int>(v >> 16);
    const int tx0 = static_cast<int>(u >> 16), tx7 = static_cast<int>((u + 7 * duf) >> 16);
    const int txLo = std::min(tx0, tx7), txHi = std::max(tx0, tx7);
    __m256i p00, p10, p01, p11;
    if (ty == static_cast<int>((v + 7 * dvf) >> 16) && ty >= s.y0 && ty + 1 <= yMax && txLo >= s.x0 &&
        txHi + 1 <= xMax && txHi - txLo <= 7 && txLo + 9 <= s.width) {
      // One pair of rows, eight neighbouring texels of each, no clamping.
      const __m256i index = _mm256_sub_epi32(tx, _mm256_set1_epi32(txLo));
      const uint32_t* r0 = s.texels + static_cast<size_t>(ty) * s.width + txLo;
      const uint32_t* r1 = r0 + s.width;
      p00 = Texels8(r0, index);
      p10 = Texels8(r0 + 1, index);
      p01 = Texels8(r1, index);
      p11 = Texels8(r1 + 1, index);
    } else {
      // Anything else, each texel fetched on its own.
      const __m256i tyv = _mm256_srai_epi32(vs, 16);
      const __m256i ax = _mm256_min_epi32(_mm256_max_epi32(tx, xLo), xHi);
      const __m256i bx = _mm256_min_epi32(_mm256_max_epi32(_mm256_add_epi32(tx, one), xLo), xHi);
      const __m256i ay = _mm256_mullo_epi32(_mm256_min_epi32(_mm256_max_epi32(tyv, yLo), yHi), width);
      const __m256i by =
          _mm256_mullo_epi32(_mm256_min_epi32(_mm256_max_epi32(_mm256_add_epi32(tyv, one), yLo), yHi), width);
      p00 = _mm256_i32gather_epi32(texels, _mm256_add_epi32(ay, ax), 4);
      p10 = _mm256_i32gather_epi32(texels, _mm256_add_epi32(ay, bx), 4);
      p01 = _mm256_i32gather_epi32(texels, _mm256_add_epi32(by, ax), 4);
      p11 = _mm256_i32gather_epi32(texels, _mm256_add_epi32(by, bx), 4);
    }
    const __m256i any = _mm256_or_si256(_mm256_or_si256(p00, p10), _mm256_or_si256(p01, p11));
    if (_mm256_testz_si256(any, any)) continue;  // wholly transparent here
    const __m256i fx = _mm256_and_si256(_mm256_srli_epi32(us, 8), low8);
    const __m256i fy = _mm256_and_si256(_mm256_srli_epi32(vs, 8), low8);
    const __m256i fxLow = SpreadLow(fx), fxHigh = SpreadHigh(fx), fyLow = SpreadLow(fy), fyHigh = SpreadHigh(fy);
    __m256i low = Mix(Mix(_mm256_unpacklo_epi8(p00, zero), _mm256_unpacklo_epi8(p10, zero), fxLow),
                      Mix(_mm256_unpacklo_epi8(p01, zero), _mm256_unpacklo_epi8(p11, zero), fxLow), fyLow);
    __m256i high = Mix(Mix(_mm256_unpackhi_epi8(p00, zero), _mm256_unpackhi_epi8(p10, zero), fxHigh),
                       Mix(_mm256_unpackhi_epi8(p01, zero), _mm256_unpackhi_epi8(p11, zero), fxHigh), fyHigh);
    if constexpr (T != Tint::None) {
      low = _mm256_srli_epi16(_mm256_mullo_epi16(low, mul), 8);
      high = _mm256_srli_epi16(_mm256_mullo_epi16(high, mul), 8);
    }
    Over8(row + px, _mm256_packus_epi16(low, high));
  }
  if (px < px1) TurnedBilinearSpanWide<T>(row, px, px1, u + 0x8000, v + 0x8000, duf, dvf, s, m);
}

#undef MO_AVX2

}  // namespace avx2

// Whether this processor has AVX2, asked once.
bool HasAvx2() {
  static const bool has = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return has;
}
std::atomic<bool> avx2Spans{true};
#endif
#endif

// A row of a screen-aligned quad, filtered: every pixel of the row shares the two texture rows and the
// vertical weight, so the rows are blended once per texel into `mixed`, and each pixel then mixes two
// neighbours of that. [lo, hi] are the texels the span reads.
template <Tint T>
void UprightBilinearSpan(uint32_t* row, int px0, int px1, int64_t uf, int64_t duf, const uint32_t* r0,
                         const uint32_t* r1, uint32_t fy, int lo, int hi, const SpanSampler& s,
                         const TintMul& m, std::vector<uint32_t>& mixed) {
  const int xMax = s.x1 - 1;
  mixed.resize(static_cast<size_t>(hi - lo + 1));
  for (int k = lo; k <= hi; ++k) {
    const int x = std::clamp(k, s.x0, xMax);
    const uint32_t a = r0[x], b = r1[x];
    mixed[k - lo] = a == b ? a : Lerp(a, b, fy);
  }
  // Drawn art is mostly flat colour: where both neighbours agree there is nothing to mix.
  const uint32_t* mix = mixed.data() - lo;
  for (int px = px0; px < px1; ++px, uf += duf) {
    const int tx = static_cast<int>(uf >> 16);
    const uint32_t a = mix[tx], b = mix[tx + 1];
    if (a == b) {
      if (a == 0) continue;
      Over(row[px], ApplyTint<T>(a, m));
    } else {
      Over(row[px], ApplyTint<T>(Lerp(a, b, static_cast<uint32_t>(uf >> 8) & 0xFF), m));
    }
  }
}

#if defined(__SSE2__)
// UprightBilinearSpan<T> four texels and four pixels at a time.
template <Tint T>
void UprightBilinearSpanWide(uint32_t* row, int px0, int px1, int64_t uf, int64_t duf, const uint32_t* r0,
                             const uint32_t* r1, uint32_t fy, int lo, int hi, const SpanSampler& s,
                             const TintMul& m, std::vector<uint32_t>& mixed) {
  const int xMax = s.x1 - 1;
  mixed.resize(static_cast<size_t>(hi - lo + 1));
  // The two rows mixed: the clamped ends one by one, the middle four texels at a time.
  const __m128i wy = _mm_set1_epi16(static_cast<int16_t>(fy));
  const int midBegin = std::max(lo, s.x0), midEnd = std::min(hi + 1, xMax + 1);
  int k = lo;
  for (; k < std::min(midBegin, hi + 1); ++k) {
    const int x = std::clamp(k, s.x0, xMax);
    mixed[k - lo] = Lerp(r0[x], r1[x], fy);
  }
  for (; k + 4 <= midEnd; k += 4) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r0 + k));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r1 + k));
    const __m128i low = wide::Mix(_mm_unpacklo_epi8(a, wide::kZero), _mm_unpacklo_epi8(b, wide::kZero), wy);
    const __m128i high = wide::Mix(_mm_unpackhi_epi8(a, wide::kZero), _mm_unpackhi_epi8(b, wide::kZero), wy);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(mixed.data() + (k - lo)), _mm_packus_epi16(low, high));
  }
  for (; k <= hi; ++k) {
    const int x = std::clamp(k, s.x0, xMax);
    mixed[k - lo] = Lerp(r0[x], r1[x], fy);
  }
  const uint32_t* mix = mixed.data() - lo;
  const __m128i mul = wide::TintLanes<T>(m);
  int px = px0;
  for (; px + 4 <= px1; px += 4) {
    uint32_t a[4], b[4];
    int fx[4];
    uint32_t any = 0;
    for (int i = 0; i < 4; ++i, uf += duf) {
      const int tx = static_cast<int>(uf >> 16);
      a[i] = mix[tx];
      b[i] = mix[tx + 1];
      any |= a[i] | b[i];
      fx[i] = static_cast<int>((uf >> 8) & 0xFF);
    }
    if (any == 0) continue;
    if (a[0] == b[0] && a[1] == b[1] && a[2] == b[2] && a[3] == b[3]) {
      // Flat colour (a nine-sliced panel's middle): nothing to mix, only the tint to apply.
      if constexpr (T == Tint::None) {
        wide::Over4(row + px, _mm_set_epi32(static_cast<int>(a[3]), static_cast<int>(a[2]),
                                            static_cast<int>(a[1]), static_cast<int>(a[0])));
      } else {
        wide::Over4(row + px, _mm_packus_epi16(wide::Tinted<T>(wide::Pair(a[0], a[1]), mul),
                                               wide::Tinted<T>(wide::Pair(a[2], a[3]), mul)));
      }
      continue;
    }
    const __m128i first =
        wide::Mix(wide::Pair(a[0], a[1]), wide::Pair(b[0], b[1]), wide::Weights(fx[0], fx[1]));
    const __m128i second =
        wide::Mix(wide::Pair(a[2], a[3]), wide::Pair(b[2], b[3]), wide::Weights(fx[2], fx[3]));
    wide::Over4(row + px, _mm_packus_epi16(wide::Tinted<T>(first, mul), wide::Tinted<T>(second, mul)));
  }
  for (; px < px1; ++px, uf += duf) {
    const int tx = static_cast<int>(uf >> 16);
    const uint32_t a = mix[tx], b = mix[tx + 1];
    if ((a | b) == 0) continue;
    Over(row[px], ApplyTint<T>(a == b ? a : Lerp(a, b, static_cast<uint32_t>(uf >> 8) & 0xFF), m));
  }
}

// An upright span sampled at the nearest texel: a picture drawn at its own pixel size (the rooms,
// the backdrops). The texture row is fixed; four pixels at a time with the arithmetic of
// TexturedSpan<false, T>, so the frame is the same to the bit. `uf` is the bilinear caller's start,
// half a texel to the left of the pixel centre.
template <Tint T>
void UprightNearestSpanWide(uint32_t* row, int px0, int px1, int64_t uf, int64_t duf, const uint32_t* r0,
                            const uint32_t*, uint32_t, int, int, const SpanSampler& s, const TintMul& m,
                            std::vector<uint32_t>&) {
  const int xMax = s.x1 - 1;
  uf += 0x8000;
  const __m128i mul = wide::TintLanes<T>(m);
  int px = px0;
  if (duf == 0x10000) {
    // One texel a pixel, left to right: four neighbouring texels are one load.
    for (; px + 4 <= px1; px += 4, uf += 4 * duf) {
      const int tx = static_cast<int>(uf >> 16);
      if (tx < s.x0 || tx + 3 > xMax) break;
      const __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r0 + tx));
      if (_mm_movemask_epi8(_mm_cmpeq_epi32(src, wide::kZero)) == 0xFFFF) continue;
      if constexpr (T == Tint::None) {
        wide::Over4(row + px, src);
      } else {
        wide::Over4(row + px, _mm_packus_epi16(wide::Tinted<T>(_mm_unpacklo_epi8(src, wide::kZero), mul),
                                               wide::Tinted<T>(_mm_unpackhi_epi8(src, wide::kZero), mul)));
      }
    }
  }
  for (; px + 4 <= px1; px += 4) {
    uint32_t t[4];
    for (int i = 0; i < 4; ++i, uf += duf) t[i] = r0[std::clamp(static_cast<int>(uf >> 16), s.x0, xMax)];
    if ((t[0] | t[1] | t[2] | t[3]) == 0) continue;
    if constexpr (T == Tint::None) {
      wide::Over4(row + px, _mm_set_epi32(static_cast<int>(t[3]), static_cast<int>(t[2]), static_cast<int>(t[1]),
                                          static_cast<int>(t[0])));
    } else {
      wide::Over4(row + px, _mm_packus_epi16(wide::Tinted<T>(wide::Pair(t[0], t[1]), mul),
                                             wide::Tinted<T>(wide::Pair(t[2], t[3]), mul)));
    }
  }
  for (; px < px1; ++px, uf += duf) {
    const uint32_t texel = r0[std::clamp(static_cast<int>(uf >> 16), s.x0, xMax)];
    if (texel == 0) continue;
    Over(row[px], ApplyTint<T>(texel, m));
  }
}
#endif

using UprightFn = void (*)(uint32_t*, int, int, int64_t, int64_t, const uint32_t*, const uint32_t*, uint32_t,
                           int, int, const SpanSampler&, const TintMul&, std::vector<uint32_t>&);

UprightFn PickUpright(Tint tint) {
  switch (tint) {
    case Tint::None:
      return &UprightBilinearSpan<Tint::None>;
    case Tint::Alpha:
      return &UprightBilinearSpan<Tint::Alpha>;
    case Tint::Full:
      break;
  }
  return &UprightBilinearSpan<Tint::Full>;
}

using SpanFn = void (*)(uint32_t*, int, int, int64_t, int64_t, int64_t, int64_t, const SpanSampler&,
                        const TintMul&);

template <bool Bilinear>
SpanFn PickSpan(Tint tint) {
  switch (tint) {
    case Tint::None:
      return &TexturedSpan<Bilinear, Tint::None>;
    case Tint::Alpha:
      return &TexturedSpan<Bilinear, Tint::Alpha>;
    case Tint::Full:
      break;
  }
  return &TexturedSpan<Bilinear, Tint::Full>;
}

// What a textured, filtered quad put on every pixel of its rows in an earlier flush: the tinted texel
// before the blend (0 where it shows nothing), with each row's span and its longest opaque run. A quad
// drawn again from the same picture with everything the same then costs one blend a pixel instead of
// the filter, and its exact opaque runs hide more of what lies under it. Blending the remembered texel
// is what drawing it does, so the frame is the same to the byte.
struct QuadKey {
  uint64_t texture = 0, version = 0;
  float numbers[18] = {};
  int ints[14] = {};
  bool operator==(const QuadKey&) const = default;
};

struct CachedQuad {
  QuadKey key;
  uint64_t hash = 0;
  uint64_t lastFlush = 0, madeIn = 0;
  bool made = false;  // the pixels are allocated and drawn (or being drawn by this flush)
  int x0 = 0, cols = 0, rowBegin = 0;
  std::vector<uint32_t> pixels;  // rows [rowBegin, …) × columns [x0, x0 + cols)
  std::vector<int32_t> rows;     // four a row: the span s0, s1 and its longest opaque run o0, o1
  size_t bytes() const { return pixels.size() * sizeof(uint32_t) + rows.size() * sizeof(int32_t); }
};

uint32_t Channel256(float v) { return static_cast<uint32_t>(std::lround(Clamp01(v) * 256.0f)); }
uint32_t Channel255(float v) { return static_cast<uint32_t>(std::lround(Clamp01(v) * 255.0f)); }

// A command made ready to run: everything that does not change from row to row.
struct Prepared {
  const Command* command = nullptr;
  int rowBegin = 0, rowEnd = 0;
  bool clear = false;
  uint32_t word = 0;  // the clear's pixel, or a solid quad's premultiplied colour
  bool textured = false, upright = false;
  bool opaqueTint = false;  // the tint keeps opaque texels opaque
  SpanFn span = nullptr;
  UprightFn uprightSpan = nullptr;
  SpanSampler sampler{};
  TintMul tint;
  float ux = 0, uy = 0, vx = 0, vy = 0, u00 = 0, v00 = 0;
  int64_t duf = 0, dvf = 0;
  bool wide = false;             // the four-pixel loops were chosen
  bool copy = false;             // upright, one texel a pixel, untinted: rows of texels blended as they are
  CachedQuad* cached = nullptr;  // drawn from what an earlier flush remembered
  bool fill = false;             // this flush draws the remembered pixels first
};

// One row of one command: the pixels it draws and, screen-aligned, the texture rows it reads.
struct RowPlan {
  int s0 = 0, s1 = 0;
  int origin = 0;  // the pixel the texture coordinates step from (turned rows keep it where the quad's
                   // edge puts it when their span is narrowed, so every pixel keeps its coordinates)
  int ay = 0, by = 0;
  double v = 0;
  int64_t vf = 0;
};

std::atomic<bool> copyRows{true};

Prepared Prepare(const Command& command, const Target& target) {
  Prepared p;
  p.command = &command;
  p.rowBegin = std::max({command.rowBegin, command.clip.y0, 0});
  p.rowEnd = std::min({command.rowEnd, command.clip.y1, target.height});
  if (command.clip.x0 < 0 || command.clip.x1 > target.width) p.rowEnd = p.rowBegin;  // not this frame's
  const Color& c = command.color;
  if (command.kind == Command::Kind::Clear) {
    p.clear = true;
    p.word = (Channel255(c.a) << 24) | (Channel255(c.r) << 16) | (Channel255(c.g) << 8) | Channel255(c.b);
    return p;
  }
  const Affine2& m = command.unitFromPixel;
  const Source& source = command.source;
  const uint32_t ta = Channel256(c.a);
  p.tint.a = ta;
  p.tint.r = (Channel256(c.r) * ta) >> 8;
  p.tint.g = (Channel256(c.g) * ta) >> 8;
  p.tint.b = (Channel256(c.b) * ta) >> 8;
  p.textured = source.texels.pixels != nullptr;
  // Screen-aligned: the texture row depends on the screen row only, the column on the screen column only.
  p.upright = std::fabs(m.b) < 1e-6f && std::fabs(m.c) < 1e-6f;
  if (p.textured) {
    const bool rgbWhite = c.r >= 1 && c.g >= 1 && c.b >= 1;
    const Tint mode = !rgbWhite ? Tint::Full : ta >= 256 ? Tint::None : Tint::Alpha;
    p.span = source.bilinear ? PickSpan<true>(mode) : PickSpan<false>(mode);
#if defined(__SSE2__)
    if (source.bilinear && wideSpans.load(std::memory_order_relaxed)) {
      p.span = mode == Tint::None    ? &TurnedBilinearSpanWide<Tint::None>
               : mode == Tint::Alpha ? &TurnedBilinearSpanWide<Tint::Alpha>
                                     : &TurnedBilinearSpanWide<Tint::Full>;
#if defined(MO_RASTER_AVX2)
      if (HasAvx2() && avx2Spans.load(std::memory_order_relaxed)) {
        p.span = mode == Tint::None    ? &avx2::TurnedBilinearSpan<Tint::None>
                 : mode == Tint::Alpha ? &avx2::TurnedBilinearSpan<Tint::Alpha>
                                       : &avx2::TurnedBilinearSpan<Tint::Full>;
      }
#endif
    }
#endif
    if (p.upright && source.bilinear) p.uprightSpan = PickUpright(mode);
#if defined(__SSE2__)
    if (p.upright && source.bilinear && wideSpans.load(std::memory_order_relaxed)) {
      p.uprightSpan = mode == Tint::None    ? &UprightBilinearSpanWide<Tint::None>
                      : mode == Tint::Alpha ? &UprightBilinearSpanWide<Tint::Alpha>
                                            : &UprightBilinearSpanWide<Tint::Full>;
    }
    if (p.upright && !source.bilinear && wideSpans.load(std::memory_order_relaxed)) {
      p.uprightSpan = mode == Tint::None    ? &UprightNearestSpanWide<Tint::None>
                      : mode == Tint::Alpha ? &UprightNearestSpanWide<Tint::Alpha>
                                            : &UprightNearestSpanWide<Tint::Full>;
    }
#endif
#if defined(__SSE2__)
    p.wide = source.bilinear && wideSpans.load(std::memory_order_relaxed);
#endif
    p.sampler = {source.texels.pixels, source.texels.width, source.x0, source.y0, source.x1, source.y1};
    p.opaqueTint = ta >= 256;
  } else {
    const uint32_t a = Channel255(c.a);
    auto pm = [a](float v) { return (Channel255(v) * a + 127) / 255; };
    p.word = (a << 24) | (pm(c.r) << 16) | (pm(c.g) << 8) | pm(c.b);
    p.opaqueTint = a == 255;
  }
  // Texel coordinates as affine functions of the pixel position.
  p.ux = source.du * m.a;
  p.uy = source.du * m.c;
  p.vx = source.dv * m.b;
  p.vy = source.dv * m.d;
  p.u00 = source.u0 + source.du * m.tx;
  p.v00 = source.v0 + source.dv * m.ty;
  p.duf = static_cast<int64_t>(static_cast<double>(p.ux) * 65536.0);
  p.dvf = static_cast<int64_t>(static_cast<double>(p.vx) * 65536.0);
  p.copy = p.textured && p.upright && !source.bilinear && p.span == &TexturedSpan<false, Tint::None> &&
           p.duf == 65536 && copyRows.load(std::memory_order_relaxed);
  return p;
}

// The texture rows a turned row's span [s0, s1) reads, [rowLo, rowHi], with one more each side for
// the fixed-point stepping; false when they are too many to be worth looking at.
bool TurnedRows(const Prepared& p, int py, int s0, int s1, int& rowLo, int& rowHi) {
  const Source& source = p.command->source;
  const double cy = py + 0.5;
  const double va = p.v00 + static_cast<double>(p.vx) * (s0 + 0.5) + static_cast<double>(p.vy) * cy;
  const double vb = va + static_cast<double>(p.vx) * (s1 - 1 - s0);
  const double shift = source.bilinear ? 0.5 : 0;
  rowLo = std::max(source.y0, static_cast<int>(std::floor(std::min(va, vb) - shift)) - 1);
  rowHi = std::min(source.y1 - 1, static_cast<int>(std::floor(std::max(va, vb) - shift)) + 2);
  return rowHi >= rowLo && rowHi - rowLo <= 48;
}

// A turned row's span narrowed to the pixels that can read a visible texel: a slightly turned part
// (the head while the character sways) reads only a few texture rows along a screen row, and their
// visible extents rule out its transparent margins. False when the row shows nothing.
std::atomic<bool> narrowTurned{true};

bool NarrowTurned(const Prepared& p, int py, RowPlan& r) {
  const int32_t* ext = p.command->source.texels.extents;
  int rowLo, rowHi;
  if (!ext || !narrowTurned.load(std::memory_order_relaxed) || !TurnedRows(p, py, r.s0, r.s1, rowLo, rowHi))
    return true;
  int lo = 0, hi = 0;
  bool any = false;
  for (int y = rowLo; y <= rowHi; ++y) {
    if (ext[2 * y] >= ext[2 * y + 1]) continue;
    lo = any ? std::min(lo, static_cast<int>(ext[2 * y])) : ext[2 * y];
    hi = any ? std::max(hi, static_cast<int>(ext[2 * y + 1])) : ext[2 * y + 1];
    any = true;
  }
  if (!any) return false;  // every texel the row reads is transparent
  // As for a screen-aligned row: a texel one either side of the extent still reaches the pixels the
  // filter (or the clamp at the source's edge) blends it into, and half a pixel more each side covers
  // the fixed-point stepping.
  float nl = static_cast<float>(r.s0), nr = static_cast<float>(r.s1);
  const float uBase = static_cast<float>(p.u00 + static_cast<double>(p.uy) * (py + 0.5));
  Narrow(p.ux, uBase, static_cast<float>(lo - 1), static_cast<float>(hi + 1), nl, nr);
  if (!(nr >= nl)) return false;
  r.s0 = std::max(r.s0, static_cast<int>(std::floor(nl - 0.5f)));
  r.s1 = std::min(r.s1, static_cast<int>(std::ceil(nr + 0.5f)));
  return r.s1 > r.s0;
}

// The pixels row `py` of the command draws; false when there are none.
bool PlanRow(const Prepared& p, int py, RowPlan& r) {
  const Command& command = *p.command;
  const Clip& clip = command.clip;
  if (p.clear) {
    r.s0 = clip.x0;
    r.s1 = clip.x1;
    return r.s1 > r.s0;
  }
  const Affine2& m = command.unitFromPixel;
  const float cy = py + 0.5f;
  // The span of pixel centres x + 0.5 whose unit point lies inside [f0, f1].
  float xl = static_cast<float>(clip.x0), xr = static_cast<float>(clip.x1);
  Narrow(m.a, m.c * cy + m.tx, command.f0.x, command.f1.x, xl, xr);
  Narrow(m.b, m.d * cy + m.ty, command.f0.y, command.f1.y, xl, xr);
  if (!(xr >= xl)) return false;
  r.s0 = std::max(clip.x0, static_cast<int>(std::ceil(xl - 0.5f)));
  r.s1 = std::min(clip.x1, static_cast<int>(std::ceil(xr - 0.5f)));
  r.origin = r.s0;
  if (r.s1 <= r.s0) return false;
  if (!p.textured) return true;
  if (!p.upright) return NarrowTurned(p, py, r);
  // The texture rows this screen row reads, and the columns where they have anything to show.
  const Source& source = command.source;
  r.v = p.v00 + static_cast<double>(p.vy) * cy;
  r.vf = static_cast<int64_t>(std::floor(r.v * 65536.0)) - (source.bilinear ? 0x8000 : 0);
  const int ty = static_cast<int>(r.vf >> 16);
  r.ay = std::clamp(ty, source.y0, source.y1 - 1);
  r.by = source.bilinear ? std::clamp(ty + 1, source.y0, source.y1 - 1) : r.ay;
  if (const int32_t* ext = source.texels.extents) {
    const bool aEmpty = ext[2 * r.ay] >= ext[2 * r.ay + 1], bEmpty = ext[2 * r.by] >= ext[2 * r.by + 1];
    if (aEmpty && bEmpty) return false;
    const int lo = aEmpty ? ext[2 * r.by] : bEmpty ? ext[2 * r.ay] : std::min(ext[2 * r.ay], ext[2 * r.by]);
    const int hi = aEmpty   ? ext[2 * r.by + 1]
                   : bEmpty ? ext[2 * r.ay + 1]
                            : std::max(ext[2 * r.ay + 1], ext[2 * r.by + 1]);
    // A texel one either side of the extent still reaches the pixels the filter blends it into.
    float nl = static_cast<float>(r.s0), nr = static_cast<float>(r.s1);
    Narrow(p.ux, p.u00, static_cast<float>(lo - 1), static_cast<float>(hi + 1), nl, nr);
    if (!(nr >= nl)) return false;
    r.s0 = std::max(r.s0, static_cast<int>(std::floor(nl - 0.5f)));
    r.s1 = std::min(r.s1, static_cast<int>(std::ceil(nr + 0.5f)));
    r.origin = r.s0;
    if (r.s1 <= r.s0) return false;
  }
  return true;
}

// Pixels of the row that are certainly opaque once the command has drawn them, [o0, o1) inside the
// row's span; empty when it cannot tell.
void OpaqueInRow(const Prepared& p, const RowPlan& r, int py, int& o0, int& o1) {
  o0 = o1 = 0;
  if (p.clear) {  // a clear replaces what was there whatever its alpha
    o0 = r.s0;
    o1 = r.s1;
    return;
  }
  if (!p.opaqueTint) return;
  if (!p.textured) {
    o0 = r.s0;
    o1 = r.s1;
    return;
  }
  const Source& source = p.command->source;
  const int32_t* runs = source.texels.opaqueRuns;
  if (!runs) return;
  // The texture rows the row's samples read: two for a screen-aligned quad; for a turned one, every
  // row its span crosses (one more each side for the fixed-point stepping), up to a few dozen.
  int rowLo = r.ay, rowHi = r.by;
  float uBase = p.u00;
  if (!p.upright) {
    if (!TurnedRows(p, py, r.s0, r.s1, rowLo, rowHi)) return;
    uBase = static_cast<float>(p.u00 + static_cast<double>(p.uy) * (py + 0.5));
  }
  // The texels whose filter footprint lies wholly in those rows' opaque runs.
  int lo = runs[2 * rowLo], hi = runs[2 * rowLo + 1];
  for (int y = rowLo + 1; y <= rowHi; ++y) {
    lo = std::max(lo, static_cast<int>(runs[2 * y]));
    hi = std::min(hi, static_cast<int>(runs[2 * y + 1]));
  }
  // The drawing steps the coordinate in 16.16 fixed point, which drifts by less than a unit a pixel;
  // keep that far (and a little for float rounding) inside the run.
  const float drift = static_cast<float>(r.s1 - r.origin + 2) / 65536.0f + 1e-3f;
  const float uLo = (source.bilinear ? lo + 0.5f : static_cast<float>(lo)) + drift;
  const float uHi = (source.bilinear ? hi - 0.5f : static_cast<float>(hi)) - drift;
  if (!(uHi > uLo)) return;
  float nl = static_cast<float>(r.s0), nr = static_cast<float>(r.s1);
  Narrow(p.ux, uBase, uLo, uHi, nl, nr);
  if (!(nr >= nl)) return;
  // One pixel in from each end, so rounding can only make the run shorter.
  o0 = std::max(r.s0, static_cast<int>(std::ceil(nl - 0.5f)) + 1);
  o1 = std::min(r.s1, static_cast<int>(std::floor(nr - 0.5f)));
  if (o1 <= o0) o0 = o1 = 0;
}

void BlendRow(uint32_t* dst, const uint32_t* src, int count);

// Draws the pixels [x0, x1) of frame row `py` (a part of its span) into `row`, which holds the
// row's pixels from column `shift` on.
void DrawSpan(const Prepared& p, uint32_t* row, int shift, int py, const RowPlan& r, int x0, int x1) {
  if (p.clear) {
    std::fill(row + (x0 - shift), row + (x1 - shift), p.word);
    return;
  }
  if (!p.textured) {
    if ((p.word >> 24) == 255) {
      std::fill(row + (x0 - shift), row + (x1 - shift), p.word);
    } else {
      for (int px = x0; px < x1; ++px) Over(row[px - shift], p.word);
    }
    return;
  }
  // Texture coordinates start at the row's first pixel and step from there, so a part of the row gets
  // exactly the coordinates it would have had in the whole.
  const float cy = py + 0.5f;
  const int64_t steps = x0 - r.origin;
  if (!p.upright) {
    const double u = p.u00 + static_cast<double>(p.ux) * (r.origin + 0.5) + static_cast<double>(p.uy) * cy;
    const double v = p.v00 + static_cast<double>(p.vx) * (r.origin + 0.5) + static_cast<double>(p.vy) * cy;
    p.span(row, x0 - shift, x1 - shift, static_cast<int64_t>(std::floor(u * 65536.0)) + p.duf * steps,
           static_cast<int64_t>(std::floor(v * 65536.0)) + p.dvf * steps, p.duf, p.dvf, p.sampler, p.tint);
    return;
  }
  const double u = p.u00 + static_cast<double>(p.ux) * (r.origin + 0.5);
  const int64_t uf = static_cast<int64_t>(std::floor(u * 65536.0)) + p.duf * steps;
  if (!p.uprightSpan) {
    const int64_t vf = static_cast<int64_t>(std::floor(r.v * 65536.0));
    if (p.copy) {
      // One texel a pixel, untinted: the pixels whose texel needs no clamping blend a run of the
      // texture row as it is (what the one-pixel loop does to each).
      const SpanSampler& sm = p.sampler;
      const int ty = std::clamp(static_cast<int>(vf >> 16), sm.y0, sm.y1 - 1);
      const int64_t t0 = uf >> 16;  // the texel of pixel x0; pixel x0 + k reads t0 + k
      const int a = static_cast<int>(std::clamp<int64_t>(x0 + (sm.x0 - t0), x0, x1));
      const int b = static_cast<int>(std::clamp<int64_t>(x0 + (sm.x1 - t0), a, x1));
      if (a > x0) p.span(row, x0 - shift, a - shift, uf, vf, p.duf, 0, p.sampler, p.tint);
      if (b > a) {
        BlendRow(row + (a - shift), sm.texels + static_cast<size_t>(ty) * sm.width + (t0 + (a - x0)), b - a);
      }
      if (x1 > b) p.span(row, b - shift, x1 - shift, uf + p.duf * (b - x0), vf, p.duf, 0, p.sampler, p.tint);
      return;
    }
    p.span(row, x0 - shift, x1 - shift, uf, vf, p.duf, 0, p.sampler, p.tint);
    return;
  }
  const int64_t ufs = uf - 0x8000, ufe = ufs + p.duf * (x1 - x0 - 1);
  const int lo = static_cast<int>(std::min(ufs, ufe) >> 16),
            hi = static_cast<int>(std::max(ufs, ufe) >> 16) + 1;
  static thread_local std::vector<uint32_t> mixed;
  const Texels& texels = p.command->source.texels;
  const uint32_t* r0 = texels.pixels + static_cast<size_t>(r.ay) * texels.width;
  const uint32_t* r1 = texels.pixels + static_cast<size_t>(r.by) * texels.width;
  p.uprightSpan(row, x0 - shift, x1 - shift, ufs, p.duf, r0, r1, static_cast<uint32_t>(r.vf >> 8) & 0xFF, lo,
                hi, p.sampler, p.tint, mixed);
}

#if defined(MO_RASTER_AVX2)
__attribute__((target("avx2"))) void BlendRowAvx2(uint32_t* dst, const uint32_t* src, int count) {
  int i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
    if (_mm256_testz_si256(s, s)) continue;  // nothing shown here
    avx2::Over8(dst + i, s);
  }
  for (; i < count; ++i) Over(dst[i], src[i]);
}
#endif

// The remembered texels `src` blended over `dst`, `count` pixels: what drawing them does.
void BlendRow(uint32_t* dst, const uint32_t* src, int count) {
#if defined(MO_RASTER_AVX2)
  if (HasAvx2() && avx2Spans.load(std::memory_order_relaxed)) {
    BlendRowAvx2(dst, src, count);
    return;
  }
#endif
  int i = 0;
#if defined(__SSE2__)
  for (; i + 4 <= count; i += 4) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(s, wide::kZero)) == 0xFFFF) continue;  // nothing shown here
    wide::Over4(dst + i, s);
  }
#endif
  for (; i < count; ++i) Over(dst[i], src[i]);
}

// Draws the pixels [x0, x1) of the row (a part of its span).
void DrawRow(const Prepared& p, const Target& target, int py, const RowPlan& r, int x0, int x1) {
  uint32_t* row = target.pixels + static_cast<size_t>(py) * target.pitch;
  if (const CachedQuad* cached = p.cached) {
    const size_t at = static_cast<size_t>(py - cached->rowBegin) * cached->cols + (x0 - cached->x0);
    BlendRow(row + x0, cached->pixels.data() + at, x1 - x0);
    return;
  }
  DrawSpan(p, row, 0, py, r, x0, x1);
}

// A remembered quad's row: its span (drawn into the remembered pixels first when this flush makes them)
// and its longest opaque run. False when the row shows nothing.
bool CachedRow(const Prepared& p, int py, RowPlan& plan, int& o0, int& o1) {
  CachedQuad& cached = *p.cached;
  const size_t y = static_cast<size_t>(py - cached.rowBegin);
  int32_t* info = &cached.rows[4 * y];
  if (p.fill) {
    RowPlan whole;
    if (PlanRow(p, py, whole)) {
      uint32_t* row = cached.pixels.data() + y * cached.cols;
      DrawSpan(p, row, cached.x0, py, whole, whole.s0, whole.s1);
      int32_t b, e;
      RowOpaqueRun(row + (whole.s0 - cached.x0), whole.s1 - whole.s0, b, e);
      info[0] = whole.s0;
      info[1] = whole.s1;
      info[2] = e > b ? whole.s0 + b : 0;
      info[3] = e > b ? whole.s0 + e : 0;
    }
  }
  plan.s0 = info[0];
  plan.s1 = info[1];
  o0 = info[2];
  o1 = info[3];
  return plan.s1 > plan.s0;
}

std::atomic<bool> skipHidden{true};

// Rows [begin, end) of the frame (a band), every command in order. Each row is first walked from the
// last command back: what later commands are sure to cover opaquely is not drawn by earlier ones (an
// opaque pixel replaces whatever lay under it, so the result is the same to the byte). Then each
// command draws its rows of the band in turn, which keeps its texture rows in the cache.
void RunRows(const Target& target, const std::vector<Prepared>& prepared, int begin, int end) {
  struct Piece {
    int x0, x1, x2, x3;  // [x0, x1) and [x2, x3): the row's span less what is covered
  };
  static thread_local std::vector<RowPlan> plans;
  static thread_local std::vector<Piece> pieces;
  const size_t n = prepared.size(), rows = static_cast<size_t>(std::max(0, end - begin));
  plans.resize(n * rows);
  pieces.resize(n * rows);
  const bool skip = skipHidden.load(std::memory_order_relaxed);
  for (int py = begin; py < end; ++py) {
    const size_t y = static_cast<size_t>(py - begin);
    int c0 = 0, c1 = 0;  // covered by the commands after this one
    for (size_t i = n; i-- > 0;) {
      const Prepared& p = prepared[i];
      RowPlan& plan = plans[i * rows + y];
      Piece& piece = pieces[i * rows + y];
      piece = {0, 0, 0, 0};
      if (py < p.rowBegin || py >= p.rowEnd) continue;
      int o0 = 0, o1 = 0;
      if (p.cached) {
        if (!CachedRow(p, py, plan, o0, o1)) continue;
      } else if (!PlanRow(p, py, plan)) {
        continue;
      }
      const int s0 = plan.s0, s1 = plan.s1;
      if (!skip || c1 <= c0 || s1 <= c0 || s0 >= c1) {
        piece = {s0, s1, 0, 0};
      } else {
        piece = {s0, std::min(s1, c0), std::max(s0, c1), s1};
      }
      if (!skip) continue;
      if (!p.cached) OpaqueInRow(p, plan, py, o0, o1);
      if (o1 <= o0) continue;
      if (c1 <= c0) {
        c0 = o0;
        c1 = o1;
      } else if (o0 <= c1 && o1 >= c0) {
        c0 = std::min(c0, o0);
        c1 = std::max(c1, o1);
      } else if (o1 - o0 > c1 - c0) {
        c0 = o0;
        c1 = o1;
      }
    }
  }
  for (size_t i = 0; i < n; ++i) {
    const Prepared& p = prepared[i];
    const int from = std::max(begin, p.rowBegin), to = std::min(end, p.rowEnd);
    for (int py = from; py < to; ++py) {
      const size_t k = i * rows + static_cast<size_t>(py - begin);
      const Piece& piece = pieces[k];
      if (piece.x1 > piece.x0) DrawRow(p, target, py, plans[k], piece.x0, piece.x1);
      if (piece.x3 > piece.x2) DrawRow(p, target, py, plans[k], piece.x2, piece.x3);
    }
  }
}

// Threads that run the bands of a flush. The calling thread takes bands too, so one thread in all is
// the plain single-threaded loop.
class BandWorkers {
 public:
  static BandWorkers& Get() {
    static BandWorkers workers;
    return workers;
  }

  ~BandWorkers() { Resize(0); }

  int threads() const { return static_cast<int>(threads_.size()) + 1; }

  void Resize(int helpers) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
    threads_.clear();
    stop_ = false;
    // New helpers wait for the next flush, not one that ran before they were made.
    for (int i = 0; i < helpers; ++i) threads_.emplace_back([this, seen = generation_] { Work(seen); });
  }

  // Calls job(band) once for every band in [0, bands), on every thread, and returns when all are done.
  void Run(int bands, const std::function<void(int)>& job) {
    if (threads_.empty() || bands <= 1) {
      for (int b = 0; b < bands; ++b) job(b);
      return;
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      job_ = &job;
      bands_ = bands;
      next_.store(0);
      running_ = static_cast<int>(threads_.size());
      ++generation_;
    }
    wake_.notify_all();
    TakeBands(job, bands);
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [this] { return running_ == 0; });
    job_ = nullptr;
  }

 private:
  BandWorkers() {
    unsigned cores = std::thread::hardware_concurrency();
    Resize(std::clamp(static_cast<int>(cores), 1, 8) - 1);
  }

  void TakeBands(const std::function<void(int)>& job, int bands) {
    for (int b = next_.fetch_add(1); b < bands; b = next_.fetch_add(1)) job(b);
  }

  void Work(uint64_t seen) {
    for (;;) {
      const std::function<void(int)>* job;
      int bands;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        wake_.wait(lock, [&] { return stop_ || generation_ != seen; });
        if (stop_) return;
        seen = generation_;
        job = job_;
        bands = bands_;
      }
      TakeBands(*job, bands);
      {
        std::lock_guard<std::mutex> lock(mutex_);
        if (--running_ == 0) done_.notify_one();
      }
    }
  }

  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  const std::function<void(int)>* job_ = nullptr;
  int bands_ = 0;
  std::atomic<int> next_{0};
  int running_ = 0;
  uint64_t generation_ = 0;
  bool stop_ = false;
};

// Rows a band holds, and how many pixels a flush needs before the threads are worth waking.
constexpr int kBandRows = 32;
constexpr double kThreadedArea = 150000;

// The quads remembered between flushes. A quad is remembered the second flush in a row it is drawn
// unchanged, so a part that moves every frame (a swaying head) never pays for it; a remembered quad not
// drawn for a few flushes is forgotten.
class QuadCache {
 public:
  static QuadCache& Get() {
    static QuadCache cache;
    return cache;
  }

  std::mutex mutex;  // held through a flush that uses the cache

  uint64_t Begin() {
    const uint64_t flush = ++flushes_;
    std::erase_if(entries_, [&](const std::unique_ptr<CachedQuad>& e) {
      if (e->lastFlush + (e->made ? kKeepMade : kKeepSeen) >= flush) return false;
      bytes_ -= e->bytes();
      return true;
    });
    return flush;
  }

  // Points the prepared command at its remembered pixels when it has them or makes them now.
  void Attach(Prepared& p, uint64_t flush) {
    const Command& c = *p.command;
    const Source& s = c.source;
    if (!p.textured || !s.bilinear || s.texels.id == 0 || p.rowEnd <= p.rowBegin) return;
    const int cols = c.clip.x1 - c.clip.x0, rows = p.rowEnd - p.rowBegin;
    if (static_cast<int64_t>(cols) * rows < kMinArea) return;
    const QuadKey key = KeyOf(p);
    const uint64_t hash = Hash(key);
    CachedQuad* entry = nullptr;
    for (const std::unique_ptr<CachedQuad>& e : entries_) {
      if (e->hash == hash && e->key == key) {
        entry = e.get();
        break;
      }
    }
    if (!entry) {
      auto seen = std::make_unique<CachedQuad>();
      seen->key = key;
      seen->hash = hash;
      seen->lastFlush = flush;
      entries_.push_back(std::move(seen));
      return;
    }
    // The same quad twice in the flush that makes its pixels: the second is drawn as usual (rows are
    // planned from the last command back, so it would read them before they are made).
    if (entry->madeIn == flush) return;
    const bool make = !entry->made;
    if (make) {
      const size_t need = static_cast<size_t>(cols) * rows * sizeof(uint32_t) + 4 * rows * sizeof(int32_t);
      if (bytes_ + need > kBudget) {
        entry->lastFlush = flush;
        return;
      }
      entry->pixels.assign(static_cast<size_t>(cols) * rows, 0);
      entry->rows.assign(4 * static_cast<size_t>(rows), 0);
      entry->x0 = c.clip.x0;
      entry->cols = cols;
      entry->rowBegin = p.rowBegin;
      entry->made = true;
      entry->madeIn = flush;
      bytes_ += entry->bytes();
    }
    entry->lastFlush = flush;
    p.cached = entry;
    p.fill = make;
    if (!make) ++reused_;
  }

  void Forget() {
    entries_.clear();
    bytes_ = 0;
  }

  QuadCacheStats Stats() const {
    QuadCacheStats stats;
    for (const std::unique_ptr<CachedQuad>& e : entries_) stats.remembered += e->made ? 1 : 0;
    stats.bytes = bytes_;
    stats.reused = reused_;
    return stats;
  }

 private:
  static QuadKey KeyOf(const Prepared& p) {
    const Command& c = *p.command;
    const Source& s = c.source;
    const Affine2& m = c.unitFromPixel;
    QuadKey key;
    key.texture = s.texels.id;
    key.version = s.texels.version;
    const float numbers[18] = {m.a,  m.b,  m.c,  m.d,  m.tx, m.ty,      c.f0.x,    c.f0.y,    c.f1.x,
                               c.f1.y, s.u0, s.v0, s.du, s.dv, c.color.r, c.color.g, c.color.b, c.color.a};
    std::copy(std::begin(numbers), std::end(numbers), key.numbers);
    const int ints[14] = {s.x0,        s.y0,      s.x1,      s.y1,       c.clip.x0,          c.clip.y0,
                          c.clip.x1,   c.clip.y1, p.rowBegin, p.rowEnd,  s.texels.width,     s.texels.height,
                          s.bilinear,  p.wide};
    std::copy(std::begin(ints), std::end(ints), key.ints);
    return key;
  }

  // FNV-1a over the key's bytes (it has no padding).
  static uint64_t Hash(const QuadKey& key) {
    static_assert(sizeof(QuadKey) == 2 * sizeof(uint64_t) + sizeof(key.numbers) + sizeof(key.ints));
    const auto* bytes = reinterpret_cast<const unsigned char*>(&key);
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < sizeof(QuadKey); ++i) h = (h ^ bytes[i]) * 1099511628211ull;
    return h;
  }

  static constexpr uint64_t kKeepMade = 8, kKeepSeen = 2;
  static constexpr int64_t kMinArea = 1024;      // smaller quads cost little to draw
  static constexpr size_t kBudget = 64u << 20;   // bytes of remembered pixels at most

  std::vector<std::unique_ptr<CachedQuad>> entries_;
  uint64_t flushes_ = 0;
  size_t bytes_ = 0;
  uint64_t reused_ = 0;
};

std::atomic<bool> reuseQuads{true};

}  // namespace

void CommandList::AddQuad(const Affine2& unitFromPixel, Vec2 f0, Vec2 f1, const Source& source, Color color,
                          Clip clip, std::shared_ptr<const void> keepAlive) {
  if (color.a <= 0 || f1.x <= f0.x || f1.y <= f0.y || clip.x1 <= clip.x0 || clip.y1 <= clip.y0) return;
  const Affine2 pixelFromUnit = unitFromPixel.Inverse();
  const Vec2 corners[4] = {pixelFromUnit.Apply(f0), pixelFromUnit.Apply({f1.x, f0.y}),
                           pixelFromUnit.Apply(f1), pixelFromUnit.Apply({f0.x, f1.y})};
  float minX = corners[0].x, maxX = minX, minY = corners[0].y, maxY = minY;
  for (const Vec2& c : corners) {
    minX = std::min(minX, c.x);
    maxX = std::max(maxX, c.x);
    minY = std::min(minY, c.y);
    maxY = std::max(maxY, c.y);
  }
  if (!(maxX > minX) || !(maxY > minY)) return;
  const int rowBegin = std::max(clip.y0, static_cast<int>(std::floor(minY)));
  const int rowEnd = std::min(clip.y1, static_cast<int>(std::ceil(maxY)));
  const int colBegin = std::max(clip.x0, static_cast<int>(std::floor(minX)));
  const int colEnd = std::min(clip.x1, static_cast<int>(std::ceil(maxX)));
  if (rowEnd <= rowBegin || colEnd <= colBegin) return;
  Command& command = commands_.emplace_back();
  command.kind = Command::Kind::Quad;
  command.unitFromPixel = unitFromPixel;
  command.f0 = f0;
  command.f1 = f1;
  command.source = source;
  command.color = color;
  command.clip = {colBegin, clip.y0, colEnd, clip.y1};
  command.rowBegin = rowBegin;
  command.rowEnd = rowEnd;
  command.keepAlive = std::move(keepAlive);
  area_ += static_cast<double>(rowEnd - rowBegin) * (colEnd - colBegin);
}

void CommandList::AddClear(Color color, Clip clip) {
  if (clip.x1 <= clip.x0 || clip.y1 <= clip.y0) return;
  Command& command = commands_.emplace_back();
  command.kind = Command::Kind::Clear;
  command.color = color;
  command.clip = clip;
  command.rowBegin = clip.y0;
  command.rowEnd = clip.y1;
  area_ += static_cast<double>(clip.y1 - clip.y0) * (clip.x1 - clip.x0);
}

void CommandList::Flush(const Target& target) {
  if (commands_.empty() || !target.pixels) {
    Clear();
    area_ = 0;
    return;
  }
  QuadCache& cache = QuadCache::Get();
  std::unique_lock<std::mutex> cacheLock(cache.mutex, std::defer_lock);
  uint64_t flush = 0;
  if (reuseQuads.load(std::memory_order_relaxed)) {
    cacheLock.lock();
    flush = cache.Begin();
  }
  std::vector<Prepared> prepared;
  prepared.reserve(commands_.size());
  for (const Command& command : commands_) {
    prepared.push_back(Prepare(command, target));
    if (flush) cache.Attach(prepared.back(), flush);
  }
  if (area_ < kThreadedArea) {
    RunRows(target, prepared, 0, target.height);
  } else {
    auto band = [&](int b) {
      const int begin = b * kBandRows;
      RunRows(target, prepared, begin, std::min(target.height, begin + kBandRows));
    };
    BandWorkers::Get().Run((target.height + kBandRows - 1) / kBandRows, band);
  }
  commands_.clear();
  area_ = 0;
}

int SetThreadCount(int count) {
  BandWorkers::Get().Resize(std::clamp(count, 1, 64) - 1);
  return ThreadCount();
}

int ThreadCount() { return BandWorkers::Get().threads(); }

void SetSkipHiddenPixels(bool skip) { skipHidden.store(skip); }

void SetReuseUnchangedQuads(bool reuse) { reuseQuads.store(reuse); }

void ForgetUnchangedQuads() {
  QuadCache& cache = QuadCache::Get();
  std::lock_guard<std::mutex> lock(cache.mutex);
  cache.Forget();
}

void SetNarrowTurnedRows(bool narrow) { narrowTurned.store(narrow); }

void SetCopyRows(bool copy) { copyRows.store(copy); }

QuadCacheStats ReuseStats() {
  QuadCache& cache = QuadCache::Get();
  std::lock_guard<std::mutex> lock(cache.mutex);
  return cache.Stats();
}

bool SetAvx2Spans(bool avx2) {
#if defined(MO_RASTER_AVX2)
  avx2Spans.store(avx2);
  return avx2 && HasAvx2();
#else
  (void)avx2;
  return false;
#endif
}

void SetWideSpans(bool wide) {
#if defined(__SSE2__)
  wideSpans.store(wide);
#else
  (void)wide;
#endif
}

void RowOpaqueRun(const uint32_t* argb, int width, int32_t& begin, int32_t& end) {
  int bestBegin = 0, bestEnd = 0;
  for (int x = 0; x < width;) {
    if ((argb[x] >> 24) != 255) {
      ++x;
      continue;
    }
    int start = x;
    while (x < width && (argb[x] >> 24) == 255) ++x;
    if (x - start > bestEnd - bestBegin) {
      bestBegin = start;
      bestEnd = x;
    }
  }
  begin = bestBegin;
  end = bestEnd;
}

void RowExtent(const uint32_t* argb, int width, int32_t& begin, int32_t& end) {
  int b = 0, e = width;
  while (b < width && argb[b] == 0) ++b;
  while (e > b && argb[e - 1] == 0) --e;
  if (b >= e) b = e = 0;
  begin = b;
  end = e;
}

void Premultiply(const uint8_t* rgba, uint32_t* argb, size_t count) {
  for (size_t i = 0; i < count; ++i, rgba += 4) {
    const uint32_t a = rgba[3];
    if (a == 255) {
      argb[i] = 0xFF000000u | (uint32_t{rgba[0]} << 16) | (uint32_t{rgba[1]} << 8) | rgba[2];
    } else if (a == 0) {
      argb[i] = 0;
    } else {
      auto pm = [a](uint32_t c) { return (c * a + 127) / 255; };
      argb[i] = (a << 24) | (pm(rgba[0]) << 16) | (pm(rgba[1]) << 8) | pm(rgba[2]);
    }
  }
}

}  // namespace engine::raster
