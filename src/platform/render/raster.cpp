#include "platform/render/raster.h"

#include <algorithm>
#include <cmath>

namespace engine::raster {
namespace {

inline uint32_t Div255(uint32_t x) {
  x += 128;
  return (x + (x >> 8)) >> 8;
}

// Straight-alpha source over an ARGB pixel; the frame's alpha gathers coverage the same way.
inline uint32_t Blend(uint32_t dst, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
  if (a >= 255) return 0xFF000000u | (r << 16) | (g << 8) | b;
  uint32_t ia = 255 - a;
  uint32_t da = dst >> 24, dr = (dst >> 16) & 0xFF, dg = (dst >> 8) & 0xFF, db = dst & 0xFF;
  uint32_t oa = a + Div255(da * ia);
  uint32_t or_ = Div255(r * a + dr * ia), og = Div255(g * a + dg * ia), ob = Div255(b * a + db * ia);
  return (oa << 24) | (or_ << 16) | (og << 8) | ob;
}

// The x range where lo <= k * x + base < hi (all x when k is 0 and base is inside).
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

}  // namespace

void FillQuad(const Target& target, const Affine2& unitFromPixel, Vec2 f0, Vec2 f1, const Source& source,
              Color color) {
  if (!target.pixels || f1.x <= f0.x || f1.y <= f0.y) return;
  const Affine2 pixelFromUnit = unitFromPixel.Inverse();
  // The screen box of the quad, inside the clip.
  Vec2 corners[4] = {pixelFromUnit.Apply(f0), pixelFromUnit.Apply({f1.x, f0.y}), pixelFromUnit.Apply(f1),
                     pixelFromUnit.Apply({f0.x, f1.y})};
  float minY = corners[0].y, maxY = corners[0].y;
  for (const Vec2& c : corners) {
    minY = std::min(minY, c.y);
    maxY = std::max(maxY, c.y);
  }
  int y0 = std::max(target.clipY0, static_cast<int>(std::floor(minY)));
  int y1 = std::min(target.clipY1, static_cast<int>(std::ceil(maxY)));

  auto channel = [](float v) { return static_cast<uint32_t>(std::lround(Clamp01(v) * 256.0f)); };
  const uint32_t tr = channel(color.r), tg = channel(color.g), tb = channel(color.b), ta = channel(color.a);
  if (ta == 0) return;
  const bool white = tr == 256 && tg == 256 && tb == 256 && ta == 256;
  const uint32_t solidR = std::min(255u, tr), solidG = std::min(255u, tg), solidB = std::min(255u, tb);
  const uint32_t solidA = std::min(255u, ta);

  const Image* image = source.image;
  const int stride = image ? image->width * 4 : 0;
  const uint8_t* texels = image ? image->rgba.data() : nullptr;
  // Texel coordinates as affine functions of the pixel position.
  const float ux = source.du * unitFromPixel.a, uy = source.du * unitFromPixel.c;
  const float vx = source.dv * unitFromPixel.b, vy = source.dv * unitFromPixel.d;
  const float u00 = source.u0 + source.du * unitFromPixel.tx, v00 = source.v0 + source.dv * unitFromPixel.ty;

  for (int py = y0; py < y1; ++py) {
    const float cy = py + 0.5f;
    // The span of pixel centres x + 0.5 whose unit point lies inside [f0, f1].
    float xl = static_cast<float>(target.clipX0), xr = static_cast<float>(target.clipX1);
    Narrow(unitFromPixel.a, unitFromPixel.c * cy + unitFromPixel.tx, f0.x, f1.x, xl, xr);
    Narrow(unitFromPixel.b, unitFromPixel.d * cy + unitFromPixel.ty, f0.y, f1.y, xl, xr);
    int px0 = std::max(target.clipX0, static_cast<int>(std::ceil(xl - 0.5f)));
    int px1 = std::min(target.clipX1, static_cast<int>(std::ceil(xr - 0.5f)));
    if (px1 <= px0) continue;
    uint32_t* row = target.pixels + static_cast<size_t>(py) * target.pitch;
    if (!texels) {
      for (int px = px0; px < px1; ++px) row[px] = Blend(row[px], solidR, solidG, solidB, solidA);
      continue;
    }
    // 16.16 fixed point along the span: no float-to-int rounding in the inner loop. Negative
    // coordinates only occur a hair outside the quad's edge and clamp to its first texel either way.
    const double u = u00 + ux * (px0 + 0.5) + uy * cy, v = v00 + vx * (px0 + 0.5) + vy * cy;
    int64_t uf = static_cast<int64_t>(u * 65536.0), vf = static_cast<int64_t>(v * 65536.0);
    const int64_t duf = static_cast<int64_t>(ux * 65536.0), dvf = static_cast<int64_t>(vx * 65536.0);
    for (int px = px0; px < px1; ++px, uf += duf, vf += dvf) {
      int tx = std::clamp(static_cast<int>(uf >> 16), source.x0, source.x1 - 1);
      int ty = std::clamp(static_cast<int>(vf >> 16), source.y0, source.y1 - 1);
      const uint8_t* s = texels + static_cast<size_t>(ty) * stride + static_cast<size_t>(tx) * 4;
      uint32_t a = s[3];
      if (white) {
        if (a) row[px] = Blend(row[px], s[0], s[1], s[2], a);
      } else {
        a = (a * ta) >> 8;
        if (a) row[px] = Blend(row[px], (s[0] * tr) >> 8, (s[1] * tg) >> 8, (s[2] * tb) >> 8, a);
      }
    }
  }
}

}  // namespace engine::raster
