#pragma once
// The store's update check on a desktop. The update manifest, a small JSON object at a configured
// address (http, https or file:), names the latest version and the store page that has it:
//
//   { "latestVersion": "1.2.0", "storeAddress": "https://store.example/apps/makeover" }
//
// GetAppUpdateInfo reads it with libcurl (time-out, size limit, certificate checks on; an http(s)
// address off the main thread, a file at once) and answers on the main thread: an update is available
// when the latest version is higher than the app's. No address, an unreadable manifest, one that is
// not such an object, or a version that is not made of whole-number parts: the operation fails
// (logged). StartUpdate opens the store address in the browser; an address that is neither an http(s)
// page nor a store address is refused before it gets there.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace engine {

enum class UpdateAvailability { Unknown, UpdateNotAvailable, UpdateAvailable, DeveloperTriggeredUpdateInProgress };
const char* ToString(UpdateAvailability availability);

struct AppUpdateInfo {
  UpdateAvailability updateAvailability = UpdateAvailability::Unknown;
  std::string latestVersion;
  /// Where the update is got: the manifest's address, else the configured store page.
  std::string storeAddress;
};

struct AppUpdateOptions {
  bool immediate = true;
  bool allowAssetPackDeletion = false;
  static AppUpdateOptions ImmediateAppUpdateOptions(bool allowAssetPackDeletion) {
    return {true, allowAssetPackDeletion};
  }
};

/// An asynchronous operation of the service; a routine waits for `IsDone()`.
template <class T>
struct AppUpdateOperation {
  bool IsDone() const { return done; }
  bool IsSuccessful() const { return done && ok; }
  bool done = false;
  bool ok = false;
  T result{};
  std::string error;
};

struct InAppUpdateSettings {
  /// The update manifest's address; empty: there is nothing to check, and the check fails.
  std::string manifestAddress;
  /// The store page used when the manifest names none (empty: the store's app-details address).
  std::string storePageAddress;
  double timeoutSeconds = 5;
  std::size_t maxManifestBytes = 16 * 1024;
};

/// An http(s) web page with a host, or a store address "market://details?id=<app>".
bool IsStoreAddress(std::string_view address, std::string* why = nullptr);
/// An http(s) web page with a host.
bool IsWebAddress(std::string_view address, std::string* why = nullptr);
/// Compares two versions made of whole-number parts ("1.4.2"): 1 when the first is higher, -1 when
/// the second is, 0 when equal (missing parts count as 0). Nullopt when either does not parse (an
/// empty text, a part that is not digits, or one past an int).
std::optional<int> CompareVersions(std::string_view a, std::string_view b);

class InAppUpdateService {
 public:
  using InfoOperation = AppUpdateOperation<AppUpdateInfo>;
  using UpdateOperation = AppUpdateOperation<bool>;

  static void Configure(InAppUpdateSettings settings);
  static const InAppUpdateSettings& settings();
  /// Reads "updateManifestAddress", "storePageAddress" and "updateTimeoutSeconds" of the services
  /// settings block; a bad member is logged and keeps its default.
  static InAppUpdateSettings SettingsFromJson(const nlohmann::json& block);

  /// Reads the manifest; the operation is done at a later frame.
  std::shared_ptr<InfoOperation> GetAppUpdateInfo();
  /// Opens the info's store address in the browser (the app's store page when it has none); done at a
  /// later frame, failed when the address is refused.
  std::shared_ptr<UpdateOperation> StartUpdate(const AppUpdateInfo& info, AppUpdateOptions options);

  /// Parses a manifest's text against the app's version; nullopt with `why` when it is not a manifest.
  static std::optional<AppUpdateInfo> ParseManifest(std::string_view text, std::string_view appVersion,
                                                    std::string* why);
  /// The store page the update opens when the manifest names none.
  static std::string FallbackStoreAddress();
};

}  // namespace engine
