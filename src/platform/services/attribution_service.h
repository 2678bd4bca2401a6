#pragma once
// The attribution receiver: named events with text pairs, and the uninstall-tracking token, written
// to <data-dir>/analytics/attribution.jsonl (see analytics_file.h). It needs no start-up: every call
// is written. A token arrives as a line named "uninstall_token" with the pair {"token": ...}.

#include <string_view>

#include "platform/services/analytics_file.h"

namespace engine {

class AttributionService {
 public:
  static constexpr const char* kFileName = "attribution.jsonl";
  static constexpr const char* kTokenLine = "uninstall_token";

  static void SendEvent(std::string_view name, const AnalyticsTextPairs& values);
  static void UpdateServerUninstallToken(std::string_view token);
};

}  // namespace engine
