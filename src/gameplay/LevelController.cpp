/*
 * Runs a level's steps and its character's look. Load gathers the steps while a level is being
 * baked; in play OnAwake works from the stored list, dresses the character, starts its idle
 * animation and finds its bones, and a delayed routine then starts the steps. The look is kept as
 * two lists of names matched by slot, and each change rewrites the second list and rebuilds the
 * whole skin from both.
 */
#include "gameplay/LevelController.h"

#include "core/DataParamManager.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/render/skeleton_renderer.h"

namespace makeover {

// Number 7 gives "PrefabManager/LevelManager/Level 7"; the baking pass writes its files under the
// same names.
std::string LevelController::TemplatePath(int number) {
  return "PrefabManager/LevelManager/Level " + std::to_string(number);
}

// Looks at direct children only. Those without a DragObject take no index: for a step, a plain
// object and another step, the steps get 0 and 1. Indexes therefore match positions in dragObjs.
void LevelController::Load(const OptionData* options, std::string_view templateName) {
  dragObjs.clear();
  int myIndex = 0;
  for (engine::Transform* child : transform().children()) {
    auto* step = child->gameObject().GetComponent<DragObject>();
    if (!step) continue;
    child->gameObject().SetActive(false);
    step->Load(myIndex++, this, options, templateName);
    dragObjs.push_back(step);
  }
}

// The steps wake first, before the skin and animation are set. A bone that is not found is logged
// and still stored as null, so positions in `bones` keep matching those in `strbone`.
void LevelController::OnAwake() {
  for (DragObject* step : dragObjs) {
    if (step) step->OnAwake();
  }
  SetSkinBegin();
  PlayAnim("idle", true);
  bones.clear();
  engine::Skeleton* skeleton = sa ? sa->skeleton() : nullptr;
  for (const std::string& name : strbone) {
    _bone = skeleton ? skeleton->FindBone(name) : nullptr;
    if (!_bone)
      engine::Log::Error("level \"" + gameObject().name() + "\": the character has no bone \"" + name + "\"");
    bones.push_back(_bone);
  }
  // Routines only run on shown objects; the wait then starts when the level is shown.
  if (gameObject().activeInHierarchy())
    StartRoutine(OnStart());
  else
    setUpPending_ = true;
}

// The flag is cleared before the routine starts, so hiding and showing the level again does not
// set the steps up twice.
void LevelController::OnEnable() {
  if (!setUpPending_) return;
  setUpPending_ = false;
  StartRoutine(OnStart());
}

// stepsSetUp_ turns true only after the wait and after each step's OnStart has returned.
engine::Routine LevelController::OnStart() {
  co_await DataParamManager::GETTIME0_0_5S;
  for (DragObject* step : dragObjs) {
    if (step) step->OnStart();
  }
  stepsSetUp_ = true;
}

// `slot` must be a valid index of nameSkinOrigin. Origin "hair" with custom "red" gives
// "hair/red"; a slot with no custom name gives "hair/", slash included.
std::string LevelController::SkinNameOfSlot(std::size_t slot) const {
  const std::string custom = slot < nameSkinCustom.size() ? nameSkinCustom[slot] : std::string();
  return nameSkinOrigin[slot] + "/" + custom;
}

// Starts from an empty skin each time, so parts of an earlier choice cannot linger. A missing skin
// is logged and left out while the others still apply. The slots are reset after SetSkin so they
// take their attachments from the new skin, and Advance(0) then updates the pose without moving
// time on.
void LevelController::RebuildLook() {
  engine::Skeleton* skeleton = sa ? sa->skeleton() : nullptr;
  if (!skeleton) return;
  characterSkin = engine::Skin("default");
  for (std::size_t i = 0; i < nameSkinOrigin.size(); ++i) {
    const std::string name = SkinNameOfSlot(i);
    if (const engine::Skin* skin = skeleton->FindSkin(name)) {
      characterSkin.AddSkin(*skin);
    } else {
      engine::Log::Error("level \"" + gameObject().name() + "\": the character has no skin \"" + name + "\"");
    }
  }
  skeleton->SetSkin(characterSkin);
  skeleton->SetSlotsToSetupPose();
  sa->Advance(0);
}

void LevelController::SetSkinBegin() { RebuildLook(); }

// With -1 all entries are written, otherwise just the one at that index: for two entries, 0 and 1
// are valid, while 2 or -2 is logged and changes nothing. An entry naming a slot outside
// nameSkinCustom is skipped, and the look is still rebuilt.
void LevelController::ChangeSkin(const DragObject::InfoSkinChange& infoSkinChange, int oneOfAllSkin) {
  auto write = [this](const DragObject::InfoSkin& entry) {
    if (entry.indexSkinChange < 0 || entry.indexSkinChange >= static_cast<int>(nameSkinCustom.size())) {
      engine::Log::Error("level \"" + gameObject().name() + "\": no skin slot " +
                         std::to_string(entry.indexSkinChange));
      return;
    }
    nameSkinCustom[static_cast<std::size_t>(entry.indexSkinChange)] = entry.nameSkinChange;
  };
  if (oneOfAllSkin == -1) {
    for (const DragObject::InfoSkin& entry : infoSkinChange.infoSkin) write(entry);
  } else if (oneOfAllSkin >= 0 && oneOfAllSkin < static_cast<int>(infoSkinChange.infoSkin.size())) {
    write(infoSkinChange.infoSkin[static_cast<std::size_t>(oneOfAllSkin)]);
  } else {
    // A choice past the change's entries is broken data: keep the look as it is rather than guess.
    engine::Log::Error("level \"" + gameObject().name() + "\": skin change has no entry " +
                       std::to_string(oneOfAllSkin));
    return;
  }
  RebuildLook();
}

void LevelController::PlayAnim(std::string_view nameAnim, bool loop) {
  if (sa) sa->SetAnimation(0, nameAnim, loop);
}

// The last bone is not accepted: with four bones, 0 to 2 work and 3 gives {0, 0}. A missing bone
// or skeleton gives the same result, so callers cannot tell it from a real position at the origin.
engine::Vec2 LevelController::GetPosForEffectSelectOption(int indexPos) const {
  if (bones.empty() || indexPos < 0 || indexPos >= static_cast<int>(bones.size()) - 1) return {0, 0};
  const engine::Bone* bone = bones[static_cast<std::size_t>(indexPos)];
  if (!bone || !sa || !sa->skeleton()) return {0, 0};
  // Bones are posed in the skeleton's space; pose through the character's transform as it is now.
  sa->skeleton()->UpdateWorldTransform(sa->transform().LocalToWorld());
  return bone->WorldPosition();
}

}  // namespace makeover
