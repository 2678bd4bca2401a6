#pragma once
// Where the desktop window opens and how big it is, worked out without a display so it can be tested.
//
// A first start opens the window at the largest 9:16 (portrait) size whose frame fits the usable area
// of the display it opens on (the screen less panels and docks), centred there. The window's place and
// size are remembered in a small JSON file; the next start puts it back when that rectangle still lies
// mostly (more than half of it) on a connected display's usable area, shrunk (keeping its shape) and
// moved as little as needed so that its frame lies wholly inside that area. A size the caller asks
// for wins over the remembered size.
//
// Rectangles are in the desktop's window coordinates (SDL's: y down, the primary display at the
// origin) and describe the window's client area, the part the game draws; the frame the window
// manager adds around it is given as WindowBorders.

#include <filesystem>
#include <optional>
#include <vector>

namespace engine {

struct WindowRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const WindowRect&) const = default;
};

struct WindowSize {
  int w = 0, h = 0;
  bool operator==(const WindowSize&) const = default;
};

/// The frame the window manager draws around the client area (title bar on top).
struct WindowBorders {
  int top = 0, left = 0, bottom = 0, right = 0;
  bool operator==(const WindowBorders&) const = default;
};

/// Allowed for when the window manager does not tell: a title bar and thin edges.
inline constexpr WindowBorders kAssumedWindowBorders{40, 8, 8, 8};
/// The window of a start where no display is known (the 1080 × 1920 reference, halved).
inline constexpr WindowSize kFallbackWindowSize{540, 960};

/// The largest client area of exactly 9:16 (a multiple of 9 × 16, so the 1080 × 1920 reference is
/// scaled without bars) whose frame fits in `area`, centred there. Never smaller than 180 × 320.
WindowRect FitPortrait(const WindowRect& area, const WindowBorders& borders);

/// A client area of a given size centred in `area` with its frame. One larger than the area keeps its
/// title bar and left edge inside it and hangs over the right and bottom.
WindowRect CentreIn(const WindowRect& area, WindowSize size, const WindowBorders& borders);

/// The share (0..1) of `rect`'s surface that lies inside `area`; 0 for an empty rectangle.
double OverlapShare(const WindowRect& rect, const WindowRect& area);

struct WindowPlacementInput {
  /// The usable areas of the connected displays; a new window opens on the first.
  std::vector<WindowRect> displays;
  WindowBorders borders = kAssumedWindowBorders;
  /// The place and size remembered from the last run.
  std::optional<WindowRect> saved;
  /// The size the caller asked for; it wins over the remembered size.
  std::optional<WindowSize> size;
  /// The size when no display is known and none was asked for.
  WindowSize fallback = kFallbackWindowSize;
};

struct WindowPlacement {
  WindowRect rect;
  /// Index into the input's displays of the area it was placed in; nullopt when no display was known
  /// (then only rect's size means something and the system places the window).
  std::optional<int> display;
  /// The remembered place was used.
  bool restored = false;
};

/// Chooses between the remembered place and a fresh fit (see the top of this file).
WindowPlacement PlaceWindow(const WindowPlacementInput& input);

/// The place and size remembered in `file`; nullopt when there is none. A missing file (a first start)
/// and one that is not a window state (damaged, cut short, hand-edited) each log one line.
std::optional<WindowRect> ReadWindowState(const std::filesystem::path& file);
/// Writes the state as JSON, atomically (a temporary file beside it, renamed over it). False (logged)
/// on failure.
bool WriteWindowState(const std::filesystem::path& file, const WindowRect& rect);

}  // namespace engine
