#pragma once
// What the frame loop needs of a window (or of nothing, headless): events in, pixels out.

#include <optional>

#include "platform/core/input.h"

namespace engine {

struct BackendEvents {
  std::optional<PointerSample> pointer;
  /// How far the mouse wheel turned since the last poll, in notches: x to the right, y away from the
  /// user (up).
  Vec2 wheel;
  std::optional<bool> focus;
  std::optional<bool> pause;
  bool quit = false;
};

class FrameBackend {
 public:
  virtual ~FrameBackend() = default;
  virtual BackendEvents Poll() = 0;
  /// Draws the world and the UI into the frame (not yet shown).
  virtual void Draw() = 0;
  /// Shows the drawn frame.
  virtual void Present() = 0;
};

}  // namespace engine
