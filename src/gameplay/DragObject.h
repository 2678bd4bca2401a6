#pragma once
// One step of a level, which is also the step's tool: the object the player drags (a brush, a sponge,
// a hand), its working point and optional skeleton, and everything the author set for the task: its
// kind, the tool's entry side, the camera plan, the stage and skip flags, the ordered target groups
// with the skin change finishing each group applies, and what changes when the step begins.
// The play controller makes one step current at a time and drives it through these operations.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/core/routine.h"

namespace engine {
class SkeletonRenderer;
}

namespace makeover {

class LevelController;
class OptionData;
class TargetObject;

class DragObject : public engine::Component {
 public:
  /// The kind of a step. ERASE and RESTORE are the scratch kinds; the others are the select kinds.
  enum class TYPE : int {
    ERASE = 0,
    RESTORE = 1,
    TAPANDSELECTOPTION = 2,
    SELECTOPTION = 3,
    TAPANDSELECTOPTIONSPAWNOBJ = 4
  };
  /// The side the tool comes in from when the step begins; NONE: it is shown where the template put it.
  enum class MOVE : int { LEFT = 0, RIGHT = 1, TOP = 2, BOT = 3, NONE = 4 };

  struct InfoTargetObj {
    TargetObject* targetObjs = nullptr;
    TargetObject* GetTargetObjs() const { return targetObjs; }
  };
  struct InfoSkin {
    /// A skin slot of the level.
    int indexSkinChange = 0;
    /// The custom skin name put in that slot.
    std::string nameSkinChange;
    bool operator==(const InfoSkin&) const = default;
  };
  struct InfoSkinChange {
    std::vector<InfoSkin> infoSkin;
    /// Finishing applies only the entry the step's choice picks; otherwise every entry.
    bool oneOfAllSkin = false;
  };
  /// A target group.
  struct InfoLstTargetObject {
    /// The particle effect on the tool while it works on the group.
    struct InfoEffect {
      int indexVFX = -1;
      engine::Color colorVFX{1, 1, 1, 1};
      engine::Vec3 scaleEffect{0.1f, 0.1f, 0.1f};
      int GetIndexEffect() const { return indexVFX; }
      engine::Color GetColorForEffect() const { return colorVFX; }
      engine::Vec3 GetScaleEffect() const { return scaleEffect; }
    };
    std::vector<InfoTargetObj> infoTargetObj;
    InfoSkinChange infoLstSkinChange;
    InfoEffect infoEffect;
    std::vector<engine::GameObject*> lstObjDisableAfterDone;

    std::vector<InfoTargetObj>& GetInfoTargetObjs() { return infoTargetObj; }
    InfoSkinChange& GetInfoSkinChange() { return infoLstSkinChange; }
    const InfoEffect& GetInfoEffect() const { return infoEffect; }
    /// Hides every object of lstObjDisableAfterDone.
    void DisableLstObjAfterDone();
  };
  /// Sparkles shown at bones of the character when a look is chosen.
  struct InfoEffectForSelectOption {
    struct InfoEffect {
      /// A position in the level's bone list.
      int indexBone = 0;
      engine::Vec3 scaleEffect{1, 1, 1};
      int GetIndexBone() const { return indexBone; }
      engine::Vec3 GetScaleEffect() const { return scaleEffect; }
    };
    std::vector<InfoEffect> infoEffect;
    const std::vector<InfoEffect>& GetInfoEffect() const { return infoEffect; }
  };

  static bool IsScratch(TYPE t) { return t == TYPE::ERASE || t == TYPE::RESTORE; }
  static bool IsSelect(TYPE t) { return !IsScratch(t); }

  // ---- authored values (the template sets them; Load sets myLevel, myIndex and generated groups) ----
  LevelController* myLevel = nullptr;
  int myIndex = 0;
  /// The tool's own skeleton; may be absent.
  engine::SkeletonRenderer* sa = nullptr;
  std::string idle;
  std::string impact;
  std::string nameAnimForMainBeforeAction;
  TYPE type = TYPE::ERASE;
  MOVE move = MOVE::LEFT;
  engine::Transform* point = nullptr;
  float radius = 0.2f;
  bool zoomToPoint = false;
  bool moveToPoint = false;
  bool staticCam = false;
  bool endStage = false;
  bool displayBtnSkip = false;
  bool endOfListSkip = false;
  int indexPointZoom = -3;
  float zoomTemp = 3;
  int indexItemSelectOption = -1;
  int indexSkinSelectOption = -1;
  std::vector<TargetObject*> targetObj;
  std::vector<InfoLstTargetObject> infoLstTargetObjects;
  InfoSkinChange infoSkinMainBeforeAction;
  std::vector<engine::GameObject*> lstObjDisableBeforeAction;
  std::vector<engine::GameObject*> lstObjEnableBeforeAction;
  InfoEffectForSelectOption infoEffectForSelectOption;
  int indexNameSubStep = -1;
  int indexSound = -1;
  int indexTarget = 0;
  float totalProcessCalculate = 0;
  float maxTotalProcessCalculate = 0;
  bool doneAction = false;

  // ---- preparation ----
  /// Authoring: sets the step's index and level, generates the select-option groups (with the option
  /// table, when given, and the level template's name) and prepares every target for the step's kind.
  void Load(int _myIndex, LevelController* _myLevel, const OptionData* options,
            std::string_view templateName);
  void OnAwake();
  /// The targets' set-up, 0.05 s after the level is shown.
  void OnStart();

  // ---- becoming current ----
  void OnActiveMe();
  void ChangeMainBeforeAction();
  /// Sets the tool's animation on track 0 (nothing without a tool skeleton).
  void PlayAnim(std::string_view nameAnim, bool loop);
  void PlayAnimIdle();
  void PlayAnimImpact();

  // ---- scratch groups (the current group is element indexTarget) ----
  void ActiveAllTargetAreaForErase(bool _enable);
  void ActiveAllTargetAreaForRestore(bool _enable);
  /// Starts every mask of the current group, and measures the group's maximum 0.1 s later.
  void ActiveAllScratchTarget();
  /// The current group's completion, 0 (nothing done) to 1 (all done); 0 until the maximum is known.
  float CalculateFinishEraseOrRestore();
  /// Completes the current group (at most once).
  void DoneEraseOrRestore();
  void NextIndexTargetForEraseOrRestore();

  // ---- tap groups ----
  void ActiveTapAndSelectOption();
  void ActiveTapAndSelectOptionSpawnObj();
  void TapToTargetObject();

  // ---- finishing ----
  /// Puts the current group's skin change on the character and hides its objects.
  void ChangeSkinAfterDoneStep();
  /// The step is skipped: the character ends as if every group had been finished.
  void SkipFunc();

  // ---- choices ----
  /// Applies the look at position `_indexSkin` of the step's option group.
  void ChangeSkinForSelectOption(int _indexSkin);
  void ChangeSkinForScratchTargetObjectNext(int indexSkin);
  /// Authoring: one group per look of the option group, for SELECTOPTION steps (nothing without a table).
  void CalculateInfoLstTargetObjForSelectOptionData(const OptionData* options, std::string_view templateName);
  /// The skin entries of look `i` (named `nameItem`) of option group `g` in the template numbered
  /// `levelNumber`; nullopt for a group that generates nothing.
  static std::optional<std::vector<InfoSkin>> GeneratedEntries(int g, int i, const std::string& nameItem,
                                                               std::string_view levelNumber);

  // ---- accessors ----
  int GetMyIndex() const { return myIndex; }
  bool GetZoomToPoint() const { return zoomToPoint; }
  bool GetEndOfListSkip() const { return endOfListSkip; }
  bool GetDisplayBtnSkip() const { return displayBtnSkip; }
  bool GetEndStage() const { return endStage; }
  bool GetMoveToPoint() const { return moveToPoint; }
  bool GetStaticCam() const { return staticCam; }
  int GetIndexPointZoom() const { return indexPointZoom; }
  float GetRadius() const { return radius; }
  float GetZoomTemp() const { return zoomTemp; }
  int GetIndexItemSelectOption() const { return indexItemSelectOption; }
  engine::Transform* GetPoint() const { return point; }
  TYPE GetType() const { return type; }
  MOVE GetMove() const { return move; }
  int IndexNameSubStep() const { return indexNameSubStep; }
  int GetIndexSound() const { return indexSound; }
  float GetMaxTotalProcessCalculate() const { return maxTotalProcessCalculate; }
  float GetTotalProcessCalculate() const { return totalProcessCalculate; }
  std::vector<InfoLstTargetObject>& GetLstInfoLstTargetObject() { return infoLstTargetObjects; }
  const InfoEffectForSelectOption& GetInfoEffectForSelectOption() const { return infoEffectForSelectOption; }
  int GetIndexTarget() const { return indexTarget; }
  void SetIndexTarget(int v) { indexTarget = v; }
  int GetIndexSkinSelectOption() const { return indexSkinSelectOption; }
  void SetIndexSkinSelectOption(int v) { indexSkinSelectOption = v; }
  /// The current group's tool effect (defaults when there is no current group).
  int GetIndexEffect() const;
  engine::Color GetColorEffect() const;
  engine::Vec3 GetScaleEffect() const;
  /// The step's world position as (x, y); set as (x, y, 0).
  engine::Vec2 GetMyPos() const;
  void SetMyPos(engine::Vec2 pos);

  /// The current group, or null when indexTarget is out of range.
  InfoLstTargetObject* CurrentGroup();
  const InfoLstTargetObject* CurrentGroup() const;
  /// The first target of the current group, or null.
  TargetObject* FirstTargetOfCurrentGroup();

 private:
  engine::Routine CalculateMaxTotalProcess();
  void ApplyGroupSkinChange(const InfoLstTargetObject& group);
};

}  // namespace makeover
