/*
 * Builds interface objects in code: each is made under its parent, given a rectangle and then the
 * components that draw it or take its clicks. Box and Stretched supply the rectangles, Picture,
 * Fill, Label and Card add the drawing to a given object, and the button builders combine these
 * and end with the same click set-up. VerticalList nests a content object in a clipped viewport.
 */
#include "meta/UiBuild.h"

#include <memory>

#include "platform/ui/button.h"
#include "platform/ui/recycling_scroll_list.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"

namespace makeover::ui_build {

using engine::GameObject;
using engine::Vec2;

GameObject* Box(engine::Transform* parent, std::string name, Vec2 anchor, Vec2 pos, Vec2 size) {
  GameObject* object = GameObject::Create(std::move(name), parent);
  object->AddComponent<engine::RectTransform>()->PlaceAt(anchor, pos, size);
  return object;
}

GameObject* Stretched(engine::Transform* parent, std::string name) {
  GameObject* object = GameObject::Create(std::move(name), parent);
  object->AddComponent<engine::RectTransform>()->StretchOverParent();
  return object;
}

engine::UiImage* Picture(GameObject* object, std::string_view sprite) {
  auto* image = object->AddComponent<engine::UiImage>();
  // No path: a picture set later (a row's icon); nothing is drawn until then.
  if (!sprite.empty()) image->SetSprite(sprite);
  image->SetPreserveAspect(true);
  // An icon lies over its button, so it lets taps through to the image beneath.
  image->SetRaycastTarget(false);
  image->SetHideWithoutSprite(true);
  return image;
}

engine::UiImage* Fill(GameObject* object, engine::Color colour, std::string_view sprite) {
  auto* image = object->AddComponent<engine::UiImage>();
  if (!sprite.empty()) image->SetSprite(sprite);
  image->SetColor(colour);
  return image;
}

engine::Text* Label(GameObject* object, std::string text, int size, engine::Color colour) {
  // The text sits on a child of its own, so `object` can carry an image as well; a second call
  // adds a second label.
  GameObject* labelObject = Stretched(&object->transform(), "Text");
  auto* label = labelObject->AddComponent<engine::Text>();
  label->SetText(std::move(text));
  label->SetFontSize(size);
  label->SetColor(colour);
  label->SetAlignment(engine::TextAnchor::MiddleCenter);
  return label;
}

engine::SpritePtr Sliced(std::string_view sprite, float borderPixels, float drawnBorder) {
  return engine::Sprites::LoadSliced(sprite, borderPixels, drawnBorder);
}

engine::UiImage* Card(GameObject* object, engine::Color colour, float corner) {
  auto* image = object->AddComponent<engine::UiImage>();
  // `corner` changes only the drawn width of the 56 texture pixels: 28 draws the corners at half
  // that size from the same slice.
  image->SetSprite(Sliced("Sprites/UI/panel_bg", 56, corner));
  image->SetType(engine::UiImage::Type::Sliced);
  image->SetColor(colour);
  return image;
}

namespace {

engine::Button* MakeClickable(GameObject* object, std::function<void()> onClick) {
  auto* button = object->AddComponent<engine::Button>();
  button->SetPressedScale(0.94f);
  // With an empty `onClick` the button still shrinks when pressed but gets no listener; one can be
  // added later through ButtonOf.
  if (onClick) button->onClick().Add(std::move(onClick));
  return button;
}

}  // namespace

GameObject* PillButton(engine::Transform* parent, std::string name, std::string caption, Vec2 anchor, Vec2 pos,
                       Vec2 size, engine::Color colour, std::function<void()> onClick, std::string_view icon) {
  GameObject* object = Box(parent, std::move(name), anchor, pos, size);
  auto* image = object->AddComponent<engine::UiImage>();
  // The pill's ends are the whole height round: 64 texture pixels drawn half the button's height.
  image->SetSprite(Sliced("Sprites/UI/btn_pill", 64, size.y / 2));
  image->SetType(engine::UiImage::Type::Sliced);
  image->SetColor(colour);
  // The cast drops the fraction: a button 90 high gives 37.8, so size 37.
  const int fontSize = static_cast<int>(size.y * 0.42f);
  if (icon.empty()) {
    Label(object, std::move(caption), fontSize, engine::Color::White());
  } else {
    // Both boxes are pivoted at their anchors, so the icon is measured from the left edge and the
    // caption from the right. For a button of 400 by 100 the icon is 62 wide and spans 32 to 94;
    // the caption is 400 - 62 - 70 = 268 wide and ends 30 before the right edge, spanning 102 to
    // 370. That leaves a gap of 8 between them.
    const float side = size.y * 0.62f;
    Picture(Box(&object->transform(), "Icon", {0, 0.5f}, {size.y * 0.32f, 4}, {side, side}), icon);
    GameObject* text = Box(&object->transform(), "Caption", {1, 0.5f}, {-size.y * 0.3f, 4},
                           {size.x - side - size.y * 0.7f, size.y});
    Label(text, std::move(caption), fontSize, engine::Color::White());
  }
  MakeClickable(object, std::move(onClick));
  return object;
}

GameObject* RoundButton(engine::Transform* parent, std::string name, std::string_view icon, Vec2 anchor, Vec2 pos,
                        float size, engine::Color colour, std::function<void()> onClick) {
  GameObject* object = Box(parent, std::move(name), anchor, pos, {size, size});
  auto* image = object->AddComponent<engine::UiImage>();
  image->SetSprite("Sprites/UI/btn_round");
  image->SetColor(colour);
  const float side = size * 0.62f;
  // For a size of 100 the icon is 62 wide and sits 3 above the centre.
  Picture(Box(&object->transform(), "Icon", {0.5f, 0.5f}, {0, size * 0.03f}, {side, side}), icon);
  MakeClickable(object, std::move(onClick));
  return object;
}

GameObject* PictureButton(engine::Transform* parent, std::string name, std::string_view sprite, Vec2 anchor,
                          Vec2 pos, Vec2 size, std::function<void()> onClick) {
  GameObject* object = Box(parent, std::move(name), anchor, pos, size);
  // Picture is not used here: it turns taps off and hides an image without a sprite, while this
  // image is the surface the button is tapped on.
  auto* image = object->AddComponent<engine::UiImage>();
  if (!sprite.empty()) image->SetSprite(sprite);
  image->SetPreserveAspect(true);
  MakeClickable(object, std::move(onClick));
  return object;
}

// Null for a null object and for one that carries no button.
engine::Button* ButtonOf(GameObject* object) { return object ? object->GetComponent<engine::Button>() : nullptr; }

engine::RecyclingScrollList* VerticalList(engine::Transform* parent, engine::Vec2 offsetMin, engine::Vec2 offsetMax) {
  GameObject* view = Stretched(parent, "Scroller");
  // Stretched has already made the rectangle; the offsets then pull its edges in. With `offsetMin`
  // (20, 30) and `offsetMax` (-20, -100) the view starts 20 from the left and 30 from the bottom,
  // and stops 20 short of the right and 100 short of the top.
  auto* viewRect = view->GetComponent<engine::RectTransform>();
  viewRect->SetOffsetMin(offsetMin);
  viewRect->SetOffsetMax(offsetMax);
  auto* scroll = view->AddComponent<engine::ScrollRect>();
  scroll->SetHorizontal(false);
  scroll->SetVertical(true);
  GameObject* content = GameObject::Create("Content", &view->transform());
  scroll->SetContent(content->AddComponent<engine::RectTransform>());
  // The content is a child of the view, so the mask here cuts off rows scrolled past the view's
  // edges.
  view->AddComponent<engine::RectMask>();
  auto* list = view->AddComponent<engine::RecyclingScrollList>();
  list->SetDirection(engine::RecyclingScrollList::Direction::Vertical);
  list->SetSpacing(0);
  return list;
}

}  // namespace makeover::ui_build
