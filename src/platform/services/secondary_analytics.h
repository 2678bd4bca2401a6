#pragma once
// The secondary analytics receiver: custom events with text parameters, and ad events, written to
// <data-dir>/analytics/secondary.jsonl (see analytics_file.h). It takes events only once it has been
// initialised, which reads its settings asset "Data/SecondaryAnalytics.json" under the resource root:
//
//   {"desktop": {"enabled": true, "gameKey": "...", "secretKey": "..."}}
//
// A missing or unreadable file, or a platform entry without the members, is logged and the built-in
// settings (enabled) are used; "enabled": false keeps the receiver off for the run.

#include <string>
#include <string_view>

#include "platform/services/analytics_file.h"

namespace engine {

struct SecondaryAnalyticsSettings {
  bool enabled = true;
  std::string gameKey = "makeover-desktop";
  std::string secretKey;
};

class SecondaryAnalytics {
 public:
  static constexpr const char* kFileName = "secondary.jsonl";
  static constexpr const char* kSettingsPath = "Data/SecondaryAnalytics.json";
  static constexpr const char* kPlatform = "desktop";

  /// Reads the settings and, when enabled, finishes the initialisation.
  static void Initialize();
  /// True once Initialize has read enabled settings.
  static bool IsInitialized();
  /// Back to not initialised (the analytics manager's end of a run).
  static void Reset();
  /// The per-installation user id (the installation's push token).
  static std::string GetUserId();
  /// The settings read by the last Initialize.
  static SecondaryAnalyticsSettings Settings();
  /// Reads the settings text of the asset (exposed for tests); bad parts are logged and defaulted.
  static SecondaryAnalyticsSettings ReadSettings(std::string_view text, std::string_view source);

  static void NewDesignEvent(std::string_view name);
  static void NewDesignEvent(std::string_view name, const AnalyticsTextPairs& fields);
  /// An ad event: "ad" with the ad type and the placement.
  static void NewAdEvent(std::string_view adType, std::string_view placement);
};

}  // namespace engine
