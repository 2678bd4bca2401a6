// The template fields of the UI components and their registration.

#include <string>

#include "platform/core/world.h"
#include "platform/render/draw.h"
#include "platform/resources/template.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/recycling_scroll_list.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/skeleton_graphic.h"
#include "platform/ui/slider.h"
#include "platform/ui/template_ref.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_system.h"

namespace engine {
namespace {
// Leaves the reference unread when the key is absent, so TakeInto later keeps whatever the control
// already holds. When the key is present, read is set even if no object gets filled in, and
// TakeInto then stores null.
template <class T>
void ReadRefInto(TemplateReader& r, std::string_view key, TemplateRef<T>& ref) {
  if (!r.Has(key)) return;
  ref.read = true;
  r.ReadRef(key, ref.object);
}

// An enumeration stored as an int must name one of its values.
template <class E>
void ReadEnum(TemplateReader& r, std::string_view key, E& out, int count) {
  // An absent key keeps the value the component already has.
  if (!r.Has(key)) return;
  int v = static_cast<int>(out);
  r.Read(key, v);
  // Checked before the cast, so a bad number leaves out as it was: with a count of 4, 0..3 pass,
  // while 4 or -1 fails the template.
  if (v < 0 || v >= count) {
    r.Fail(key, "value " + std::to_string(v) + " is not one of 0.." + std::to_string(count - 1));
    return;
  }
  out = static_cast<E>(v);
}
}  // namespace

// Walks the world and compares addresses, so the given pointer is not dereferenced and may point
// to an object that is already freed. The cost grows with the number of objects, which suits a
// call made once per reference at wake-up rather than each frame.
bool IsLiveObject(const GameObject* object) {
  if (!object) return false;
  bool live = false;
  World::Get().ForEachObject([&](const GameObject& o) {
    if (&o == object && !o.destroyed()) live = true;
  });
  return live;
}

// Anchors and offsets are read straight into the fields first; position and size then go through
// their setters, starting from what the getters return at that point. When a template names both
// forms, the later one therefore works on top of the earlier.
void RectTransform::ReadTemplate(TemplateReader& r) {
  r.Read("anchorMin", anchorMin_);
  r.Read("anchorMax", anchorMax_);
  r.Read("offsetMin", offsetMin_);
  r.Read("offsetMax", offsetMax_);
  r.Read("pivot", pivot_);
  if (r.Has("anchoredPosition")) {
    Vec2 p = anchoredPosition();
    r.Read("anchoredPosition", p);
    SetAnchoredPosition(p);
  }
  if (r.Has("sizeDelta")) {
    Vec2 s = sizeDelta();
    r.Read("sizeDelta", s);
    SetSizeDelta(s);
  }
}

void Canvas::ReadTemplate(TemplateReader& r) { r.Read("sortingOrder", sortingOrder_); }

void CanvasScaler::ReadTemplate(TemplateReader& r) {
  r.Read("referenceResolution", reference_);
  float match = match_;
  r.Read("matchWidthOrHeight", match);
  SetMatchWidthOrHeight(match);
}

void UiImage::ReadTemplate(TemplateReader& r) {
  if (r.Has("sprite")) {
    std::string path;
    r.Read("sprite", path);
    // An empty path is skipped, so a sprite set before stays.
    if (!path.empty()) SetSprite(path);  // a missing sprite logs itself and leaves the image empty
  }
  Color c = color();
  r.Read("color", c);
  SetColor(c);
  ReadEnum(r, "imageType", type_, 3);  // "type" names the component
  ReadEnum(r, "fillMethod", fill_.method, 4);
  // Goes through the setter so that 1.4 in a template is stored as 1.
  float amount = fill_.amount;
  r.Read("fillAmount", amount);
  SetFillAmount(amount);
  ReadEnum(r, "fillOrigin", fill_.origin, 4);
  r.Read("fillClockwise", fill_.clockwise);
  r.Read("preserveAspect", preserveAspect_);
  r.Read("raycastTarget", raycastTarget_);
  r.Read("hideWithoutSprite", hideWithoutSprite_);
}

void Text::ReadTemplate(TemplateReader& r) {
  r.Read("text", text_);
  r.Read("font", font_);
  int size = fontSize_;
  r.Read("fontSize", size);
  // The setter raises sizes below 1 to 1, which a direct read into the field would miss.
  SetFontSize(size);
  Color c = color();
  r.Read("color", c);
  SetColor(c);
  ReadEnum(r, "alignment", alignment_, 9);
  r.Read("wrap", wrap_);
}

void SkeletonGraphic::ReadTemplate(TemplateReader& r) {
  std::string path, skin, animation;
  bool loop = true;
  r.Read("skeleton", path);
  r.Read("skin", skin);
  r.Read("animation", animation);
  r.Read("loop", loop);
  r.Read("unitsPerSkeletonUnit", unitsPerSkeletonUnit_);
  // The negated test also fails NaN.
  if (!(unitsPerSkeletonUnit_ > 0)) {
    r.Fail("unitsPerSkeletonUnit", "must be above 0");
    return;
  }
  r.Read("unscaledTime", unscaledTime_);
  Color c = color();
  r.Read("color", c);
  SetColor(c);
  // Skin and animation are applied to a loaded skeleton, so nothing below runs after a failed read
  // or without a path.
  if (r.failed() || path.empty()) return;
  // A missing skeleton draws nothing (logged by the load); the template itself still builds.
  if (!SetSkeletonPath(path)) return;
  if (!skin.empty()) SetSkin(skin);
  if (!animation.empty()) SetAnimation(0, animation, loop);
}

void Selectable::ReadTemplate(TemplateReader& r) {
  r.Read("interactable", interactable_);
  ReadRefInto(r, "targetGraphic", templateTarget_);
  r.Read("pressedTint", pressedTint_);
  r.Read("disabledTint", disabledTint_);
  r.Read("pressedScale", pressedScale_);
}

void Slider::ReadTemplate(TemplateReader& r) {
  Selectable::ReadTemplate(r);
  r.Read("minValue", min_);
  r.Read("maxValue", max_);
  // Tested before the value is read, because Constrain clamps to these two ends.
  if (!(min_ < max_)) {
    r.Fail("maxValue", "must be above minValue");
    return;
  }
  r.Read("wholeNumbers", wholeNumbers_);
  ReadEnum(r, "direction", direction_, 4);
  float v = value_;
  r.Read("value", v);
  // wholeNumbers is already known here: 3.6 in 0..10 becomes 4 when it is on. The field is set
  // directly, so no event is raised, and the rectangles wait for Awake, when their references are
  // resolved.
  value_ = Constrain(v);
  ReadRefInto(r, "fillRect", templateFill_);
  ReadRefInto(r, "handleRect", templateHandle_);
}

void InputField::ReadTemplate(TemplateReader& r) {
  Selectable::ReadTemplate(r);
  ReadEnum(r, "contentType", contentType_, 3);
  int limit = characterLimit_;
  r.Read("characterLimit", limit);
  // The content type and limit are stored before the text is passed through Filter, so it runs
  // with the template's settings in place.
  SetCharacterLimit(limit);
  std::string t;
  r.Read("text", t);
  text_ = Filter({}, t);
  ReadRefInto(r, "textComponent", templateText_);
  ReadRefInto(r, "placeholder", templatePlaceholder_);
}

void ScrollRect::ReadTemplate(TemplateReader& r) {
  ReadRefInto(r, "content", templateContent_);
  ReadRefInto(r, "viewport", templateViewport_);
  r.Read("horizontal", horizontal_);
  r.Read("vertical", vertical_);
  r.Read("inertia", inertia_);
  float rate = deceleration_;
  r.Read("decelerationRate", rate);
  SetDecelerationRate(rate);
}

void RecyclingScrollList::ReadTemplate(TemplateReader& r) {
  ReadEnum(r, "direction", direction_, 2);
  float gap = spacing_;
  r.Read("spacing", gap);
  SetSpacing(gap);
}

void RegisterUiComponents() {
  // One generic lambda is instantiated for each component type it is given for and calls that
  // type's ReadTemplate. RectMask is registered without it and so reads no fields here.
  auto reads = [](auto& component, TemplateReader& r) { component.ReadTemplate(r); };
  ComponentRegistry::Register<Canvas>("Canvas", reads);
  ComponentRegistry::Register<CanvasScaler>("CanvasScaler", reads);
  ComponentRegistry::Register<RectTransform>("RectTransform", reads);
  ComponentRegistry::Register<RectMask>("RectMask");
  // Templates say Image for the class UiImage.
  ComponentRegistry::Register<UiImage>("Image", reads);
  ComponentRegistry::Register<Text>("Text", reads);
  ComponentRegistry::Register<SkeletonGraphic>("SkeletonGraphic", reads);
  ComponentRegistry::Register<Button>("Button", reads);
  ComponentRegistry::Register<Slider>("Slider", reads);
  ComponentRegistry::Register<InputField>("InputField", reads);
  ComponentRegistry::Register<ScrollRect>("ScrollRect", reads);
  ComponentRegistry::Register<RecyclingScrollList>("RecyclingScrollList", reads);
}

}  // namespace engine
