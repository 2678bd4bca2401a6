/*
 * Builds a showcase scene wholly in code: an animated character, a scratch card and a canvas with
 * a list, a slider and buttons. BuildDemoScene creates the DemoShowcase component first;
 * BuildWorld then gives it the character and the mask, and BuildUi its labels. Update uses these
 * without null checks, so both builders must have run before the first frame. The pointer, the
 * slider and the buttons all work on that one component, and the foil's renderer reads the mask it
 * owns.
 */
#include "app/DemoScene.h"

#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/camera.h"
#include "platform/core/event_system.h"
#include "platform/core/game_object.h"
#include "platform/core/input.h"
#include "platform/core/time.h"
#include "platform/render/draw.h"
#include "platform/render/scratch_surface.h"
#include "platform/render/skeleton_renderer.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scratch/scratch_mask_data.h"
#include "platform/skeleton/skin.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/recycling_scroll_list.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"

namespace makeover {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

// The card: its centre and size in world units, and its mask resolution.
constexpr Vec2 kCardCentre{-2.3f, -3.3f};
// At 80 pixels per unit this makes a mask of 368 by 256 pixels. The card spans x from -4.6 to 0
// and y from -4.9 to -1.7.
constexpr Vec2 kCardSize{4.6f, 3.2f};
// Used for the pictures as well as the mask, so that one mask pixel matches one picture pixel.
constexpr float kMaskPixelsPerUnit = 80;

// A picture made in code: a vertical gradient with a round badge, what the card hides.
engine::SpritePtr MakePrize(int w, int h) {
  engine::Image img{w, h, std::vector<uint8_t>(static_cast<std::size_t>(w) * h * 4)};
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      float t = static_cast<float>(y) / h;
      float dx = x - w * 0.5f, dy = y - h * 0.5f;
      // Compares squared distances, which saves a square root. The radius is 0.3 of the height,
      // about 77 pixels for a height of 256.
      bool badge = dx * dx + dy * dy < (h * 0.3f) * (h * 0.3f);
      uint8_t* p = &img.rgba[(static_cast<std::size_t>(y) * w + x) * 4];
      // Outside the badge the colour runs from (40, 200, 150) in row 0 towards (70, 160, 210) in
      // the last row.
      p[0] = badge ? 255 : static_cast<uint8_t>(40 + 30 * t);
      p[1] = badge ? 214 : static_cast<uint8_t>(200 - 40 * t);
      p[2] = badge ? 64 : static_cast<uint8_t>(150 + 60 * t);
      p[3] = 255;
    }
  }
  return engine::Sprite::Whole(engine::Texture::FromImage(std::move(img)), kMaskPixelsPerUnit);
}

// The silver foil over the prize: a soft sheen with diagonal stripes.
engine::SpritePtr MakeFoil(int w, int h) {
  engine::Image img{w, h, std::vector<uint8_t>(static_cast<std::size_t>(w) * h * 4)};
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Bands are 18 pixels wide along x + y: sums 0 to 17 keep full brightness, 18 to 35 are
      // dimmed to 0.93, and so on in turn.
      float stripe = ((x + y) / 18) % 2 == 0 ? 1.0f : 0.93f;
      // The sine keeps the grey between 150 and 230 before dimming, so it fits a byte. One wave is
      // about 314 pixels long, a little less than the card's width.
      uint8_t v = static_cast<uint8_t>(std::lround((190 + 40 * std::sin(x * 0.02f)) * stripe));
      uint8_t* p = &img.rgba[(static_cast<std::size_t>(y) * w + x) * 4];
      p[0] = v;
      p[1] = v;
      // Slightly more blue than red and green gives the grey a cold, metallic tint.
      p[2] = static_cast<uint8_t>(std::min(255, v + 12));
      p[3] = 255;
    }
  }
  return engine::Sprite::Whole(engine::Texture::FromImage(std::move(img)), kMaskPixelsPerUnit);
}

// Both anchors are the same point, so `size` is the real size and `position` runs from that anchor
// to the pivot. The title, with anchor and pivot at the top centre and position (0, -40), has its
// top edge 40 units below the canvas top.
engine::RectTransform* MakeRect(const std::string& name, engine::Transform& parent, Vec2 anchor, Vec2 pivot,
                                Vec2 position, Vec2 size) {
  GameObject* g = GameObject::Create(name, &parent);
  auto* rt = g->AddComponent<engine::RectTransform>();
  rt->SetAnchorMin(anchor);
  rt->SetAnchorMax(anchor);
  rt->SetPivot(pivot);
  rt->SetSizeDelta(size);
  rt->SetAnchoredPosition(position);
  return rt;
}

engine::Text* MakeLabel(engine::Transform& parent, const std::string& text, int size, Color color) {
  engine::RectTransform* rt = MakeRect("Label", parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  // Replaces the zero size given above, so the text is centred in whatever rectangle it is put on.
  rt->StretchOverParent();
  auto* label = rt->gameObject().AddComponent<engine::Text>();
  label->SetText(text);
  label->SetFontSize(size);
  label->SetColor(color);
  label->SetAlignment(engine::TextAnchor::MiddleCenter);
  return label;
}

// Anchored to the parent's lower left corner, so `position` is the button's centre measured from
// there.
engine::Button* MakeButton(engine::Transform& parent, const std::string& name, Vec2 position, Vec2 size,
                           Color color, const std::string& caption) {
  engine::RectTransform* rt = MakeRect(name, parent, {0, 0}, {0.5f, 0.5f}, position, size);
  auto* image = rt->gameObject().AddComponent<engine::UiImage>();
  image->SetSprite("Sprites/UI/panel_bg");
  image->SetType(engine::UiImage::Type::Sliced);
  image->SetColor(color);
  auto* button = rt->gameObject().AddComponent<engine::Button>();
  MakeLabel(rt->transform(), caption, 40, Color{0.2f, 0.16f, 0.3f, 1});
  return button;
}

// The 50 rows of the list, filled as the list asks.
class DemoRows : public engine::Component, public engine::RecyclingScrollDelegate {
 public:
  int GetNumberOfCells(engine::RecyclingScrollList&) override { return 50; }
  // With the list's spacing of 10, the 50 rows need 50 * 110 + 49 * 10 = 5990 units, while the
  // view is 1000 high.
  float GetCellViewSize(engine::RecyclingScrollList&, int) override { return 110; }
  GameObject* GetCellView(engine::RecyclingScrollList& list, int dataIndex, int) override {
    // The function makes a row when the list has none to reuse. It sets up only what all rows
    // share; whatever depends on the index is set below.
    GameObject* view = list.DequeueCellView("Row", [](engine::Transform* content) {
      GameObject* g = GameObject::Create("Row", content);
      g->AddComponent<engine::RectTransform>();
      auto* bg = g->AddComponent<engine::UiImage>();
      bg->SetSprite("Sprites/UI/slot_frame");
      bg->SetType(engine::UiImage::Type::Sliced);
      MakeLabel(g->transform(), "", 38, Color{0.25f, 0.2f, 0.35f, 1});
      return g;
    });
    // Written on each request, as a reused view still carries its former row's text. Index 0 shows
    // as "Row 1".
    view->GetComponentInChildren<engine::Text>()->SetText("Row " + std::to_string(dataIndex + 1));
    auto* bg = view->GetComponent<engine::UiImage>();
    // The colour follows the data index, not the view, so a row keeps its stripe when it scrolls
    // out and back.
    bg->SetColor(dataIndex % 2 ? Color{1, 0.93f, 0.96f, 1} : Color{0.93f, 0.96f, 1, 1});
    return view;
  }
};

// Wipes the card under the pointer, swaps the character's looks and shows the progress.
class DemoShowcase : public engine::Component {
 public:
  // The character and the two labels belong to their own scene objects; the builders must fill
  // them in before Update runs.
  engine::SkeletonRenderer* character = nullptr;
  engine::Text* progressLabel = nullptr;
  engine::Text* brushLabel = nullptr;
  // Owned here, while the foil's renderer and the buttons reach it through plain pointers.
  // Replacing it after BuildWorld would leave the renderer with a dangling pointer.
  std::unique_ptr<engine::ScratchMaskData> mask;
  float brushRadius = 0.35f;  // world units

  void Update() override {
    // Wiping comes first, so the percentage below already includes this frame's stroke.
    WipeUnderPointer();
    progressLabel->SetText("Scratched " +
                           std::to_string(static_cast<int>(std::lround(mask->Progress() * 100))) + "%");
    brushLabel->SetText("Brush " + std::to_string(static_cast<int>(std::lround(brushRadius * 100))));
    swapTimer_ += engine::Time::deltaTime();
    // The timer is separate from the "New look" button, so an automatic swap may come soon after a
    // press.
    if (swapTimer_ >= 2.0f) {
      swapTimer_ = 0;
      NextLook();
    }
  }

  void NextLook() {
    look_ = (look_ + 1) % 2;
    engine::Skeleton* skeleton = character->skeleton();
    // The look index has already moved on here, so a call without a skeleton still uses up a turn.
    if (!skeleton) return;
    // A look is the everyday skin with a few parts composed over it.
    engine::Skin composed("demo");
    // The base goes in first so that the parts added after it replace its entries. Skins the
    // skeleton does not have are skipped.
    if (const engine::Skin* base = skeleton->FindSkin("default")) composed.AddSkin(*base);
    for (const char* part : look_ == 0 ? kLookA : kLookB) {
      if (const engine::Skin* s = skeleton->FindSkin(part)) composed.AddSkin(*s);
    }
    skeleton->SetSkin(composed);
    // Puts the slots back to their setup attachments, now looked up in the new skin; without it a
    // slot could go on showing a part of the old look.
    skeleton->SetSlotsToSetupPose();
  }

 private:
  // Both lists need the same length, because NextLook picks one of them with ?:, which needs a
  // single array type to loop over.
  static constexpr const char* kLookA[3] = {"Hair/Hair_Bob", "EyeL/Eyes_Blue", "EyeR/Eyes_Blue"};
  static constexpr const char* kLookB[3] = {"Hair/Hair_Rainbow", "EyeL/Eyes_Green", "EyeR/Eyes_Green"};

  void WipeUnderPointer() {
    engine::Camera* cam = engine::Camera::main();
    bool down = engine::Input::GetMouseButton(0);
    if (!cam || !down) {
      // Forgets the last point on release, so the next press starts with a single dab instead of a
      // line from the old stroke.
      last_.reset();
      return;
    }
    // A press that began on the panel belongs to the UI.
    if (engine::Input::GetMouseButtonDown(0)) overUi_ = engine::EventSystem::IsPointerOverGameObject();
    // Decided at the press and kept for the whole drag: a drag from the slider onto the card wipes
    // nothing, and one begun on the card goes on wiping while it crosses the panel.
    if (overUi_) return;
    Vec3 world = cam->ScreenToWorldPoint(Vec3{engine::Input::mousePosition(), 0});
    // Turns world units into mask pixels counted from the card's top left corner, with y pointing
    // down. The card's centre (-2.3, -3.3) becomes (2.3 * 80, 1.6 * 80) = (184, 128), the middle
    // of the mask.
    Vec2 at{(world.x - (kCardCentre.x - kCardSize.x / 2)) * kMaskPixelsPerUnit,
            ((kCardCentre.y + kCardSize.y / 2) - world.y) * kMaskPixelsPerUnit};
    // Set before each stamp because the slider may have moved. The starting radius of 0.35 units
    // is 28 pixels.
    mask->SetBrushRadius(brushRadius * kMaskPixelsPerUnit);
    if (last_) {
      // Joins this frame's point to the last one, so a fast drag leaves a continuous stroke and
      // not separate dots.
      mask->StampLine(*last_, at);
    } else {
      mask->Stamp(at);
    }
    last_ = at;
  }

  std::optional<Vec2> last_;
  bool overUi_ = false;
  float swapTimer_ = 0;
  // Starts at 1 so that the first NextLook, called by BuildWorld, turns it to 0 and shows kLookA.
  int look_ = 1;
};

void BuildWorld(DemoShowcase& showcase) {
  GameObject* camObject = GameObject::Create("Main Camera");
  camObject->transform().SetPosition({0, 0, -10});
  auto* cam = camObject->AddComponent<engine::Camera>();
  cam->SetOrthographicSize(9.6f);
  cam->SetBackgroundColor({1.0f, 0.9f, 0.93f, 1});

  GameObject* girl = GameObject::Create("Character");
  girl->transform().SetPosition({-1.2f, 1.6f, 0});
  girl->transform().SetLocalScale({0.62f, 0.62f, 1});
  auto* skeleton = girl->AddComponent<engine::SkeletonRenderer>();
  skeleton->SetSkeletonPath("Skeletons/Character");
  skeleton->SetAnimation(0, "idle", true);
  // Must be set before NextLook, which uses the pointer without a check.
  showcase.character = skeleton;
  showcase.NextLook();

  // One pixel size serves the prize, the mask and the foil, which keeps the three lined up.
  int w = static_cast<int>(kCardSize.x * kMaskPixelsPerUnit),
      h = static_cast<int>(kCardSize.y * kMaskPixelsPerUnit);
  GameObject* prize = GameObject::Create("Prize");
  prize->transform().SetPosition({kCardCentre, 0});
  auto* prizeSprite = prize->AddComponent<engine::SpriteRenderer>();
  prizeSprite->SetSprite(MakePrize(w, h));
  // One below the foil's order of 11, so the prize is covered until the foil is wiped.
  prizeSprite->SetSortingOrder(10);

  showcase.mask = std::make_unique<engine::ScratchMaskData>(w, h);
  // In this mode a stamp takes the foil away, so the card starts covered.
  showcase.mask->SetMode(engine::ScratchMode::Erase);
  GameObject* foil = GameObject::Create("Foil");
  foil->transform().SetPosition({kCardCentre, 0});
  auto* surface = foil->AddComponent<engine::ScratchSurfaceRenderer>();
  surface->SetSurface(MakeFoil(w, h));
  surface->SetSize(kCardSize);
  surface->SetSortingOrder(11);
  engine::ScratchMaskData* data = showcase.mask.get();
  // Captures the plain pointer, not the component; it stays valid as long as the showcase keeps
  // this mask.
  surface->SetMaskSource([data] { return data; });
}

void BuildUi(DemoShowcase& showcase) {
  GameObject* canvasObject = GameObject::Create("Canvas");
  canvasObject->AddComponent<engine::Canvas>();
  canvasObject->AddComponent<engine::CanvasScaler>()->SetMatchWidthOrHeight(0.5f);
  engine::Transform& canvas = canvasObject->transform();

  engine::RectTransform* title = MakeRect("Title", canvas, {0.5f, 1}, {0.5f, 1}, {0, -40}, {900, 110});
  MakeLabel(title->transform(), "Makeover engine showcase", 56, Color{0.45f, 0.2f, 0.45f, 1});

  engine::RectTransform* progress = MakeRect("Progress", canvas, {0, 0}, {0.5f, 0.5f}, {290, 400}, {460, 80});
  showcase.progressLabel = MakeLabel(progress->transform(), "Scratched 0%", 44, Color{0.2f, 0.2f, 0.3f, 1});

  // The list of 50 rows on the right.
  engine::RectTransform* view = MakeRect("List", canvas, {1, 0}, {1, 0}, {-30, 200}, {300, 1000});
  auto* viewImage = view->gameObject().AddComponent<engine::UiImage>();
  viewImage->SetSprite("Sprites/UI/panel_bg");
  viewImage->SetType(engine::UiImage::Type::Sliced);
  viewImage->SetColor({1, 1, 1, 0.85f});
  auto* scroll = view->gameObject().AddComponent<engine::ScrollRect>();
  // Stretched over the view at first; the rows are created as its children.
  engine::RectTransform* content = MakeRect("Content", view->transform(), {0, 0}, {0, 0}, {0, 0}, {0, 0});
  content->StretchOverParent();
  scroll->SetContent(content);
  auto* list = view->gameObject().AddComponent<engine::RecyclingScrollList>();
  list->SetDirection(engine::RecyclingScrollList::Direction::Vertical);
  list->SetSpacing(10);
  // Clips rows that reach past the view's edges.
  view->gameObject().AddComponent<engine::RectMask>();
  // The delegate must be in place before ReloadData, which needs it for the row count, heights and
  // views.
  list->SetDelegate(canvasObject->AddComponent<DemoRows>());
  list->ReloadData(true);

  // Brush size.
  engine::RectTransform* sliderRect =
      MakeRect("BrushSize", canvas, {0, 0}, {0.5f, 0.5f}, {290, 290}, {460, 50});
  auto* track = sliderRect->gameObject().AddComponent<engine::UiImage>();
  track->SetSprite("Sprites/UI/panel_bg");
  track->SetType(engine::UiImage::Type::Sliced);
  track->SetColor({0.85f, 0.8f, 0.95f, 1});
  engine::RectTransform* handle =
      MakeRect("Handle", sliderRect->transform(), {0, 0.5f}, {0.5f, 0.5f}, {0, 0}, {70, 70});
  handle->gameObject().AddComponent<engine::UiImage>()->SetSprite("Sprites/UI/circle");
  auto* slider = sliderRect->gameObject().AddComponent<engine::Slider>();
  slider->SetHandleRect(handle);
  // The range goes in before the value. In mask pixels it runs from 12 to 72.
  slider->SetRange(0.15f, 0.9f);
  slider->SetValue(showcase.brushRadius);
  engine::RectTransform* brushText =
      MakeRect("BrushText", canvas, {0, 0}, {0.5f, 0.5f}, {290, 225}, {460, 60});
  // Left empty because Update writes the text each frame.
  showcase.brushLabel = MakeLabel(brushText->transform(), "", 36, Color{0.3f, 0.3f, 0.4f, 1});
  DemoShowcase* demo = &showcase;
  // Added after the starting value is set, so that first SetValue does not call back. This and the
  // button handlers keep a pointer to the showcase, which must outlive them.
  slider->onValueChanged().Add([demo](float v) { demo->brushRadius = v; });

  engine::Button* fill =
      MakeButton(canvas, "Fill", {160, 90}, {240, 100}, {0.75f, 0.95f, 0.8f, 1}, "Wipe all");
  fill->onClick().Add([demo] { demo->mask->Fill(); });
  engine::Button* clear =
      MakeButton(canvas, "Clear", {420, 90}, {240, 100}, {0.95f, 0.85f, 0.75f, 1}, "Reset");
  clear->onClick().Add([demo] { demo->mask->Clear(); });
  // The three buttons are 240 wide with centres 260 apart, which leaves gaps of 20 between them.
  engine::Button* look = MakeButton(canvas, "Look", {680, 90}, {240, 100}, {0.85f, 0.85f, 1, 1}, "New look");
  look->onClick().Add([demo] { demo->NextLook(); });
}

}  // namespace

// The component is added before the builders run, since both write into it and their callbacks
// hold its address.
void BuildDemoScene() {
  GameObject* root = GameObject::Create("Showcase");
  auto* showcase = root->AddComponent<DemoShowcase>();
  BuildWorld(*showcase);
  BuildUi(*showcase);
}

}  // namespace makeover
