#pragma once
// The controller of the "Play" scene. It makes the level chosen by the catalogue, begins its steps one
// after another, and turns touch 0 into the current step's work: the tool follows the finger with a
// speed limit and a tilt, circle probes find the target areas whose hit areas are on, the group's
// completion offers the next button and completes the group by itself, taps reveal tap targets. Each
// step's camera plan runs before its tool slides in from its side of the view; stages end with the
// end-of-stage panel, a run of steps can be skipped after a rewarded video, and the last step hands
// over to the take-picture button.
//
// The game state (DataParamManager::state) gates the input: touch-down, drag and touch-up act only
// in PLAY.

#include <functional>
#include <string>
#include <vector>

#include "gameplay/DragObject.h"
#include "gameplay/GamePlayHost.h"
#include "platform/core/component.h"
#include "platform/core/input.h"
#include "platform/core/math.h"
#include "platform/core/routine.h"
#include "platform/render/draw.h"

namespace engine {
class Camera;
class ParticleSystem;
class PolygonCollider2D;
}  // namespace engine

namespace makeover {

class UnitParent;

class DataManager;
class LevelController;

class GamePlayManager : public engine::Component, public GamePlayHost {
 public:
  /// The controller of the running "Play" scene, or null.
  static inline GamePlayManager* Instance = nullptr;
  /// The last time a level's template could not be made and play fell back to the first level: the
  /// level asked for (1-based) and how many fall-backs the run has had, so a watcher tells a new one
  /// from one it has seen by the count, not by which controller it came from.
  struct FallBack {
    int level;
    int count;
  };
  static inline FallBack lastFallBack{0, 0};

  // ---- scene values ----
  /// Camera background colours: element 1 while the picture of the finished level is taken,
  /// element 0 after it.
  std::vector<engine::Color> ColorForCam;
  /// The effect that runs over the finished character before its picture, along its path
  /// (an engine::SplinePathFollower on the object).
  engine::GameObject* effectResult = nullptr;
  /// The effect's path: points relative to the camera's centre at the scene's camera size; they are
  /// fitted to the view the camera shows when the picture is taken.
  std::vector<engine::Vec3> pathEffectResult;
  /// The layers of the target areas' hit areas; every probe looks only at these.
  uint32_t lm = 0;
  /// The tool's speed limit, world units a second.
  float speedDragObj = 20;
  /// How far the tool may pass each edge of the view, world units (both axes).
  float claimXDragObj = 0.2f;
  /// Seconds of the tool's entry and exit moves.
  float speedMoveToBeginPosDragObj = 0.5f;
  /// The tool's greatest tilt, degrees either way.
  float maxAngleRotationDragObj = 10;
  /// Degrees of tilt per world unit between the tool and the camera's centre.
  float speedRorateDragObj = 10;
  /// The group completion from which the next button is offered.
  float maxAutoDisplayScratchNext = 0.5f;
  /// The group completion at which the group completes by itself.
  float maxAutoDisplayScratchDone = 0.8f;
  /// The tool effects; a group's indexVFX picks one.
  std::vector<engine::ParticleSystem*> particleEffect;
  /// The pointing hand that shows where to tap.
  engine::GameObject* hand = nullptr;
  /// Step names for the analytics, picked by a step's indexNameSubStep.
  std::vector<std::string> nameSubStep;
  /// The cash reward of each stage, by stage number.
  std::vector<int> rewardStage;

  // ---- engine hooks ----
  /// Creation: takes the instance, sets BEGIN and makes the level of `currentLevel`.
  void Awake() override;
  /// First frame: starts the HUD and begins step 0.
  void Start() override;
  /// Touch 0 drives the current step.
  void Update() override;
  void OnDestroy() override;

  // ---- called by the steps, the HUD and the camera ----
  /// Brings the current step's tool in (the camera has reached the step's view).
  void MoveDragObjBegin();
  /// Takes the tool out and ends the step.
  void MoveOutOrNotDragObj();
  /// Shows the hand at a world position, or hides it.
  void ActiveHand(bool enable, engine::Vec2 posHand) override;
  /// Switches the current group's tool effect and the step's looped sound on or off.
  void ActiveEffect(bool enable);
  /// True unless the game state is PLAY (also kept in DataParamManager::cannotAction).
  static bool CanNotAction();
  /// Whether touch 0 is over an interface element.
  static bool CheckClickButton();

  // ---- step progression ----
  /// Begins the step at indexDragObj.
  void GetDataForCurrentDragObj();
  /// The next button.
  void BtnNextFunc();
  /// The timed completion of a scratch group.
  engine::Routine DelayNextDragObjForRestoreOrErase();
  /// The tool has left.
  void EndMoveOutOrNotDragObj();
  /// Goes on after a step or after the end-of-stage panel.
  void FinialNextStepOrEndGame();
  /// Offers the skip over the steps from the current one to the next end of the skip range.
  void SetUpForSkipFunc();
  /// Skips the offered steps (after the rewarded video).
  void SkipFunc();
  /// The slide-in chain of a spawn step.
  void SpawnObjectFunc();
  /// Shows the take-picture button.
  void EndMoveCamEndStep();

  // ---- camera ----
  /// Runs the camera tweens and calls `_complete` when they are done (not when neither flag is set).
  void ZoomAndMoveCamera(bool zoom, bool move, engine::Vec3 pos, std::function<void()> _complete);

  // ---- GamePlayHost ----
  bool IsNextButtonShown() const override;
  void ShowNextButton() override;
  void DisplayEffectForSelectOption() override;
  void PlaySoundOther(int index) override;

  // ---- choices ----
  /// The option panel hands over the look the player took; dropped while no step is current.
  void ChangeSkinForSelectOption(int indexSkin);
  /// The effect pools it takes from: sparkles at the bones when a look is chosen, a puff where a
  /// spawned piece lands.
  static constexpr int kChoiceEffectPool = 1;
  static constexpr int kSpawnEffectPool = 2;
  /// The pooled effect started last.
  UnitParent* unit = nullptr;

  // ---- the picture ----
  /// The take-picture button: the effect runs over the character, then the flash goes off.
  void TakePictureFunc();
  /// The flash has ended: the picture is captured at the end of this frame.
  void EndFlashFunc();
  /// The camera for the result panel, then the panel.
  void AfterShareFunc();
  /// The file of the last picture taken ("<data folder>/<level>.png"); empty before one.
  const std::string& GetFilePath() const { return filePath; }
  /// Runs `then` once the last picture's file is written (true) or failed (false): at once when that
  /// is known, else when its writer reports. Without a picture it runs at once with false.
  void WhenPictureWritten(std::function<void(bool written)> then);
  /// The last capture rectangle in screen pixels from the bottom left.
  int GetCaptureWidth() const { return captureWidth; }
  int GetCaptureHeight() const { return captureHeight; }
  float GetCaptureX() const { return captureX; }
  float GetCaptureY() const { return captureY; }
  /// The last picture, as the gallery shows it.
  const engine::SpritePtr& GetCapturedImage() const { return capturedImage; }
  /// Seconds the effect runs over the character.
  static constexpr float kResultEffectSeconds = 2.0f;

  // ---- accessors ----
  int GetStep() const { return step; }
  engine::Camera* GetCamera() const { return cam; }
  LevelController* GetLevelManager() const { return levelController; }
  /// False when no level could be made: the scene stays empty (the first level's template failed too).
  bool LevelMade() const { return levelMade_; }
  DragObject* GetDragObj() const { return dragObj; }
  int GetCountSpawnObj() const { return countSpawnObj; }
  void SetCountSpawnObj(int v) { countSpawnObj = v; }
  int GetIndexDragObj() const { return indexDragObj; }
  float GetMaxOrthor() const { return maxOrthor; }
  bool GetEndStage() const { return endStage; }
  bool GetAfterSkip() const { return afterSkip; }
  bool GetDisplayBtnSkip() const { return displayBtnSkip; }
  bool GetInCollider() const { return inCollider; }
  bool GetAutoDisplayBtnNext() const { return autoDisplayBtnNext; }
  const std::vector<DragObject*>& GetLstDragObj() const { return lstDragObj; }
  const std::string& GetPathTemp() const { return pathTemp; }
  engine::ParticleSystem* GetEffectForDragObj() const { return effectForDragObj; }
  /// The tool's end point of its last entry or exit move.
  engine::Vec2 GetPosMoveEndForDragObj() const { return posMoveEndForDragObj; }
  /// The step's name in the analytics (with the layer of the first target for scratch kinds).
  std::string NameOfStep(const DragObject& step) const;

  /// The tool position `ClaimPositionCurrentObj` computes: `claimPos` moved towards `aim` by at most
  /// `maxStep`, then held within `margin` of the view centred on `camCentre` with half-size `half`.
  static engine::Vec2 ClampedToolPosition(engine::Vec2 claimPos, engine::Vec2 aim, float maxStep,
                                          engine::Vec2 camCentre, engine::Vec2 half, float margin);
  /// The tilt in degrees for a tool `dx` world units right of the camera's centre.
  static float ToolTilt(float dx, float degreesPerUnit, float maxDegrees);

 private:
  engine::Routine CaptureScreenShotAfterFrame();
  void SetCameraBackground(std::size_t colour);
  void LoadLevel();
  void TouchDown();
  void Drag();
  void TouchUp();
  void CalculateForDownFunc();
  engine::Vec2 ClaimPositionCurrentObj();
  float RotationDragObj() const;
  engine::Vec2 FingerWorld() const;
  engine::PolygonCollider2D* Probe(engine::Vec2 at);
  void ApplyCameraPlan();
  void EndTypeMoveDragObjFunc();
  engine::Routine EndTypeMoveAfterSetUp(DragObject* arrived);
  engine::Routine SetPlayAfter();
  void SpawnNext();
  void ShowOrHide(engine::GameObject* object, bool show);
  engine::GameObject* HudNext() const;
  engine::GameObject* HudSkip() const;
  void ShowOptionPanel(bool open);
  /// Takes an object from effect pool `pool` and starts it there.
  void StartPooledEffect(int pool, engine::Vec2 pos, engine::Vec3 scale);

  DataManager* dataController = nullptr;
  LevelController* levelController = nullptr;
  engine::GameObject* levelObject = nullptr;
  DragObject* dragObj = nullptr;
  int indexDragObj = 0;
  engine::PolygonCollider2D* hit = nullptr;
  engine::Vec2 deltaPos;
  engine::Vec2 mousePos;
  engine::Vec2 claimPos;
  engine::Vec2 posMoveEndForDragObj;
  float claimMoveDragX = 0, claimMoveDragY = 0;
  float deltaTime = 0;
  engine::Camera* cam = nullptr;
  engine::ParticleSystem* effectForDragObj = nullptr;
  int countChangeCam = 0;
  float maxOrthor = 0;
  engine::Vec3 pointZoomMoveCam;
  bool moveCam = false;
  bool zoomCam = false;
  float orthorZoom = 2;
  std::string pathTemp;
  bool inCollider = false;
  bool autoDisplayBtnNext = false;
  bool delayChangeDragObj = false;
  int countSpawnObj = 0;
  int step = 0;
  std::vector<DragObject*> lstDragObj;
  engine::Vec3 scaleOfHand;
  bool checkClickButton = false;
  bool displayBtnSkip = false;
  bool endStage = false;
  bool afterSkip = false;
  engine::Touch touch;
  bool levelMade_ = false;
  bool warnedNoPools_ = false;
  float ratioForEffectResult = 0;
  engine::SpritePtr capturedImage;
  int captureWidth = 0, captureHeight = 0;
  float captureX = 0, captureY = 0;
  std::string filePath;
  bool capturing_ = false;
  /// The last picture's write: not yet reported, written, or failed; and who waits for it.
  enum class Write { NONE, PENDING, WRITTEN, FAILED } write_ = Write::NONE;
  std::vector<std::function<void(bool)>> afterWrite_;
};

}  // namespace makeover
