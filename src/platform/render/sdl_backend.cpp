#include "platform/render/sdl_backend.h"

#include "platform/core/text_input.h"

#include <SDL.h>

#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/render/capture.h"
#include "platform/render/world_renderer.h"

namespace engine {
namespace {

// A moved or resized window is written down once it has been still this long (a drag sends a stream
// of moves).
constexpr uint64_t kSavePlacementAfterMs = 500;
// A frame edge wider than this is not one a window manager draws.
constexpr int kMaxBorder = 200;

// The usable area of each connected display, in SDL's display order; one SDL cannot tell stays empty.
std::vector<WindowRect> UsableDisplayAreas() {
  std::vector<WindowRect> areas;
  int count = SDL_GetNumVideoDisplays();
  for (int i = 0; i < count; ++i) {
    SDL_Rect r{};
    if (SDL_GetDisplayUsableBounds(i, &r) != 0 && SDL_GetDisplayBounds(i, &r) != 0) r = {};
    areas.push_back({r.x, r.y, r.w, r.h});
  }
  return areas;
}

// The frame the window manager drew around the window; nullopt when it does not say. One that reports
// no frame at all is taken as not saying: the allowance costs a few pixels, a title bar above the
// screen would cost the game.
std::optional<WindowBorders> BordersOf(SDL_Window* window) {
  WindowBorders b;
  if (SDL_GetWindowBordersSize(window, &b.top, &b.left, &b.bottom, &b.right) != 0) return std::nullopt;
  if (b == WindowBorders{}) return std::nullopt;
  for (int edge : {b.top, b.left, b.bottom, b.right}) {
    if (edge < 0 || edge > kMaxBorder) return std::nullopt;
  }
  return b;
}

std::string Describe(const WindowRect& r) {
  return std::to_string(r.w) + "x" + std::to_string(r.h) + " at (" + std::to_string(r.x) + ", " +
         std::to_string(r.y) + ")";
}

}  // namespace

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

  if (!options.headless && !OpenWindow(options)) return false;
  int w = options.width, h = options.height;
  if (window_) SDL_GetWindowSize(window_, &w, &h);
  return MakeFrame(w, h);
}

bool SdlBackend::OpenWindow(const BackendOptions& options) {
  WindowPlacementInput in;
  in.displays = UsableDisplayAreas();
  if (!options.windowStateFile.empty()) in.saved = ReadWindowState(options.windowStateFile);
  if (options.sizeGiven) in.size = WindowSize{options.windowWidth, options.windowHeight};
  in.fallback = {options.windowWidth, options.windowHeight};
  WindowPlacement place = PlaceWindow(in);
  int x = place.display ? place.rect.x : SDL_WINDOWPOS_CENTERED;
  int y = place.display ? place.rect.y : SDL_WINDOWPOS_CENTERED;
  window_ = SDL_CreateWindow(options.title.c_str(), x, y, place.rect.w, place.rect.h, SDL_WINDOW_RESIZABLE);
  if (!window_) {
    Log::Error(std::string("Backend: cannot open the window: ") + SDL_GetError());
    return false;
  }
  // The window manager tells its frame once the window is shown; a frame other than the one allowed
  // for moves the window (and a fresh fit changes its size).
  if (std::optional<WindowBorders> borders = BordersOf(window_);
      place.display && borders && *borders != in.borders) {
    in.borders = *borders;
    WindowPlacement again = PlaceWindow(in);
    if (again.rect != place.rect) {
      SDL_SetWindowSize(window_, again.rect.w, again.rect.h);
      SDL_SetWindowPosition(window_, again.rect.x, again.rect.y);
    }
    place = again;
  }
  Log::Info(
      "Backend: window " + Describe(place.rect) +
      (place.display ? " on display " + std::to_string(*place.display) : std::string(" (no display known)")) +
      (place.restored ? ", as last time" : ""));
  // A run with a size of its own leaves the memory to the runs without.
  if (!options.sizeGiven) windowStateFile_ = options.windowStateFile;
  NotePlacement();
  placementChanged_ = false;
  return true;
}

void SdlBackend::NotePlacement() {
  if (!window_ || windowStateFile_.empty()) return;
  if (SDL_GetWindowFlags(window_) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_FULLSCREEN | SDL_WINDOW_HIDDEN))
    return;
  WindowRect r;
  SDL_GetWindowPosition(window_, &r.x, &r.y);
  SDL_GetWindowSize(window_, &r.w, &r.h);
  if (r.w <= 0 || r.h <= 0 || r == windowRect_) return;
  windowRect_ = r;
  placementChanged_ = true;
  placementChangedAt_ = SDL_GetTicks64();
}

void SdlBackend::SaveWindowState() {
  placementChanged_ = false;  // a failed write is logged once, not at every frame
  if (windowStateFile_.empty() || windowRect_.w <= 0 || windowRect_.h <= 0) return;
  WriteWindowState(windowStateFile_, windowRect_);
}

bool SdlBackend::MakeFrame(int width, int height) {
  // The window and headless runs draw the same way, into a frame in memory; a window is shown a copy.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  if (!renderer) {
    Log::Error("Backend: cannot make a " + std::to_string(width) + "x" + std::to_string(height) +
               " frame: " + SDL_GetError());
    if (surface) SDL_FreeSurface(surface);
    return false;
  }
  ReleaseFrame();
  surface_ = surface;
  renderer_ = renderer;
  rendererId_ = RegisterRenderer(renderer_);
  width_ = width;
  height_ = height;
  context_ = std::make_unique<DrawContext>(renderer_, rendererId_, width, height, surface_);
  Screen::SetSize(width_, height_);
  FrameSource::Set(renderer_, width_, height_);
  return true;
}

void SdlBackend::ReleaseFrame() {
  context_.reset();
  if (renderer_) {
    FrameSource::Reset(renderer_);
    UnregisterRenderer(rendererId_);
    SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
  }
  if (surface_) SDL_FreeSurface(surface_);
  surface_ = nullptr;
}

SdlBackend::~SdlBackend() {
  // Closing is the last chance to remember where the window was.
  NotePlacement();
  SaveWindowState();
  ReleaseFrame();
  if (window_) SDL_DestroyWindow(window_);
  if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlBackend::RefreshSize() {
  if (window_) {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    // A minimised window keeps its last frame; a failed resize keeps the old one too.
    if (w > 0 && h > 0 && (w != width_ || h != height_)) MakeFrame(w, h);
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
              NotePlacement();
              break;
            case SDL_WINDOWEVENT_MOVED:
              NotePlacement();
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
        case SDL_MOUSEWHEEL:
          // Notches as the system reports them, so a "natural scrolling" setting is the player's to keep.
          if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
          events.wheel = events.wheel + Vec2{e.wheel.preciseX, e.wheel.preciseY};
          break;
        case SDL_TEXTINPUT:
          TextInputEvents::PushText(e.text.text);
          break;
        case SDL_KEYDOWN:
          switch (e.key.keysym.sym) {
            case SDLK_BACKSPACE:
              TextInputEvents::PushKey(UiKey::Backspace);
              break;
            case SDLK_RETURN:
            case SDLK_KP_ENTER:
              TextInputEvents::PushKey(UiKey::Enter);
              break;
            case SDLK_ESCAPE:
              TextInputEvents::PushKey(UiKey::Escape);
              break;
            default:
              break;
          }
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
  // Text input is on only while an input field has the focus (it brings up the on-screen keyboard).
  if (videoStarted_ && TextInputEvents::wanted() != (SDL_IsTextInputActive() == SDL_TRUE)) {
    if (TextInputEvents::wanted()) {
      SDL_StartTextInput();
    } else {
      SDL_StopTextInput();
    }
  }
  if (placementChanged_ && SDL_GetTicks64() - placementChangedAt_ >= kSavePlacementAfterMs) SaveWindowState();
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
  context_->Flush();
}

void SdlBackend::Present() {
  if (!window_ || !surface_) return;
  SDL_RenderFlush(renderer_);
  SDL_Surface* shown = SDL_GetWindowSurface(window_);
  if (!shown) return;
  if (shown->w == surface_->w && shown->h == surface_->h) {
    SDL_BlitSurface(surface_, nullptr, shown, nullptr);
  } else {
    SDL_BlitScaled(surface_, nullptr, shown, nullptr);
  }
  SDL_UpdateWindowSurface(window_);
}

std::optional<Image> SdlBackend::CaptureRect(Rect screenRect) const {
  if (context_) context_->Flush();
  if (renderer_) SDL_RenderFlush(renderer_);
  return ReadRendererPixels(renderer_, width_, height_, screenRect);
}

bool SdlBackend::SaveScreenshot(const std::filesystem::path& file) const {
  FrameSource::Set(renderer_, width_, height_);
  return engine::SaveScreenshot(file);
}

}  // namespace engine
