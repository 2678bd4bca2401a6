#pragma once
// Reading back the drawn frame: a rectangle of it as RGBA (once, after drawing and before the frame is
// shown: the end-of-frame routines are the place), and the hand-off of that picture to the PNG writer's
// thread, so the frame loop pays only for the read.

#include <filesystem>
#include <optional>

#include "platform/core/math.h"
#include "platform/png/image.h"
#include "platform/png/png_writer.h"

struct SDL_Renderer;

namespace engine {

/// The frame capture reads from: the backend names its renderer here while it lives.
class FrameSource {
 public:
  static void Set(SDL_Renderer* renderer, int width, int height);
  /// Forgets the renderer (only if it is still the one set).
  static void Reset(SDL_Renderer* renderer);
  static bool Available();
};

/// A rectangle of the drawn frame in screen pixels (bottom-left origin) as RGBA rows, top to bottom.
/// nullopt (and a log line) when there is no frame or the rectangle is empty or leaves the frame.
std::optional<Image> CaptureRect(Rect screenRect);

/// The whole drawn frame.
std::optional<Image> CaptureFrame();

/// Captures `screenRect` and queues it on `writer` for `file`; `done` reports the write later, on the
/// frame loop's thread. False (and `done` is not called) when the capture itself failed.
bool CaptureToPng(Rect screenRect, std::filesystem::path file, PngWriter::Done done = {},
                  PngWriter& writer = PngWriter::Default());

/// Encodes the drawn frame (the last one, after the loop ends) and writes it to `file` now.
bool SaveScreenshot(const std::filesystem::path& file);

/// Reads a bottom-left-origin rectangle of a renderer's target; the shared path of every read.
std::optional<Image> ReadRendererPixels(SDL_Renderer* renderer, int targetWidth, int targetHeight,
                                        Rect screenRect);

}  // namespace engine
