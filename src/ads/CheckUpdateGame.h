#pragma once
// The first scene's update check. With `activeCheckUpdate` off (the packaged services settings,
// Data/Services.json) it goes straight on to the "Loading" scene on its first frame. With it on it asks
// the update service whether the store has a newer version: a failed check, or no update, goes on to
// "Loading"; an update on offer opens the store for an immediate update and loads no scene, so the old
// version goes no further.

#include <memory>
#include <string>

#include "platform/core/component.h"
#include "platform/core/routine.h"
#include "platform/services/in_app_update_service.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace makeover {

class CheckUpdateGame : public engine::Component {
 public:
  static inline CheckUpdateGame* instance = nullptr;

  /// The update service's handle, made when the check starts.
  std::unique_ptr<engine::InAppUpdateService> appUpdateManager;
  /// A no-internet panel; the check does not use it.
  engine::GameObject* warningInterNetPanel = nullptr;
  /// Whether the update check runs at all (a scene value: the start-up scene sets it from
  /// ReadActiveCheckUpdate before the first frame).
  bool activeCheckUpdate = false;
  /// Shows the app's version (may be empty).
  engine::Text* versionText = nullptr;

  /// Reads `activeCheckUpdate` from the packaged services settings; a missing or broken file (or
  /// member) is logged and leaves it off.
  static bool ReadActiveCheckUpdate();

  void StartFunc();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  engine::Routine CheckForUpdate();
  engine::Routine StartImmediateUpdate(engine::AppUpdateInfo info, engine::AppUpdateOptions options);
};

}  // namespace makeover
