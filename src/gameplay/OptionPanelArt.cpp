/*
 * Builds the rounded decorations of the option panel as display-only objects: a pill is a centred
 * box with a tinted circle sprite, and a ribbon is a small pill holding a label, returned so the
 * caller can change its text.
 */
#include "gameplay/OptionPanelArt.h"

#include <memory>

#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"

namespace makeover::option_panel_art {

using engine::GameObject;
using engine::Vec2;

GameObject* Pill(engine::Transform* parent, std::string name, Vec2 pos, Vec2 size, engine::Color colour) {
  GameObject* object = Box(parent, std::move(name), {0.5f, 0.5f}, pos, size);
  auto* image = object->AddComponent<engine::UiImage>();
  // The last argument follows the height, 17 for a ribbon 34 high, so the ends stay round at other
  // sizes.
  image->SetSprite(Sliced("Sprites/UI/circle", 31, size.y / 2));
  image->SetType(engine::UiImage::Type::Sliced);
  image->SetColor(colour);
  image->SetRaycastTarget(false);
  image->SetHideWithoutSprite(true);
  return object;
}

engine::Text* Ribbon(engine::Transform* parent, std::string name, float dy) {
  // Left of the middle, clear of the padlock on the frame's corner.
  GameObject* ribbon = Pill(parent, std::move(name), {-10, dy}, {88, 34}, kTryLilac);
  return Label(ribbon, "Lv. 1", 24, engine::Color::White());
}

}  // namespace makeover::option_panel_art
