#pragma once
// A text label drawn with SDL_ttf. Its glyphs are rasterised at the size they take on the device
// (font size × the canvas scale), so text is sharp at every screen size, and the rendered run is cached
// by (font, text, pixel size): a label that does not change is rasterised once, and a colour change or
// fade only tints it. Lines break at '\n', and at the rectangle's width when wrapping is on.
// A missing font logs one line naming it and the label draws nothing.

#include <memory>
#include <string>
#include <string_view>

#include "platform/ui/graphic.h"

namespace engine {

class TemplateReader;
class Texture;

enum class TextAnchor {
  UpperLeft = 0,
  UpperCenter = 1,
  UpperRight = 2,
  MiddleLeft = 3,
  MiddleCenter = 4,
  MiddleRight = 5,
  LowerLeft = 6,
  LowerCenter = 7,
  LowerRight = 8
};

class Text : public Graphic {
 public:
  /// The font used when none is set: DejaVu Sans from the assets ("Fonts/DejaVuSans") or the system.
  static constexpr std::string_view kDefaultFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

  const std::string& text() const { return text_; }
  void SetText(std::string text) { text_ = std::move(text); }
  /// A font resource path ("Fonts/Title" → <assets>/Fonts/Title.ttf); empty = the default font.
  const std::string& font() const { return font_; }
  void SetFont(std::string resourcePath) { font_ = std::move(resourcePath); }
  /// Size in canvas units.
  int fontSize() const { return fontSize_; }
  void SetFontSize(int size) { fontSize_ = size > 0 ? size : 1; }
  TextAnchor alignment() const { return alignment_; }
  void SetAlignment(TextAnchor a) { alignment_ = a; }
  /// Breaks lines that are wider than the rectangle.
  bool wrap() const { return wrap_; }
  void SetWrap(bool on) { wrap_ = on; }

  /// The size the text takes, in canvas units, at the scale of its canvas (zero without a font).
  Vec2 PreferredSize() const;

  void Draw(DrawContext& context, const UiLayout& layout) override;
  /// Template fields: text, font, fontSize, color, alignment, wrap.
  void ReadTemplate(TemplateReader& r);

  /// Drops cached runs and closes the fonts (tests; runs no one holds are dropped by themselves).
  static void ClearCache();
  /// Runs rasterised since the start (tests check that unchanged labels are not rasterised again).
  static long rasterisedCount();

 private:
  std::shared_ptr<Texture> Run(int pixelSize, int wrapPixels) const;

  std::string text_;
  std::string font_;
  int fontSize_ = 40;
  TextAnchor alignment_ = TextAnchor::MiddleCenter;
  bool wrap_ = false;
  // The last run drawn and what it was made of, so a steady label costs one comparison a frame.
  mutable std::shared_ptr<Texture> run_;
  mutable std::string runKey_;
};

}  // namespace engine
