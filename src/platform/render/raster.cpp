#include "platform/render/raster.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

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

uint32_t Channel256(float v) { return static_cast<uint32_t>(std::lround(Clamp01(v) * 256.0f)); }
uint32_t Channel255(float v) { return static_cast<uint32_t>(std::lround(Clamp01(v) * 255.0f)); }

void RunClear(const Target& target, const Command& command, int rowBegin, int rowEnd) {
  const Color& c = command.color;
  const uint32_t word =
      (Channel255(c.a) << 24) | (Channel255(c.r) << 16) | (Channel255(c.g) << 8) | Channel255(c.b);
  for (int py = rowBegin; py < rowEnd; ++py) {
    uint32_t* row = target.pixels + static_cast<size_t>(py) * target.pitch;
    std::fill(row + command.clip.x0, row + command.clip.x1, word);
  }
}

void RunQuad(const Target& target, const Command& command, int rowBegin, int rowEnd) {
  const Affine2& m = command.unitFromPixel;
  const Source& source = command.source;
  const Clip& clip = command.clip;
  const Vec2 f0 = command.f0, f1 = command.f1;

  const uint32_t ta = Channel256(command.color.a);
  TintMul tint;
  tint.a = ta;
  tint.r = (Channel256(command.color.r) * ta) >> 8;
  tint.g = (Channel256(command.color.g) * ta) >> 8;
  tint.b = (Channel256(command.color.b) * ta) >> 8;

  const bool textured = source.texels.pixels != nullptr;
  // Screen-aligned: the texture row depends on the screen row only, the column on the screen column only.
  const bool upright = std::fabs(m.b) < 1e-6f && std::fabs(m.c) < 1e-6f;
  uint32_t solid = 0;
  SpanFn span = nullptr;
  UprightFn uprightSpan = nullptr;
  SpanSampler sampler{};
  if (textured) {
    const bool rgbWhite = command.color.r >= 1 && command.color.g >= 1 && command.color.b >= 1;
    const Tint mode = !rgbWhite ? Tint::Full : ta >= 256 ? Tint::None : Tint::Alpha;
    span = source.bilinear ? PickSpan<true>(mode) : PickSpan<false>(mode);
    if (upright && source.bilinear) uprightSpan = PickUpright(mode);
    sampler = {source.texels.pixels, source.texels.width, source.x0, source.y0, source.x1, source.y1};
  } else {
    const uint32_t a = Channel255(command.color.a);
    auto pm = [a](float v) { return (Channel255(v) * a + 127) / 255; };
    solid = (a << 24) | (pm(command.color.r) << 16) | (pm(command.color.g) << 8) | pm(command.color.b);
  }
  // Texel coordinates as affine functions of the pixel position.
  const float ux = source.du * m.a, uy = source.du * m.c;
  const float vx = source.dv * m.b, vy = source.dv * m.d;
  const float u00 = source.u0 + source.du * m.tx, v00 = source.v0 + source.dv * m.ty;
  const int64_t duf = static_cast<int64_t>(static_cast<double>(ux) * 65536.0);
  const int64_t dvf = static_cast<int64_t>(static_cast<double>(vx) * 65536.0);

  for (int py = rowBegin; py < rowEnd; ++py) {
    const float cy = py + 0.5f;
    // The span of pixel centres x + 0.5 whose unit point lies inside [f0, f1].
    float xl = static_cast<float>(clip.x0), xr = static_cast<float>(clip.x1);
    Narrow(m.a, m.c * cy + m.tx, f0.x, f1.x, xl, xr);
    Narrow(m.b, m.d * cy + m.ty, f0.y, f1.y, xl, xr);
    if (!(xr >= xl)) continue;
    const int px0 = std::max(clip.x0, static_cast<int>(std::ceil(xl - 0.5f)));
    const int px1 = std::min(clip.x1, static_cast<int>(std::ceil(xr - 0.5f)));
    if (px1 <= px0) continue;
    uint32_t* row = target.pixels + static_cast<size_t>(py) * target.pitch;
    if (!textured) {
      if ((solid >> 24) == 255) {
        std::fill(row + px0, row + px1, solid);
      } else {
        for (int px = px0; px < px1; ++px) Over(row[px], solid);
      }
      continue;
    }
    if (!upright) {
      const double u = u00 + static_cast<double>(ux) * (px0 + 0.5) + static_cast<double>(uy) * cy;
      const double v = v00 + static_cast<double>(vx) * (px0 + 0.5) + static_cast<double>(vy) * cy;
      span(row, px0, px1, static_cast<int64_t>(std::floor(u * 65536.0)),
           static_cast<int64_t>(std::floor(v * 65536.0)), duf, dvf, sampler, tint);
      continue;
    }
    // The texture rows this screen row reads, and the columns where they have anything to show.
    const double v = v00 + static_cast<double>(vy) * cy;
    const int64_t vf = static_cast<int64_t>(std::floor(v * 65536.0)) - (source.bilinear ? 0x8000 : 0);
    const int ty = static_cast<int>(vf >> 16);
    const int ay = std::clamp(ty, source.y0, source.y1 - 1);
    const int by = source.bilinear ? std::clamp(ty + 1, source.y0, source.y1 - 1) : ay;
    int s0 = px0, s1 = px1;
    if (const int32_t* ext = source.texels.extents) {
      const int e0 = std::min(ext[2 * ay], ext[2 * by]), e1 = std::max(ext[2 * ay + 1], ext[2 * by + 1]);
      const bool aEmpty = ext[2 * ay] >= ext[2 * ay + 1], bEmpty = ext[2 * by] >= ext[2 * by + 1];
      if (aEmpty && bEmpty) continue;
      const int lo = aEmpty ? ext[2 * by] : bEmpty ? ext[2 * ay] : e0;
      const int hi = aEmpty ? ext[2 * by + 1] : bEmpty ? ext[2 * ay + 1] : e1;
      // A texel one either side of the extent still reaches the pixels the filter blends it into.
      float nl = static_cast<float>(s0), nr = static_cast<float>(s1);
      Narrow(ux, u00, static_cast<float>(lo - 1), static_cast<float>(hi + 1), nl, nr);
      if (!(nr >= nl)) continue;
      s0 = std::max(s0, static_cast<int>(std::floor(nl - 0.5f)));
      s1 = std::min(s1, static_cast<int>(std::ceil(nr + 0.5f)));
      if (s1 <= s0) continue;
    }
    const double u = u00 + static_cast<double>(ux) * (s0 + 0.5);
    const int64_t uf = static_cast<int64_t>(std::floor(u * 65536.0));
    if (!uprightSpan) {
      span(row, s0, s1, uf, static_cast<int64_t>(std::floor(v * 65536.0)), duf, 0, sampler, tint);
      continue;
    }
    const int64_t ufs = uf - 0x8000, ufe = ufs + duf * (s1 - s0 - 1);
    const int lo = static_cast<int>(std::min(ufs, ufe) >> 16),
              hi = static_cast<int>(std::max(ufs, ufe) >> 16) + 1;
    static thread_local std::vector<uint32_t> mixed;
    const uint32_t* r0 = source.texels.pixels + static_cast<size_t>(ay) * source.texels.width;
    const uint32_t* r1 = source.texels.pixels + static_cast<size_t>(by) * source.texels.width;
    uprightSpan(row, s0, s1, ufs, duf, r0, r1, static_cast<uint32_t>(vf >> 8) & 0xFF, lo, hi, sampler, tint,
                mixed);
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

void Run(const Target& target, const Command& command, int rowBegin, int rowEnd) {
  rowBegin = std::max({rowBegin, command.rowBegin, command.clip.y0, 0});
  rowEnd = std::min({rowEnd, command.rowEnd, command.clip.y1, target.height});
  if (rowEnd <= rowBegin || command.clip.x0 < 0 || command.clip.x1 > target.width) return;
  if (command.kind == Command::Kind::Clear) {
    RunClear(target, command, rowBegin, rowEnd);
  } else {
    RunQuad(target, command, rowBegin, rowEnd);
  }
}

void CommandList::Flush(const Target& target) {
  if (commands_.empty() || !target.pixels) {
    Clear();
    area_ = 0;
    return;
  }
  auto band = [&](int b) {
    const int begin = b * kBandRows, end = std::min(target.height, begin + kBandRows);
    for (const Command& command : commands_) Run(target, command, begin, end);
  };
  if (area_ < kThreadedArea) {
    for (const Command& command : commands_) Run(target, command, 0, target.height);
  } else {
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
