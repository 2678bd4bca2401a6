#pragma once
// One area a step works on. A scratch area carries a scratch mask over a picture (the dirt the tool
// erases, or the paint it puts back); a tap area carries the pictures or the skeleton shown when the
// player taps it, one look per choice. Either can show a scrolling dashed outline and a hit area the
// controller's probes find; an erase area can blink instead. The owning step switches the area between
// hidden, waiting, being worked on and finished.

#include <string>
#include <vector>

#include "gameplay/DragObject.h"
#include "gameplay/ScratchMask.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/core/routine.h"

namespace engine {
class LineRenderer;
class PolygonCollider2D;
class SkeletonRenderer;
}  // namespace engine

namespace makeover {

class TargetHighlight;

class TargetObject : public engine::Component {
 public:
  // ---- authored values ----
  std::vector<engine::LineRenderer*> lineRenderer;
  ScratchMask* scratchMask = nullptr;
  /// Outline texture scroll, in texture widths per second.
  float scrollSpeedX = 0;
  engine::PolygonCollider2D* collider2D = nullptr;
  TargetHighlight* animTarget = nullptr;
  bool disableOnStart = false;
  engine::SkeletonRenderer* sa = nullptr;
  /// One picture object per look.
  std::vector<engine::GameObject*> sp;
  /// One sprite per look that an earlier choice can put on the first picture object.
  std::vector<std::string> lstSp;
  /// One skin of `sa` per look.
  std::vector<std::string> nameSkin;
  int indexSkin = -1;
  engine::Vec3 scaleForEffect{1, 1, 1};
  /// Names the area in the step analytics.
  int layer = 1;
  // ---- working values ----
  engine::Vec2 offsetTempForLineRenderer;
  engine::Color colorAnim = engine::Color::White();
  float widthCam = 0;
  engine::Vec3 posMoveTemp;

  /// Authoring: the hit area off, the mask's input off and its mode by the step's kind, the object
  /// shown unless disableOnStart, the highlight off.
  void Load(DragObject::TYPE _type);
  void OnAwake();
  void SetUpEraseOrRestore(engine::Transform* _point, float _radius, DragObject::TYPE _type);
  void SetUpForTapAndSelectOption();
  void ActiveTargetScratch();
  void DisableTargetScratch();
  void ActiveTargetAreaForErase(bool _enable);
  void ActiveTargetAreaForRestore(bool _enable);
  void ActiveTapAndSelectOption();
  void TapToMe();
  /// Tapped in a spawn step: the current look's picture waits beside the view to slide in.
  void TapToMeSpawnObj();
  /// The picture object of the current look, or null.
  engine::GameObject* GetSprite() const;
  void ChangeSkinTapAndSelectOption(int _indexSkin);
  void ChangeSkinForScratchNext(int _indexSkin);

  int GetLayer() const { return layer; }
  engine::Vec3 GetScaleForEffect() const { return scaleForEffect; }
  const std::vector<engine::LineRenderer*>& GetLineRenderer() const { return lineRenderer; }
  int GetIndexSkin() const { return indexSkin; }
  bool GetDisableOnStart() const { return disableOnStart; }
  ScratchMask* GetScratchMask() const { return scratchMask; }
  bool IsRestoreMask() const;
  bool IsEraseMask() const;

  /// The outline scroll.
  void Update() override;

 private:
  engine::Routine Delay();
  void ShowOutline(bool show);
  void EnableHitArea(bool enable);
};

}  // namespace makeover
