#pragma once
// A picture in memory: rows top to bottom, 4 bytes a pixel (R, G, B, A), no padding between rows.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  ///< width × height × 4 bytes, straight (not premultiplied) alpha

  /// The byte count a picture of this size needs; 0 when a side is not positive.
  static size_t ByteSize(int width, int height) {
    if (width <= 0 || height <= 0) return 0;
    return static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
  }
  /// True when the size is positive and the pixel buffer holds exactly that many pixels.
  bool Valid() const { return ByteSize(width, height) != 0 && rgba.size() == ByteSize(width, height); }
};

}  // namespace engine
