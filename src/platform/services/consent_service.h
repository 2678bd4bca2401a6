#pragma once
// Advertising consent on a desktop: the consent information comes from a policy file (is the player in
// the EEA, is a consent form available) and from the answer the player gave at an earlier start, kept
// in the data folder ("consent.json"). The form is our own full-screen dialog (consent / do not
// consent, and a link to the privacy page), drawn by the UI layer above every screen; a click on one of
// its buttons, or Answer() from a script, stores the answer and closes it.
//
// Status: not in the EEA → not required; in the EEA with a stored answer → obtained; in the EEA
// without one → required. A request's debug geography counts only on a test device (this device's id,
// a setting, is one of the request's test device ids), as on a phone. A mode chosen for a run
// (--consent) replaces the policy: required, not-required, obtained, or error (the information fails).
//
// Every completion runs on the main thread at a later frame (MainThreadCalls), never inside the call
// that asked for it. A policy file is read at once (so a headless run answers at the same frame every
// time); an http or https policy is read off the main thread.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/game_object.h"

namespace engine {

enum class ConsentStatus { Unknown, NotRequired, Required, Obtained };
enum class DebugGeography { Disabled, EEA, NotEEA };
/// How the consent information is made for a run.
enum class ConsentMode { Policy, Required, NotRequired, Obtained, Error };

const char* ToString(ConsentStatus status);
const char* ToString(ConsentMode mode);
/// "policy", "required", "not-required", "obtained", "error"; nullopt for anything else.
std::optional<ConsentMode> ParseConsentMode(std::string_view text);
/// 32 upper-case hexadecimal characters: the form of a test device id.
bool IsTestDeviceId(std::string_view id);

struct ConsentDebugSettings {
  DebugGeography geography = DebugGeography::Disabled;
  std::vector<std::string> testDeviceHashedIds;
};

struct ConsentRequestParameters {
  bool tagForUnderAgeOfConsent = false;
  ConsentDebugSettings debugSettings;
};

/// What the policy file says.
struct ConsentPolicy {
  bool eea = false;
  bool formAvailable = false;
};

/// An error of the consent service: none when empty.
using ConsentError = std::optional<std::string>;

struct ConsentSettings {
  /// Where the policy is read: an http, https or file: address, or a path under the resource root.
  std::string policy = "Data/ConsentPolicy.json";
  /// The privacy page the dialog's link opens (http or https only).
  std::string privacyPolicyAddress;
  /// This device's id; debug geography counts when it is one of the request's test device ids.
  std::string deviceId;
  ConsentMode mode = ConsentMode::Policy;
  double timeoutSeconds = 5;
  std::size_t maxPolicyBytes = 64 * 1024;
};

/// The consent dialog, loaded and ready to show.
class ConsentForm : public std::enable_shared_from_this<ConsentForm> {
 public:
  /// Shows the dialog above every screen; `closed` runs (on the main thread) once the player answered.
  /// Showing a form that is already showing, or was answered, answers at once with an error.
  void Show(std::function<void(ConsentError)> closed);
  bool showing() const { return static_cast<bool>(dialog_); }
  /// The dialog's object while it shows (its buttons are "BtnConsent", "BtnDoNotConsent" and
  /// "BtnPrivacy"), or null.
  GameObject* dialog() const { return dialog_.get(); }

 private:
  friend class ConsentService;
  void Close(bool consent);
  Ref<GameObject> dialog_;
  std::function<void(ConsentError)> closed_;
  bool used_ = false;
};

class ConsentService {
 public:
  using FormLoaded = std::function<void(std::shared_ptr<ConsentForm>, ConsentError)>;

  /// Replaces the settings (from the packaged services settings and the command line).
  static void Configure(ConsentSettings settings);
  /// Reads the "consent..." members of the services settings block; bad members are logged and keep
  /// their defaults.
  static ConsentSettings SettingsFromJson(const nlohmann::json& block);
  static const ConsentSettings& settings();
  /// The run's mode (--consent), kept over later Configure calls.
  static void SetMode(ConsentMode mode);

  /// Reads the policy and the stored answer; `done` runs on the main thread.
  static void UpdateConsentInfo(const ConsentRequestParameters& request, std::function<void(ConsentError)> done);
  static bool IsConsentFormAvailable();
  static ConsentStatus GetConsentStatus();
  /// Ads may be requested: consent was not needed or was given an answer.
  static bool CanRequestAds();
  /// Loads the dialog; `done` runs on the main thread with the form, or with an error when none is available.
  static void LoadConsentForm(FormLoaded done);

  /// The dialog showing now, or null.
  static ConsentForm* ShowingForm();
  /// Answers the dialog showing now as a click on its button would; false when none shows.
  static bool Answer(bool consent);
  /// The answer stored in the data folder: true consent, false no consent, nullopt none (or unreadable).
  static std::optional<bool> StoredAnswer();
  /// The file the answer is kept in.
  static std::filesystem::path AnswerFile();
  /// Opens the privacy page in the browser; false (and a log line) when the address is not http(s).
  static bool OpenPrivacyPolicy();

  /// Reads a policy: {"geography": "EEA" or "other", "formAvailable": true or false}; nullopt with
  /// `why` for anything else.
  static std::optional<ConsentPolicy> ParsePolicy(std::string_view text, std::string* why);

  /// Back to the packaged state (tests and a new engine).
  static void Reset();
};

}  // namespace engine
