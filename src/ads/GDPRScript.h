#pragma once
// The advertising consent step, on the consent object (the data holder's `GDPR` object, kept across
// scenes and inactive until remote configuration asks for the step). On its first frame after it
// becomes active it asks the consent service for the consent information, loads the consent form when
// one is available and shows it when the player's answer is required, holding game time (time scale 0)
// until the player answers. Every way the step ends, except a form that was not needed, calls
// DataManager::CallInitAdsAfterGDPR.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/services/consent_service.h"

namespace makeover {

class GDPRScript : public engine::Component {
 public:
  /// The consent form most recently loaded.
  std::shared_ptr<engine::ConsentForm> _consentForm;

  /// The four test device ids sent with the request (each 32 upper-case hexadecimal characters).
  static void SetTestDeviceIds(std::vector<std::string> ids);
  static const std::vector<std::string>& TestDeviceIds();
  /// The request of this step: not under age of consent; debug geography EEA for the test devices.
  static engine::ConsentRequestParameters Request();

  /// Makes the consent object (inactive, kept across scenes) with this component on it.
  static engine::GameObject* Spawn();

  /// Both open the publisher's privacy page in the browser.
  void BtnTermsOfService();
  void BtnPrivacyPolicy();

  void Start() override;

 private:
  void OnInfoUpdated(engine::ConsentError error);
  void OnFormLoaded(std::shared_ptr<engine::ConsentForm> form, engine::ConsentError error);
  void OnFormClosed(engine::ConsentError error);
};

}  // namespace makeover
