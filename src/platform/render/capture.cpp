/*
 * Reads rectangles of the drawn frame back from SDL and returns them, queues them for a PNG writer
 * or saves them at once. FrameSource keeps one shared record of the renderer and its size, which
 * the captures of the frame read. They all end in ReadRendererPixels, which checks the rectangle
 * and turns it to SDL's top-left origin. CaptureToPng leaves encoding to the writer's thread,
 * while SaveScreenshot encodes and writes before it returns.
 */
#include "platform/render/capture.h"

#include <SDL.h>

#include <cmath>
#include <string>

#include "platform/core/log.h"
#include "platform/png/png.h"

namespace engine {
namespace {
struct Source {
  SDL_Renderer* renderer = nullptr;
  int width = 0, height = 0;
};
Source& Current() {
  static Source source;
  return source;
}
}  // namespace

void FrameSource::Set(SDL_Renderer* renderer, int width, int height) {
  Current() = {renderer, width, height};
}

void FrameSource::Reset(SDL_Renderer* renderer) {
  // A renderer torn down late must not wipe out a newer one that was set in the meantime.
  if (Current().renderer == renderer) Current() = {};
}

bool FrameSource::Available() { return Current().renderer != nullptr; }

std::optional<Image> ReadRendererPixels(SDL_Renderer* renderer, int targetWidth, int targetHeight,
                                        Rect screenRect) {
  if (!renderer) {
    Log::Error("Capture: there is no drawn frame to read");
    return std::nullopt;
  }
  // Position and size round separately: x 0.5 and w 9.5 become 1 and 10, and the bounds check sees
  // the right edge at 11.
  int x = static_cast<int>(std::lround(screenRect.x)), y = static_cast<int>(std::lround(screenRect.y));
  int w = static_cast<int>(std::lround(screenRect.w)), h = static_cast<int>(std::lround(screenRect.h));
  if (w <= 0 || h <= 0 || x < 0 || y < 0 || x + w > targetWidth || y + h > targetHeight) {
    Log::Error("Capture: rectangle " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(w) +
               "x" + std::to_string(h) + " is empty or leaves the " + std::to_string(targetWidth) + "x" +
               std::to_string(targetHeight) + " frame");
    return std::nullopt;
  }
  Image image;
  image.width = w;
  image.height = h;
  image.rgba.resize(Image::ByteSize(w, h));
  // SDL counts rows from the top: y 10 and h 20 in a frame 100 high start at row 70.
  SDL_Rect sdl{x, targetHeight - (y + h), w, h};
  if (SDL_RenderReadPixels(renderer, &sdl, SDL_PIXELFORMAT_RGBA32, image.rgba.data(), w * 4) != 0) {
    Log::Error(std::string("Capture: reading the frame failed: ") + SDL_GetError());
    return std::nullopt;
  }
  return image;
}

std::optional<Image> CaptureRect(Rect screenRect) {
  const Source& s = Current();
  return ReadRendererPixels(s.renderer, s.width, s.height, screenRect);
}

std::optional<Image> CaptureFrame() {
  const Source& s = Current();
  return CaptureRect({0, 0, static_cast<float>(s.width), static_cast<float>(s.height)});
}

bool CaptureToPng(Rect screenRect, std::filesystem::path file, PngWriter::Done done, PngWriter& writer) {
  std::optional<Image> image = CaptureRect(screenRect);
  if (!image) return false;
  writer.EncodeAndWrite(std::move(*image), std::move(file), std::move(done));
  return true;
}

bool SaveScreenshot(const std::filesystem::path& file) {
  std::optional<Image> frame = CaptureFrame();
  if (!frame) {
    Log::Error("Screenshot: no frame to save to " + file.string());
    return false;
  }
  std::optional<std::vector<uint8_t>> png = EncodePng(*frame, PngSpeed::Fast);
  if (!png) return false;
  if (file.has_parent_path()) {
    std::error_code ec;
    // The error is dropped because WriteFileAtomically tries the folder again and logs why it
    // failed.
    std::filesystem::create_directories(file.parent_path(), ec);
  }
  return WriteFileAtomically(file, *png);
}

}  // namespace engine
