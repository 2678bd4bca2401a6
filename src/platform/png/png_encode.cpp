// The PNG writer: filters the rows itself and hands the whole filtered image to libdeflate in one call.
// libdeflate compresses a buffer in one go (no streaming) and is several times faster than zlib at a
// similar ratio; bench/png_bench.cpp holds the comparison with a zlib-based writer.

#include <libdeflate.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "platform/core/log.h"
#include "platform/png/png.h"

namespace engine {
namespace {

constexpr std::array<uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// A chunk may hold up to 2^31 - 1 bytes; larger compressed data is split over several IDAT chunks.
constexpr size_t kMaxChunkData = size_t{1} << 30;

void PutU32(uint8_t* at, uint32_t value) {
  at[0] = static_cast<uint8_t>(value >> 24);
  at[1] = static_cast<uint8_t>(value >> 16);
  at[2] = static_cast<uint8_t>(value >> 8);
  at[3] = static_cast<uint8_t>(value);
}

void AppendChunk(std::vector<uint8_t>& out, const char (&type)[5], const uint8_t* data, size_t size) {
  const size_t start = out.size();
  out.resize(start + 12 + size);
  uint8_t* chunk = out.data() + start;
  PutU32(chunk, static_cast<uint32_t>(size));
  std::memcpy(chunk + 4, type, 4);
  if (size != 0) std::memcpy(chunk + 8, data, size);
  // The CRC covers the type and the data, not the length.
  PutU32(chunk + 8 + size, libdeflate_crc32(0, chunk + 4, 4 + size));
}

bool AllOpaque(const Image& image) {
  const uint8_t* p = image.rgba.data();
  const size_t n = image.rgba.size();
  // Folding 16 pixels at a time keeps the loop branch-light; a translucent pixel stops it early.
  size_t i = 3;
  for (; i + 60 < n; i += 64) {
    uint8_t all = 0xff;
    for (size_t k = 0; k < 64; k += 4) all &= p[i + k];
    if (all != 0xff) return false;
  }
  for (; i < n; i += 4) {
    if (p[i] != 0xff) return false;
  }
  return true;
}

// Each filter writes n bytes for the row `cur` given the row above `up` (zeros above the first row).
void FilterNone(const uint8_t* cur, const uint8_t*, size_t n, int, uint8_t* out) { std::memcpy(out, cur, n); }

void FilterSub(const uint8_t* cur, const uint8_t*, size_t n, int bpp, uint8_t* out) {
  for (int i = 0; i < bpp; ++i) out[i] = cur[i];
  for (size_t i = bpp; i < n; ++i) out[i] = static_cast<uint8_t>(cur[i] - cur[i - bpp]);
}

void FilterUp(const uint8_t* cur, const uint8_t* up, size_t n, int, uint8_t* out) {
  for (size_t i = 0; i < n; ++i) out[i] = static_cast<uint8_t>(cur[i] - up[i]);
}

void FilterAverage(const uint8_t* cur, const uint8_t* up, size_t n, int bpp, uint8_t* out) {
  for (int i = 0; i < bpp; ++i) out[i] = static_cast<uint8_t>(cur[i] - (up[i] >> 1));
  for (size_t i = bpp; i < n; ++i) {
    out[i] = static_cast<uint8_t>(cur[i] - ((cur[i - bpp] + up[i]) >> 1));
  }
}

inline uint8_t PaethPredictor(int a, int b, int c) {
  const int pa = std::abs(b - c);
  const int pb = std::abs(a - c);
  const int pc = std::abs(a + b - 2 * c);
  const int ab = pa <= pb ? a : b;
  const int pab = pa <= pb ? pa : pb;
  return static_cast<uint8_t>(pab <= pc ? ab : c);
}

void FilterPaeth(const uint8_t* cur, const uint8_t* up, size_t n, int bpp, uint8_t* out) {
  // With nothing to the left the predictor is the byte above.
  for (int i = 0; i < bpp; ++i) out[i] = static_cast<uint8_t>(cur[i] - up[i]);
  for (size_t i = bpp; i < n; ++i) {
    out[i] = static_cast<uint8_t>(cur[i] - PaethPredictor(cur[i - bpp], up[i], up[i - bpp]));
  }
}

using FilterFn = void (*)(const uint8_t*, const uint8_t*, size_t, int, uint8_t*);
constexpr std::array<FilterFn, 5> kFilters = {FilterNone, FilterSub, FilterUp, FilterAverage, FilterPaeth};

// The usual heuristic: the filter whose output, read as signed bytes, is closest to zero.
uint64_t SignedMagnitude(const uint8_t* data, size_t n) {
  uint64_t sum = 0;
  for (size_t i = 0; i < n; ++i) sum += data[i] < 128 ? data[i] : 256 - data[i];
  return sum;
}

class RowFilter {
 public:
  RowFilter(PngFilter filter, size_t rowBytes) : filter_(filter), rowBytes_(rowBytes) {
    if (filter_ == PngFilter::Adaptive) scratch_.resize(rowBytes * kFilters.size());
  }

  /// Writes the filter-type byte and the filtered row to `out` (rowBytes + 1 bytes).
  void Run(const uint8_t* cur, const uint8_t* up, int bpp, uint8_t* out) {
    if (filter_ != PngFilter::Adaptive) {
      out[0] = static_cast<uint8_t>(filter_);
      kFilters[static_cast<size_t>(filter_)](cur, up, rowBytes_, bpp, out + 1);
      return;
    }
    size_t best = 0;
    uint64_t bestScore = UINT64_MAX;
    for (size_t f = 0; f < kFilters.size(); ++f) {
      uint8_t* candidate = scratch_.data() + f * rowBytes_;
      kFilters[f](cur, up, rowBytes_, bpp, candidate);
      const uint64_t score = SignedMagnitude(candidate, rowBytes_);
      if (score < bestScore) {
        bestScore = score;
        best = f;
      }
    }
    out[0] = static_cast<uint8_t>(best);
    std::memcpy(out + 1, scratch_.data() + best * rowBytes_, rowBytes_);
  }

 private:
  PngFilter filter_;
  size_t rowBytes_;
  std::vector<uint8_t> scratch_;
};

// A compressor costs an allocation of up to a few megabytes; each thread keeps one per level it has used.
libdeflate_compressor* CompressorFor(int level) {
  struct Free {
    void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
  };
  thread_local std::array<std::unique_ptr<libdeflate_compressor, Free>, 13> cache;
  auto& slot = cache[static_cast<size_t>(level)];
  if (!slot) slot.reset(libdeflate_alloc_compressor(level));
  return slot.get();
}

// Packs one row of RGBA to RGB. Each pixel is copied as 4 bytes and the next overwrites the extra one,
// so `dst` needs one byte of slack past the row.
void PackRgb(const uint8_t* src, size_t width, uint8_t* dst) {
  for (size_t x = 0; x < width; ++x) std::memcpy(dst + x * 3, src + x * 4, 4);
}

// The encoder's big buffers, kept per thread: a fresh 4-megabyte buffer each time costs more in page
// faults than the filtering does. Buffers beyond kKeptScratch are let go after use.
struct Scratch {
  std::vector<uint8_t> filtered;
  std::vector<uint8_t> zlib;
  std::vector<uint8_t> rows;  // two packed rows plus slack
};
constexpr size_t kKeptScratch = size_t{24} << 20;

Scratch& ThreadScratch() {
  thread_local Scratch scratch;
  return scratch;
}

void TrimScratch(Scratch& scratch) {
  if (scratch.filtered.capacity() + scratch.zlib.capacity() > kKeptScratch) scratch = Scratch{};
}

void FilterImage(const Image& image, PngFilter filter, bool rgb, Scratch& scratch) {
  const int bpp = rgb ? 3 : 4;
  const size_t width = static_cast<size_t>(image.width);
  const size_t rowBytes = width * bpp;
  const size_t srcStride = width * 4;
  scratch.filtered.resize(static_cast<size_t>(image.height) * (rowBytes + 1));
  // The first row is filtered against a row of zeros, as the format defines; opaque pictures are packed to
  // RGB one row at a time into the other two rows, so no packed copy of the whole picture is made.
  const size_t slot = rowBytes + 1;  // PackRgb's slack byte must not land on the row above
  scratch.rows.assign(slot * 3, 0);
  uint8_t* zeros = scratch.rows.data();
  RowFilter rows(filter, rowBytes);
  const uint8_t* up = zeros;
  for (int y = 0; y < image.height; ++y) {
    const uint8_t* cur = image.rgba.data() + static_cast<size_t>(y) * srcStride;
    if (rgb) {
      uint8_t* packed = scratch.rows.data() + slot * (1 + (y & 1));
      PackRgb(cur, width, packed);
      cur = packed;
    }
    rows.Run(cur, up, bpp, scratch.filtered.data() + static_cast<size_t>(y) * (rowBytes + 1));
    up = cur;
  }
}

}  // namespace

PngEncodeOptions EncodeOptionsFor(PngSpeed speed) {
  // Measured with bench/png_bench.cpp on drawn pictures of the capture's size. Up is the filter that kept
  // the file small on every kind of drawn background (flat, vertical or radial gradient, rescaled art);
  // unfiltered rows were faster but half again larger on a radial gradient, and choosing per row cost
  // twice the time for no gain. Levels 1 to 4 take the same time here, 4 being the smallest of them.
  // With a strong level, unfiltered rows compress best of all, as repeated sprite pixels match whole.
  switch (speed) {
    case PngSpeed::Small:
      return {PngFilter::None, 9, true};
    case PngSpeed::Fast:
    default:
      return {PngFilter::Up, 4, true};
  }
}

std::optional<std::vector<uint8_t>> EncodePng(const Image& image, PngSpeed speed) {
  return EncodePngWith(image, EncodeOptionsFor(speed));
}

std::optional<std::vector<uint8_t>> EncodePngWith(const Image& image, const PngEncodeOptions& options) {
  if (!image.Valid()) {
    Log::Error("PNG encode: the image is " + std::to_string(image.width) + "x" +
               std::to_string(image.height) + " with " + std::to_string(image.rgba.size()) +
               " bytes, not a whole RGBA picture");
    return std::nullopt;
  }
  if (image.width > kMaxPngSide || image.height > kMaxPngSide ||
      int64_t{image.width} * image.height > kMaxPngPixels) {
    Log::Error("PNG encode: " + std::to_string(image.width) + "x" + std::to_string(image.height) +
               " is larger than pictures may be");
    return std::nullopt;
  }
  const int level = std::clamp(options.level, 0, 12);
  libdeflate_compressor* compressor = CompressorFor(level);
  if (compressor == nullptr) {
    Log::Error("PNG encode: out of memory for the compressor");
    return std::nullopt;
  }

  const bool rgb = options.dropOpaqueAlpha && AllOpaque(image);
  Scratch& scratch = ThreadScratch();
  FilterImage(image, options.filter, rgb, scratch);
  scratch.zlib.resize(libdeflate_zlib_compress_bound(compressor, scratch.filtered.size()));
  const size_t zlibSize = libdeflate_zlib_compress(
      compressor, scratch.filtered.data(), scratch.filtered.size(), scratch.zlib.data(), scratch.zlib.size());
  if (zlibSize == 0) {
    // The bound is an upper limit, so this only happens if libdeflate itself misbehaves.
    TrimScratch(scratch);
    Log::Error("PNG encode: compression failed");
    return std::nullopt;
  }
  const uint8_t* zlib = scratch.zlib.data();

  std::vector<uint8_t> out;
  out.reserve(kSignature.size() + 25 + zlibSize + 12 * (zlibSize / kMaxChunkData + 1) + 12);
  out.resize(kSignature.size());
  std::memcpy(out.data(), kSignature.data(), kSignature.size());
  uint8_t ihdr[13];
  PutU32(ihdr, static_cast<uint32_t>(image.width));
  PutU32(ihdr + 4, static_cast<uint32_t>(image.height));
  ihdr[8] = 8;            // bits per channel
  ihdr[9] = rgb ? 2 : 6;  // colour type: truecolour, or truecolour with alpha
  ihdr[10] = 0;           // deflate
  ihdr[11] = 0;           // adaptive filtering (per-row filter bytes)
  ihdr[12] = 0;           // not interlaced
  AppendChunk(out, "IHDR", ihdr, sizeof ihdr);
  for (size_t at = 0; at < zlibSize; at += kMaxChunkData) {
    AppendChunk(out, "IDAT", zlib + at, std::min(kMaxChunkData, zlibSize - at));
  }
  AppendChunk(out, "IEND", nullptr, 0);
  TrimScratch(scratch);
  return out;
}

}  // namespace engine
