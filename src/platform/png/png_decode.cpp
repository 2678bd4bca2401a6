// The PNG reader: libspng with limits set, so a damaged or hostile file is an error value, never a crash
// or a giant allocation.

#include <spng.h>

#include <fstream>
#include <memory>
#include <string>

#include "platform/core/log.h"
#include "platform/png/png.h"

namespace engine {
namespace {

// Ancillary chunks (text, profiles) are never used by the game; these caps keep them from costing memory.
constexpr size_t kMaxAncillaryChunk = size_t{1} << 20;
constexpr size_t kMaxChunkCache = size_t{8} << 20;
// Even an incompressible picture of the largest accepted size fits well within this.
constexpr uintmax_t kMaxFileBytes = uintmax_t{512} << 20;

struct ContextFree {
  void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};

struct Decoded {
  std::optional<Image> image;
  std::string error;  ///< why there is no image
};

Decoded Fail(std::string why) { return {std::nullopt, std::move(why)}; }
Decoded Fail(const char* step, int rc) { return Fail(std::string(step) + ": " + spng_strerror(rc)); }

Decoded Decode(std::span<const uint8_t> data) {
  if (data.empty()) return Fail("no data");
  std::unique_ptr<spng_ctx, ContextFree> ctx(spng_ctx_new(0));
  if (!ctx) return Fail("out of memory");
  spng_set_image_limits(ctx.get(), kMaxPngSide, kMaxPngSide);
  spng_set_chunk_limits(ctx.get(), kMaxAncillaryChunk, kMaxChunkCache);
  // libspng only reads from the buffer; the cast is for its C signature.
  if (int rc = spng_set_png_buffer(ctx.get(), const_cast<uint8_t*>(data.data()), data.size())) {
    return Fail("input", rc);
  }
  spng_ihdr ihdr{};
  if (int rc = spng_get_ihdr(ctx.get(), &ihdr)) return Fail("header", rc);
  if (int64_t{ihdr.width} * ihdr.height > kMaxPngPixels) {
    return Fail(std::to_string(ihdr.width) + "x" + std::to_string(ihdr.height) + " is too large");
  }
  size_t size = 0;
  if (int rc = spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &size)) return Fail("size", rc);
  Image image;
  image.width = static_cast<int>(ihdr.width);
  image.height = static_cast<int>(ihdr.height);
  if (size != Image::ByteSize(image.width, image.height)) return Fail("unexpected decoded size");
  image.rgba.resize(size);
  // TRNS turns a transparent colour key or palette alpha into real alpha, as a sprite expects.
  if (int rc = spng_decode_image(ctx.get(), image.rgba.data(), size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS)) {
    return Fail("pixels", rc);
  }
  return {std::move(image), {}};
}

}  // namespace

std::optional<Image> DecodePng(std::span<const uint8_t> data) {
  Decoded decoded = Decode(data);
  if (!decoded.image) Log::Error("PNG decode: damaged data (" + decoded.error + ")");
  return std::move(decoded.image);
}

std::optional<Image> DecodePngFile(const std::filesystem::path& file) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    Log::Error("PNG " + file.string() + ": no such file");
    return std::nullopt;
  }
  const uintmax_t length = std::filesystem::file_size(file, ec);
  if (ec) {
    Log::Error("PNG " + file.string() + ": cannot read the file (" + ec.message() + ")");
    return std::nullopt;
  }
  if (length > kMaxFileBytes) {
    Log::Error("PNG " + file.string() + ": the file is too large for a picture");
    return std::nullopt;
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(length));
  std::ifstream in(file, std::ios::binary);
  if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
    Log::Error("PNG " + file.string() + ": cannot read the file");
    return std::nullopt;
  }
  Decoded decoded = Decode(bytes);
  if (!decoded.image) Log::Error("PNG " + file.string() + ": damaged file (" + decoded.error + ")");
  return std::move(decoded.image);
}

}  // namespace engine
