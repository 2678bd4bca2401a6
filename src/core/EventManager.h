#pragma once
// The analytics manager: one object, kept for the whole run, that starts the analytics services and
// turns each notable moment of play into events for up to four receivers: the primary analytics
// receiver (named events, optionally with typed parameters), the secondary one (custom events with
// text pairs, and ad events), the attribution service (named events with text pairs) and the
// publisher's data-warehouse log. Every event has one static method; callers name the method and pass
// the values, the method decides who gets what.
//
// Readiness: the primary part of an event is sent only once the primary receiver's dependency check
// has answered "available" (`primaryInitDone`), the secondary part only once that receiver has
// finished its initialisation; attribution and the publisher log always get theirs. Parts that are not
// ready are skipped, not queued.
//
// Start-up: on its first frame the manager initialises the secondary receiver and starts the primary
// one's dependency check. Its answer (on the check's worker thread) sets `app` and `primaryInitDone`,
// hands remote configuration its defaults (which chains the fetch and FetchComplete, on the main
// thread), switches crash reporting on and subscribes to the push token, which the attribution
// service gets as its uninstall-tracking token. A run ends with the manager: destroying it waits for
// the work under way and puts every service back to its start.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/wall_clock.h"

namespace engine {
struct AnalyticsApp;
struct FetchTask;
enum class DependencyStatus;
}  // namespace engine

namespace makeover {

class DataManager;

/// One remote-configuration default: a key and its value as text.
struct RemoteDefaultInfo {
  std::string key;
  std::string value;

  bool operator==(const RemoteDefaultInfo&) const = default;
};

class EventManager : public engine::Component {
 public:
  /// The packaged defaults (an ordered list of {"key", "value"} objects).
  static constexpr const char* kRemoteDefaultsPath = "Data/RemoteDefaults.json";

  /// The live manager, or null.
  static inline EventManager* instance = nullptr;
  /// The primary analytics application, set when its dependencies are available.
  static inline std::atomic<engine::AnalyticsApp*> app{nullptr};
  /// True once the primary receiver is ready; it never goes back within a run.
  static inline std::atomic<bool> primaryInitDone{false};
  /// The data holder, taken on the manager's first frame.
  static inline DataManager* dataController = nullptr;
  /// When the current level was started (PLAY_LEVEL_EVENT).
  static inline std::optional<engine::DateTime> timeBeginLevel;
  /// How long the last finished level took (WIN_LEVEL_EVENT).
  static inline std::chrono::duration<double> timePlayLevel{0};

  /// Remote-configuration defaults; the first three are read back by position (timeDelayShowAds,
  /// wwwLevel, activeCMP). Read from the packaged file when the manager is made.
  std::vector<RemoteDefaultInfo> remoteDefault;

  /// Makes the manager's object (kept across scenes) unless one lives already; returns the live one.
  static EventManager* Spawn();
  /// The built-in defaults, used when the packaged file cannot be read.
  static std::vector<RemoteDefaultInfo> BuiltInRemoteDefaults();
  /// Reads the defaults file's text: a list of at least three {"key": text, "value": text} objects.
  /// Anything else is logged (naming `source`) and gives the built-in defaults.
  static std::vector<RemoteDefaultInfo> ReadRemoteDefaults(std::string_view text, std::string_view source);
  /// The packaged defaults (Data/RemoteDefaults.json under the resource root).
  static std::vector<RemoteDefaultInfo> PackagedRemoteDefaults();
  /// The remote configuration address of the packaged services settings (Data/Services.json,
  /// "remoteConfigAddress"); empty when there is none.
  static std::string PackagedRemoteConfigAddress();

  // ---- the event catalogue ----
  /// A rewarded video of placement `value` is about to show.
  static void SUM_VIDEO_SHOW_NAME(std::string_view value);
  /// A rewarded video of placement `value` ended with its reward granted.
  static void SUM_VIDEO_SHOW_SUCCESS_NAME(std::string_view value);
  /// The player's 2nd to 6th rewarded video starts.
  static void NUMBER_REWARD(int value);
  /// A level's template was loaded for play; `nameLevel` is the 1-based level number.
  static void PLAY_LEVEL_EVENT(int nameLevel);
  /// A level was finished; `nameLevel` is the 1-based level number.
  static void WIN_LEVEL_EVENT(int nameLevel);
  /// Finishing a level unlocked level `nameLevel` (1-based).
  static void UNLOCKLEVEL(int nameLevel);
  /// A step (or one group of a scratch step) was done, with the chosen look's name for choices.
  static void DONE_PLAY_STEP(int nameLevel, std::string_view nameStep, std::string_view option);
  /// The player skipped steps after a rewarded video.
  static void EVENTSKIPSTEP();
  /// A button named `value` was pressed in scene `nameScene` during the installation's first session.
  static void FLOW_FIRST_OPEN(std::string_view value, std::string_view nameScene);
  /// A button named `value` was pressed in scene `nameScene` in a later session.
  static void FOLLOW_BUTTON_EVENT(std::string_view value, std::string_view nameScene);
  /// This run reached `value` minutes of play for the first time in the installation.
  static void EVENTTIMEPLAYING(int value);
  /// A run went past 25 minutes for the first time in the installation.
  static void EVENTTIMEPLAYINGMORE25MINUS();
  /// The rating popup's answer: 1 yes, 0 no.
  static void EVENTRATE(int rate);
  /// The menu started for the first time in the run.
  static void OpenGame();
  /// A picture was shared.
  static void EventShareAnotherSuccess();

  // ---- remote configuration ----
  /// Hands the defaults to the service and chains the fetch. Safe from the check's worker thread.
  void InitRemoteConfig();
  /// Fetches with a cache expiration of 0; FetchComplete follows on the main thread.
  void FetchDataAsync();
  /// Reads the three values and starts or skips the consent step.
  void FetchComplete(const engine::FetchTask& fetchTask);
  /// Reads `text` as the delay of entry 0 (a decimal number, "." as separator); nothing when it is not.
  static std::optional<float> ParseDelay(std::string_view text);

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  static void SUM_VIDEO_SHOW_NAME_SECONDARY(std::string_view value);
  static void SUM_VIDEO_SHOW_SUCCESS_NAME_SECONDARY(std::string_view value);
  static void PLAY_LEVEL_EVENT_SECONDARY(std::string_view nameLevel);
  static void WIN_LEVEL_EVENT_SECONDARY(std::string_view nameLevel);
  static void FLOW_FIRST_OPEN_SECONDARY(std::string_view value, std::string_view nameScene);
  static void FOLLOW_BUTTON_SECONDARY(std::string_view value, std::string_view nameScene);
  static void UNLOCKLEVEL_SECONDARY(std::string_view nameLevel);

  /// The answer of the primary dependency check (on its worker thread).
  static void OnDependencies(engine::DependencyStatus status, std::uint64_t run);
  static void OnTokenReceived(const std::string& token);

  /// Raised whenever a manager's run ends: answers of an older run are dropped.
  static inline std::atomic<std::uint64_t> run_{0};
  std::string contextScene_;
  int contextLevel_ = -1;
};

}  // namespace makeover
