#pragma once
// The SDL backend of the frame loop: one software drawing path for a window and for headless runs,
// so a headless run draws real pixels. Both draw into a frame in memory with SDL's software renderer
// (headless there is no window, and SDL's "dummy" video driver only carries events); a window is shown
// a copy of the frame at each Present. A window opens where it was last time, or at the largest 9:16
// size its display allows (window_placement.h).

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/backend.h"
#include "platform/png/image.h"
#include "platform/render/draw.h"
#include "platform/render/window_placement.h"

struct SDL_Window;

namespace engine {

struct BackendOptions {
  bool headless = true;
  /// Headless frame size in device pixels.
  int width = 1080, height = 1920;
  /// The window's size when sizeGiven, and when no display says how big it is. Otherwise the window
  /// opens at the largest 9:16 size that fits its display (see window_placement.h); it is resizable and
  /// the canvas scaler fits the 1080 × 1920 reference to it.
  int windowWidth = 540, windowHeight = 960;
  /// True: windowWidth × windowHeight was asked for (`--screen`) and wins over the remembered size. Such
  /// a run still opens at the remembered place but leaves the memory as it was.
  bool sizeGiven = false;
  /// The JSON file the window's place and size are remembered in between runs; empty: not remembered.
  std::filesystem::path windowStateFile;
  std::string title = "Makeover";
};

class SdlBackend : public FrameBackend {
 public:
  ~SdlBackend() override;
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;

  /// Window events become focus, pause and quit; the mouse and touches become touch 0, the mouse wheel
  /// the frame's wheel movement. A moved or resized window is remembered once it has been still a moment.
  BackendEvents Poll() override;
  /// Clears to the camera's background, draws the world, then the overlay passes (the UI).
  void Draw() override;
  void Present() override;

  bool headless() const { return window_ == nullptr; }
  /// The window (null headless), for what the backend does not wrap.
  SDL_Window* window() const { return window_; }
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
  bool OpenWindow(const BackendOptions& options);
  /// Takes the window's place and size as the one to remember, unless it is minimised or full screen.
  void NotePlacement();
  void SaveWindowState();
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
  // The window's memory: written once the window has been still for a moment after a move or a
  // resize, and at close.
  std::filesystem::path windowStateFile_;
  WindowRect windowRect_;
  bool placementChanged_ = false;
  uint64_t placementChangedAt_ = 0;  // SDL ticks, milliseconds
};

/// Null (and a log line) when SDL cannot give a renderer.
std::unique_ptr<SdlBackend> CreateSdlBackend(const BackendOptions& options);

}  // namespace engine
