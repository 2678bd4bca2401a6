/*
 * Builds a level slot, ties it to a catalogue position and runs its lock. Create makes the objects
 * once; SetData can then be called repeatedly to show another level, choosing lock or play badge
 * from the saved record. Enabling the slot starts a short wait, after which DelayPlayAnimUnlock
 * animates the lock according to the entry set by then. During an opening LateUpdate fades the
 * veil, and Complete swaps the lock for the badge. The visible lock also decides what a tap does,
 * so ShowLock is the one place that switches it.
 */
#include "meta/SlotLevel.h"

#include <string>

#include "core/DataManager.h"
#include "core/DataParamManager.h"
#include "meta/MenuUIManager.h"
#include "meta/MusicManager.h"
#include "meta/UiBuild.h"
#include "platform/core/log.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/skeleton/skeleton.h"
#include "platform/ui/skeleton_graphic.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"

namespace makeover {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
namespace ub = ui_build;

// Its alpha of 0.45 is the veil at full strength; SetVeilAlpha scales down from it.
constexpr Color kVeil{0.30f, 0.20f, 0.40f, 0.45f};
constexpr Color kLabelPlate{0.62f, 0.50f, 0.88f, 1};

}  // namespace

// ---- building ----

SlotLevel* SlotLevel::Create(engine::Transform* parent, Vec2 size) {
  GameObject* root = GameObject::Create("SlotLevel", parent);
  root->AddComponent<engine::RectTransform>()->SetSizeDelta(size);
  auto* slot = root->AddComponent<SlotLevel>();

  // The icon is the slot's button: the whole picture takes the tap.
  engine::Ref<SlotLevel> self(slot);
  // The handler holds a Ref instead of a plain pointer and checks it, so a tap that arrives after
  // the slot is gone does nothing.
  GameObject* icon = ub::PictureButton(&root->transform(), "Container", "", {0.5f, 1}, {0, -20}, kIconSize, [self] {
    if (SlotLevel* s = self.get()) s->BtnSelectLevel();
  });
  slot->container = icon->GetComponent<engine::UiImage>();

  // The lock: a veil over the icon and the padlock in its middle.
  slot->lockObj_ = ub::Stretched(&icon->transform(), "Lock");
  // The icon's picture has a 10-unit margin round its rounded card; the veil covers the card.
  GameObject* veil = ub::Stretched(&slot->lockObj_->transform(), "Veil");
  // The positive minimum and negative maximum both pull inward, so the veil is 240 units wide on
  // an icon of 260.
  veil->GetComponent<engine::RectTransform>()->SetOffsetMin({10, 10});
  veil->GetComponent<engine::RectTransform>()->SetOffsetMax({-10, -10});
  slot->veil_ = ub::Card(veil, kVeil, 38);
  slot->veil_->SetRaycastTarget(false);
  GameObject* lock = ub::Box(&slot->lockObj_->transform(), "LockLevel", {0.5f, 0.5f}, {0, -8}, {120, 120});
  slot->lockLevel = lock->AddComponent<engine::SkeletonGraphic>();
  slot->lockLevel->SetSkeletonPath(kLockSkeleton);

  // The play badge on the icon's lower right corner; the tap goes to the icon under it.
  slot->playicon = ub::Box(&icon->transform(), "PlayIcon", {1, 0}, {18, -14}, {100, 100});
  ub::Fill(slot->playicon, ub::kGreen, "Sprites/UI/btn_round")->SetRaycastTarget(false);
  ub::Picture(ub::Box(&slot->playicon->transform(), "Glyph", {0.5f, 0.5f}, {4, 3}, {58, 58}), "Sprites/UI/icon_play");

  // "Lv. n" on a small plate under the icon.
  GameObject* plate = ub::Box(&icon->transform(), "LevelPlate", {0.5f, 0}, {0, -78}, {190, 62});
  ub::Card(plate, kLabelPlate, 31)->SetRaycastTarget(false);
  slot->text = ub::Label(plate, "", 38, Color::White());
  return slot;
}

// ---- data ----

int SlotLevel::UnlockValue() const {
  // Missing data, an index of -1 and a record shorter than the catalogue all count as locked. With
  // two entries saved, index 2 gives 0.
  if (!datacontroller || indexLevel < 0) return 0;
  const std::vector<int>& levels = datacontroller->SaveData().unlockLevel;
  return static_cast<std::size_t>(indexLevel) < levels.size() ? levels[static_cast<std::size_t>(indexLevel)] : 0;
}

// A record too short for this level means its opening has not been played; DelayPlayAnimUnlock
// lengthens it when needed.
bool SlotLevel::AnimPlayed() const {
  if (!datacontroller || indexLevel < 0) return false;
  const std::vector<bool>& played = datacontroller->SaveData().playAnimUnlockLevel;
  return static_cast<std::size_t>(indexLevel) < played.size() && played[static_cast<std::size_t>(indexLevel)];
}

bool SlotLevel::LockShown() const { return lockObj_ && lockObj_->activeSelf(); }

// Lock and badge are exact opposites. It also ends a running fade and restores the veil, so a slot
// reused for another level does not inherit a half-transparent one.
void SlotLevel::ShowLock(bool show) {
  if (lockObj_) lockObj_->SetActive(show);
  if (playicon) playicon->SetActive(!show);
  opening_ = false;
  SetVeilAlpha(1);
}

// Starts from kVeil at each call, so repeated calls do not compound: a share of 0.5 gives an alpha
// of 0.225.
void SlotLevel::SetVeilAlpha(float share) {
  if (!veil_) return;
  engine::Color c = kVeil;
  c.a *= share;
  veil_->SetColor(c);
}

void SlotLevel::LateUpdate() {
  if (!opening_ || !lockLevel || !lockLevel->skeleton()) return;
  // The padlock's body fades out at the end of its opening; the veil goes with it.
  for (const engine::Slot& slot : lockLevel->skeleton()->Slots()) {
    if (slot.Data().name == "body") {
      SetVeilAlpha(slot.color.a);
      return;
    }
  }
}

void SlotLevel::SetData(std::optional<int> entry) {
  if (container) container->gameObject().SetActive(entry.has_value());
  // An empty entry stops here and leaves `indexLevel` on the previous level; the hidden container
  // is what tells the routine to skip the slot.
  if (!entry) return;
  datacontroller = DataManager::instance;
  const int i = *entry;
  indexLevel = i;
  if (text) text->SetText("Lv. " + std::to_string(i + 1));

  // The icon of the level's template: element prefab − 1 of the level table.
  std::string icon;
  const auto& catalogue = DataParamManager::createLevel.info;
  if (datacontroller && i >= 0 && static_cast<std::size_t>(i) < catalogue.size()) {
    const int p = catalogue[static_cast<std::size_t>(i)].prefab;
    const auto& table = datacontroller->GetLevelData().infoLevel;
    // Template numbers start at 1, so the last valid one equals the table's size: 3 reads element
    // 2, while 0 is rejected.
    if (p >= 1 && static_cast<std::size_t>(p) <= table.size()) {
      icon = table[static_cast<std::size_t>(p - 1)].iconLevel;
    } else {
      engine::Log::Warning("level list: level " + std::to_string(i + 1) + " names template " + std::to_string(p) +
                           ", which the level table lacks; it shows a plain icon");
    }
  }
  if (container) {
    engine::SpritePtr sprite = icon.empty() ? nullptr : engine::Sprites::Load(icon);
    // The plain icon covers both cases, a level without an icon name and a name whose sprite does
    // not load.
    container->SetSprite(sprite ? sprite : engine::Sprites::Load(kPlainIcon));
  }

  const int v = UnlockValue();
  // An unlocked level whose opening has not been played still shows its lock, so that there is
  // something to open. Code 1 unplayed shows the lock, code 1 played the badge, and code 0 the
  // lock.
  ShowLock(v == 0 || !AnimPlayed());
}

// ---- the lock's opening ----

void SlotLevel::OnEnable() {
  // Stops a wait still pending, so that two routines do not run for one slot.
  if (unlockRoutine) StopRoutine(unlockRoutine);
  unlockRoutine = StartRoutine(DelayPlayAnimUnlock());
}

void SlotLevel::OnDisable() {
  if (unlockRoutine) StopRoutine(unlockRoutine);
  unlockRoutine = {};
}

engine::Routine SlotLevel::DelayPlayAnimUnlock() {
  // The row hands the slot its entry after enabling it.
  co_await DataParamManager::GETTIME0_1S;
  // The wait is over, so the handle is cleared and OnDisable has nothing left to stop.
  unlockRoutine = {};
  if (!container || !container->gameObject().activeSelf() || !LockShown() || !lockLevel) co_return;
  engine::AnimationState* state = lockLevel->state();
  if (!state) co_return;
  // The listener from an earlier enabling is removed first; otherwise they would pile up and
  // Complete would run several times per animation.
  if (completeId_) state->onComplete.Remove(completeId_);
  engine::Ref<SlotLevel> self(this);
  completeId_ = state->onComplete.Add([self](const engine::TrackEntry& entry) {
    if (SlotLevel* s = self.get()) s->Complete(entry);
  });
  const int v = UnlockValue();
  if (v == 0) {
    lockLevel->SetAnimation(0, "idle", false);
  } else if (!AnimPlayed()) {
    lockLevel->SetAnimation(0, "impact", false);
    opening_ = true;
    // A non-zero unlock value proves that `datacontroller` is set and the index is not negative.
    // The opening is recorded when it starts, so one cut short is not repeated. For index 4 and a
    // record of 2, the record grows to 5 with the gap filled by false.
    std::vector<bool>& played = datacontroller->SaveData().playAnimUnlockLevel;
    if (played.size() <= static_cast<std::size_t>(indexLevel)) played.resize(static_cast<std::size_t>(indexLevel) + 1, false);
    played[static_cast<std::size_t>(indexLevel)] = true;
  }
}

void SlotLevel::Complete(const engine::TrackEntry& entry) {
  // "idle" also reports its end here, and reacting to it would open a locked level.
  if (entry.GetAnimation().name != "impact") return;
  ShowLock(false);
}

// ---- choosing ----

void SlotLevel::BtnSelectLevel() {
  MusicManager::Click(0);
  if (LockShown()) {
    // A slot not yet given an entry has no data manager of its own, so the global one steps in.
    if (DataManager* data = datacontroller ? datacontroller : DataManager::instance) data->ShowMessPopUp("Not Available");
    return;
  }
  // Set before the loading panel starts the "Play" scene, so the choice is in place by the time
  // that scene runs.
  DataParamManager::currentLevel = indexLevel;
  if (MenuUIManager::Instance) {
    MenuUIManager::Instance->ShowLoadingPanel("Play");
  } else {
    engine::Log::Warning("level list: no menu to start level " + std::to_string(indexLevel + 1) + " from");
  }
}

}  // namespace makeover
