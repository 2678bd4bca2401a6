#pragma once
// The first scene's update check. With `activeCheckUpdate` off (the packaged services settings,
// Data/Services.json) it goes straight on to the "Loading" scene on its first frame. The store
// check itself needs an update service, which this build does not have yet: with the switch on it
// says so in the log and goes on to "Loading" too, as a failed check does.

#include <string>

#include "platform/core/component.h"

namespace engine {
class Text;
}

namespace makeover {

class CheckUpdateGame : public engine::Component {
 public:
  static inline CheckUpdateGame* instance = nullptr;

  /// Whether the update check runs at all.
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
};

}  // namespace makeover
