/*
 * Reads two packaged JSON files at start-up and passes their values to the services that use them.
 * A missing or malformed file is logged and start-up goes on: ReadSettingsFile returns an empty
 * object, in which later lookups find nothing, while ReadPublisherConfig returns no values and
 * gives a reason. Consent settings are applied before the command line's consent mode, and the
 * publisher store is filled before the force-update popups are hooked up.
 */
#include "app/ConsentAndUpdateSetup.h"

#include <filesystem>
#include <vector>

#include <nlohmann/json.hpp>

#include "ads/CorePopupForceUpdate.h"
#include "ads/GDPRScript.h"
#include "ads/VelquinPopupForceUpdate.h"
#include "analytics/publisher/VelquinConfig.h"
#include "platform/core/json_text.h"
#include "platform/core/log.h"
#include "platform/resources/resources.h"
#include "platform/services/consent_service.h"
#include "platform/services/in_app_update_service.h"
#include "platform/store/file_io.h"

namespace makeover {
namespace {

// A file of exactly 262144 bytes is still accepted; one byte more is refused.
constexpr std::uintmax_t kMaxSettingsBytes = 256 * 1024;

/// A packaged settings file's JSON object, or an empty object (logged) when it is missing or bad.
nlohmann::json ReadSettingsFile(const std::filesystem::path& file, std::string_view what) {
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) {
    engine::Log::Warning(std::string(what) + " " + file.string() + " missing; the defaults are used");
    return nlohmann::json::object();
  }
  // If the size cannot be read, file_size returns the largest possible value, so that file is
  // refused here too.
  if (std::filesystem::file_size(file, ec) > kMaxSettingsBytes) {
    engine::Log::Error(std::string(what) + " " + file.string() + " is too large; the defaults are used");
    return nlohmann::json::object();
  }
  const std::optional<std::string> text = engine::ReadAllText(file);
  std::string why;
  // An unreadable file becomes a discarded value, so the check below covers read failures and
  // parse failures alike.
  nlohmann::json json = text ? engine::ParseJsonText(*text, &why) : nlohmann::json(nlohmann::json::value_t::discarded);
  if (json.is_discarded() || !json.is_object()) {
    engine::Log::Error(std::string(what) + " " + file.string() + ": not a JSON object" + (why.empty() ? "" : " (" + why + ")") +
                       "; the defaults are used");
    return nlohmann::json::object();
  }
  return json;
}

}  // namespace

void ConfigureConsentAndUpdate(const Options& options) {
  const nlohmann::json services = ReadSettingsFile(engine::Resources::Root() / "Data" / "Services.json", "services settings");
  nlohmann::json block = nlohmann::json::object();
  if (const auto it = services.find("consentAndUpdate"); it != services.end()) {
    if (it->is_object()) block = *it;
    else engine::Log::Error("services settings: \"consentAndUpdate\" is not an object; the defaults are used");
  }
  // Both services pick their settings from the same block, which stays an empty object when the
  // file or the key is missing.
  engine::ConsentService::Configure(engine::ConsentService::SettingsFromJson(block));
  engine::InAppUpdateService::Configure(engine::InAppUpdateService::SettingsFromJson(block));
  std::vector<std::string> ids;
  if (const auto it = block.find("consentTestDeviceIds"); it != block.end()) {
    if (it->is_array()) {
      for (const nlohmann::json& id : *it) {
        // A bad entry is dropped on its own; the other ids are kept.
        if (id.is_string()) ids.push_back(id.get<std::string>());
        else engine::Log::Error("services settings: a test device id is not a text; left out");
      }
    } else {
      engine::Log::Error("services settings: \"consentTestDeviceIds\" is not a list; no test devices");
    }
  }
  GDPRScript::SetTestDeviceIds(std::move(ids));
  // Applied after the file's settings. Text that does not parse as a mode changes nothing.
  if (!options.consent.empty()) {
    if (std::optional<engine::ConsentMode> mode = engine::ParseConsentMode(options.consent))
      engine::ConsentService::SetMode(*mode);
  }
}

// All or nothing: the values come back only if each one is a string. `why` must not be null, as it
// is written without a check on failure.
std::optional<std::map<std::string, std::string>> ReadPublisherConfig(std::string_view text, std::string* why) {
  std::string fault;
  const nlohmann::json json = engine::ParseJsonText(text, &fault);
  if (json.is_discarded() || !json.is_object()) {
    *why = json.is_discarded() ? (fault.empty() ? std::string("not valid JSON") : fault) : std::string("not a JSON object");
    return std::nullopt;
  }
  std::map<std::string, std::string> values;
  for (const auto& [name, value] : json.items()) {
    // For example, {"a": "1", "b": 2} gives nullopt and the reason "b" is not a text, although "a"
    // was fine. The name is cut to 60 characters to keep the log line short.
    if (!value.is_string()) {
      *why = "\"" + name.substr(0, 60) + "\" is not a text";
      return std::nullopt;
    }
    values[name] = value.get<std::string>();
  }
  return values;
}

void LoadPublisherSettings() {
  const std::filesystem::path file = engine::Resources::Root() / "Data" / "PublisherConfig.json";
  std::error_code ec;
  std::string why = "missing";
  std::optional<std::map<std::string, std::string>> values;
  if (std::filesystem::exists(file, ec)) {
    if (std::filesystem::file_size(file, ec) > kMaxSettingsBytes) why = "too large";
    else if (const std::optional<std::string> text = engine::ReadAllText(file)) values = ReadPublisherConfig(*text, &why);
  }
  if (values) VelquinConfigStore::Instance().Apply(*values);
  else engine::Log::Warning("publisher settings " + file.string() + ": " + why + "; no force-update values");
  // Both calls are made even when no values were loaded.
  VelquinPopupForceUpdate::Register();
  CorePopupForceUpdate::SubscribeAtLoad();
}

}  // namespace makeover
