#include "platform/render/sdl_backend.h"

#include <SDL.h>

#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/render/capture.h"
#include "platform/render/world_renderer.h"

namespace engine {

std::unique_ptr<SdlBackend> CreateSdlBackend(const BackendOptions& options) {
  std::unique_ptr<SdlBackend> backend(new SdlBackend());
  if (!backend->Open(options)) return nullptr;
  return backend;
}

bool SdlBackend::Open(const BackendOptions& options) {
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  if (options.headless) {
    // Leave a driver the caller chose ("offscreen") alone.
    SDL_setenv("SDL_VIDEODRIVER", "dummy", 0);
    if (options.width <= 0 || options.height <= 0) {
      Log::Error("Backend: headless size " + std::to_string(options.width) + "x" +
                 std::to_string(options.height) + " is not drawable");
      return false;
    }
  }
  videoStarted_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  if (!videoStarted_) {
    if (!options.headless) {
      Log::Error(std::string("Backend: no video: ") + SDL_GetError());
      return false;
    }
    // Drawing into memory needs no video driver; only events are lost.
    Log::Warning(std::string("Backend: no video driver, running without events: ") + SDL_GetError());
  }

  if (options.headless) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, options.width, options.height, 32, SDL_PIXELFORMAT_ARGB8888);
    renderer_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
  } else {
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               options.windowWidth, options.windowHeight,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    renderer_ = window_ ? SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE) : nullptr;
  }
  if (!renderer_) {
    Log::Error(std::string("Backend: cannot make the renderer: ") + SDL_GetError());
    return false;
  }
  rendererId_ = RegisterRenderer(renderer_);
  RefreshSize();
  return true;
}

SdlBackend::~SdlBackend() {
  context_.reset();
  if (renderer_) {
    FrameSource::Reset(renderer_);
    UnregisterRenderer(rendererId_);
    SDL_DestroyRenderer(renderer_);
  }
  if (surface_) SDL_FreeSurface(surface_);
  if (window_) SDL_DestroyWindow(window_);
  if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlBackend::RefreshSize() {
  int w = 0, h = 0;
  if (surface_) {
    w = surface_->w;
    h = surface_->h;
  } else {
    SDL_GetRendererOutputSize(renderer_, &w, &h);
  }
  if (w <= 0 || h <= 0) return;  // a minimised window keeps its last size
  if (!context_ || w != width_ || h != height_) {
    width_ = w;
    height_ = h;
    context_ = std::make_unique<DrawContext>(renderer_, rendererId_, w, h);
  }
  Screen::SetSize(width_, height_);
  FrameSource::Set(renderer_, width_, height_);
}

Vec2 SdlBackend::ToScreen(float windowX, float windowY) const {
  // Window coordinates may be points on a high-density display; the frame is in pixels.
  float sx = 1, sy = 1;
  if (window_) {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    if (ww > 0 && wh > 0) {
      sx = static_cast<float>(width_) / ww;
      sy = static_cast<float>(height_) / wh;
    }
  }
  return {windowX * sx, height_ - windowY * sy};
}

void SdlBackend::PushPointer(Vec2 position, bool down) {
  pointer_.position = position;
  if (!pointerQueue_.empty() && pointerQueue_.back().down == down) {
    pointerQueue_.back().position = position;  // moves within one press state merge
  } else {
    pointer_.down = down;
    pointerQueue_.push_back(pointer_);
  }
  pointer_.down = down;
}

BackendEvents SdlBackend::Poll() {
  BackendEvents events;
  if (videoStarted_) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      switch (e.type) {
        case SDL_QUIT:
          // The loop's quit sends the loss of focus first, so the game saves.
          events.quit = true;
          break;
        case SDL_WINDOWEVENT:
          switch (e.window.event) {
            case SDL_WINDOWEVENT_FOCUS_GAINED:
              events.focus = true;
              break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
              events.focus = false;
              break;
            case SDL_WINDOWEVENT_MINIMIZED:
              events.pause = true;
              break;
            case SDL_WINDOWEVENT_RESTORED:
              events.pause = false;
              break;
            case SDL_WINDOWEVENT_SIZE_CHANGED:
              RefreshSize();
              break;
            default:
              break;
          }
          break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
          if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
          PushPointer(ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)),
                      e.type == SDL_MOUSEBUTTONDOWN);
          break;
        case SDL_MOUSEMOTION:
          if (e.motion.which == SDL_TOUCH_MOUSEID) break;
          PushPointer(ToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)),
                      pointer_.down);
          break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
          // Touch 0 is the first finger down; others are ignored until it lifts.
          if (e.type == SDL_FINGERDOWN && activeFinger_ < 0)
            activeFinger_ = static_cast<long>(e.tfinger.fingerId);
          if (static_cast<long>(e.tfinger.fingerId) != activeFinger_) break;
          Vec2 p{e.tfinger.x * width_, (1.0f - e.tfinger.y) * height_};
          bool down = e.type != SDL_FINGERUP;
          if (!down) activeFinger_ = -1;
          PushPointer(p, down);
          break;
        }
        default:
          break;
      }
    }
  }
  if (!pointerQueue_.empty()) {
    events.pointer = pointerQueue_.front();
    pointerQueue_.erase(pointerQueue_.begin());
  }
  return events;
}

void SdlBackend::Draw() {
  RefreshSize();
  DrawWorld(*context_);
  OverlayPasses::DrawAll(*context_);
}

void SdlBackend::Present() {
  if (window_) SDL_RenderPresent(renderer_);
}

std::optional<Image> SdlBackend::CaptureRect(Rect screenRect) const {
  return ReadRendererPixels(renderer_, width_, height_, screenRect);
}

bool SdlBackend::SaveScreenshot(const std::filesystem::path& file) const {
  FrameSource::Set(renderer_, width_, height_);
  return engine::SaveScreenshot(file);
}

}  // namespace engine
