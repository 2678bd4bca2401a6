#include "gameplay/OptionPanelArt.h"

#include <memory>

#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"

namespace makeover::option_panel_art {

using engine::GameObject;
using engine::Vec2;

GameObject* Box(engine::Transform* parent, std::string name, Vec2 anchor, Vec2 pos, Vec2 size) {
  GameObject* object = GameObject::Create(std::move(name), parent);
  auto* r = object->AddComponent<engine::RectTransform>();
  r->SetAnchorMin(anchor);
  r->SetAnchorMax(anchor);
  r->SetPivot(anchor);
  r->SetSizeDelta(size);
  r->SetAnchoredPosition(pos);
  return object;
}

GameObject* Stretched(engine::Transform* parent, std::string name) {
  GameObject* object = GameObject::Create(std::move(name), parent);
  object->AddComponent<engine::RectTransform>()->StretchOverParent();
  return object;
}

void Picture(GameObject* object, std::string_view sprite) {
  auto* image = object->AddComponent<engine::UiImage>();
  image->SetSprite(sprite);
  image->SetPreserveAspect(true);
  image->SetRaycastTarget(false);
  image->SetHideWithoutSprite(true);
}

GameObject* Pill(engine::Transform* parent, std::string name, Vec2 pos, Vec2 size, engine::Color colour) {
  GameObject* object = Box(parent, std::move(name), {0.5f, 0.5f}, pos, size);
  auto* image = object->AddComponent<engine::UiImage>();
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

engine::Text* Label(GameObject* object, std::string text, int size, engine::Color colour) {
  GameObject* labelObject = Stretched(&object->transform(), "Text");
  auto* label = labelObject->AddComponent<engine::Text>();
  label->SetText(std::move(text));
  label->SetFontSize(size);
  label->SetColor(colour);
  label->SetAlignment(engine::TextAnchor::MiddleCenter);
  return label;
}

engine::SpritePtr Sliced(std::string_view sprite, float borderPixels, float drawnBorder) {
  engine::SpritePtr packaged = engine::Sprites::Load(sprite);
  if (!packaged) return nullptr;
  auto copy = std::make_shared<engine::Sprite>(*packaged);
  copy->borderLeft = copy->borderRight = copy->borderTop = copy->borderBottom = borderPixels;
  // The image draws borders at 100 / pixelsPerUnit canvas units per texture pixel.
  if (drawnBorder > 0) copy->pixelsPerUnit = 100.0f * borderPixels / drawnBorder;
  return copy;
}

}  // namespace makeover::option_panel_art
