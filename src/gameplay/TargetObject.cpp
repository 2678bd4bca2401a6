/*
 * Runs one target area of a step, which is either scratched (erase or restore) or tapped to reveal
 * a picture or skeleton. A scratch area is prepared on awake, given its brush by
 * SetUpEraseOrRestore, opened by ActiveTargetScratch and closed by DisableTargetScratch. A tap
 * area is reset by SetUpForTapAndSelectOption, opened by ActiveTapAndSelectOption and answered by
 * TapToMe or TapToMeSpawnObj. The chosen look is kept in indexSkin, which picks the picture or
 * skin.
 */
#include "gameplay/TargetObject.h"

#include <cmath>

#include "core/DataParamManager.h"
#include "gameplay/ScratchMask.h"
#include "gameplay/TargetHighlight.h"
#include "platform/core/camera.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/physics/polygon_collider.h"
#include "platform/render/line_renderer.h"
#include "platform/render/scratch_surface.h"
#include "platform/render/skeleton_renderer.h"
#include "platform/render/sprite_renderer.h"

namespace makeover {

// Without a mask both this and IsEraseMask are false, so a true answer also guarantees that the
// mask may be used.
bool TargetObject::IsRestoreMask() const {
  return scratchMask && scratchMask->mode == engine::ScratchMode::Restore;
}
bool TargetObject::IsEraseMask() const {
  return scratchMask && scratchMask->mode == engine::ScratchMode::Erase;
}

void TargetObject::ShowOutline(bool show) {
  for (engine::LineRenderer* line : lineRenderer) {
    if (line) line->SetEnabled(show);
  }
}

void TargetObject::EnableHitArea(bool enable) {
  if (collider2D) collider2D->SetEnabled(enable);
}

// Leaves the area deaf to input until its step opens it. Every kind other than ERASE puts the mask
// in restore mode.
void TargetObject::Load(DragObject::TYPE _type) {
  EnableHitArea(false);
  if (scratchMask) {
    scratchMask->inputOn = false;
    scratchMask->mode =
        _type == DragObject::TYPE::ERASE ? engine::ScratchMode::Erase : engine::ScratchMode::Restore;
  }
  gameObject().SetActive(!disableOnStart);
  if (animTarget) animTarget->SetEnabled(false);
}

void TargetObject::OnAwake() {
  if (scratchMask) scratchMask->Prepare();
  ShowOutline(false);
  if (animTarget) animTarget->SetEnabled(false);
}

void TargetObject::SetUpEraseOrRestore(engine::Transform* _point, float _radius, DragObject::TYPE /*_type*/) {
  // The mask's mode, set when the level was baked, decides; the step's kind is not consulted.
  if (!scratchMask) return;
  scratchMask->StartMask();
  scratchMask->SetBrushTransform(_point);
  scratchMask->SetBrushScale({_radius, _radius});
  // A restore area hides its surface here and is filled and measured later, in Delay. An erase
  // area is reset and measured right away, with a finish value of 1.
  if (IsRestoreMask()) {
    if (scratchMask->surface) scratchMask->surface->SetActive(false);
  } else {
    scratchMask->Clear();
    scratchMask->ResetCompleted();
    scratchMask->CalculateProgress();
    scratchMask->maxFinish = 1;
  }
  // Set up but idle: ActiveTargetScratch enables the mask when the step begins.
  scratchMask->SetEnabled(false);
}

void TargetObject::ActiveTargetScratch() {
  if (!scratchMask) {
    engine::Log::Error("target \"" + gameObject().name() + "\": a scratch step's area has no scratch mask");
    return;
  }
  scratchMask->SetEnabled(true);
  scratchMask->inputOn = true;
  if (IsEraseMask()) {
    EnableHitArea(true);
    return;
  }
  // Load may have left the object inactive, so it is activated before its routine starts.
  gameObject().SetActive(true);
  StartRoutine(Delay());
}

engine::Routine TargetObject::Delay() {
  co_await DataParamManager::GETTIME0_1S;
  EnableHitArea(true);
  scratchMask->Fill();
  scratchMask->ResetCompleted();
  scratchMask->CalculateProgress();
  // The progress measured right after the fill becomes the finish value, so the fill, reset and
  // calculation must come first. The surface is shown last, once the mask is ready.
  scratchMask->maxFinish = scratchMask->currentProgress();
  if (scratchMask->surface) scratchMask->surface->SetActive(true);
}

void TargetObject::DisableTargetScratch() {
  if (scratchMask) {
    scratchMask->SetEnabled(false);
    scratchMask->inputOn = false;
  }
  // Both calls are made without asking for the mode, since each checks it and only the matching
  // one acts.
  ActiveTargetAreaForRestore(false);
  ActiveTargetAreaForErase(false);
  EnableHitArea(false);
}

void TargetObject::ActiveTargetAreaForRestore(bool _enable) {
  if (IsRestoreMask()) ShowOutline(_enable);
}

void TargetObject::ActiveTargetAreaForErase(bool _enable) {
  if (!IsEraseMask()) return;
  colorAnim = engine::Color::White();
  // Done when switching on as well as off, because a pulse stopped in mid-blink would leave the
  // surface at an alpha as low as 0.5.
  scratchMask->SetSurfaceColor(engine::Color::White());
  if (!animTarget) return;
  animTarget->SetEnabled(_enable);
  if (_enable) animTarget->Play("target", -1, 0);
}

void TargetObject::SetUpForTapAndSelectOption() {
  for (engine::GameObject* picture : sp) {
    if (picture) picture->SetActive(false);
  }
  if (sa) sa->gameObject().SetActive(false);
  ChangeSkinTapAndSelectOption(0);
}

// Hides the pictures and skeleton again, so the area waits empty, outlined and ready for a tap.
void TargetObject::ActiveTapAndSelectOption() {
  ShowOutline(true);
  EnableHitArea(true);
  for (engine::GameObject* picture : sp) {
    if (picture) picture->SetActive(false);
  }
  if (sa) sa->gameObject().SetActive(false);
  gameObject().SetActive(true);
}

void TargetObject::TapToMe() {
  ShowOutline(false);
  // Turning the hit area off keeps a second tap from landing on an area already answered.
  EnableHitArea(false);
  if (engine::GameObject* picture = GetSprite()) picture->SetActive(true);
  if (sa) sa->gameObject().SetActive(true);
}

void TargetObject::TapToMeSpawnObj() {
  ShowOutline(false);
  EnableHitArea(false);
  const engine::Camera* cam = engine::Camera::main();
  // Half the view's width: a size of 5 and an aspect of 0.6 give 3. A target right of zero then
  // starts its picture at x 3.6, and any other at -3.6, outside the view on its own side.
  widthCam = cam ? cam->orthographicSize() * cam->aspect() : 0;
  const engine::Vec3 here = transform().position();
  // A world x, not offset by the camera: the author keeps spawn steps at the whole view.
  const float x0 = here.x > 0 ? widthCam + 0.6f : -0.6f - widthCam;
  posMoveTemp = {x0, here.y, here.z};
  if (engine::GameObject* picture = GetSprite()) {
    picture->transform().SetPosition(posMoveTemp);
    picture->SetActive(true);
  }
}

// Returns null when the look has no picture, and a listed entry may itself be null, so callers
// test the result.
engine::GameObject* TargetObject::GetSprite() const {
  if (indexSkin < 0 || indexSkin >= static_cast<int>(sp.size())) return nullptr;
  return sp[static_cast<std::size_t>(indexSkin)];
}

void TargetObject::ChangeSkinTapAndSelectOption(int _indexSkin) {
  // A negative look is ignored and the previous one stays. Without a skeleton only the index
  // changes, and GetSprite uses it at the tap.
  if (_indexSkin < 0) return;
  indexSkin = _indexSkin;
  if (!sa || !sa->skeleton()) return;
  if (indexSkin >= static_cast<int>(nameSkin.size())) {
    engine::Log::Error("target \"" + gameObject().name() + "\": no skin name for look " +
                       std::to_string(indexSkin));
    return;
  }
  sa->SetSkin(nameSkin[static_cast<std::size_t>(indexSkin)]);
  // A new skin does not replace attachments already in the slots; the reset takes them from the
  // new skin, and advancing by 0 applies the pose without moving time on.
  sa->skeleton()->SetSlotsToSetupPose();
  sa->Advance(0);
}

void TargetObject::ChangeSkinForScratchNext(int _indexSkin) {
  // The index is stored before any check, so it changes even when no picture can be set.
  indexSkin = _indexSkin;
  if (sp.empty() || !sp[0]) return;
  if (_indexSkin < 0 || _indexSkin >= static_cast<int>(lstSp.size())) {
    engine::Log::Error("target \"" + gameObject().name() + "\": no picture for look " +
                       std::to_string(_indexSkin));
    return;
  }
  const std::string& path = lstSp[static_cast<std::size_t>(_indexSkin)];
  if (auto* masked = sp[0]->GetComponent<engine::ScratchSurfaceRenderer>()) {
    // The picture of a later scratch area: the dirt to count changes with it.
    masked->SetSurface(engine::Sprites::Load(path));
    if (scratchMask && scratchMask->prepared()) scratchMask->RefreshShape();
  } else if (auto* picture = sp[0]->GetComponent<engine::SpriteRenderer>()) {
    picture->SetSprite(path);
  }
}

void TargetObject::Update() {
  if (lineRenderer.empty()) return;
  // Worked out in double so that the fraction stays fine as time grows. A product of 3.75 gives
  // 0.75, and -0.25 also gives 0.75, so negative speeds stay in range.
  const double t = engine::Time::time() * scrollSpeedX;
  float u = static_cast<float>(t - std::floor(t));
  // Rounding to float can turn a fraction just under 1 into 1, and a value that is not a number
  // fails both comparisons; each becomes 0.
  if (!(u >= 0 && u < 1)) u = 0;
  offsetTempForLineRenderer = {u, 1};
  for (engine::LineRenderer* line : lineRenderer) {
    if (line) line->sharedMaterial()->textureOffset = offsetTempForLineRenderer;
  }
}

}  // namespace makeover
