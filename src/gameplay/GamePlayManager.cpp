/*
 * Runs a level's steps one after another, from making the level to the result screen. A step is
 * fetched, the camera is placed, the tool enters, and only then does the shared state become PLAY,
 * the one state in which touches count. Touches drag the tool or tap areas until the scratch
 * amount or the next button ends the step; the tool then leaves, a finished stage is paid, and the
 * next step is fetched. The current step and its index, the stage flags and the list of skippable
 * steps tie these stages together, while tween callbacks and routines carry control from one to
 * the next.
 */
#include "gameplay/GamePlayManager.h"

#include <algorithm>

#include "core/DataManager.h"
#include "core/DataParamManager.h"
#include "core/OptionData.h"
#include "gameplay/CameraPlan.h"
#include "core/EventManager.h"
#include "gameplay/GamePlayUIManager.h"
#include "gameplay/LevelController.h"
#include "gameplay/LevelLoader.h"
#include "gameplay/LevelValidator.h"
#include "gameplay/TargetObject.h"
#include "meta/MusicManager.h"
#include "meta/ObjectPoolManagerHaveScript.h"
#include "meta/UnitParent.h"
#include "platform/core/camera.h"
#include "platform/core/event_system.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene_manager.h"
#include "platform/core/time.h"
#include "platform/physics/polygon_collider.h"
#include "platform/render/particle_system.h"
#include "platform/resources/resources.h"
#include "platform/tween/object_tweens.h"
#include "platform/tween/tween_manager.h"

namespace makeover {

namespace {

using STATE = DataParamManager::STATEGAMEPLAY;
using TYPE = DragObject::TYPE;

constexpr float kCameraZoomSeconds = 1.0f;
// The move of a combined zoom and move lands a little before the size, so the view settles on the
// point while it is still closing in.
constexpr float kCameraMoveWithZoomSeconds = 0.95f;
constexpr float kCameraMoveSeconds = 1.0f;
constexpr float kSpawnSlideSeconds = 0.3f;
constexpr int kSpawnSound = 6;

void SetState(STATE s) { DataParamManager::state = s; }

// Counts groups of targets, not single targets. A step works through its groups by index, so with
// three groups index 2 is the last one and ends the step.
int GroupCount(DragObject& d) { return static_cast<int>(d.GetLstInfoLstTargetObject().size()); }

// Tween callbacks outlive nothing: each checks that the controller's object still exists.
template <class F>
std::function<void()> Guarded(GamePlayManager* self, F&& f) {
  engine::Ref<GamePlayManager> ref(self);
  return [ref, f = std::forward<F>(f)]() mutable {
    if (GamePlayManager* m = ref.get()) f(*m);
  };
}

}  // namespace

// ---- creation and first frame ----

void GamePlayManager::Awake() {
  // LoadLevel comes last because it reads dataController for its limits and runs the level's own
  // OnAwake, which by then finds the controller registered, the camera known and the state at
  // BEGIN.
  Instance = this;
  GamePlayHost::SetCurrent(this);
  dataController = DataManager::instance;
  SetState(STATE::BEGIN);
  DataParamManager::cannotAction = true;
  indexDragObj = 0;
  cam = engine::Camera::main();
  LoadLevel();
}

// Makes the current level from its template and wakes it. An index outside the level list leaves
// the path empty, which takes the same fallback as a template that is missing or cannot be made.
void GamePlayManager::LoadLevel() {
  const auto& info = DataParamManager::createLevel.info;
  const int current = DataParamManager::currentLevel;
  std::string path;
  if (current >= 0 && current < static_cast<int>(info.size())) {
    path = LevelController::TemplatePath(info[static_cast<std::size_t>(current)].prefab);
  }
  pathTemp = path;

  LevelController* controller = nullptr;
  if (!path.empty() && engine::Resources::HasTemplate(path)) {
    auto limits =
        LevelValidator::Limits::PlayScene(dataController ? &dataController->GetOptionData() : nullptr);
    // When this scene has its own sub-step names, their number replaces the preset limit, so the
    // validator checks against the list that NameOfStep will index.
    if (!nameSubStep.empty()) limits.nameSubStepCount = static_cast<int>(nameSubStep.size());
    controller = LevelLoader::Instantiate(path, limits);
  }
  if (controller) {
    levelObject = &controller->gameObject();
    levelController = controller;
    levelObject->transform().SetPosition({0, 0, 0});
    // The level wakes while its position is already at the origin and before it is switched on;
    // levelMade_ then lets Start begin the first step.
    controller->OnAwake();
    levelObject->SetActive(true);
    levelMade_ = true;
    EventManager::PLAY_LEVEL_EVENT(current + 1);
    return;
  }

  engine::Log::Error("level " + std::to_string(current + 1) + ": template \"" + path +
                     "\" could not be made; falling back to the first level");
  if (current == 0) {
    // Loading the scene again would find the same missing template for ever.
    engine::Log::Error("the first level's template is missing too; the level stays empty");
    return;
  }
  // The index is reset before the scene is loaded again, so the next Awake asks for the first
  // level. The record keeps the failed level counted from one (index 4 is stored as 5) and a
  // running count of fallbacks.
  DataParamManager::currentLevel = 0;
  lastFallBack = {current + 1, lastFallBack.count + 1};
  if (GamePlayUIManager::Instance) {
    GamePlayUIManager::Instance->ShowLoadingPanel("Play");
  } else {
    engine::Log::Error("no game-play screen to load the first level through");
  }
}

// Keeps the camera's size before any step has zoomed it, since later camera plans are worked out
// from that value. The screen is started ahead of the first step because that step may already
// show the skip button. If no level was made, only the music starts.
void GamePlayManager::Start() {
  maxOrthor = cam ? cam->orthographicSize() : 0;
  step = 0;
  if (levelMade_) {
    if (GamePlayUIManager::Instance) GamePlayUIManager::Instance->OnStart();
    GetDataForCurrentDragObj();
  }
  if (MusicManager::instance) MusicManager::instance->PlaySoundBG(true, 0);
}

// Each registration is cleared only if it still points here, so a controller that has registered
// in the meantime is not wiped out by the old one's end.
void GamePlayManager::OnDestroy() {
  if (Instance == this) Instance = nullptr;
  if (GamePlayHost::Current() == this) GamePlayHost::SetCurrent(nullptr);
}

// ---- input ----

bool GamePlayManager::CanNotAction() {
  // The shared flag is refreshed from the state on each call, so the value set in Awake lasts only
  // until the first touch that asks.
  DataParamManager::cannotAction = DataParamManager::state != STATE::PLAY;
  return DataParamManager::cannotAction;
}

bool GamePlayManager::CheckClickButton() { return engine::EventSystem::IsPointerOverGameObject(); }

engine::Vec2 GamePlayManager::FingerWorld() const {
  if (!cam) return {};
  const engine::Vec2 screen = engine::Input::mousePosition();
  return cam->ScreenToWorldPoint({screen.x, screen.y, 0}).xy();
}

// Tests a circle of a third of the tool's radius, so the middle of the tool has to be over an
// area, not just its rim: a radius of 0.6 tests 0.2. The result also stays in hit.
engine::PolygonCollider2D* GamePlayManager::Probe(engine::Vec2 at) {
  const float radius = dragObj ? dragObj->GetRadius() : 0.2f;
  hit = engine::PolygonCollider2D::OverlapCircle(at, radius / 3.0f, lm);
  return hit;
}

// Only the first finger is followed; further fingers have no effect on the tool.
void GamePlayManager::Update() {
  if (engine::Input::touchCount() < 1) return;
  touch = engine::Input::GetTouch(0);
  switch (touch.phase) {
    case engine::TouchPhase::Began:
      TouchDown();
      break;
    case engine::TouchPhase::Moved:
    case engine::TouchPhase::Stationary:
      Drag();
      break;
    case engine::TouchPhase::Ended:
      TouchUp();
      break;
    case engine::TouchPhase::Canceled:
      break;
  }
}

void GamePlayManager::TouchDown() {
  if (CanNotAction()) return;
  // The answer is stored because Drag reads it later: a gesture that began on a button must not
  // pull the tool along once the finger slides off it.
  checkClickButton = CheckClickButton();
  if (checkClickButton || !dragObj) return;
  dragObj->PlayAnimImpact();
  switch (dragObj->GetType()) {
    // One tap inside the area starts the whole chain. The counter is reset first, then each target
    // of the group is told, and SpawnObjectFunc slides in the first picture; the rest follow from
    // tween callbacks. The option panel stays closed until the chain ends.
    case TYPE::TAPANDSELECTOPTIONSPAWNOBJ: {
      if (!Probe(FingerWorld())) return;
      if (dragObj->GetIndexTarget() == 0) ActiveHand(false, {});
      countSpawnObj = 0;
      ShowOptionPanel(false);
      if (DragObject::InfoLstTargetObject* group = dragObj->CurrentGroup()) {
        for (auto& info : group->GetInfoTargetObjs()) {
          if (info.targetObjs) info.targetObjs->TapToMeSpawnObj();
        }
      }
      SpawnObjectFunc();
      return;
    }
    // Each tap that hits finishes one group. With three groups, the taps at index 0 and 1 open the
    // following group, and the tap at index 2 shows the next button without raising the index.
    case TYPE::TAPANDSELECTOPTION: {
      if (!Probe(FingerWorld())) return;
      if (dragObj->GetIndexTarget() == 0) ActiveHand(false, {});
      dragObj->TapToTargetObject();
      if (dragObj->GetIndexTarget() >= GroupCount(*dragObj) - 1) {
        ShowNextButton();
      } else {
        dragObj->SetIndexTarget(dragObj->GetIndexTarget() + 1);
        dragObj->ActiveTapAndSelectOption();
      }
      return;
    }
    default:
      CalculateForDownFunc();
      return;
  }
}

// Prepares a drag. The camera's half height and half width become the limits for the tool; a size
// of 5 with an aspect of 0.5 gives 5 and 2.5. It runs on each touch and when a scratch tool
// arrives, because the camera may have zoomed since the last step.
void GamePlayManager::CalculateForDownFunc() {
  if (!cam || !dragObj) return;
  claimMoveDragY = cam->orthographicSize();
  claimMoveDragX = claimMoveDragY * cam->aspect();
  if (!DragObject::IsScratch(dragObj->GetType())) return;
  mousePos = FingerWorld();
  // The gap between finger and tool is kept for the drag so the tool does not jump under the
  // finger. A tool at (1, 2) with the finger at (0, 0) gives a gap of (1, 2), and claimPos starts
  // again from the tool's present place.
  deltaPos = dragObj->GetMyPos() - mousePos;
  claimPos = mousePos + deltaPos;
  dragObj->SetMyPos(claimPos);
}

void GamePlayManager::Drag() {
  if (CanNotAction() || checkClickButton || !dragObj) return;
  if (DragObject::IsSelect(dragObj->GetType())) return;
  const engine::Vec2 p = ClaimPositionCurrentObj();
  dragObj->SetMyPos(p);
  engine::Transform* point = dragObj->GetPoint();
  if (point) point->SetRotation(RotationDragObj());
  // While a finished group waits for its successor the tool goes on following the finger, but
  // areas are not tested, so the same group cannot be finished twice.
  if (delayChangeDragObj) return;

  const engine::Vec2 at = point ? point->position().xy() : p;
  const bool erase = dragObj->GetType() == TYPE::ERASE;
  if (Probe(at)) {
    // This block runs once on entering an area, not on each frame inside it. The first contact
    // also withdraws the skip offer, as the player has started the step.
    if (!inCollider) {
      if (displayBtnSkip) {
        ShowOrHide(HudSkip(), false);
        displayBtnSkip = false;
      }
      if (erase) dragObj->ActiveAllTargetAreaForErase(false);
      ActiveEffect(true);
      inCollider = true;
    }
    // Progress has two thresholds. Between them the next button is offered once, with
    // autoDisplayBtnNext stopping repeats, and the player may go on scratching; from the upper one
    // on, the group ends by itself.
    const float c = dragObj->CalculateFinishEraseOrRestore();
    if (c >= maxAutoDisplayScratchNext && c < maxAutoDisplayScratchDone) {
      if (!autoDisplayBtnNext) {
        ShowNextButton();
        autoDisplayBtnNext = true;
      }
      return;
    }
    if (c >= maxAutoDisplayScratchDone) StartRoutine(DelayNextDragObjForRestoreOrErase());
  } else if (inCollider) {
    if (erase) dragObj->ActiveAllTargetAreaForErase(true);
    ActiveEffect(false);
    inCollider = false;
  }
}

// If the state left PLAY before the finger lifted, nothing happens here; MoveOutOrNotDragObj stops
// the effect and its sound itself.
void GamePlayManager::TouchUp() {
  if (CanNotAction() || !dragObj) return;
  dragObj->PlayAnimIdle();
  ActiveEffect(false);
  if (inCollider) {
    if (dragObj->GetType() == TYPE::ERASE) dragObj->ActiveAllTargetAreaForErase(true);
    inCollider = false;
  }
}

// Moves from claimPos towards aim by at most maxStep, then keeps the result within the view
// widened by margin. From (0, 0) towards (3, 4) with a step of 1, the length is 5 and the result
// (0.6, 0.8). With a half width of 2 and a margin of 0.5, x stays within 2.5 of the camera's
// centre. A length of zero returns the aim, which avoids dividing by it.
engine::Vec2 GamePlayManager::ClampedToolPosition(engine::Vec2 claimPos, engine::Vec2 aim, float maxStep,
                                                  engine::Vec2 camCentre, engine::Vec2 half, float margin) {
  const engine::Vec2 d = aim - claimPos;
  const float length = d.Length();
  engine::Vec2 p = (length <= maxStep || length <= 0) ? aim : claimPos + d * (maxStep / length);
  const float left = camCentre.x - half.x - margin, right = camCentre.x + half.x + margin;
  const float bottom = camCentre.y - half.y - margin, top = camCentre.y + half.y + margin;
  if (p.x <= left) p.x = left;
  if (p.x >= right) p.x = right;
  if (p.y <= bottom) p.y = bottom;
  if (p.y >= top) p.y = top;
  return p;
}

// The tilt grows with the distance and is capped on both sides: at 10 degrees per unit with a
// limit of 15, a dx of 1 gives 10, and a dx of -2 gives -15.
float GamePlayManager::ToolTilt(float dx, float degreesPerUnit, float maxDegrees) {
  return engine::Clamp(degreesPerUnit * dx, -maxDegrees, maxDegrees);
}

// The step limit is speed times frame time, so the tool's top speed does not depend on the frame
// rate: 20 units a second over 0.02 seconds allows 0.4. claimPos is both start and result, so each
// frame goes on from the last limited position and the tool trails a fast finger.
engine::Vec2 GamePlayManager::ClaimPositionCurrentObj() {
  deltaTime = engine::Time::deltaTime();
  mousePos = FingerWorld();
  const engine::Vec2 centre = cam ? cam->transform().position().xy() : engine::Vec2{};
  claimPos = ClampedToolPosition(claimPos, mousePos + deltaPos, deltaTime * speedDragObj, centre,
                                 {claimMoveDragX, claimMoveDragY}, claimXDragObj);
  return claimPos;
}

float GamePlayManager::RotationDragObj() const {
  if (!dragObj || !cam) return 0;
  const float dx = dragObj->transform().position().x - cam->transform().position().x;
  return ToolTilt(dx, speedRorateDragObj, maxAngleRotationDragObj);
}

// ---- effect, hand, sounds ----

void GamePlayManager::ActiveEffect(bool enable) {
  // Switching off needs no current step, so it also works after the tool is gone. The effect stays
  // attached to the tool and is merely hidden.
  if (!enable) {
    if (effectForDragObj) effectForDragObj->gameObject().SetActive(false);
    if (MusicManager::instance) MusicManager::instance->PlaySoundLoop(false, -1);
    return;
  }
  if (!dragObj) return;
  // A negative index means the tool has no effect and is accepted silently, while an index past
  // the list or an empty slot is logged. The looped sound starts in each of these cases.
  const int index = dragObj->GetIndexEffect();
  if (index >= 0 && index < static_cast<int>(particleEffect.size()) &&
      particleEffect[static_cast<std::size_t>(index)]) {
    effectForDragObj = particleEffect[static_cast<std::size_t>(index)];
    const engine::Color colour = dragObj->GetColorEffect();
    effectForDragObj->settings.startColor = colour;
    effectForDragObj->settings.startColorMax = colour;
    engine::Transform& t = effectForDragObj->transform();
    // Effects belong to the scene and are shared by the tools, so the chosen one is hung under the
    // current tool to travel with it. Scale and position are set after the parent because they are
    // local to it.
    t.SetParent(&dragObj->transform(), false);
    t.SetLocalScale(dragObj->GetScaleEffect());
    t.SetLocalPosition({0, 0, 0});
    effectForDragObj->gameObject().SetActive(true);
  } else if (index >= 0) {
    engine::Log::Error("step " + std::to_string(dragObj->GetMyIndex()) + ": no tool effect " +
                       std::to_string(index));
  }
  if (MusicManager::instance) MusicManager::instance->PlaySoundLoop(true, dragObj->GetIndexSound());
}

void GamePlayManager::ActiveHand(bool enable, engine::Vec2 posHand) {
  if (!hand) return;
  if (enable) {
    hand->transform().SetPosition({posHand.x, posHand.y, 0});
    // The scale follows the camera's size so the hand looks equally large at any zoom: a size of
    // 1.5 gives 0.1, and a size of 3 gives 0.2.
    const float s = (cam ? cam->orthographicSize() : 0) / 1.5f * 0.1f;
    scaleOfHand = {s, s, 1};
    hand->transform().SetLocalScale(scaleOfHand);
  }
  hand->SetActive(enable);
}

void GamePlayManager::PlaySoundOther(int index) {
  if (index >= 0 && MusicManager::instance) MusicManager::instance->PlaySoundOther(true, index);
}

// ---- HUD ----

engine::GameObject* GamePlayManager::HudNext() const {
  return GamePlayUIManager::Instance ? GamePlayUIManager::Instance->btnNext : nullptr;
}

engine::GameObject* GamePlayManager::HudSkip() const {
  return GamePlayUIManager::Instance ? GamePlayUIManager::Instance->btnSkip : nullptr;
}

void GamePlayManager::ShowOrHide(engine::GameObject* object, bool show) {
  if (object) object->SetActive(show);
}

bool GamePlayManager::IsNextButtonShown() const {
  engine::GameObject* next = HudNext();
  return next && next->activeSelf();
}

void GamePlayManager::ShowNextButton() { ShowOrHide(HudNext(), true); }

void GamePlayManager::ShowOptionPanel(bool open) {
  if (dataController) dataController->ShowSelectOptionPanel(open);
}

// ---- tool entry and exit ----

void GamePlayManager::MoveDragObjBegin() {
  // Switches the tool and its areas on and sends it into view. The camera must already be in
  // place, because the start and end points are worked out from its position and size.
  if (!dragObj) return;
  dragObj->gameObject().SetActive(true);
  if (dragObj->GetType() == TYPE::RESTORE) dragObj->ActiveAllTargetAreaForRestore(true);
  if (dragObj->GetType() == TYPE::ERASE) dragObj->ActiveAllTargetAreaForErase(true);
  // After a skip, GetDataForCurrentDragObj has already made this change, ahead of the camera move.
  // The flag is used up here so the change is not made twice for one step.
  if (afterSkip) {
    afterSkip = false;
  } else {
    dragObj->ChangeMainBeforeAction();
  }
  if (dragObj->GetDisplayBtnSkip()) SetUpForSkipFunc();

  if (dragObj->GetMove() == DragObject::MOVE::NONE || !cam) {
    EndTypeMoveDragObjFunc();
    return;
  }
  const engine::Vec2 c = cam->transform().position().xy();
  const float h = cam->orthographicSize();
  const float w = h * cam->aspect();
  engine::Vec2 start, end;
  // The tool starts outside the view and stops a third of the half height from the centre, above
  // it for TOP and below it otherwise. With the centre at 0 and h of 3, BOT runs from -4 to -1 and
  // TOP from 5 to 1.
  switch (dragObj->GetMove()) {
    case DragObject::MOVE::LEFT:
      start = {-2 - w, c.y};
      end = {c.x, c.y - h + h / 1.5f};
      break;
    case DragObject::MOVE::RIGHT:
      start = {w + 2, c.y};
      end = {c.x, c.y - h + h / 1.5f};
      break;
    case DragObject::MOVE::TOP:
      start = {c.x, c.y + h + 2};
      end = {c.x, c.y + h - h / 1.5f};
      break;
    case DragObject::MOVE::BOT:
    default:
      start = {c.x, c.y - h - 1};
      end = {c.x, c.y - h + h / 1.5f};
      break;
  }
  dragObj->SetMyPos(start);
  posMoveEndForDragObj = end;
  engine::DOMove(dragObj->transform(), {end.x, end.y, 0}, speedMoveToBeginPosDragObj)
      .SetEase(engine::Ease::Linear)
      .OnComplete(Guarded(this, [](GamePlayManager& m) { m.EndTypeMoveDragObjFunc(); }));
}

void GamePlayManager::EndTypeMoveDragObjFunc() {
  // Opens the step for play once its tool has arrived. Scratch steps get their drag limits and
  // live areas, other steps the option panel; the state changes only later, in SetPlayAfter.
  if (!dragObj) return;
  if (levelController && !levelController->stepsSetUp()) {
    // A tool that arrives at once (no entry move, no camera plan) is early: the steps' set-up shortly
    // after the level is shown would switch its areas off again, so its work waits for it.
    if (gameObject().activeInHierarchy()) StartRoutine(EndTypeMoveAfterSetUp(dragObj));
    return;
  }
  if (DragObject::IsScratch(dragObj->GetType())) {
    CalculateForDownFunc();
    dragObj->ActiveAllScratchTarget();
  } else {
    ShowOptionPanel(true);
  }
  engine::Tweens::Get().KillTarget(&dragObj->transform());
  GamePlayUIManager* ui = GamePlayUIManager::Instance;
  if (indexDragObj == 0 && !(dataController && dataController->AnUI()) && ui)
    ShowOrHide(ui->bouderStep, true);
  // Until it is overwritten below, endStage still describes the step before this one. If step 1
  // closes a stage, the arrival of step 2 raises the stage number, and only then is the flag taken
  // from step 2. Swapping the two would count the stage too early and pay the wrong reward.
  if (endStage) {
    ++step;
    if (ui) ui->DisplayStep();
  }
  endStage = dragObj->GetEndStage();
  if (gameObject().activeInHierarchy()) StartRoutine(SetPlayAfter());
}

// The wait can outlast the step, for instance through a skip, so the arrival is carried out only
// if the same tool is still current.
engine::Routine GamePlayManager::EndTypeMoveAfterSetUp(DragObject* arrived) {
  co_await engine::WaitUntil{[this] { return !levelController || levelController->stepsSetUp(); }};
  if (dragObj == arrived) EndTypeMoveDragObjFunc();
}

engine::Routine GamePlayManager::SetPlayAfter() {
  co_await DataParamManager::GETTIME0_2S;
  SetState(STATE::PLAY);
}

void GamePlayManager::MoveOutOrNotDragObj() {
  // Ends the current step's stay on screen. Select steps have no tool to carry away and finish at
  // once. Others leave downwards past the edge, with the state change blocking touches: with the
  // centre at 0 and h of 3, the edge is at -3 and the tool stops at -5.
  ActiveEffect(false);
  if (!dragObj) return;
  if (DragObject::IsSelect(dragObj->GetType())) {
    EndMoveOutOrNotDragObj();
    return;
  }
  SetState(STATE::MOVEOLDDRAGOBJ);
  const engine::Vec2 c = cam ? cam->transform().position().xy() : engine::Vec2{};
  const float h = cam ? cam->orthographicSize() : 0;
  posMoveEndForDragObj = {c.x, c.y - h - h / 1.5f};
  engine::DOMove(dragObj->transform(), {posMoveEndForDragObj.x, posMoveEndForDragObj.y, 0},
                 speedMoveToBeginPosDragObj)
      .SetEase(engine::Ease::Linear)
      .OnComplete(Guarded(this, [](GamePlayManager& m) { m.EndMoveOutOrNotDragObj(); }));
}

// ---- step progression ----

void GamePlayManager::GetDataForCurrentDragObj() {
  // Fetches the step at indexDragObj and starts it, by way of the camera if the step asks for a
  // move or zoom. An index outside the list leaves dragObj null, and nothing starts.
  if (!levelController) return;
  const auto& steps = levelController->GetLstDragObjs();
  dragObj = indexDragObj >= 0 && indexDragObj < static_cast<int>(steps.size())
                ? steps[static_cast<std::size_t>(indexDragObj)]
                : nullptr;
  if (!dragObj) return;
  dragObj->OnActiveMe();
  if (afterSkip) dragObj->ChangeMainBeforeAction();
  moveCam = dragObj->GetMoveToPoint();
  zoomCam = dragObj->GetZoomToPoint();
  if (moveCam || zoomCam) {
    ApplyCameraPlan();
  } else {
    MoveDragObjBegin();
  }
  inCollider = false;
}

// Relies on its caller having checked dragObj and levelController. Each path ends in
// MoveDragObjBegin, at once without a camera or for a static plan, otherwise when the tween
// completes; a path without it would leave the step waiting for ever.
void GamePlayManager::ApplyCameraPlan() {
  if (!cam) {
    MoveDragObjBegin();
    return;
  }
  const CameraPlan plan =
      CameraPlan::For(*dragObj, *levelController, maxOrthor, cam->transform().position().z);
  orthorZoom = plan.orthorZoom;
  pointZoomMoveCam = plan.pointZoomMoveCam;
  if (plan.kind == CameraPlan::Kind::STATIC) {
    cam->transform().SetPosition(pointZoomMoveCam);
    cam->SetOrthographicSize(orthorZoom);
    MoveDragObjBegin();
    return;
  }
  ZoomAndMoveCamera(zoomCam, moveCam, pointZoomMoveCam,
                    Guarded(this, [](GamePlayManager& m) { m.MoveDragObjBegin(); }));
}

// The target size is read from orthorZoom, which must be set before the call. With no camera, or
// with both zoom and move false, the callback is never called.
void GamePlayManager::ZoomAndMoveCamera(bool zoom, bool move, engine::Vec3 pos,
                                        std::function<void()> _complete) {
  if (!cam) return;
  engine::Tweens::Get().KillTarget(cam);
  countChangeCam = 0;
  auto complete = [_complete] {
    if (_complete) _complete();
  };
  if (zoom && !move) {
    engine::DOOrthoSize(*cam, orthorZoom, kCameraZoomSeconds)
        .SetEase(engine::Ease::Linear)
        .OnComplete(complete);
  } else if (move && !zoom) {
    engine::DOMove(cam->transform(), pos, kCameraMoveSeconds)
        .SetEase(engine::Ease::Linear)
        .OnComplete(complete);
  } else if (zoom && move) {
    // Whichever of the two finishes second goes on.
    auto one = Guarded(this, [complete](GamePlayManager& m) {
      // The counter starts at 0. The first tween to finish finds 0 and raises it to 1; the second
      // finds 1 and continues, so the callback runs once.
      if (m.countChangeCam == 1) complete();
      ++m.countChangeCam;
    });
    engine::Camera* camera = cam;
    engine::DOOrthoSize(*cam, orthorZoom, kCameraZoomSeconds)
        .SetEase(engine::Ease::Linear)
        .OnStart([camera, pos, one] {
          engine::DOMove(camera->transform(), pos, kCameraMoveWithZoomSeconds)
              .SetEase(engine::Ease::Linear)
              .OnComplete(one);
        })
        .OnComplete(one);
  }
}

// Builds the step's name for analytics. Scratch steps add the layer of the current group's first
// target, so "brow" on layer 2 becomes "brow_layer_2"; without a target the layer is 0. Since the
// current group counts, it must be called before the group index moves on.
std::string GamePlayManager::NameOfStep(const DragObject& d) const {
  const int i = d.IndexNameSubStep();
  std::string name =
      i >= 0 && i < static_cast<int>(nameSubStep.size()) ? nameSubStep[static_cast<std::size_t>(i)] : "";
  if (DragObject::IsScratch(d.GetType())) {
    TargetObject* first = const_cast<DragObject&>(d).FirstTargetOfCurrentGroup();
    name += "_layer_" + std::to_string(first ? first->GetLayer() : 0);
  }
  return name;
}

// Finishes a scratched group without the button. The event is sent before the wait, while the
// group is still current. Afterwards the step is compared again, because a skip may have replaced
// it; the flags are reset either way so that Drag works for what follows.
engine::Routine GamePlayManager::DelayNextDragObjForRestoreOrErase() {
  DragObject* d = dragObj;
  if (!d) co_return;
  d->DoneEraseOrRestore();
  delayChangeDragObj = true;
  ShowOrHide(HudNext(), false);
  EventManager::DONE_PLAY_STEP(DataParamManager::currentLevel + 1, NameOfStep(*d), "");
  co_await DataParamManager::GETTIME0_1S;
  if (dragObj == d) {
    if (d->GetIndexTarget() < GroupCount(*d) - 1) {
      d->NextIndexTargetForEraseOrRestore();
    } else {
      MoveOutOrNotDragObj();
    }
  }
  delayChangeDragObj = false;
  inCollider = false;
  autoDisplayBtnNext = false;
}

void GamePlayManager::BtnNextFunc() {
  ShowOrHide(HudNext(), false);
  ShowOptionPanel(false);
  if (dragObj) {
    // The chosen look's name is found by group index and then look index. If either is out of
    // range, the event is still sent, with an empty option.
    std::string option;
    if (DragObject::IsSelect(dragObj->GetType()) && dataController) {
      const auto& groups = dataController->GetOptionData().infoItemSelectOption;
      const int g = dragObj->GetIndexItemSelectOption(), i = dragObj->GetIndexSkinSelectOption();
      if (g >= 0 && g < static_cast<int>(groups.size())) {
        const auto& looks = groups[static_cast<std::size_t>(g)].infoOption;
        if (i >= 0 && i < static_cast<int>(looks.size()))
          option = looks[static_cast<std::size_t>(i)].nameItem;
      }
    }
    EventManager::DONE_PLAY_STEP(DataParamManager::currentLevel + 1, NameOfStep(*dragObj), option);
    if (DragObject::IsSelect(dragObj->GetType())) {
      MoveOutOrNotDragObj();
    } else {
      dragObj->DoneEraseOrRestore();
      if (dragObj->GetIndexTarget() < GroupCount(*dragObj) - 1) {
        dragObj->NextIndexTargetForEraseOrRestore();
      } else {
        MoveOutOrNotDragObj();
      }
    }
  }
  delayChangeDragObj = false;
  inCollider = false;
  autoDisplayBtnNext = false;
}

void GamePlayManager::EndMoveOutOrNotDragObj() {
  if (dragObj) engine::Tweens::Get().KillTarget(&dragObj->transform());
  engine::GameObject* skip = HudSkip();
  // The button itself tells whether the offer stands; the flag is used only when there is no
  // button to ask.
  const bool skipShown = skip ? skip->activeSelf() : displayBtnSkip;
  if (skipShown) {
    std::erase(lstDragObj, dragObj);
    if (lstDragObj.empty()) {
      // Every step the skip covers has ended: the offer has nothing left to skip, so it goes.
      ShowOrHide(skip, false);
      displayBtnSkip = false;
    }
  }
  if (dragObj) dragObj->gameObject().SetActive(false);
  dragObj = nullptr;
  // The stage number still belongs to the stage just ended, so it picks the reward; a missing
  // entry pays 0. With a game-play screen the method stops at the end-of-stage display and does
  // not advance by itself.
  if (endStage) {
    SetState(STATE::WAIT);
    int cash = 0;
    if (step >= 0 && step < static_cast<int>(rewardStage.size())) {
      cash = rewardStage[static_cast<std::size_t>(step)];
    } else {
      engine::Log::Error("no stage reward for stage " + std::to_string(step) + "; the stage pays nothing");
    }
    if (GamePlayUIManager::Instance) {
      GamePlayUIManager::Instance->ShowEndStage(cash, 0);
    } else {
      FinialNextStepOrEndGame();
    }
    return;
  }
  FinialNextStepOrEndGame();
}

// Goes to the next step, or to the result after the last. With five steps, index 3 moves on to 4,
// and index 4 ends the level; without a level the count is 0 and the result follows at once.
void GamePlayManager::FinialNextStepOrEndGame() {
  const int count = levelController ? static_cast<int>(levelController->GetLstDragObjs().size()) : 0;
  if (indexDragObj < count - 1) {
    SetState(STATE::WAIT);
    ++indexDragObj;
    GetDataForCurrentDragObj();
    return;
  }
  if (GamePlayUIManager::Instance) GamePlayUIManager::Instance->BeforeEndMoveCamEndStep();
  SetState(STATE::RESULT);
  moveCam = false;
  zoomCam = false;
  EndMoveCamEndStep();
}

void GamePlayManager::EndMoveCamEndStep() {
  if (GamePlayUIManager::Instance) GamePlayUIManager::Instance->EndMoveCamEndStep();
}

void GamePlayManager::SetUpForSkipFunc() {
  displayBtnSkip = true;
  lstDragObj.clear();
  if (levelController) {
    const auto& steps = levelController->GetLstDragObjs();
    // Collects the steps from the current one up to and including the first that is marked as the
    // end of the skip. From index 2 with step 4 marked, that is 2, 3 and 4; with no mark it runs
    // to the level's end.
    for (std::size_t i = static_cast<std::size_t>(std::max(indexDragObj, 0)); i < steps.size(); ++i) {
      if (!steps[i]) continue;
      lstDragObj.push_back(steps[i]);
      if (steps[i]->GetEndOfListSkip()) break;
    }
  }
  ShowOrHide(HudSkip(), true);
}

void GamePlayManager::SkipFunc() {
  if (lstDragObj.empty()) {
    // Every covered step has already ended: there is nothing left to skip, and the current step
    // keeps its next button and its option panel.
    engine::Log::Info("skip: no step left to skip");
    return;
  }
  delayChangeDragObj = false;
  inCollider = false;
  autoDisplayBtnNext = false;
  ShowOrHide(HudNext(), false);
  ShowOptionPanel(false);
  ActiveEffect(false);
  // The index jumps to the last covered step, so the usual advance below lands on the first step
  // after the skip. This has to be read before the list is cleared.
  indexDragObj = lstDragObj.back()->GetMyIndex();
  for (DragObject* d : lstDragObj) d->SkipFunc();
  lstDragObj.clear();
  if (dragObj) {
    // The skipped step's open areas would go on taking the brush at its hidden tool.
    if (DragObject::InfoLstTargetObject* group = dragObj->CurrentGroup();
        group && DragObject::IsScratch(dragObj->GetType())) {
      for (auto& info : group->GetInfoTargetObjs()) {
        if (info.targetObjs) info.targetObjs->DisableTargetScratch();
      }
    }
    engine::Tweens::Get().KillTarget(&dragObj->transform());
    dragObj->gameObject().SetActive(false);
  }
  dragObj = nullptr;
  // Tells GetDataForCurrentDragObj to make the next step's opening change before the camera moves.
  afterSkip = true;
  SetState(STATE::WAIT);
  const int count = levelController ? static_cast<int>(levelController->GetLstDragObjs().size()) : 0;
  if (indexDragObj + 1 < count) {
    ++indexDragObj;
    GetDataForCurrentDragObj();
  } else {
    // The skip ran to the level's last step: the level is over.
    afterSkip = false;
    FinialNextStepOrEndGame();
  }
  EventManager::EVENTSKIPSTEP();
}

void GamePlayManager::SpawnObjectFunc() {
  if (!dragObj) return;
  DragObject::InfoLstTargetObject* group = dragObj->CurrentGroup();
  const int count = group ? static_cast<int>(group->infoTargetObj.size()) : 0;
  // The chain ends here once the counter has passed the last target, or at once for an empty
  // group. Only now do the next button and the option panel appear.
  if (countSpawnObj >= count) {
    ShowNextButton();
    ShowOptionPanel(true);
    dragObj->ChangeSkinAfterDoneStep();
    countSpawnObj = 0;
    return;
  }
  TargetObject* t = group->infoTargetObj[static_cast<std::size_t>(countSpawnObj)].targetObjs;
  engine::GameObject* picture = t ? t->GetSprite() : nullptr;
  if (!picture) {
    engine::Log::Error("spawn step " + std::to_string(dragObj->GetMyIndex()) + ": target " +
                       std::to_string(countSpawnObj) + " has no picture for its look");
    SpawnNext();
    return;
  }
  const engine::Vec3 local = picture->transform().localPosition();
  DragObject* d = dragObj;
  // Only x slides, to 0, while y and z hold still. The step may change during the slide, so the
  // callback compares it before going on.
  engine::DOLocalMove(picture->transform(), {0, local.y, local.z}, kSpawnSlideSeconds)
      .OnComplete(Guarded(this, [d](GamePlayManager& m) {
        if (m.dragObj == d) m.SpawnNext();
      }));
}

// Completes one target and calls SpawnObjectFunc for the next. With two targets the counter goes
// 0, 1, 2, and the call at 2 closes the chain. A target without a picture is counted too, so it
// cannot stall the others.
void GamePlayManager::SpawnNext() {
  DragObject::InfoLstTargetObject* group = dragObj ? dragObj->CurrentGroup() : nullptr;
  if (!group) return;
  if (countSpawnObj < static_cast<int>(group->infoTargetObj.size())) {
    if (TargetObject* t = group->infoTargetObj[static_cast<std::size_t>(countSpawnObj)].targetObjs) {
      StartPooledEffect(kSpawnEffectPool, t->transform().position().xy(), t->GetScaleForEffect());
      if (engine::GameObject* picture = t->GetSprite()) picture->transform().SetLocalPosition({0, 0, 0});
    }
  }
  ++countSpawnObj;
  if (MusicManager::instance) MusicManager::instance->PlaySoundOther(true, kSpawnSound);
  SpawnObjectFunc();
}

// ---- choices ----

void GamePlayManager::ChangeSkinForSelectOption(int indexSkin) {
  if (dragObj) dragObj->ChangeSkinForSelectOption(indexSkin);
}

// Missing pools are reported once and then ignored, as effects are not needed for play. A pool
// that hands out nothing is passed over silently.
void GamePlayManager::StartPooledEffect(int pool, engine::Vec2 pos, engine::Vec3 scale) {
  ObjectPoolManagerHaveScript* pools = ObjectPoolManagerHaveScript::Instance;
  if (!pools) {
    if (!warnedNoPools_) engine::Log::Warning("no effect pools; the level's effects are left out");
    warnedNoPools_ = true;
    return;
  }
  unit = pools->Take(pool);
  if (unit) unit->OnStart(scale, pos);
}

void GamePlayManager::DisplayEffectForSelectOption() {
  if (!dragObj || !levelController) return;
  // Each effect is placed at the position the level gives for its bone index at this moment; it is
  // not attached and does not follow the bone from here.
  for (const auto& effect : dragObj->GetInfoEffectForSelectOption().GetInfoEffect()) {
    const engine::Vec2 pos = levelController->GetPosForEffectSelectOption(effect.GetIndexBone());
    StartPooledEffect(kChoiceEffectPool, pos, effect.GetScaleEffect());
  }
}

}  // namespace makeover
