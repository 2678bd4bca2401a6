/*
 * Walks the consent step through a chain of service callbacks: Start requests the information,
 * OnInfoUpdated loads a form, OnFormLoaded shows it if an answer is required, and OnFormClosed
 * resumes the game. Each callback holds a Ref to the component and does nothing if it has been
 * destroyed. EndStep is the shared exit that lets the data holder continue with ads, for failures
 * as well as answers.
 */
#include "ads/GDPRScript.h"

#include "core/DataManager.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"

namespace makeover {
namespace {

std::vector<std::string>& Ids() {
  static std::vector<std::string> ids;
  return ids;
}

void EndStep() {
  if (DataManager::instance) DataManager::instance->CallInitAdsAfterGDPR();
  else engine::Log::Warning("consent: no data holder to end the consent step");
}

}  // namespace

void GDPRScript::SetTestDeviceIds(std::vector<std::string> ids) {
  std::vector<std::string> kept;
  for (std::string& id : ids) {
    // The id is moved only when kept, so the else branch still reads it whole. The log shows at
    // most 40 characters, which bounds the line for an overlong entry.
    if (engine::IsTestDeviceId(id)) kept.push_back(std::move(id));
    else engine::Log::Error("consent: test device id \"" + id.substr(0, 40) +
                            "\" is not 32 upper-case hexadecimal characters; left out");
  }
  // Replaces the whole list, so ids from an earlier call do not remain. Request copies the list,
  // so a change affects only requests made afterwards.
  Ids() = std::move(kept);
}

const std::vector<std::string>& GDPRScript::TestDeviceIds() { return Ids(); }

engine::ConsentRequestParameters GDPRScript::Request() {
  engine::ConsentRequestParameters request;
  request.tagForUnderAgeOfConsent = false;
  request.debugSettings.geography = engine::DebugGeography::EEA;
  request.debugSettings.testDeviceHashedIds = Ids();
  return request;
}

engine::GameObject* GDPRScript::Spawn() {
  engine::GameObject* object = engine::GameObject::Create("GDPR");
  engine::GameObject::DontDestroyOnLoad(object);
  object->AddComponent<GDPRScript>();
  // Switched off in the same call that adds the component, so Start waits until something
  // activates the object.
  object->SetActive(false);
  return object;
}

void GDPRScript::BtnTermsOfService() { engine::ConsentService::OpenPrivacyPolicy(); }

void GDPRScript::BtnPrivacyPolicy() { engine::ConsentService::OpenPrivacyPolicy(); }

void GDPRScript::Start() {
  const engine::ConsentRequestParameters request = Request();
  engine::Log::Info("============== start GDPR");
  engine::Ref<GDPRScript> self(this);
  engine::ConsentService::UpdateConsentInfo(request, [self](engine::ConsentError error) {
    if (GDPRScript* script = self.get()) script->OnInfoUpdated(std::move(error));
  });
}

void GDPRScript::OnInfoUpdated(engine::ConsentError error) {
  if (error) {
    // A failed request still ends the step; otherwise a player without a connection would never
    // get past it.
    EndStep();
    engine::Log::Warning("consent: " + *error);
    return;
  }
  // Having no form to offer is a normal outcome, so the step ends without a warning.
  if (!engine::ConsentService::IsConsentFormAvailable()) {
    EndStep();
    return;
  }
  engine::Ref<GDPRScript> self(this);
  engine::ConsentService::LoadConsentForm([self](std::shared_ptr<engine::ConsentForm> form, engine::ConsentError e) {
    if (GDPRScript* script = self.get()) script->OnFormLoaded(std::move(form), std::move(e));
  });
}

void GDPRScript::OnFormLoaded(std::shared_ptr<engine::ConsentForm> form, engine::ConsentError error) {
  if (error) {
    EndStep();
    engine::Log::Warning("consent: " + *error);
    return;
  }
  // Held in a member so that the form outlives this callback while it is on screen. A failed load
  // returns above and leaves any earlier form in place.
  _consentForm = std::move(form);
  switch (engine::ConsentService::GetConsentStatus()) {
    case engine::ConsentStatus::Required: {
      engine::Ref<GDPRScript> self(this);
      _consentForm->Show([self](engine::ConsentError closeError) {
        if (GDPRScript* script = self.get()) script->OnFormClosed(std::move(closeError));
      });
      // Game time stands still behind the form until OnFormClosed sets the scale back to 1.
      engine::Time::SetTimeScale(0);
      break;
    }
    // The answer is already known, so the form is not shown and the step ends at once.
    case engine::ConsentStatus::Obtained: EndStep(); break;
    default: break;  // not required: the form stays loaded and unshown
  }
}

void GDPRScript::OnFormClosed(engine::ConsentError error) {
  // Time is restored before EndStep, so what the data holder starts next runs at normal speed.
  engine::Time::SetTimeScale(1);
  EndStep();
  engine::Log::Info(std::string("consent: status ") + engine::ToString(engine::ConsentService::GetConsentStatus()) +
                    ", ads may " + (engine::ConsentService::CanRequestAds() ? "" : "not ") + "be requested");
  // An error reported on closing is only logged, since the step has already ended.
  if (error) engine::Log::Warning("consent: " + *error);
}

}  // namespace makeover
