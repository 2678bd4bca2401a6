#pragma once
// The publisher's force-update check. At app load it subscribes to the SDK's initialisation-complete
// event; when that fires it adds itself to the SDK's object, compares the app's version with the
// configured minimum and target versions, and shows the force-update popup (update only, or update and
// cancel) above every screen, holding game time while it shows.

#include "platform/core/component.h"
#include "platform/core/routine.h"

#include <string_view>

namespace engine {
class GameObject;
}

namespace makeover {

class CorePopupForceUpdate : public engine::Component {
 public:
  /// Subscribes the check to the SDK's start-up (once per run; later calls do nothing).
  static void SubscribeAtLoad();
  /// Forgets the subscription (tests).
  static void ResetForTests();

  /// 1 when `a` is the higher version, -1 when `b` is or a part does not parse, 0 when they are equal
  /// as far as the shorter goes (or either has no parts).
  static int CompareVersion(std::string_view a, std::string_view b);

  /// The popup shown by the check, while it lives.
  static engine::GameObject* ShownPopup();

  void Awake() override;

 private:
  engine::Routine LoadResources();
};

}  // namespace makeover
