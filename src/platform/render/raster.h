#pragma once
// Our own fill loop for turned (or skewed) textured quads, straight into the frame's pixels.
//
// SDL's software renderer draws a turned picture either as triangles, with a general per-pixel blender
// (about 30 ns a pixel here), or by rotating a scaled copy first; both are several times slower than
// this loop, which walks each row's span of the quad once, steps the texture coordinates by a constant
// and blends into the ARGB frame. Screen-aligned copies stay with SDL, whose scaled blits filter.

#include <cstdint>

#include "platform/core/math.h"
#include "platform/png/image.h"

namespace engine::raster {

/// A frame of ARGB8888 pixels, rows top down, with the clip in the same pixels.
struct Target {
  uint32_t* pixels = nullptr;
  int pitch = 0;  ///< in pixels
  int width = 0, height = 0;
  int clipX0 = 0, clipY0 = 0, clipX1 = 0, clipY1 = 0;  ///< [x0, x1) × [y0, y1)
};

/// The texture part to show: texel coordinates at unit (0, 0) and their change over the unit square,
/// clamped to [x0, x1) × [y0, y1) (so rounding can never read outside the source rectangle).
struct Source {
  const Image* image = nullptr;  ///< null: a solid quad
  float u0 = 0, v0 = 0, du = 0, dv = 0;
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

/// Fills the pixels whose centres `unitFromPixel` maps into [f0, f1] (a part of the unit square) with
/// the texture sampled at the nearest texel, tinted by `color`, blended over the frame.
/// `unitFromPixel` maps top-down pixel coordinates to unit coordinates.
void FillQuad(const Target& target, const Affine2& unitFromPixel, Vec2 f0, Vec2 f1, const Source& source,
              Color color);

}  // namespace engine::raster
