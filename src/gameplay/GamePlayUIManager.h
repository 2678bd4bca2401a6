#pragma once
// The screen of the "Play" scene that lies over the level: the level number and cash total, the stage
// markers with their ticks and progress bar, the next and skip buttons, the settings and back-to-menu
// buttons, the end-of-stage panel with its reward and button, the take-picture button, the camera
// flash and the share buttons at the end of the level, the result panel, and the developer panel
// (with the `hack` switch). It holds no rules of its own: it shows what the gameplay controller tells
// it and hands its buttons on to it or to the shared popups, which it makes and opens as the screen
// manager of its scene.

#include <functional>
#include <vector>

#include "meta/PlayScreen.h"
#include "meta/UIParent.h"
#include "platform/core/game_object.h"
#include "platform/core/notification.h"

namespace engine {
class InputField;
class Text;
class UiImage;
}  // namespace engine

namespace makeover {

class GamePlayManager;
class DataManager;
class ResultPanel;

class GamePlayUIManager : public UIParent, public PlayScreen {
 public:
  /// The HUD of the running "Play" scene, or null.
  static inline GamePlayUIManager* Instance = nullptr;

  /// Builds the HUD (its canvas, frames, buttons and labels) with `stageMarkers` stage markers, in
  /// the current scene, and returns its manager.
  static GamePlayUIManager* Create(int stageMarkers = 3);

  // ---- scene objects ----
  /// Made on first use.
  engine::Ref<ResultPanel> resultPanel;
  engine::GameObject* btnNext = nullptr;
  engine::GameObject* btnTakePicture = nullptr;
  engine::GameObject* bouderStep = nullptr;
  engine::GameObject* bouderLevel = nullptr;
  engine::GameObject* bouderCash = nullptr;
  engine::GameObject* btnSetting = nullptr;
  engine::GameObject* endStagePanel = nullptr;
  /// The button of the end-of-stage panel.
  engine::GameObject* btnNextEndStage = nullptr;
  engine::GameObject* btnSkip = nullptr;
  /// After the picture: a title inviting to share, the share button and the way on.
  engine::GameObject* btnShare = nullptr;
  engine::GameObject* btnNoShare = nullptr;
  engine::GameObject* btnShareAnother = nullptr;
  engine::GameObject* btnBackToMenu = nullptr;
  /// The camera flash of the picture (its FlashPanel).
  engine::GameObject* flash = nullptr;
  engine::Text* cashText = nullptr;
  engine::Text* levelText = nullptr;
  engine::Text* endStageStarText = nullptr;
  engine::Text* endStageCashText = nullptr;
  /// One marker per stage, in order.
  std::vector<engine::GameObject*> steps;
  /// One tick per stage marker.
  std::vector<engine::GameObject*> ticks;
  /// The stage progress bar (fill amount 0 to 1).
  engine::UiImage* fillProcessImg = nullptr;
  int cashEndStage = 0;
  int starEndStage = 0;
  DataManager* datacontroller = nullptr;
  GamePlayManager* gameController = nullptr;
  /// What the developer switch that hides the interface makes transparent, and hides.
  std::vector<engine::UiImage*> anImg;
  std::vector<engine::GameObject*> anObj;
  /// The developer panel's level number.
  engine::InputField* levelIf = nullptr;
  /// The colour given to `anImg` (only its alpha changes).
  engine::Color colorAn{1, 1, 1, 1};
  engine::GameObject* btnHack = nullptr;
  engine::GameObject* hackPanel = nullptr;

  // ---- called by the controller ----
  /// Set-up for a new level.
  void OnStart();
  /// Shows the marker of the current stage and sets the progress bar.
  void DisplayStep();
  /// Opens the end-of-stage panel with these amounts.
  void ShowEndStage(int cash, int star);
  /// Hides the frames and buttons once the level's last step is done.
  void BeforeEndMoveCamEndStep();
  /// Shows the take-picture button.
  void EndMoveCamEndStep();
  /// Sets the cash label from the saved total.
  void DisplayCashText();
  /// Opens the result panel (made on first use).
  void ShowResultPanel();
  /// Game time stops while a popup over the level is shown (true) and runs again when it closes.
  void ShowUI(bool show) override;
  /// The gameplay controller's object goes inactive (the level is being left).
  void DeactivateGameController() override;
  /// Leaves the finished level (the result panel's way): the next level of the level table, or the
  /// menu after the last one.
  void NextScene() override;

  // ---- buttons ----
  void BtnNextStep();
  /// Pays the stage's cash, ticks its marker and goes on.
  void BtnNextEndStage();
  /// In PLAY only: the skip after a rewarded video.
  void BtnSkip();
  void BtnTakePicture();
  /// After the picture: the share buttons.
  void ShowBtnShare();
  void BtnNoShare();
  /// The title over the share buttons; it does nothing.
  void BtnShare();
  /// Shares the picture just taken.
  void BtnShareAnother();

  // ---- developer panel ----
  void BtnHack(bool open);
  /// Turns the interface-hiding switch over and applies it.
  void BtnAnUI();
  /// Rewarded videos grant at once for the rest of the run.
  void BtnAnAds();
  /// Plays the level typed into `levelIf` (the first one for anything else).
  void BtnPlayLevel();
  void BtnAddCash();
  /// Opens the settings popup and stops game time.
  void BtnSetting();
  /// Asks whether to go back to the menu, and stops game time.
  void BtnBackToMenu();

  ResultPanel* GetResultPanel() const { return resultPanel.get(); }
  engine::GameObject* GetFlash() const { return flash; }
  engine::GameObject* GetBtnSkip() const { return btnSkip; }
  engine::GameObject* GetBtnNext() const { return btnNext; }
  engine::GameObject* GetBouderStep() const { return bouderStep; }

  void Awake() override;
  void OnDestroy() override;

 private:
  void SkipFunc();
  /// Applies the interface-hiding switch.
  void AnUI();

  engine::Notification::Id cashHandler_ = 0;
};

}  // namespace makeover
