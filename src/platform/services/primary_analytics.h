#pragma once
// The primary analytics receiver: named events, optionally with typed parameters, written to
// <data-dir>/analytics/primary.jsonl (see analytics_file.h). Before it takes events its dependencies
// are checked: the check runs on a worker thread and answers there; it succeeds when the analytics
// folder can be created and its file opened for appending, and answers the failure otherwise.

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "platform/services/analytics_file.h"

namespace engine {

enum class DependencyStatus { Available, UnavailableDisabled, UnavailableInvalid, UnavailableOther };

std::string_view ToString(DependencyStatus status);

/// The handle of the primary analytics application (remote configuration is bound to it).
struct AnalyticsApp {
  std::string name = "[DEFAULT]";
};

class PrimaryAnalytics {
 public:
  static constexpr const char* kFileName = "primary.jsonl";

  /// Checks (and makes) what the receiver needs; `answer` runs on the checking thread.
  static void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> answer);
  /// Waits for a check under way (its answer has run when this returns).
  static void WaitForCheck();
  /// The default application instance.
  static AnalyticsApp* DefaultInstance();

  static void LogEvent(std::string_view name);
  static void LogEvent(std::string_view name, AnalyticsParams params);
};

}  // namespace engine
