#pragma once
// Small builders for the screens made in code: rectangles anchored in their parent, pictures, labels,
// tinted pill buttons and nine-sliced copies of the packaged UI sprites. The menu, the shared popups,
// the HUD and the option panel are all put together from these, so they share one look.

#include <functional>
#include <string>
#include <string_view>

#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/render/draw.h"

namespace engine {
class Button;
class RecyclingScrollList;
class Text;
class UiImage;
}  // namespace engine

namespace makeover::ui_build {

// The palette of the screens.
inline constexpr engine::Color kInk{0.30f, 0.20f, 0.34f, 1};
inline constexpr engine::Color kCream{1, 0.96f, 0.93f, 1};
inline constexpr engine::Color kDim{0.12f, 0.06f, 0.14f, 0.62f};
inline constexpr engine::Color kGreen{0.34f, 0.78f, 0.47f, 1};
inline constexpr engine::Color kPink{0.96f, 0.47f, 0.66f, 1};
inline constexpr engine::Color kLilac{0.62f, 0.50f, 0.88f, 1};
inline constexpr engine::Color kOrange{1.0f, 0.62f, 0.33f, 1};
inline constexpr engine::Color kRose{0.93f, 0.36f, 0.45f, 1};
inline constexpr engine::Color kGold{1.0f, 0.82f, 0.30f, 1};

/// A rectangle of `size` under `parent`, anchored (and pivoted) at `anchor`, its pivot `pos` from there.
engine::GameObject* Box(engine::Transform* parent, std::string name, engine::Vec2 anchor, engine::Vec2 pos,
                        engine::Vec2 size);
/// An object covering its parent.
engine::GameObject* Stretched(engine::Transform* parent, std::string name);
/// A sprite at its own aspect over the object's rectangle (none yet with an empty path); it does not take taps.
engine::UiImage* Picture(engine::GameObject* object, std::string_view sprite);
/// A plain image of one colour (or of `sprite` stretched) that takes taps: a backdrop or a dimmer.
engine::UiImage* Fill(engine::GameObject* object, engine::Color colour, std::string_view sprite = {});
/// A centred label covering `object`.
engine::Text* Label(engine::GameObject* object, std::string text, int size, engine::Color colour);
/// A copy of a packaged sprite nine-sliced with `borderPixels` texture pixels, its corners drawn
/// `drawnBorder` canvas units wide. Null (logged by the sprite cache) when the sprite is missing.
engine::SpritePtr Sliced(std::string_view sprite, float borderPixels, float drawnBorder);
inline engine::SpritePtr Sliced(std::string_view sprite, float borderPixels) {
  return Sliced(sprite, borderPixels, borderPixels);
}
/// A rounded card (the panel sprite, nine-sliced) of `colour` over the object's rectangle.
engine::UiImage* Card(engine::GameObject* object, engine::Color colour, float corner = 56);

/// A tinted pill button with a caption (and an optional icon at its left); `onClick` runs on a click.
engine::GameObject* PillButton(engine::Transform* parent, std::string name, std::string caption, engine::Vec2 anchor,
                               engine::Vec2 pos, engine::Vec2 size, engine::Color colour,
                               std::function<void()> onClick, std::string_view icon = {});
/// A tinted round button holding a white icon.
engine::GameObject* RoundButton(engine::Transform* parent, std::string name, std::string_view icon,
                                engine::Vec2 anchor, engine::Vec2 pos, float size, engine::Color colour,
                                std::function<void()> onClick);
/// A button drawn by its own picture.
engine::GameObject* PictureButton(engine::Transform* parent, std::string name, std::string_view sprite,
                                  engine::Vec2 anchor, engine::Vec2 pos, engine::Vec2 size,
                                  std::function<void()> onClick);
/// The button component of a button made above.
engine::Button* ButtonOf(engine::GameObject* object);

/// A vertical recycling list over `parent`'s rectangle, inset by `offsetMin` (left, bottom) and
/// `offsetMax` (right, top; negative inward): the viewport "Scroller" clipping its content.
engine::RecyclingScrollList* VerticalList(engine::Transform* parent, engine::Vec2 offsetMin, engine::Vec2 offsetMax);

}  // namespace makeover::ui_build
