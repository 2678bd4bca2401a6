// The PNG writer: filters the rows itself and hands the whole filtered image to libdeflate in one call.
// libdeflate compresses a buffer in one go (no streaming) and is several times faster than zlib at a
// similar ratio, which is what lets the picture be encoded within a few frames on a phone core.

#include <libdeflate.h>

#include <algorithm>
#include <array>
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

std::vector<uint8_t> FilterImage(const Image& image, PngFilter filter, bool rgb) {
  const int bpp = rgb ? 3 : 4;
  const size_t width = static_cast<size_t>(image.width);
  const size_t rowBytes = width * bpp;
  const size_t srcStride = width * 4;
  std::vector<uint8_t> filtered(static_cast<size_t>(image.height) * (rowBytes + 1));
  std::vector<uint8_t> zeros(rowBytes, 0);
  // Opaque pictures are packed to RGB one row at a time into a pair of rows, so no full copy is made.
  std::vector<uint8_t> packed(rgb ? rowBytes * 2 : 0);
  RowFilter rows(filter, rowBytes);
  const uint8_t* up = zeros.data();
  for (int y = 0; y < image.height; ++y) {
    const uint8_t* src = image.rgba.data() + static_cast<size_t>(y) * srcStride;
    const uint8_t* cur = src;
    if (rgb) {
      uint8_t* dst = packed.data() + (y & 1) * rowBytes;
      for (size_t x = 0; x < width; ++x) {
        dst[x * 3 + 0] = src[x * 4 + 0];
        dst[x * 3 + 1] = src[x * 4 + 1];
        dst[x * 3 + 2] = src[x * 4 + 2];
      }
      cur = dst;
    }
    rows.Run(cur, up, bpp, filtered.data() + static_cast<size_t>(y) * (rowBytes + 1));
    up = cur;
  }
  return filtered;
}

}  // namespace

PngEncodeOptions EncodeOptionsFor(PngSpeed speed) {
  // Chosen by bench/png_bench.cpp on a drawn picture of the capture's size; the numbers are there.
  switch (speed) {
    case PngSpeed::Small:
      return {PngFilter::Adaptive, 9, true};
    case PngSpeed::Fast:
    default:
      return {PngFilter::Up, 1, true};
  }
}

std::optional<std::vector<uint8_t>> EncodePng(const Image& image, PngSpeed speed) {
  return EncodePngWith(image, EncodeOptionsFor(speed));
}

std::optional<std::vector<uint8_t>> EncodePngWith(const Image& image, const PngEncodeOptions& options) {
  if (!image.Valid()) {
    Log::Error("PNG encode: the image is " + std::to_string(image.width) + "x" + std::to_string(image.height) +
               " with " + std::to_string(image.rgba.size()) + " bytes, not a whole RGBA picture");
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
  const std::vector<uint8_t> filtered = FilterImage(image, options.filter, rgb);
  std::vector<uint8_t> zlib(libdeflate_zlib_compress_bound(compressor, filtered.size()));
  const size_t zlibSize =
      libdeflate_zlib_compress(compressor, filtered.data(), filtered.size(), zlib.data(), zlib.size());
  if (zlibSize == 0) {
    // The bound is an upper limit, so this only happens if libdeflate itself misbehaves.
    Log::Error("PNG encode: compression failed");
    return std::nullopt;
  }

  std::vector<uint8_t> out;
  out.reserve(kSignature.size() + 25 + zlibSize + 12 * (zlibSize / kMaxChunkData + 1) + 12);
  out.resize(kSignature.size());
  std::memcpy(out.data(), kSignature.data(), kSignature.size());
  uint8_t ihdr[13];
  PutU32(ihdr, static_cast<uint32_t>(image.width));
  PutU32(ihdr + 4, static_cast<uint32_t>(image.height));
  ihdr[8] = 8;             // bits per channel
  ihdr[9] = rgb ? 2 : 6;   // colour type: truecolour, or truecolour with alpha
  ihdr[10] = 0;            // deflate
  ihdr[11] = 0;            // adaptive filtering (per-row filter bytes)
  ihdr[12] = 0;            // not interlaced
  AppendChunk(out, "IHDR", ihdr, sizeof ihdr);
  for (size_t at = 0; at < zlibSize; at += kMaxChunkData) {
    AppendChunk(out, "IDAT", zlib.data() + at, std::min(kMaxChunkData, zlibSize - at));
  }
  AppendChunk(out, "IEND", nullptr, 0);
  return out;
}

}  // namespace engine
