#pragma once
// PNG encoding for the level pictures and decoding for sprites and the gallery.
//
// Encoding writes the chunks itself and compresses with libdeflate: on drawn game pictures (flat
// colours, gradients, anti-aliased outlines) that is several times faster than a zlib-based writer
// at a similar size. Decoding goes through libspng and always yields RGBA8.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "platform/png/image.h"

namespace engine {

/// How hard the encoder works. Fast is what the picture capture uses; Small trades time for size.
enum class PngSpeed { Fast, Small };

/// PNG row filters (the values are the filter-type bytes), plus a per-row choice among all five.
enum class PngFilter : uint8_t { None = 0, Sub = 1, Up = 2, Average = 3, Paeth = 4, Adaptive = 5 };

/// The knobs a speed is made of; exposed so the benchmark can compare the candidates.
struct PngEncodeOptions {
  PngFilter filter = PngFilter::Up;
  int level = 1;                ///< libdeflate level, 0 (stored) to 12
  bool dropOpaqueAlpha = true;  ///< write RGB when every pixel is opaque (decodes to the same RGBA)
};

/// The options behind each speed.
PngEncodeOptions EncodeOptionsFor(PngSpeed speed);

/// Encodes a valid image; nullopt (and a log line) when the image is malformed or too large.
/// Fully opaque images are written as RGB. Safe to call from any thread; each thread keeps its working
/// buffers between calls (about 2 bytes a pixel, let go when above 24 MiB).
std::optional<std::vector<uint8_t>> EncodePng(const Image& image, PngSpeed speed = PngSpeed::Fast);
std::optional<std::vector<uint8_t>> EncodePngWith(const Image& image, const PngEncodeOptions& options);

/// Decodes any PNG to RGBA8; nullopt and one log line when the data is damaged, truncated or too large.
std::optional<Image> DecodePng(std::span<const uint8_t> data);
/// Reads and decodes a file; nullopt and one log line naming the file when it is missing or damaged.
std::optional<Image> DecodePngFile(const std::filesystem::path& file);

/// The largest side and pixel count the decoder accepts: far above any picture or sprite of the game,
/// low enough that a hostile header cannot make it reserve gigabytes.
inline constexpr int kMaxPngSide = 16384;
inline constexpr int64_t kMaxPngPixels = int64_t{64} << 20;

}  // namespace engine
