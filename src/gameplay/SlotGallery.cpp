/*
 * Shows one gallery entry in a reusable slot. Create builds every part once, and SetData then
 * binds the slot to an entry by switching parts on and off: nothing for no entry, a lock, an empty
 * placeholder, or the picture with its likes and share button. The bound picture is remembered in
 * shown_, which lets RefreshPicture rebind only when the data manager's picture has changed.
 * SetData must run before sharing can do anything useful.
 */
#include "gameplay/SlotGallery.h"

#include <string>

#include "core/DataManager.h"
#include "gameplay/PictureShare.h"
#include "meta/MusicManager.h"
#include "meta/UiBuild.h"
#include "platform/core/random.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"

namespace makeover {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
namespace ub = ui_build;

/// The frame sprite is drawn at this share of its pixels.
constexpr float kScale = SlotGallery::kFrameSize.x / 300;
// The photo's place in the frame sprite, in its pixels from each edge (the caption strip is below).
constexpr float kPhotoLeft = 18 * kScale, kPhotoRight = 26 * kScale;
// All these insets follow the frame's width: at a width of 150 the scale would be 0.5 and the 44
// here would come to 22.
constexpr float kPhotoTop = 18 * kScale, kPhotoBottom = 44 * kScale;
/// The white card ends this far above the sprite's bottom (a soft shadow lies under it).
constexpr float kCardBottom = 10 * kScale;
constexpr float kShareButton = 84;
constexpr Color kVeil{0.42f, 0.32f, 0.62f, 0.28f};
constexpr Color kCaption{0.30f, 0.20f, 0.34f, 0.55f};

// Accepts null, so SetData can switch parts without testing each pointer.
void Show(GameObject* object, bool show) {
  if (object) object->SetActive(show);
}

// Both insets are given as positive distances inwards. The upper right one is negated because that
// offset is measured from the parent's upper right corner, where inwards means negative x and y.
GameObject* Inset(engine::Transform* parent, std::string name, Vec2 lowerLeft, Vec2 upperRight) {
  GameObject* object = ub::Stretched(parent, std::move(name));
  auto* rect = object->GetComponent<engine::RectTransform>();
  rect->SetOffsetMin(lowerLeft);
  rect->SetOffsetMax({-upperRight.x, -upperRight.y});
  return object;
}

}  // namespace

// ---- building ----

SlotGallery* SlotGallery::Create(engine::Transform* parent, Vec2 size) {
  GameObject* root = GameObject::Create("SlotGallery", parent);
  root->AddComponent<engine::RectTransform>()->SetSizeDelta(size);
  auto* slot = root->AddComponent<SlotGallery>();
  // Everything visible hangs under this child, so SetData can blank the slot while its root stays
  // active.
  slot->container = ub::Stretched(&root->transform(), "Container");

  GameObject* frame = ub::Box(&slot->container->transform(), "Frame", {0.5f, 0.5f}, {0, 0}, kFrameSize);
  auto* frameImage = frame->AddComponent<engine::UiImage>();
  frameImage->SetSprite(ub::Sliced(kFrameSprite, 40, 40 * kScale));
  frameImage->SetType(engine::UiImage::Type::Sliced);
  frameImage->SetRaycastTarget(false);
  frameImage->SetHideWithoutSprite(true);

  GameObject* photo = Inset(&frame->transform(), "Photo", {kPhotoLeft, kPhotoBottom}, {kPhotoRight, kPhotoTop});
  slot->emptyObj = ub::Box(&photo->transform(), "Empty", {0.5f, 0.5f}, {0, 0}, {110, 110});
  ub::Picture(slot->emptyObj, kEmptySprite);
  slot->iconGallery = ub::Stretched(&photo->transform(), "IconGallery")->AddComponent<engine::UiImage>();
  slot->iconGallery->SetPreserveAspect(true);
  slot->iconGallery->SetRaycastTarget(false);
  slot->iconGallery->SetHideWithoutSprite(true);

  // The lock: a light veil over the photo and the tag in its middle.
  slot->lockObj = ub::Stretched(&photo->transform(), "LockObj");
  ub::Fill(slot->lockObj, kVeil)->SetRaycastTarget(false);
  ub::Picture(ub::Box(&slot->lockObj->transform(), "LockTag", {0.5f, 0.5f}, {0, 6}, {150, 150}), kLockSprite);

  // The caption strip under the photo: the heart and the like count.
  GameObject* strip = Inset(&frame->transform(), "Strip", {kPhotoLeft, kCardBottom},
                            {kPhotoRight, kFrameSize.y - kPhotoBottom});
  GameObject* likes = ub::Box(&strip->transform(), "TimText", {0, 0.5f}, {44, 1}, {140, 34});
  slot->timText = likes->AddComponent<engine::Text>();
  slot->timText->SetFontSize(27);
  slot->timText->SetColor(ub::kInk);
  slot->timText->SetAlignment(engine::TextAnchor::MiddleLeft);
  // The heart is a child of the like count, so switching off the count hides both.
  ub::Picture(ub::Box(&likes->transform(), "Heart", {0, 0.5f}, {-40, 0}, {32, 32}), kHeartSprite);
  // Shares the strip with the like count; SetData shows the level number only while there is no
  // picture and the likes only when there is one.
  slot->levelText = ub::Label(strip, "", 25, kCaption);

  // The share button stands on the frame's lower right corner.
  engine::Ref<SlotGallery> self(slot);
  slot->btnShare = ub::RoundButton(&frame->transform(), "BtnShare", kShareSprite, {1, 0}, {14, -12}, kShareButton,
                                   ub::kPink, [self] {
                                     if (SlotGallery* s = self.get()) s->BtnShareAnother();
                                   });
  return slot;
}

// ---- data ----

bool SlotGallery::Unlocked(int index) const {
  // Beyond the end of the list counts as locked, and so does a stored 0: with {1, 0, 2}, entries 0
  // and 2 are unlocked while 1 and 3 are not.
  if (!datacontroller || index < 0) return false;
  const std::vector<int>& levels = datacontroller->SaveData().unlockLevel;
  return static_cast<std::size_t>(index) < levels.size() && levels[static_cast<std::size_t>(index)] > 0;
}

engine::SpritePtr SlotGallery::WantedPicture() const {
  // Unlocked also rejects a negative index, which the unsigned cast below relies on.
  if (!datacontroller || !Unlocked(indexGallery)) return nullptr;
  const std::vector<engine::SpritePtr>& pictures = datacontroller->GetLstSpriteGallery();
  const auto at = static_cast<std::size_t>(indexGallery);
  // The picture list can be shorter than the unlock list, and an unlocked level without a picture
  // then gives null, which SetData shows as the placeholder.
  return at < pictures.size() ? pictures[at] : nullptr;
}

// Binds the slot to an entry, or blanks it for nullopt. The slot may still carry its previous
// entry, so each path sets the visibility of the parts it affects instead of relying on how Create
// left them.
void SlotGallery::SetData(std::optional<int> entry) {
  datacontroller = DataManager::instance;
  Show(container, entry.has_value());
  if (!entry) {
    // indexGallery keeps its old value here; RefreshPicture is held back by the hidden container
    // instead.
    shown_ = nullptr;
    return;
  }
  indexGallery = *entry;
  filePath = DataManager::GalleryFile(indexGallery).string();
  const bool unlocked = Unlocked(indexGallery);
  Show(lockObj, !unlocked);
  // Depends on indexGallery and datacontroller, so both have to be set before this point.
  shown_ = WantedPicture();
  // A locked entry shows the lock alone, without the placeholder behind it.
  Show(emptyObj, unlocked && !shown_);
  if (levelText) {
    // Entries count from 0 and the label from 1, so entry 0 reads "Lv. 1".
    levelText->SetText("Lv. " + std::to_string(indexGallery + 1));
    levelText->gameObject().SetActive(!shown_);
  }
  if (!shown_) {
    if (timText) timText->gameObject().SetActive(false);
    if (iconGallery) {
      iconGallery->SetSprite(engine::SpritePtr{});
      iconGallery->gameObject().SetActive(false);
    }
    Show(btnShare, false);
    return;
  }
  if (iconGallery) {
    iconGallery->SetSprite(shown_);
    iconGallery->SetPreserveAspect(true);
    iconGallery->gameObject().SetActive(true);
  }
  if (timText) {
    // The count is random and is drawn again at each binding, so it is not a stored value. The + 1
    // is there to let kLikesMax itself come up, the range's upper end being exclusive.
    timText->SetText(std::to_string(engine::Random::Range(kLikesMin, kLikesMax + 1)));
    timText->gameObject().SetActive(true);
  }
  Show(btnShare, true);
}

// Meant for pictures that arrive or change after binding. A blank slot, or one that has not been
// given an entry, is left alone.
void SlotGallery::RefreshPicture() {
  if (!container || !container->activeSelf() || indexGallery < 0) return;
  datacontroller = DataManager::instance;
  // Rebinding only on a change also keeps the random like count from jumping at every refresh.
  if (WantedPicture() != shown_) SetData(indexGallery);
}

// ---- sharing ----

void SlotGallery::BtnShareAnother() {
  MusicManager::Click(0);
  // No entry has been bound yet, so there is no file to share.
  if (indexGallery < 0) return;
  SharePicture(DataManager::GalleryFile(indexGallery));
}

}  // namespace makeover
