/*
 * Turns a small JSON manifest into an answer about a newer version, and opens the page that has
 * it. GetAppUpdateInfo fetches the text with HttpGet and posts a main-thread call in which
 * ParseManifest compares versions and picks the store address; StartUpdate takes that info and
 * posts the call that opens the browser. Both return a shared operation that is filled in when
 * MainThreadCalls runs its queue, so a caller polls it while the frame loop goes on. Configure
 * comes first: until then the manifest address is empty and a check fails.
 */
#include "platform/services/in_app_update_service.h"

#include <charconv>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/application.h"
#include "platform/core/json_text.h"
#include "platform/core/log.h"
#include "platform/services/app_info.h"
#include "platform/services/browser.h"
#include "platform/services/http_get.h"
#include "platform/services/main_thread_calls.h"

namespace engine {
namespace {

// The one settings object, made on first use. Nothing locks it, so keep its use to one thread: the
// network read works from a copy, and the fallback address is looked up back on the main thread.
InAppUpdateSettings& Settings() {
  static InAppUpdateSettings settings;
  return settings;
}

// Only A to Z change, whatever the locale, so the scheme tests give the same answer on every
// machine.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return out;
}

// Splits at the dots and reads each part as an int, so "1.4.2" gives {1, 4, 2}. One bad part
// refuses the whole text: "1." ends in an empty part, and 99999999999 does not fit an int.
std::optional<std::vector<int>> VersionParts(std::string_view text) {
  if (text.empty()) return std::nullopt;
  std::vector<int> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = text.find('.', start);
    const std::string_view part = text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    int value = 0;
    const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
    // from_chars stops at the first character it cannot use and still reports success, so the end
    // test is what refuses "2b". It also reads a minus sign, hence the test for a negative value.
    if (part.empty() || ec != std::errc() || end != part.data() + part.size() || value < 0) return std::nullopt;
    parts.push_back(value);
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return parts;
}

}  // namespace

const char* ToString(UpdateAvailability availability) {
  switch (availability) {
    case UpdateAvailability::UpdateNotAvailable: return "update not available";
    case UpdateAvailability::UpdateAvailable: return "update available";
    case UpdateAvailability::DeveloperTriggeredUpdateInProgress: return "developer-triggered update in progress";
    case UpdateAvailability::Unknown: break;
  }
  return "unknown";
}

bool IsWebAddress(std::string_view address, std::string* why) {
  const std::string lower = Lower(address.substr(0, 8));
  if (lower.rfind("https://", 0) != 0 && lower.rfind("http://", 0) != 0) {
    if (why) *why = "not an http or https address";
    return false;
  }
  return Browser::IsAllowed(address, why);
}

bool IsStoreAddress(std::string_view address, std::string* why) {
  if (Lower(address.substr(0, 9)) == "market://") {
    constexpr std::string_view kDetails = "market://details?id=";
    // The prefix is 20 characters and the address has to be longer, so one with nothing after
    // "id=" is refused.
    if (address.size() <= kDetails.size() || Lower(address.substr(0, kDetails.size())) != kDetails) {
      if (why) *why = "a store address must be market://details?id=<app>";
      return false;
    }
    return Browser::IsAllowed(address, why);
  }
  return IsWebAddress(address, why);
}

std::optional<int> CompareVersions(std::string_view a, std::string_view b) {
  const std::optional<std::vector<int>> x = VersionParts(a), y = VersionParts(b);
  if (!x || !y) return std::nullopt;
  for (std::size_t i = 0; i < std::max(x->size(), y->size()); ++i) {
    // Parts are compared as numbers from the left and the first difference decides: "1.10" against
    // "1.9" gives 10 > 9 and so 1, where comparing the texts would say the opposite.
    const int p = i < x->size() ? (*x)[i] : 0, q = i < y->size() ? (*y)[i] : 0;
    if (p != q) return p > q ? 1 : -1;
  }
  return 0;
}

void InAppUpdateService::Configure(InAppUpdateSettings settings) { Settings() = std::move(settings); }

const InAppUpdateSettings& InAppUpdateService::settings() { return Settings(); }

InAppUpdateSettings InAppUpdateService::SettingsFromJson(const nlohmann::json& block) {
  InAppUpdateSettings s;
  if (!block.is_object()) return s;
  auto text = [&](const char* name, std::string& out) {
    const auto it = block.find(name);
    if (it == block.end()) return;
    if (it->is_string()) out = it->get<std::string>();
    else Log::Error(std::string("services settings: \"") + name + "\" is not a text; it keeps its default");
  };
  text("updateManifestAddress", s.manifestAddress);
  text("storePageAddress", s.storePageAddress);
  if (!s.storePageAddress.empty() && !IsStoreAddress(s.storePageAddress)) {
    Log::Error("services settings: \"storePageAddress\" is not an http(s) or store address; the store's own is used");
    // Left empty, it makes FallbackStoreAddress turn to AppInfo::StoreDetailsUrl.
    s.storePageAddress.clear();
  }
  if (const auto it = block.find("updateTimeoutSeconds"); it != block.end()) {
    // 0 is refused and 60 is accepted. The type test comes first because get<double> throws on a
    // text.
    if (it->is_number() && it->get<double>() > 0 && it->get<double>() <= 60) s.timeoutSeconds = it->get<double>();
    else Log::Error("services settings: \"updateTimeoutSeconds\" is not a number of seconds from 0 to 60; it stays 5");
  }
  return s;
}

std::string InAppUpdateService::FallbackStoreAddress() {
  return Settings().storePageAddress.empty() ? AppInfo::StoreDetailsUrl() : Settings().storePageAddress;
}

// `why` must not be null, as each refusal writes to it. An equal or lower latest version is a
// valid answer and not a failure: "1.2.0" for an app at "1.3.0" gives UpdateNotAvailable.
std::optional<AppUpdateInfo> InAppUpdateService::ParseManifest(std::string_view text, std::string_view appVersion,
                                                               std::string* why) {
  std::string fault;
  const nlohmann::json json = ParseJsonText(text, &fault);
  if (json.is_discarded()) {
    *why = "the update manifest is " + (fault.empty() ? std::string("not valid JSON") : fault);
    return std::nullopt;
  }
  // The contains test has to come before the lookup: operator[] on a const object needs the key to
  // exist.
  if (!json.is_object() || !json.contains("latestVersion") || !json["latestVersion"].is_string()) {
    *why = "the update manifest is not an object with a \"latestVersion\" text";
    return std::nullopt;
  }
  AppUpdateInfo info;
  info.latestVersion = json["latestVersion"].get<std::string>();
  if (const auto it = json.find("storeAddress"); it != json.end()) {
    if (!it->is_string()) {
      *why = "the update manifest's \"storeAddress\" is not a text";
      return std::nullopt;
    }
    info.storeAddress = it->get<std::string>();
    std::string refused;
    if (!info.storeAddress.empty() && !IsStoreAddress(info.storeAddress, &refused)) {
      *why = "the update manifest's \"storeAddress\" is refused: " + refused;
      return std::nullopt;
    }
  }
  const std::optional<int> newer = CompareVersions(info.latestVersion, appVersion);
  if (!newer) {
    *why = "the update manifest's version \"" + info.latestVersion.substr(0, 40) + "\" or the app's \"" +
           std::string(appVersion.substr(0, 40)) + "\" is not made of whole-number parts";
    return std::nullopt;
  }
  // An empty "storeAddress" counts as none given. The fallback comes from the settings as they are
  // now, not from the copy the fetch started with.
  if (info.storeAddress.empty()) info.storeAddress = FallbackStoreAddress();
  info.updateAvailability = *newer > 0 ? UpdateAvailability::UpdateAvailable : UpdateAvailability::UpdateNotAvailable;
  return info;
}

std::shared_ptr<InAppUpdateService::InfoOperation> InAppUpdateService::GetAppUpdateInfo() {
  auto operation = std::make_shared<InfoOperation>();
  // A copy, so a later Configure cannot change what a running fetch uses.
  const InAppUpdateSettings settings = Settings();
  if (settings.manifestAddress.empty()) {
    // Even this early failure is posted, so the caller gets an unfinished operation in every case
    // and waits for it in one way.
    MainThreadCalls::Post([operation] {
      operation->error = "no update manifest address is set (\"updateManifestAddress\" in Data/Services.json)";
      operation->done = true;
    });
    return operation;
  }
  // A file is read at once, so a headless run answers at the same frame every time; the network
  // is read off the main thread.
  auto read = [operation, settings, appVersion = Application::version()] {
    HttpGetOptions options;
    options.timeoutSeconds = settings.timeoutSeconds;
    options.maxBytes = settings.maxManifestBytes;
    HttpGetResult got = HttpGet(settings.manifestAddress, options);
    // The operation is written only inside the posted call, so a caller polling on the main thread
    // needs no lock. The captured pointer keeps it alive if the caller drops its own.
    MainThreadCalls::Post([operation, got = std::move(got), appVersion, address = settings.manifestAddress] {
      if (!got.ok) {
        operation->error = "the update manifest " + address.substr(0, 200) + " could not be read: " + got.error;
      } else if (std::optional<AppUpdateInfo> info = ParseManifest(got.body, appVersion, &operation->error)) {
        operation->result = std::move(*info);
        operation->ok = true;
      }
      // Set on failure too, or a routine waiting for IsDone would never go on.
      operation->done = true;
    });
  };
  // Both ways answer through the queue; only the blocking read moves to another thread, which is
  // never joined.
  if (settings.manifestAddress.rfind("file:", 0) == 0) read();
  else std::thread(std::move(read)).detach();
  return operation;
}

std::shared_ptr<InAppUpdateService::UpdateOperation> InAppUpdateService::StartUpdate(const AppUpdateInfo& info,
                                                                                   AppUpdateOptions options) {
  auto operation = std::make_shared<UpdateOperation>();
  const std::string address = info.storeAddress.empty() ? FallbackStoreAddress() : info.storeAddress;
  MainThreadCalls::Post([operation, address, options] {
    std::string why;
    // Checked here as well as in ParseManifest, because a caller can fill in `info` by hand and
    // Configure stores a store page without testing it.
    if (!IsStoreAddress(address, &why)) {
      operation->error = "the store address \"" + address.substr(0, 120) + "\" is refused: " + why;
    } else {
      Log::Info(std::string("update: ") + (options.immediate ? "an immediate" : "a flexible") + " update from " + address);
      // Success means no more than that OpenURL returned true; nothing here follows whether an
      // update was installed.
      operation->ok = Browser::OpenURL(address);
      operation->result = operation->ok;
      if (!operation->ok) operation->error = "the browser could not open " + address;
    }
    operation->done = true;
  });
  return operation;
}

}  // namespace engine
