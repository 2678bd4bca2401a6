#pragma once
// The loading panel every scene change goes through. It covers the screen, fills its bar over 3
// seconds of game time the first time in a run and 1.1 seconds afterwards, whatever the real load
// takes, and only then lets the loaded scene replace the current one. At the end of the run's first
// loading it loads the level catalogue and the gallery pictures. In the "Loading" scene a panel
// stands in the scene and opens itself for "Menu".

#include <memory>
#include <string>
#include <string_view>

#include "meta/UIProperties.h"
#include "platform/core/game_object.h"

namespace engine {
class AsyncOperation;
class Text;
class UiImage;
}  // namespace engine

namespace makeover {

class DataManager;

class LoadingPanel : public UIProperties {
 public:
  /// Seconds the bar takes to fill before and after the run's first loading has finished.
  static constexpr float kFirstFillSeconds = 3.0f;
  static constexpr float kLaterFillSeconds = 1.1f;

  /// The loading panel that started last (the message popup goes under it in the "Loading" scene).
  static inline LoadingPanel* loadingPanel = nullptr;
  /// The tracking-permission explanation screen has been started in this run.
  static inline bool initATTIOS = false;
  /// The run's first loading has finished.
  static inline bool firstLoadDone = false;
  /// Back to the start of a run (tests).
  static void ResetRun();

  /// The progress bar (fill amount 0 to 1).
  engine::UiImage* fillImage = nullptr;
  std::shared_ptr<engine::AsyncOperation> currentLoadingOperation;
  /// The scene being loaded.
  std::string scenes;
  /// "Loading..." and the percentage.
  engine::Text* loadingText = nullptr;
  DataManager* dataController = nullptr;
  /// The platform's tracking-permission explanation screen; there is none on a desktop.
  engine::GameObject* contextScreenManager = nullptr;

  /// Stretches over the screen, shows on top, empties the bar and starts loading `_nameScene` with
  /// its activation held back.
  void OpenMe(std::string_view _nameScene);
  /// The bar's fill amount now.
  float FillAmount() const;

  void Start() override;
  void FixedUpdate() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void DisplayText();
};

}  // namespace makeover
