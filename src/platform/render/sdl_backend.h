#pragma once
// The SDL backend of the frame loop: one software drawing path for a window and for headless runs,
// so a headless run draws real pixels. Both draw into a frame in memory with SDL's software renderer
// (headless there is no window, and SDL's "dummy" video driver only carries events); a window is shown
// a copy of the frame at each Present.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/backend.h"
#include "platform/png/image.h"
#include "platform/render/draw.h"

struct SDL_Window;

namespace engine {

struct BackendOptions {
  bool headless = true;
  /// Headless frame size in device pixels.
  int width = 1080, height = 1920;
  /// Initial window size (resizable; the canvas scaler fits the 1080 × 1920 reference to it).
  int windowWidth = 540, windowHeight = 960;
  std::string title = "Makeover";
};

class SdlBackend : public FrameBackend {
 public:
  ~SdlBackend() override;
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;

  /// Window events become focus, pause and quit; the mouse and touches become touch 0.
  BackendEvents Poll() override;
  /// Clears to the camera's background, draws the world, then the overlay passes (the UI).
  void Draw() override;
  void Present() override;

  bool headless() const { return window_ == nullptr; }
  int width() const { return width_; }
  int height() const { return height_; }
  DrawContext& context() { return *context_; }

  /// A rectangle of the drawn frame (see CaptureRect in capture.h).
  std::optional<Image> CaptureRect(Rect screenRect) const;
  /// Writes the last drawn frame as PNG; false (logged) on failure.
  bool SaveScreenshot(const std::filesystem::path& file) const;

 private:
  friend std::unique_ptr<SdlBackend> CreateSdlBackend(const BackendOptions& options);
  SdlBackend() = default;
  bool Open(const BackendOptions& options);
  bool MakeFrame(int width, int height);
  void ReleaseFrame();
  void RefreshSize();
  Vec2 ToScreen(float windowX, float windowY) const;
  void PushPointer(Vec2 position, bool down);

  SDL_Window* window_ = nullptr;
  SDL_Surface* surface_ = nullptr;  // the frame
  SDL_Renderer* renderer_ = nullptr;
  uint64_t rendererId_ = 0;
  bool videoStarted_ = false;
  int width_ = 0, height_ = 0;
  std::unique_ptr<DrawContext> context_;
  // Pointer changes not yet handed to the loop: a press and release within one frame still reach the
  // game as two frames.
  std::vector<PointerSample> pointerQueue_;
  PointerSample pointer_;
  long activeFinger_ = -1;
};

/// Null (and a log line) when SDL cannot give a renderer.
std::unique_ptr<SdlBackend> CreateSdlBackend(const BackendOptions& options);

}  // namespace engine
