/*
 * Turns a label's string into a white texture and draws it tinted inside the label's rectangle.
 * Draw and PreferredSize both work out a pixel size and wrap width and ask Run, which looks first
 * at the label's own last run, then at a process-wide table, and only then opens a font and
 * rasterises. The table holds weak references and keeps no texture alive, while opened fonts stay
 * in the cache until ClearCache or exit. Failures to open a font or render a run are logged once
 * per cause and yield no texture.
 */
#include "platform/ui/text.h"

#include <SDL_ttf.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <unordered_map>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/render/draw.h"
#include "platform/resources/resources.h"

namespace engine {
namespace {
constexpr std::string_view kDefaultFontResource = "Fonts/DejaVuSans";
// Glyph runs taller than this are refused: a hostile font size must not ask for a huge surface.
constexpr int kMaxPixelSize = 1024;

struct FontCache {
  // Fonts are closed at exit, so leak checks see only what really leaked.
  ~FontCache() {
    // Fonts have to be closed while SDL_ttf is still running, so this comes before TTF_Quit.
    for (auto& [key, font] : fonts) TTF_CloseFont(font);
    if (weStarted) TTF_Quit();
  }
  bool initTried = false;
  // Set only when TTF_Init succeeded here; a library started elsewhere is left for its starter to
  // shut down.
  bool weStarted = false;
  bool initOk = false;
  std::map<std::pair<std::string, int>, TTF_Font*> fonts;
  std::set<std::string, std::less<>> reported;  // fonts whose failure was logged
  std::unordered_map<std::string, std::weak_ptr<Texture>> runs;
  std::size_t pruneAt = 256;
  long rasterised = 0;
};

FontCache& Cache() {
  static FontCache cache;
  return cache;
}

void ReportOnce(const std::string& what, const std::string& message) {
  if (Cache().reported.insert(what).second) Log::Error(message);
}

bool EnsureTtf() {
  FontCache& c = Cache();
  if (!c.initTried) {
    c.initTried = true;
    if (TTF_WasInit() > 0) {
      c.initOk = true;
    } else {
      c.initOk = TTF_Init() == 0;
      c.weStarted = c.initOk;
    }
    if (!c.initOk) Log::Error(std::string("Text: SDL_ttf did not start: ") + TTF_GetError());
  }
  return c.initOk;
}

// The font file behind a label's font setting; empty when the resource path is refused.
std::string FontFile(const std::string& font) {
  if (font.empty()) {
    if (auto packaged = Resources::FileFor(kDefaultFontResource, ".ttf");
        packaged && std::filesystem::exists(*packaged)) {
      return packaged->string();
    }
    return std::string(Text::kDefaultFontFile);
  }
  auto file = Resources::FileFor(font, ".ttf");
  return file ? file->string() : std::string();
}

TTF_Font* OpenFont(const std::string& font, int pixelSize) {
  if (!EnsureTtf()) return nullptr;
  std::string file = FontFile(font);
  if (file.empty()) {
    ReportOnce(font, "Text: font \"" + font + "\" is not a valid resource path");
    return nullptr;
  }
  FontCache& c = Cache();
  // An open font has one size, so the same file at 40 and 60 pixels takes two entries.
  auto key = std::make_pair(file, pixelSize);
  if (auto it = c.fonts.find(key); it != c.fonts.end()) return it->second;
  // A file that failed is not tried again at any size until ClearCache empties the set.
  if (c.reported.contains(file)) return nullptr;
  TTF_Font* f = TTF_OpenFont(file.c_str(), pixelSize);
  if (!f) {
    ReportOnce(file, "Text: cannot open font " + file + ": " + TTF_GetError());
    return nullptr;
  }
  c.fonts[key] = f;
  return f;
}

int WrappedAlign(TextAnchor a) {
  // The anchors run in rows of three, so the remainder is the column: LowerCenter is 7, and 7 % 3
  // = 1 gives centre.
  switch (static_cast<int>(a) % 3) {
    case 1:
      return TTF_WRAPPED_ALIGN_CENTER;
    case 2:
      return TTF_WRAPPED_ALIGN_RIGHT;
    default:
      return TTF_WRAPPED_ALIGN_LEFT;
  }
}

int PixelSize(int fontSize, float canvasScale) {
  // Size 40 at scale 1.5 gives 60; results are held to 1..1024.
  long px = std::lround(fontSize * static_cast<double>(canvasScale));
  return static_cast<int>(px < 1 ? 1 : (px > kMaxPixelSize ? kMaxPixelSize : px));
}
}  // namespace

std::shared_ptr<Texture> Text::Run(int pixelSize, int wrapPixels) const {
  if (text_.empty()) return nullptr;
  int align = WrappedAlign(alignment_);
  // The separator keeps neighbouring fields from running together, such as size 12 with wrap 3 and
  // size 1 with wrap 23.
  std::string key = font_ + '\x1f' + std::to_string(pixelSize) + '\x1f' + std::to_string(wrapPixels) +
                    '\x1f' + std::to_string(align) + '\x1f' + text_;
  if (run_ && key == runKey_) return run_;
  FontCache& c = Cache();
  std::shared_ptr<Texture> texture;
  if (auto it = c.runs.find(key); it != c.runs.end()) texture = it->second.lock();
  if (!texture) {
    TTF_Font* font = OpenFont(font_, pixelSize);
    if (!font) return nullptr;
    // The alignment is a setting of the shared font object, so it is set again before each render.
    TTF_SetFontWrappedAlign(font, align);
    // White glyphs: the label's colour is a tint, so a colour change needs no new run.
    SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(font, text_.c_str(), SDL_Color{255, 255, 255, 255},
                                                          static_cast<Uint32>(wrapPixels));
    if (!surface) {
      ReportOnce("run:" + text_.substr(0, 32), "Text \"" + gameObject().name() + "\": cannot draw \"" +
                                                   text_.substr(0, 32) + "\": " + TTF_GetError());
      return nullptr;
    }
    texture = Texture::FromSurface(surface);
    SDL_FreeSurface(surface);
    if (!texture) return nullptr;
    ++c.rasterised;
    // Expired entries are swept only when the table reaches the limit, which then becomes twice
    // the survivors but at least 256: 300 left gives 600, 50 left gives 256. That keeps sweeps
    // rare as the table grows.
    if (c.runs.size() >= c.pruneAt) {
      std::erase_if(c.runs, [](const auto& entry) { return entry.second.expired(); });
      c.pruneAt = std::max<std::size_t>(256, c.runs.size() * 2);
    }
    c.runs[key] = texture;
  }
  run_ = texture;
  runKey_ = std::move(key);
  return texture;
}

Vec2 Text::PreferredSize() const {
  std::optional<UiLayout> layout = ComputeLayout(gameObject());
  float scale = layout ? layout->canvasScale : 1;
  // A width of 0 tells SDL_ttf to break only at newlines.
  int wrapPixels = wrap_ && layout ? static_cast<int>(std::max(0.0f, layout->rect.w * scale)) : 0;
  std::shared_ptr<Texture> run = Run(PixelSize(fontSize_, scale), wrapPixels);
  if (!run) return {};
  return {run->width() / scale, run->height() / scale};
}

void Text::Draw(DrawContext& context, const UiLayout& layout) {
  Color color = drawColor();
  if (color.a <= 0 || text_.empty()) return;
  float scale = layout.canvasScale > 0 ? layout.canvasScale : 1;
  // At least 1, since 0 would turn wrapping off for a very narrow rectangle.
  int wrapPixels = wrap_ ? static_cast<int>(std::max(1.0f, layout.rect.w * scale)) : 0;
  std::shared_ptr<Texture> run = Run(PixelSize(fontSize_, scale), wrapPixels);
  if (!run) return;
  Vec2 size{run->width() / scale, run->height() / scale};
  const Rect& r = layout.rect;
  int column = static_cast<int>(alignment_) % 3, row = static_cast<int>(alignment_) / 3;
  float x = column == 0 ? r.x : (column == 1 ? r.x + (r.w - size.x) * 0.5f : r.x + r.w - size.x);
  // y grows upwards here: the upper row ends at r.y + r.h, the lower row starts at r.y.
  float y = row == 0 ? r.y + r.h - size.y : (row == 1 ? r.y + (r.h - size.y) * 0.5f : r.y);
  const Affine2& m = layout.toScreen;
  // True when the transform is only the canvas scale and a shift, so texture pixels and screen
  // pixels match.
  bool upright = m.b == 0 && m.c == 0 && std::fabs(m.a - scale) < 1e-4f && std::fabs(m.d - scale) < 1e-4f;
  if (upright) {
    // Unscaled and unrotated: one texel a pixel, on whole pixels, so the glyphs stay crisp.
    Vec2 at = m.Apply({x, y});
    context.DrawTexture(*run,
                        {std::round(at.x), std::round(at.y), static_cast<float>(run->width()),
                         static_cast<float>(run->height())},
                        color);
    return;
  }
  QuadDraw quad;
  quad.texture = run.get();
  quad.local = {x, y, size.x, size.y};
  quad.toScreen = m;
  quad.color = color;
  context.DrawQuad(quad);
}

// Labels still hold their last run, so an unchanged one goes on drawing without being rasterised
// again.
void Text::ClearCache() {
  FontCache& c = Cache();
  for (auto& [key, font] : c.fonts) TTF_CloseFont(font);
  c.fonts.clear();
  c.runs.clear();
  c.reported.clear();
}

long Text::rasterisedCount() { return Cache().rasterised; }

}  // namespace engine
