#pragma once
// The root of a level template: the character and its look, the camera's zoom points, the bones where
// choice effects appear, and the steps in play order. The level owns the character's look: steps change
// it only through ChangeSkin and PlayAnim here. The look is always rebuilt from every slot, so a change
// made in one step stays while later steps change other slots.

#include <string>
#include <string_view>
#include <vector>

#include "gameplay/DragObject.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/routine.h"
#include "platform/skeleton/skeleton.h"
#include "platform/skeleton/skin.h"

namespace engine {
class SkeletonRenderer;
}

namespace makeover {

class OptionData;

class LevelController : public engine::Component {
 public:
  /// The template path of level template `number`.
  static std::string TemplatePath(int number);

  // ---- authored values ----
  /// The steps in play order; filled by Load when the level is baked.
  std::vector<DragObject*> dragObjs;
  std::vector<engine::Transform*> pointZooms;
  /// The character.
  engine::SkeletonRenderer* sa = nullptr;
  /// Per skin slot: the first half of the slot's skin name.
  std::vector<std::string> nameSkinOrigin;
  /// Per skin slot: the second half, the slot's current choice.
  std::vector<std::string> nameSkinCustom;
  /// Bones of the character, in the order choice effects refer to them.
  std::vector<std::string> strbone;

  // ---- working values ----
  engine::Skin characterSkin;
  std::vector<const engine::Bone*> bones;
  const engine::Bone* _bone = nullptr;

  /// Authoring: gathers the steps from the root's children, in child order, and loads each.
  /// `options` (may be null) and `templateName` ("Level 7") feed the generated select-option groups.
  void Load(const OptionData* options, std::string_view templateName);
  /// Prepares a freshly made instance (the loader calls it once, before showing it).
  void OnAwake();
  /// Applies a skin change: -1 every entry, otherwise only the entry at that position.
  void ChangeSkin(const DragObject::InfoSkinChange& infoSkinChange, int oneOfAllSkin);
  /// The character's animation on track 0.
  void PlayAnim(std::string_view nameAnim, bool loop);
  /// The world position of bone `indexPos`; (0, 0) out of range. The last bone is never returned.
  engine::Vec2 GetPosForEffectSelectOption(int indexPos) const;
  const std::vector<engine::Transform*>& GetPointZoom() const { return pointZooms; }
  const std::vector<DragObject*>& GetLstDragObjs() const { return dragObjs; }

  /// The full skin name of slot `slot`: origin, "/", custom.
  std::string SkinNameOfSlot(std::size_t slot) const;
  /// Set once the steps' 0.05 s set-up has run.
  bool stepsSetUp() const { return stepsSetUp_; }

  /// A level prepared while hidden starts its set-up wait when it is shown.
  void OnEnable() override;

 private:
  engine::Routine OnStart();
  void SetSkinBegin();
  void RebuildLook();

  bool stepsSetUp_ = false;
  bool setUpPending_ = false;
};

}  // namespace makeover
