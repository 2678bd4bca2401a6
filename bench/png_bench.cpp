// The level picture's PNG encoding: ours against the SDL_image writer on a picture of the capture's size
// (914 × 1371, what a 1080 × 1920 screen gives), plus the candidates the Fast and Small speeds were
// chosen from. Sizes are reported as the "bytes" counter.
//
// The picture is bench/data/picture.png when that file exists (a real captured frame), otherwise a drawn
// cartoon made here: a pastel gradient, a character of anti-aliased outlined shapes, flat decorations
// and a banner of small text-like strokes.

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <benchmark/benchmark.h>
#include <spng.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "platform/png/png.h"

namespace {

using engine::Image;

// The shapes below are placed at literal pixel positions for this size, with the figure centred on
// x = 457, half of 914. A change here resizes the canvas and the gradient but moves none of the
// shapes.
constexpr int kWidth = 914;
constexpr int kHeight = 1371;

// Channels run from 0 to 255 as floats, so Blend rounds only when it stores the result.
struct Rgb {
  float r, g, b;
};

// A picture painted in layers: Fill and Stroke turn a signed distance into coverage, Paint
// evaluates that over a box, and Blend mixes the colour in. Blend leaves the alpha byte alone, so
// painting keeps the 255 set by the constructor.
class Canvas {
 public:
  Canvas(int w, int h) : image_{w, h, std::vector<uint8_t>(Image::ByteSize(w, h), 255)} {}

  // Paints every pixel of the box whose coverage (from a signed distance, negative inside) is above 0.
  template <typename Distance>
  void Fill(float x0, float y0, float x1, float y1, Rgb c, float alpha, Distance distance) {
    // Coverage ramps over one pixel across the edge: distance -0.5 gives 1, 0 gives 0.5 and 0.5
    // gives 0. Distances must therefore be roughly in pixels, or the edge turns out too soft or
    // too hard.
    Paint(x0, y0, x1, y1, c, alpha,
          [&](float x, float y) { return std::clamp(0.5f - distance(x, y), 0.f, 1.f); });
  }
  template <typename Distance>
  void Stroke(float x0, float y0, float x1, float y1, float width, Rgb c, Distance distance) {
    // The box grows by the line width because half of the line lies outside the shape's edge.
    Paint(x0 - width, y0 - width, x1 + width, y1 + width, c, 1.f, [&](float x, float y) {
      // The absolute distance makes a band centred on the edge. With width 5, a pixel 2 away on
      // either side gets full coverage, one 2.5 away gets half and one 3 away gets none.
      return std::clamp(0.5f - (std::abs(distance(x, y)) - width / 2), 0.f, 1.f);
    });
  }
  // Takes coverage from 0 to 1 directly, for shading and soft spots that have no hard edge.
  template <typename Coverage>
  void Paint(float x0, float y0, float x1, float y1, Rgb c, float alpha, Coverage coverage) {
    // The box gains a small margin for the soft edge and is then cut to the image, which keeps
    // Blend's index in range even for shapes that reach past the border. The upper bounds are
    // exclusive: x1 = 687 gives 690, so the last column is 689.
    const int ix0 = std::max(0, static_cast<int>(x0) - 2), iy0 = std::max(0, static_cast<int>(y0) - 2);
    const int ix1 = std::min(image_.width, static_cast<int>(x1) + 3);
    const int iy1 = std::min(image_.height, static_cast<int>(y1) + 3);
    for (int y = iy0; y < iy1; ++y) {
      for (int x = ix0; x < ix1; ++x) {
        const float a = alpha * coverage(x + 0.5f, y + 0.5f);
        if (a > 0) Blend(x, y, c, a);
      }
    }
  }
  // Needs x and y inside the image, a from 0 to 1 and channels from 0 to 255, since nothing is
  // clamped here. For example, 255 mixed half way toward 70 is 162.5 and is stored as 163.
  void Blend(int x, int y, Rgb c, float a) {
    uint8_t* p = &image_.rgba[(static_cast<size_t>(y) * image_.width + x) * 4];
    p[0] = static_cast<uint8_t>(std::lround(p[0] + (c.r - p[0]) * a));
    p[1] = static_cast<uint8_t>(std::lround(p[1] + (c.g - p[1]) * a));
    p[2] = static_cast<uint8_t>(std::lround(p[2] + (c.b - p[2]) * a));
  }
  Image& image() { return image_; }

 private:
  Image image_;
};

float Circle(float x, float y, float cx, float cy, float r) { return std::hypot(x - cx, y - cy) - r; }
// An approximate distance: the scaled radius minus 1, times the shorter radius. It is exact along
// the short axis and too small along the long one. With radii 250 and 40, a point 10 pixels past
// the long end gives 1.6, so the edge is softer there. Both radii must be above zero.
float Ellipse(float x, float y, float cx, float cy, float rx, float ry) {
  return (std::hypot((x - cx) / rx, (y - cy) / ry) - 1) * std::min(rx, ry);
}
// Distance to a line with round ends of radius r. t is the nearest point's place along the line,
// clamped so that points beyond an end measure to that end. The two ends must differ, or the
// division is by zero.
float Segment(float x, float y, float ax, float ay, float bx, float by, float r) {
  const float dx = bx - ax, dy = by - ay;
  const float t = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.f, 1.f);
  return std::hypot(x - ax - t * dx, y - ay - t * dy) - r;
}
// hw and hh are half sizes that include the corner radius. The first term measures outside the box
// shrunk by r, the second inside it. With hw = 38 and r = 12, a point 38 right of the centre has
// qx = 12, and 12 - 12 puts it exactly on the edge.
float RoundRect(float x, float y, float cx, float cy, float hw, float hh, float r) {
  const float qx = std::abs(x - cx) - hw + r, qy = std::abs(y - cy) - hh + r;
  return std::hypot(std::max(qx, 0.f), std::max(qy, 0.f)) + std::min(std::max(qx, qy), 0.f) - r;
}

// Overwrites every pixel, so it has to come before the other layers. The gradients stay within 0
// to 255 (blue peaks at 236 + 19 = 255), so the casts need no clamp.
void DrawBackground(Canvas& c) {
  Image& img = c.image();
  for (int y = 0; y < img.height; ++y) {
    for (int x = 0; x < img.width; ++x) {
      const float t = static_cast<float>(y) / img.height, s = static_cast<float>(x) / img.width;
      uint8_t* p = &img.rgba[(static_cast<size_t>(y) * img.width + x) * 4];
      p[0] = static_cast<uint8_t>(255 - 40 * t - 10 * s);
      p[1] = static_cast<uint8_t>(226 + 8 * t);
      p[2] = static_cast<uint8_t>(236 + 19 * t * (1 - s * 0.3f));
      p[3] = 255;
    }
  }
  // A floor band and the soft shadow under the character.
  c.Fill(0, 1150, kWidth, kHeight, {236, 210, 226}, 1, [](float, float y) { return 1150 - y; });
  // The dress is painted later and ends at y = 1200, so it hides part of this shadow, which spans
  // 1180 to 1260.
  c.Fill(207, 1180, 707, 1260, {150, 110, 140}, 0.35f,
         [](float x, float y) { return Ellipse(x, y, 457, 1220, 250, 40); });
}

void DrawDecorations(Canvas& c) {
  // A fixed seed gives the same sparkles on every run, so encoded sizes stay comparable. The
  // distributions' exact output is up to the standard library, so another library may place them
  // differently.
  std::mt19937 rng(42);
  std::uniform_real_distribution<float> ux(30, kWidth - 30), uy(30, 1100), ur(6, 18);
  for (int i = 0; i < 24; ++i) {
    // All three numbers are drawn before the skip below, so changing that test does not shift the
    // sparkles that follow.
    const float x = ux(rng), y = uy(rng), r = ur(rng);
    if (std::abs(x - 457) < 300 && y > 250) continue;  // keep the decorations off the character
    const Rgb colour =
        i % 3 == 0 ? Rgb{255, 236, 140} : (i % 3 == 1 ? Rgb{255, 255, 255} : Rgb{255, 170, 200});
    // A four-pointed sparkle: two thin crossed ellipses.
    c.Fill(x - r, y - r, x + r, y + r, colour, 1, [&](float px, float py) {
      // The smaller of two distances is the union of the two shapes.
      return std::min(Ellipse(px, py, x, y, r, r / 4), Ellipse(px, py, x, y, r / 4, r));
    });
  }
  // Hearts: two circles over a rotated square.
  for (const auto [hx, hy, hr] : {std::array<float, 3>{110, 420, 34}, {800, 520, 28}, {130, 900, 22}}) {
    auto heart = [&](float x, float y) {
      const float lobes = std::min(Circle(x, y, hx - hr * 0.5f, hy, hr * 0.55f),
                                   Circle(x, y, hx + hr * 0.5f, hy, hr * 0.55f));
      // u and v are the offsets from a point 0.35 hr below the heart's centre, turned by 45
      // degrees (0.7071 is about the square root of a half).
      const float u = (x - hx) * 0.7071f + (y - hy - hr * 0.35f) * 0.7071f;
      const float v = -(x - hx) * 0.7071f + (y - hy - hr * 0.35f) * 0.7071f;
      // The larger of |u| and |v| gives a square standing on its corner. Its lower tip lies about
      // 1.23 hr below hy, 42 pixels for hr = 34, inside the 1.6 hr the box allows.
      return std::min(lobes, std::max(std::abs(u), std::abs(v)) - hr * 0.62f);
    };
    c.Fill(hx - hr * 1.3f, hy - hr, hx + hr * 1.3f, hy + hr * 1.6f, {240, 90, 120}, 1, heart);
    // Stroking the joined distance outlines the whole heart, with no lines where the lobes and the
    // square overlap.
    c.Stroke(hx - hr * 1.3f, hy - hr, hx + hr * 1.3f, hy + hr * 1.6f, 3, {120, 40, 60}, heart);
  }
}

// Painted from back to front, since each call covers what is already there; moving a call changes
// what hides what.
void DrawCharacter(Canvas& c) {
  const Rgb outline{70, 40, 40}, skin{255, 216, 190}, hair{170, 90, 50}, dress{120, 180, 240};
  // Hair behind the head.
  auto backHair = [](float x, float y) { return Ellipse(x, y, 457, 560, 230, 280); };
  c.Fill(227, 280, 687, 840, hair, 1, backHair);
  c.Stroke(227, 280, 687, 840, 5, outline, backHair);
  // Dress: a trapezoid with rounded shoulders.
  auto body = [](float x, float y) {
    const float top = 720, bottom = 1200;
    const float t = std::clamp((y - top) / (bottom - top), 0.f, 1.f);
    // The half width grows from 110 at the top to 260 at the hem, so the hem runs from x = 197 to
    // 717, the sides of the box used below.
    const float half = 110 + 150 * t;
    // The largest of the distances is the intersection: a point is inside only when it is within
    // the sides, the top and the bottom.
    return std::max({std::abs(x - 457) - half, top - y, y - bottom});
  };
  c.Fill(197, 700, 717, 1210, dress, 1, body);
  // Shading: the drawn art is rarely flat, the dress darkens toward its right edge.
  c.Paint(197, 700, 717, 1210, {40, 70, 150}, 1, [&](float x, float y) {
    // The same edge ramp as Fill, so the shading stops where the dress does.
    const float inside = std::clamp(0.5f - body(x, y), 0.f, 1.f);
    // No shading up to x = 430, then a linear rise to 0.3 at x = 710; x = 570 gets 0.15.
    return inside * 0.3f * std::clamp((x - 430) / 280, 0.f, 1.f);
  });
  // Comes after the shading so that the outline is not tinted by it.
  c.Stroke(197, 700, 717, 1210, 5, outline, body);
  for (int i = 0; i < 5; ++i) {  // polka dots on the dress
    const float cx = 360 + i * 48, cy = 900 + (i % 2) * 120;
    c.Fill(cx - 16, cy - 16, cx + 16, cy + 16, {255, 255, 255}, 1,
           [&](float x, float y) { return Circle(x, y, cx, cy, 14); });
  }
  // Neck, head, ears.
  c.Fill(417, 620, 497, 740, skin, 1, [](float x, float y) { return RoundRect(x, y, 457, 680, 38, 60, 12); });
  // The ears are centred on the head's left and right ends, 457 - 175 and 457 + 175. The head is
  // painted after them and covers their inner halves.
  for (float ex : {282.f, 632.f}) {
    auto ear = [ex](float x, float y) { return Ellipse(x, y, ex, 520, 34, 48); };
    c.Fill(ex - 40, 470, ex + 40, 570, skin, 1, ear);
    c.Stroke(ex - 40, 470, ex + 40, 570, 5, outline, ear);
  }
  auto head = [](float x, float y) { return Ellipse(x, y, 457, 500, 175, 195); };
  c.Fill(282, 305, 632, 695, skin, 1, head);
  c.Stroke(282, 305, 632, 695, 5, outline, head);
  // Fringe: overlapping circles clipped to the top of the head.
  auto fringe = [](float x, float y) {
    float d = 1e9f;
    for (int i = 0; i < 6; ++i) d = std::min(d, Circle(x, y, 320 + i * 55, 360 + (i % 2) * 25, 62));
    // Taking the maximum with y - 420 cuts the joined circles off below y = 420.
    return std::max(d, y - 420);
  };
  c.Fill(250, 290, 660, 430, hair, 1, fringe);
  c.Paint(250, 290, 660, 430, {230, 160, 110}, 0.6f, [&](float x, float y) {
    const float inside = std::clamp(0.5f - fringe(x, y), 0.f, 1.f);
    // A highlight fading linearly from (400, 340), held inside the hair. At (460, 340) it is 0.5,
    // which the alpha of 0.6 brings to 0.3.
    return inside * std::clamp(1 - std::hypot((x - 400) / 120, (y - 340) / 40), 0.f, 1.f);
  });
  c.Stroke(250, 290, 660, 430, 4, outline, fringe);
  // Soft cheeks: a radial falloff, not a hard edge.
  for (float cx : {352.f, 562.f}) {
    c.Paint(cx - 45, 560, cx + 45, 640, {255, 140, 160}, 0.45f, [cx](float x, float y) {
      return std::clamp(1 - std::hypot((x - cx) / 45, (y - 600) / 30), 0.f, 1.f);
    });
  }
  // Eyes with iris, pupil, highlight and lashes.
  for (float ex : {385.f, 529.f}) {
    auto white = [ex](float x, float y) { return Ellipse(x, y, ex, 510, 42, 50); };
    c.Fill(ex - 45, 455, ex + 45, 565, {255, 255, 255}, 1, white);
    c.Fill(ex - 30, 480, ex + 30, 560, {70, 130, 200}, 1,
           [ex](float x, float y) { return Circle(x, y, ex, 520, 28); });
    c.Fill(ex - 15, 505, ex + 15, 535, {20, 20, 40}, 1,
           [ex](float x, float y) { return Circle(x, y, ex, 520, 13); });
    c.Fill(ex - 15, 495, ex + 5, 515, {255, 255, 255}, 1,
           [ex](float x, float y) { return Circle(x, y, ex - 8, 505, 7); });
    c.Stroke(ex - 45, 455, ex + 45, 565, 4, outline, white);
    for (int l = -1; l <= 1; ++l) {
      // The outer lashes start 4 pixels higher than the middle one and lean outward by 8. For l =
      // -1 the lash runs from (ex - 20, 458) to (ex - 28, 442).
      const float ax = ex + l * 20, ay = 462 - std::abs(l) * 4.f;
      c.Fill(ax - 12, ay - 22, ax + 12, ay + 4, outline, 1,
             [=](float x, float y) { return Segment(x, y, ax, ay, ax + l * 8.f, ay - 16, 2.5f); });
    }
  }
  // Smile: a thick arc.
  c.Fill(397, 590, 517, 650, {190, 60, 80}, 1, [](float x, float y) {
    // A ring 8 pixels thick around radius 55; the next line keeps only its part below y = 612,
    // which leaves the smile.
    const float ring = std::abs(Circle(x, y, 457, 575, 55)) - 4;
    return std::max(ring, 612 - y);
  });
}

// A banner with rows of glyph-like strokes: the thin, high-frequency detail of rendered text.
void DrawBanner(Canvas& c) {
  auto banner = [](float x, float y) { return RoundRect(x, y, 457, 120, 380, 70, 30); };
  c.Fill(77, 50, 837, 190, {255, 250, 240}, 1, banner);
  c.Stroke(77, 50, 837, 190, 6, {200, 110, 150}, banner);
  // The generator is used directly, without a distribution, so the strokes are the same with any
  // standard library.
  std::mt19937 rng(7);
  for (int row = 0; row < 2; ++row) {
    for (int g = 0; g < 26; ++g) {
      if (g % 7 == 6) continue;  // word gaps
      const float gx = 120 + g * 26.f, gy = 80 + row * 50.f;
      for (int s = 0; s < 3; ++s) {  // each glyph: three strokes on a 4 × 6 grid
        const float ax = gx + (rng() % 4) * 5.f, ay = gy + (rng() % 6) * 5.f;
        // The added 1 keeps the two ends apart: the other offsets are multiples of 5, so by never
        // equals ay and Segment never divides by zero.
        const float bx = gx + (rng() % 4) * 5.f, by = gy + (rng() % 6) * 5.f + 1;
        c.Fill(std::min(ax, bx) - 3, std::min(ay, by) - 3, std::max(ax, bx) + 3, std::max(ay, by) + 3,
               {90, 50, 80}, 1, [=](float x, float y) { return Segment(x, y, ax, ay, bx, by, 1.4f); });
      }
    }
  }
}

Image DrawPicture() {
  Canvas canvas(kWidth, kHeight);
  DrawBackground(canvas);
  DrawDecorations(canvas);
  DrawCharacter(canvas);
  DrawBanner(canvas);
  // image() returns a reference, so without the move the pixels would be copied. The canvas is not
  // used again.
  return std::move(canvas.image());
}

// Made once, on the first call, and shared by the benchmarks. They call it before their timed
// loops, so loading or drawing the picture is not measured.
const Image& Picture() {
  static const Image picture = [] {
    const std::filesystem::path captured =
        std::filesystem::path(__FILE__).parent_path() / "data" / "picture.png";
    if (std::filesystem::exists(captured)) {
      // A captured file that cannot be decoded falls through to the drawn picture.
      if (auto image = engine::DecodePngFile(captured)) return std::move(*image);
    }
    Image drawn = DrawPicture();
    // MO_PNG_BENCH_DUMP=path writes the drawn picture out, to look at it.
    if (const char* dump = std::getenv("MO_PNG_BENCH_DUMP")) {
      // Reached only when no captured picture was loaded, so the dump is always the drawn one.
      const auto png = engine::EncodePng(drawn, engine::PngSpeed::Small);
      if (FILE* f = std::fopen(dump, "wb")) {
        std::fwrite(png->data(), 1, png->size(), f);
        std::fclose(f);
      }
    }
    return drawn;
  }();
  return picture;
}

// Call after the timed loop, when the iteration count is complete. The rate is counted in raw
// pixel bytes, not PNG bytes, so encoders with different output sizes compare directly: 914 × 1371
// × 4 is 5,012,376 bytes a picture.
void Report(benchmark::State& state, size_t bytes) {
  state.counters["bytes"] = static_cast<double>(bytes);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(Picture().rgba.size()));
}

void BM_EncodePng_Ours(benchmark::State& state) {
  const Image& image = Picture();
  size_t bytes = 0;
  for (auto _ : state) {
    auto png = engine::EncodePng(image, engine::PngSpeed::Fast);
    bytes = png->size();
    benchmark::DoNotOptimize(png);
  }
  Report(state, bytes);
}
BENCHMARK(BM_EncodePng_Ours)->Unit(benchmark::kMillisecond);

void BM_EncodePng_OursSmall(benchmark::State& state) {
  const Image& image = Picture();
  size_t bytes = 0;
  for (auto _ : state) {
    auto png = engine::EncodePng(image, engine::PngSpeed::Small);
    bytes = png->size();
    benchmark::DoNotOptimize(png);
  }
  Report(state, bytes);
}
BENCHMARK(BM_EncodePng_OursSmall)->Unit(benchmark::kMillisecond);

// The baseline: SDL_image's writer on a surface over the same pixels, into memory (no disk in the timing).
void BM_EncodePng_SdlImage(benchmark::State& state) {
  // A copy, because SDL wants writable pixels and Picture() is const. The surface only points into
  // it, so the copy must outlive the surface.
  Image image = Picture();
  IMG_Init(IMG_INIT_PNG);
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(image.rgba.data(), image.width, image.height, 32,
                                                            image.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (surface == nullptr) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  // Twice the raw size plus some slack, allocated once outside the timing: a stream over fixed
  // memory cannot grow.
  std::vector<uint8_t> buffer(image.rgba.size() * 2 + 4096);
  size_t bytes = 0;
  for (auto _ : state) {
    SDL_RWops* rw = SDL_RWFromMem(buffer.data(), static_cast<int>(buffer.size()));
    // The last argument, 0, leaves the stream open, so its position can be read below as the
    // number of bytes written.
    if (IMG_SavePNG_RW(surface, rw, 0) != 0) {
      state.SkipWithError(IMG_GetError());
      SDL_RWclose(rw);
      // Leaves the loop instead of returning, so the surface is still freed.
      break;
    }
    bytes = static_cast<size_t>(SDL_RWtell(rw));
    SDL_RWclose(rw);
    // Makes the compiler treat the buffer as read, as nothing else here looks at the encoded
    // bytes.
    benchmark::ClobberMemory();
  }
  SDL_FreeSurface(surface);
  Report(state, bytes);
}
BENCHMARK(BM_EncodePng_SdlImage)->Unit(benchmark::kMillisecond);

// ---- the candidates: filter × libdeflate level, RGB for an opaque picture unless the alpha arg is 1 ----

void BM_EncodePngCandidate(benchmark::State& state) {
  // The filter number is cast straight to the enum, so the arguments below must follow PngFilter's
  // values. The alpha argument is inverted: 0 sets the last option to true.
  const engine::PngEncodeOptions options{static_cast<engine::PngFilter>(state.range(0)),
                                         static_cast<int>(state.range(1)), state.range(2) == 0};
  const Image& image = Picture();
  size_t bytes = 0;
  for (auto _ : state) {
    auto png = engine::EncodePngWith(image, options);
    bytes = png->size();
    benchmark::DoNotOptimize(png);
  }
  Report(state, bytes);
}
// The grid gives 5 × 3 = 15 runs and the single entries add 7 more; the slow level 9 is tried with
// three filters only.
BENCHMARK(BM_EncodePngCandidate)
    ->ArgNames({"filter", "level", "alpha"})
    ->ArgsProduct({{0, 1, 2, 4, 5}, {1, 4, 6}, {0}})
    ->Args({2, 2, 0})
    ->Args({2, 5, 0})
    ->Args({0, 9, 0})
    ->Args({2, 9, 0})
    ->Args({5, 9, 0})
    ->Args({2, 4, 1})
    ->Args({5, 4, 1})
    ->Unit(benchmark::kMillisecond);

// libspng's own writer (zlib underneath), for the same picture as RGBA: filter choice × zlib level.
void BM_EncodePngCandidateSpng(benchmark::State& state) {
  const Image& image = Picture();
  const int filters = static_cast<int>(state.range(0));
  const int level = static_cast<int>(state.range(1));
  size_t bytes = 0;
  for (auto _ : state) {
    // A context encodes one image, so creating and freeing it belongs to the measured cost.
    spng_ctx* ctx = spng_ctx_new(SPNG_CTX_ENCODER);
    spng_set_option(ctx, SPNG_ENCODE_TO_BUFFER, 1);
    spng_set_option(ctx, SPNG_FILTER_CHOICE, filters);
    spng_set_option(ctx, SPNG_IMG_COMPRESSION_LEVEL, level);
    spng_ihdr ihdr{};
    ihdr.width = static_cast<uint32_t>(image.width);
    ihdr.height = static_cast<uint32_t>(image.height);
    ihdr.bit_depth = 8;
    ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
    spng_set_ihdr(ctx, &ihdr);
    // SPNG_FMT_PNG says the pixels are already laid out as the header describes, so the 8-bit RGBA
    // header above has to match the image.
    int rc = spng_encode_image(ctx, image.rgba.data(), image.rgba.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE);
    size_t size = 0;
    // The buffer passes to the caller here, so it outlives the context and is released with free
    // below. rc holds the error of whichever call failed.
    void* png = rc == 0 ? spng_get_png_buffer(ctx, &size, &rc) : nullptr;
    spng_ctx_free(ctx);
    if (png == nullptr) {
      state.SkipWithError(spng_strerror(rc));
      break;
    }
    bytes = size;
    std::free(png);
  }
  Report(state, bytes);
}
BENCHMARK(BM_EncodePngCandidateSpng)
    ->ArgNames({"filters", "level"})
    ->ArgsProduct({{SPNG_FILTER_CHOICE_UP, SPNG_FILTER_CHOICE_PAETH, SPNG_FILTER_CHOICE_ALL}, {1, 6}})
    ->Unit(benchmark::kMillisecond);

// Encoding is done once before the loop, so only decoding is timed. The reported bytes are the
// size of the PNG being read.
void BM_DecodePng(benchmark::State& state) {
  const auto png = engine::EncodePng(Picture(), engine::PngSpeed::Fast);
  for (auto _ : state) {
    auto image = engine::DecodePng(*png);
    benchmark::DoNotOptimize(image);
  }
  Report(state, png->size());
}
BENCHMARK(BM_DecodePng)->Unit(benchmark::kMillisecond);

}  // namespace
