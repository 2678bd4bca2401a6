#include "platform/render/window_placement.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/core/json_text.h"
#include "platform/core/log.h"
#include "platform/png/png_writer.h"

namespace engine {
namespace {

// 9:16 steps: 20 of them make 180 × 320, the smallest window worth having.
constexpr int kMinPortraitScale = 20;
// Beyond these a stored number is not a window of any desktop.
constexpr int kMaxCoordinate = 1'000'000;
constexpr int kMaxSide = 32'768;

int AvailableWidth(const WindowRect& area, const WindowBorders& b) { return area.w - b.left - b.right; }
int AvailableHeight(const WindowRect& area, const WindowBorders& b) { return area.h - b.top - b.bottom; }

// Moves the client area as little as needed for its frame to lie inside `area`; one too big for it
// keeps its top left corner (the title bar) inside.
WindowRect MoveInside(WindowRect rect, const WindowRect& area, const WindowBorders& b) {
  int minX = area.x + b.left, maxX = area.x + area.w - b.right - rect.w;
  int minY = area.y + b.top, maxY = area.y + area.h - b.bottom - rect.h;
  rect.x = std::max(minX, std::min(rect.x, maxX));
  rect.y = std::max(minY, std::min(rect.y, maxY));
  return rect;
}

// Scales the size down, keeping its shape, until the frame fits the area.
WindowRect ShrinkToFit(WindowRect rect, const WindowRect& area, const WindowBorders& b) {
  int availW = std::max(1, AvailableWidth(area, b)), availH = std::max(1, AvailableHeight(area, b));
  if (rect.w <= availW && rect.h <= availH) return rect;
  double scale = std::min(static_cast<double>(availW) / rect.w, static_cast<double>(availH) / rect.h);
  // Rounded, then held to the room: the side that limits gets the room exactly.
  rect.w = std::clamp(static_cast<int>(std::lround(rect.w * scale)), 1, availW);
  rect.h = std::clamp(static_cast<int>(std::lround(rect.h * scale)), 1, availH);
  return rect;
}

bool Usable(const WindowRect& area) { return area.w > 0 && area.h > 0; }

// Reads one whole number in [lo, hi]; `why` says what was wrong otherwise.
bool ReadInt(const nlohmann::json& object, const char* key, int lo, int hi, int& out, std::string& why) {
  auto it = object.find(key);
  if (it == object.end() || !it->is_number_integer()) {
    why = std::string("\"") + key + "\" is not a whole number";
    return false;
  }
  // A number past what int64 holds reads as its largest value, so it fails the range as it should.
  int64_t v =
      it->is_number_unsigned() && it->get<uint64_t>() > uint64_t{INT64_MAX} ? INT64_MAX : it->get<int64_t>();
  if (v < lo || v > hi) {
    why = std::string("\"") + key + "\" is " + std::to_string(v) + ", outside " + std::to_string(lo) + ".." +
          std::to_string(hi);
    return false;
  }
  out = static_cast<int>(v);
  return true;
}

}  // namespace

WindowRect FitPortrait(const WindowRect& area, const WindowBorders& borders) {
  int steps = std::min(AvailableWidth(area, borders) / 9, AvailableHeight(area, borders) / 16);
  steps = std::max(kMinPortraitScale, steps);
  return CentreIn(area, {9 * steps, 16 * steps}, borders);
}

WindowRect CentreIn(const WindowRect& area, WindowSize size, const WindowBorders& borders) {
  int spareW = AvailableWidth(area, borders) - size.w, spareH = AvailableHeight(area, borders) - size.h;
  return {area.x + borders.left + std::max(0, spareW / 2), area.y + borders.top + std::max(0, spareH / 2),
          size.w, size.h};
}

double OverlapShare(const WindowRect& rect, const WindowRect& area) {
  if (rect.w <= 0 || rect.h <= 0) return 0;
  int64_t x0 = std::max(rect.x, area.x),
          x1 = std::min<int64_t>(int64_t{rect.x} + rect.w, int64_t{area.x} + area.w);
  int64_t y0 = std::max(rect.y, area.y),
          y1 = std::min<int64_t>(int64_t{rect.y} + rect.h, int64_t{area.y} + area.h);
  if (x1 <= x0 || y1 <= y0) return 0;
  return static_cast<double>((x1 - x0) * (y1 - y0)) / (static_cast<double>(rect.w) * rect.h);
}

WindowPlacement PlaceWindow(const WindowPlacementInput& in) {
  const std::vector<WindowRect>& displays = in.displays;
  auto first = std::find_if(displays.begin(), displays.end(), Usable);
  if (first == displays.end()) {
    WindowSize size = in.size.value_or(in.fallback);
    return {{0, 0, size.w, size.h}, std::nullopt, false};
  }

  if (in.saved && in.saved->w > 0 && in.saved->h > 0) {
    // The display holding the largest share of the remembered rectangle, if it holds most of it.
    int best = -1;
    double bestShare = 0;
    for (int i = 0; i < static_cast<int>(displays.size()); ++i) {
      double share = Usable(displays[i]) ? OverlapShare(*in.saved, displays[i]) : 0;
      if (share > bestShare) {
        best = i;
        bestShare = share;
      }
    }
    if (best >= 0 && bestShare > 0.5) {
      const WindowRect& area = displays[best];
      WindowRect rect = *in.saved;
      if (in.size) {
        rect.w = in.size->w;
        rect.h = in.size->h;
      } else {
        rect = ShrinkToFit(rect, area, in.borders);
      }
      return {MoveInside(rect, area, in.borders), best, true};
    }
  }

  int index = static_cast<int>(first - displays.begin());
  WindowRect rect = in.size ? CentreIn(*first, *in.size, in.borders) : FitPortrait(*first, in.borders);
  return {rect, index, false};
}

std::optional<WindowRect> ReadWindowState(const std::filesystem::path& file) {
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) {
    Log::Info("Window: no saved place in " + file.string() + "; fitting the display");
    return std::nullopt;
  }
  auto ignore = [&file](const std::string& why) {
    Log::Warning("Window: ignoring the saved place in " + file.string() + ": " + why);
    return std::nullopt;
  };
  std::ifstream in(file, std::ios::binary);
  if (!in) return ignore("cannot open it");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return ignore("cannot read it");
  std::string parseFault;
  nlohmann::json json = ParseJsonText(text, &parseFault);
  if (json.is_discarded()) return ignore(parseFault == "not valid JSON" ? std::string("not JSON") : parseFault);
  if (!json.is_object()) return ignore("not a JSON object");
  WindowRect rect;
  std::string why;
  if (!ReadInt(json, "x", -kMaxCoordinate, kMaxCoordinate, rect.x, why) ||
      !ReadInt(json, "y", -kMaxCoordinate, kMaxCoordinate, rect.y, why) ||
      !ReadInt(json, "width", 1, kMaxSide, rect.w, why) ||
      !ReadInt(json, "height", 1, kMaxSide, rect.h, why)) {
    return ignore(why);
  }
  return rect;
}

bool WriteWindowState(const std::filesystem::path& file, const WindowRect& rect) {
  nlohmann::ordered_json json;
  json["x"] = rect.x;
  json["y"] = rect.y;
  json["width"] = rect.w;
  json["height"] = rect.h;
  std::string text = json.dump() + "\n";
  return WriteFileAtomically(file, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

}  // namespace engine
