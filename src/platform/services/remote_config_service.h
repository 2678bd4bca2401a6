#pragma once
// Remote configuration: defaults, a fetch of fresh values, activation, and values by key.
//
// The server answers a GET of the configured address (http, https or file) with a JSON object of
// key -> text. The fetch runs on a worker thread with a time-out; every answer (set defaults, fetch,
// activate) reaches its callback on the main thread (MainThreadCalls). Activation makes the fetched
// values the active ones at once and stores them in <data-dir>/remote_config.json, so a later start
// without a network still has them. A value is looked up in the active values, then the defaults.
//
// Bad answers are failed fetches with a reason (not an object, larger than the limit); a member whose
// value is not text is logged and left out, so its key keeps its active or default value.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/wall_clock.h"

namespace engine {

enum class LastFetchStatus { NoFetchYet, Success, Failure, Pending };
std::string_view ToString(LastFetchStatus status);

enum class ValueSource { Static, Default, Remote };

struct ConfigValue {
  std::string text;
  ValueSource source = ValueSource::Static;
  const std::string& StringValue() const { return text; }
};

struct ConfigInfo {
  LastFetchStatus lastFetchStatus = LastFetchStatus::NoFetchYet;
  /// When the last successful fetch ended (the wall clock), if any.
  std::optional<DateTime> fetchTime;
};

/// How a fetch ended, as its callback sees it.
struct FetchTask {
  /// False when the fetch was cancelled before it ended (the service was reset).
  bool isCompleted = false;
  bool isFaulted = false;
  std::string error;
};

using RemotePairs = std::vector<std::pair<std::string, std::string>>;

/// Reads a server answer: a JSON object whose members are texts. Nothing, with the reason in
/// `error`, when the text is not such an object; members of other kinds are named in `skipped`.
std::optional<RemotePairs> ParseRemoteValues(std::string_view body, std::string* error,
                                             std::vector<std::string>* skipped = nullptr);

class RemoteConfigService {
 public:
  static constexpr const char* kStoreFile = "remote_config.json";
  static constexpr std::size_t kMaxAnswerBytes = 4 * 1024 * 1024;

  /// The address fetched (empty: none is configured and every fetch fails).
  static void SetAddress(std::string address);
  static std::string Address();
  static void SetTimeoutSeconds(double seconds);

  /// Sets the defaults (in order); `done` runs on the main thread. Safe from any thread.
  static void SetDefaultsAsync(RemotePairs defaults, std::function<void()> done);
  /// Fetches unless a successful fetch is younger than `cacheExpirationSeconds` (0: always asks).
  static void FetchAsync(std::uint64_t cacheExpirationSeconds, std::function<void(const FetchTask&)> done);
  static ConfigInfo Info();
  /// Makes the last fetched values the active ones (now) and stores them; `done(activated)` runs on
  /// the main thread once they are stored (false: there was nothing new to activate).
  static void ActivateAsync(std::function<void(bool activated)> done);
  static ConfigValue GetValue(std::string_view key);

  /// Waits for the work under way (a fetch, a store); its callbacks are then queued.
  static void WaitIdle();
  /// Waits, then forgets everything: defaults, fetched and active values, the status (the values
  /// stored in the data folder are read again on next use). The address and time-out stay.
  static void Reset();
};

}  // namespace engine
