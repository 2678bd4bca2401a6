/*
 * Starts the analytics, crash-report, push and remote-configuration services and sends the game's
 * events to them. Start asks for a dependency check, and a good answer sets off a chain: set the
 * defaults, fetch, read three values into DataParamManager, then start or skip the consent step on
 * the data holder. The callbacks of that chain carry a run number and drop out once OnDestroy has
 * raised it. Event methods test the primary and secondary analytics for readiness before each
 * send, so an event that comes too early is skipped there, not queued.
 */
#include "core/EventManager.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "analytics/publisher/DWHLog.h"
#include "core/DataManager.h"
#include "core/DataParamManager.h"
#include "platform/core/application.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene_manager.h"
#include "platform/resources/resources.h"
#include "platform/services/attribution_service.h"
#include "platform/services/crash_reporting_service.h"
#include "platform/services/main_thread_calls.h"
#include "platform/services/primary_analytics.h"
#include "platform/services/push_messaging_service.h"
#include "platform/services/remote_config_service.h"
#include "platform/services/secondary_analytics.h"
#include "platform/store/file_io.h"

namespace makeover {

using engine::AnalyticsParams;
using engine::AnalyticsTextPairs;
using engine::AttributionService;
using engine::PrimaryAnalytics;
using engine::SecondaryAnalytics;

namespace {

// Gives an owned string, which joins to a literal with + and does not depend on the caller's view
// staying alive.
std::string Str(std::string_view s) { return std::string(s); }

// The flag is written on the dependency check's worker thread, hence the atomic load. Relaxed
// order covers the flag alone and promises nothing about `app`, which is written just before it.
bool PrimaryReady() { return EventManager::primaryInitDone.load(std::memory_order_relaxed); }
bool SecondaryReady() { return SecondaryAnalytics::IsInitialized(); }

}  // namespace

// ---- start-up ----

EventManager* EventManager::Spawn() {
  if (instance) return instance;
  engine::GameObject* object = engine::GameObject::Create("EventManager");
  engine::GameObject::DontDestroyOnLoad(object);
  return object->AddComponent<EventManager>();
}

// The order is a contract: FetchComplete reads entry 0 as the delay, entry 1 as the catalogue text
// and entry 2 as the consent switch. A packaged list has to keep the same order.
std::vector<RemoteDefaultInfo> EventManager::BuiltInRemoteDefaults() {
  return {{"timeDelayShowAds", "60"}, {"wwwLevel", ""}, {"activeCMP", "1"}};
}

// All or nothing: one bad entry discards the whole list, because the entries are later read by
// position. If a bad entry 1 of three were merely skipped, the consent switch would slide into the
// place of the catalogue text.
std::vector<RemoteDefaultInfo> EventManager::ReadRemoteDefaults(std::string_view text, std::string_view source) {
  const std::string where = "remote config defaults " + Str(source);
  // With exceptions off, broken text comes back as a discarded value, which the next test catches.
  const auto j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_array()) {
    engine::Log::Error(where + ": not a JSON list of {\"key\", \"value\"}; the built-in defaults are used");
    return BuiltInRemoteDefaults();
  }
  std::vector<RemoteDefaultInfo> out;
  for (std::size_t i = 0; i < j.size(); ++i) {
    const auto& e = j[i];
    if (!e.is_object() || !e.contains("key") || !e.contains("value") || !e["key"].is_string() ||
        !e["value"].is_string() || e["key"].get<std::string>().empty()) {
      engine::Log::Error(where + ": entry " + std::to_string(i) +
                         " is not a text \"key\" with a text \"value\"; the built-in defaults are used");
      return BuiltInRemoteDefaults();
    }
    out.push_back({e["key"].get<std::string>(), e["value"].get<std::string>()});
  }
  // More than three entries are accepted. The extra ones still go to the remote service as
  // defaults, but FetchComplete does not read them back.
  if (out.size() < 3) {
    engine::Log::Error(where + ": fewer than the three entries read back; the built-in defaults are used");
    return BuiltInRemoteDefaults();
  }
  return out;
}

// Every failure ends in the built-in list, so the result has at least the three entries that
// FetchComplete indexes.
std::vector<RemoteDefaultInfo> EventManager::PackagedRemoteDefaults() {
  const std::filesystem::path file = engine::Resources::Root() / kRemoteDefaultsPath;
  if (!engine::FileExists(file)) {
    engine::Log::Warning("remote config defaults " + file.string() + " missing; the built-in defaults are used");
    return BuiltInRemoteDefaults();
  }
  const std::optional<std::string> text = engine::ReadAllText(file);
  return text ? ReadRemoteDefaults(*text, file.string()) : BuiltInRemoteDefaults();
}

// An empty result means that no address is set: the file is missing or not a JSON object, or the
// member is absent or not text. Only a member of the wrong type is logged.
std::string EventManager::PackagedRemoteConfigAddress() {
  const std::filesystem::path file = engine::Resources::Root() / "Data" / "Services.json";
  std::ifstream in(file, std::ios::binary);
  if (!in) return {};
  const nlohmann::json settings = nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
  if (!settings.is_object()) return {};
  const auto it = settings.find("remoteConfigAddress");
  if (it == settings.end()) return {};
  if (!it->is_string()) {
    engine::Log::Error("services settings " + file.string() + ": \"remoteConfigAddress\" is not text; none is used");
    return {};
  }
  return it->get<std::string>();
}

void EventManager::Awake() {
  // A second manager removes its own object and leaves `instance` alone. Its Start and OnDestroy
  // then return early, because they compare `instance` with `this`; without that test its
  // OnDestroy would shut down the services of the live manager.
  if (instance && instance != this) {
    engine::GameObject::Destroy(&gameObject());
    return;
  }
  instance = this;
  engine::GameObject::DontDestroyOnLoad(&gameObject());
  // Read before Start launches the check, so the list is complete by the time the worker thread
  // reaches InitRemoteConfig.
  remoteDefault = PackagedRemoteDefaults();
}

void EventManager::Start() {
  if (instance != this) return;
  dataController = DataManager::instance;
  SecondaryAnalytics::Initialize();
  engine::Log::Info("secondary analytics: user id " + SecondaryAnalytics::GetUserId());
  engine::CrashReportingService::LogPendingReports();
  engine::CrashReportingService::UseAlternateStackOnThisThread();
  if (!primaryInitDone) {
    // The callback gets a copy of the run number instead of `this`, so an answer that outlives the
    // manager can be recognised and dropped without touching a dead object.
    const std::uint64_t run = run_;
    PrimaryAnalytics::CheckAndFixDependenciesAsync(
        [run](engine::DependencyStatus status) { OnDependencies(status, run); });
  }
}

void EventManager::OnDependencies(engine::DependencyStatus status, std::uint64_t run) {
  // The check's worker thread: only flags and asynchronous starts from here.
  if (run != run_ || !instance) return;
  // Any other status ends the chain here: primary events stay off, and neither the remote fetch
  // nor push messaging is started.
  if (status != engine::DependencyStatus::Available) {
    engine::Log::Warning("primary analytics: dependencies unavailable (" + Str(engine::ToString(status)) +
                         "); its events are skipped for this run");
    return;
  }
  app = PrimaryAnalytics::DefaultInstance();
  // From here on the event methods send to primary analytics; what they skipped earlier is not
  // sent again.
  primaryInitDone = true;
  instance->InitRemoteConfig();
  engine::CrashReportingService::SetReportUncaughtExceptionsAsFatal(true);
  // Subscribed before the token is requested below, so a token announced during that request
  // already has its handler.
  engine::PushMessagingService::SubscribeTokenReceived([run](const std::string& token) {
    if (run == run_) OnTokenReceived(token);
  });
  // This answer is only logged and touches no manager state, so it needs no run check. The
  // attribution service gets its token through OnTokenReceived.
  engine::PushMessagingService::GetTokenAsync([](std::optional<std::string> token, const std::string&) {
    if (token) engine::Log::Info("push messaging: token " + *token);
  });
}

void EventManager::OnTokenReceived(const std::string& token) {
  AttributionService::UpdateServerUninstallToken(token);
  engine::Log::Info("push messaging: received token " + token);
}

void EventManager::Update() {
  // What a crash report names; rebuilt only when the scene or the level changes.
  const std::string& scene = engine::SceneManager::ActiveSceneName();
  // Positions are 0-based and reported levels start at 1, so position 0 is named as level 1, as in
  // the events below.
  const int level = DataParamManager::currentLevel + 1;
  if (scene != contextScene_ || level != contextLevel_) {
    contextScene_ = scene;
    contextLevel_ = level;
    engine::CrashReportingService::SetContext(engine::Application::version(), scene, level);
  }
}

void EventManager::OnDestroy() {
  if (instance != this) return;
  // The run ends with the manager: the check's answer has run once this returns.
  engine::PrimaryAnalytics::WaitForCheck();
  // Raised after the wait and before the resets. The check's answer still counts as part of this
  // run, so what it switched on is undone below, while a fetch or token callback that comes later
  // no longer matches: one that captured 4 finds 5 and does nothing.
  ++run_;
  engine::RemoteConfigService::Reset();
  engine::CrashReportingService::SetReportUncaughtExceptionsAsFatal(false);
  engine::PushMessagingService::Reset();
  SecondaryAnalytics::Reset();
  primaryInitDone = false;
  app = nullptr;
  dataController = nullptr;
  // Cleared so that a win in a later run is not timed from a level begun in this one.
  timeBeginLevel.reset();
  timePlayLevel = {};
  instance = nullptr;
}

// ---- remote configuration ----

void EventManager::InitRemoteConfig() {
  engine::RemotePairs defaults;
  defaults.reserve(remoteDefault.size());
  for (const auto& d : remoteDefault) defaults.emplace_back(d.key, d.value);
  const std::uint64_t run = run_;
  // The fetch starts only from the completion of this call, so the defaults are in place before
  // any value is read back. The callback checks both the run and `instance`, since the manager may
  // have gone in between.
  engine::RemoteConfigService::SetDefaultsAsync(std::move(defaults), [run] {
    if (run == run_ && instance) instance->FetchDataAsync();
  });
}

void EventManager::FetchDataAsync() {
  const std::uint64_t run = run_;
  engine::RemoteConfigService::FetchAsync(0, [run](const engine::FetchTask& task) {
    if (run == run_ && instance) instance->FetchComplete(task);
  });
}

// Takes the whole text or nothing. Spaces and tabs are trimmed at both ends, and any other
// leftover character fails: " 60 " gives 60, "60s" gives nothing.
std::optional<float> EventManager::ParseDelay(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  // from_chars accepts a leading minus but no plus, so one plus is dropped first: "+60" reads as
  // 60, and "-5" passes as -5.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  float value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Empty text and numbers too large for a float fail through `ec`. The finite test is needed as
  // well, because from_chars accepts "inf" and "nan" as numbers.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
    return std::nullopt;
  return value;
}

// Decides between starting and skipping the consent step. Every early return starts it, and only a
// successful fetch whose switch is not "1" skips it. The early returns come before the first write
// to DataParamManager, so a failed fetch leaves its values as they were.
void EventManager::FetchComplete(const engine::FetchTask& fetchTask) {
  // The live holder (a holder taken at the first frame may have gone since).
  DataManager* holder = DataManager::instance;
  auto consentStep = [holder] {
    if (holder) holder->CallGDPR();
    else engine::Log::Warning("remote config: no data holder; the consent step cannot start");
  };
  if (!fetchTask.isCompleted) {
    consentStep();
    engine::Log::Info("============== not complete fetch");
    return;
  }
  // A completed task only says that the request has ended; whether it brought values is told by
  // the last fetch status, hence this second test.
  const engine::ConfigInfo info = engine::RemoteConfigService::Info();
  if (info.lastFetchStatus != engine::LastFetchStatus::Success) {
    consentStep();
    engine::Log::Info("remote config: last fetch status " + Str(engine::ToString(info.lastFetchStatus)));
    return;
  }
  // The callback only logs the fetch time and uses nothing of the manager, so it carries no run
  // number.
  engine::RemoteConfigService::ActivateAsync([](bool) {
    const engine::ConfigInfo now = engine::RemoteConfigService::Info();
    engine::Log::Info("remote config: fetched at " + (now.fetchTime ? now.fetchTime->ToIso() : std::string("?")));
  });
  // Guards the fixed indexes 0 to 2 below. The packaged reader already returns at least three
  // entries, so this matters only if `remoteDefault` is filled in some other way.
  if (remoteDefault.size() < 3) {
    engine::Log::Error("remote config: fewer than three defaults; nothing is read back");
    consentStep();
    return;
  }
  // Entry 0. A value that is not a number is logged and leaves the delay as it was; the catalogue
  // and the consent switch are still read, so the consent step is never left unstarted.
  const std::string delayText = engine::RemoteConfigService::GetValue(remoteDefault[0].key).StringValue();
  if (const auto delay = ParseDelay(delayText)) {
    DataParamManager::timeDelayShowAds = *delay;
  } else {
    engine::Log::Warning("remote config: \"" + remoteDefault[0].key + "\" is not a number (\"" +
                         delayText.substr(0, 40) + "\"); the delay stays " +
                         std::to_string(DataParamManager::timeDelayShowAds));
  }
  // Stored as it came. It is examined only when DataParamManager::LoadInfoLevelFunc runs, so an
  // unusable catalogue is reported there and not here.
  DataParamManager::wwwLevel = engine::RemoteConfigService::GetValue(remoteDefault[1].key).StringValue();
  // Only the exact text "1" turns the consent step on; "true" or "1" with a space beside it counts
  // as off.
  DataParamManager::activeCMP = engine::RemoteConfigService::GetValue(remoteDefault[2].key).StringValue() == "1";
  if (DataParamManager::activeCMP) {
    engine::Log::Info("==================================== bat CMP");
    consentStep();
  } else {
    engine::Log::Info("==================================== tat CMP");
    if (holder) holder->CallInitAdsAfterGDPR();
  }
}

// ---- the event catalogue ----

void EventManager::SUM_VIDEO_SHOW_NAME(std::string_view value) {
  // Primary analytics gets the value as part of the event name, while the secondary gets one fixed
  // name with the value in a pair. Reports built on the two need different filters.
  if (PrimaryReady()) PrimaryAnalytics::LogEvent("rewardshow_" + Str(value));
  SUM_VIDEO_SHOW_NAME_SECONDARY(value);
  // No readiness test stands before the attribution call, so it is made even while both analytics
  // services are still off.
  AttributionService::SendEvent("af_rewarded_api_called", {{"af_rewarded_api_called", Str(value)}});
}

void EventManager::SUM_VIDEO_SHOW_NAME_SECONDARY(std::string_view value) {
  // The test sits here and not in the caller, so the method can also be called on its own.
  if (!SecondaryReady()) return;
  SecondaryAnalytics::NewDesignEvent("rewardshow", {{"rewardshow", Str(value)}});
}

void EventManager::SUM_VIDEO_SHOW_SUCCESS_NAME(std::string_view value) {
  // The spelling "rewardsucess" is the event's identity in both analytics services; writing it
  // differently would start a new event and split its counts.
  if (PrimaryReady()) PrimaryAnalytics::LogEvent("rewardsucess_" + Str(value));
  SUM_VIDEO_SHOW_SUCCESS_NAME_SECONDARY(value);
  if (engine::SceneManager::ActiveSceneName() == "Play")
    DWHLog::Log.AdsLog(DataParamManager::currentLevel + 1, AdType::Reward, value);
  DWHLog::Log.AdsLog(AdType::Reward, value);
  AttributionService::SendEvent("af_rewarded_ad_displayed", {{"af_rewarded_ad_displayed", Str(value)}});
}

void EventManager::SUM_VIDEO_SHOW_SUCCESS_NAME_SECONDARY(std::string_view value) {
  if (!SecondaryReady()) return;
  SecondaryAnalytics::NewDesignEvent("rewardsucess", {{"rewardsucess", Str(value)}});
  // The secondary service receives one success in two forms, as a design event and as an ad event,
  // both behind the single test above.
  SecondaryAnalytics::NewAdEvent("reward", value);
}

void EventManager::NUMBER_REWARD(int value) {
  // With value 3, primary analytics gets the name "reward_3", and the secondary gets "reward" with
  // the pair time = 3.
  const std::string v = std::to_string(value);
  if (PrimaryReady()) PrimaryAnalytics::LogEvent("reward_" + v);
  if (SecondaryReady()) SecondaryAnalytics::NewDesignEvent("reward", {{"time", v}});
}

void EventManager::PLAY_LEVEL_EVENT(int nameLevel) {
  const std::string n = std::to_string(nameLevel);
  if (PrimaryReady()) PrimaryAnalytics::LogEvent("play_" + n);
  PLAY_LEVEL_EVENT_SECONDARY(n);
  // WIN_LEVEL_EVENT measures from this moment. A new start overwrites it, so a replayed level
  // counts from its latest start. It is wall-clock time, so a stay in the background is included.
  timeBeginLevel = engine::WallClock::Now();
  AttributionService::SendEvent("af_play", {{"af_play", n}});
}

void EventManager::PLAY_LEVEL_EVENT_SECONDARY(std::string_view nameLevel) {
  if (!SecondaryReady()) return;
  SecondaryAnalytics::NewDesignEvent("play", {{"nameLevel", Str(nameLevel)}});
}

void EventManager::WIN_LEVEL_EVENT(int nameLevel) {
  const std::string n = std::to_string(nameLevel);
  if (PrimaryReady()) PrimaryAnalytics::LogEvent("win_" + n);
  WIN_LEVEL_EVENT_SECONDARY(n);
  // A level finished without a start in this run (a developer shortcut) counts from now.
  const engine::DateTime now = engine::WallClock::Now();
  // A start at 10:00:00 and a win at 10:01:30 give 90 seconds. With no start recorded both ends
  // are `now`, and the result is 0.
  timePlayLevel = std::chrono::duration<double>(engine::DateTime::SecondsBetween(timeBeginLevel.value_or(now), now));
  DWHLog::Log.LevelLog(nameLevel, timePlayLevel, 0, "easy", LevelStatus::Pass);
  AttributionService::SendEvent("af_win", {{"af_win", n}});
}

void EventManager::WIN_LEVEL_EVENT_SECONDARY(std::string_view nameLevel) {
  if (!SecondaryReady()) return;
  SecondaryAnalytics::NewDesignEvent("win", {{"nameLevel", Str(nameLevel)}});
}

void EventManager::UNLOCKLEVEL(int nameLevel) {
  // An unlock goes to the two analytics services only, with no attribution call and no DWHLog
  // entry, unlike a win.
  const std::string n = std::to_string(nameLevel);
  if (PrimaryReady()) PrimaryAnalytics::LogEvent("unlocklevel_" + n);
  UNLOCKLEVEL_SECONDARY(n);
}

void EventManager::UNLOCKLEVEL_SECONDARY(std::string_view nameLevel) {
  if (!SecondaryReady()) return;
  SecondaryAnalytics::NewDesignEvent("unlocklevel", {{"nameLevel", Str(nameLevel)}});
}

void EventManager::DONE_PLAY_STEP(int nameLevel, std::string_view nameStep, std::string_view option) {
  if (PrimaryReady()) {
    // Primary analytics takes typed parameters, so the level stays an integer here; the secondary
    // takes text pairs, so there it is converted.
    PrimaryAnalytics::LogEvent("done", AnalyticsParams{{"nameLevel", std::int64_t{nameLevel}},
                                                       {"nameStep", Str(nameStep)},
                                                       {"option", Str(option)}});
  }
  if (SecondaryReady()) {
    SecondaryAnalytics::NewDesignEvent(
        "done", {{"nameLevel", std::to_string(nameLevel)}, {"nameStep", Str(nameStep)}, {"option", Str(option)}});
  }
}

void EventManager::EVENTSKIPSTEP() {
  // The level comes from shared state and not from the caller, so call this before `currentLevel`
  // moves on. Position 4 is reported as "skipstep_Level_5".
  const std::string n = std::to_string(DataParamManager::currentLevel + 1);
  if (PrimaryReady()) PrimaryAnalytics::LogEvent("skipstep_Level_" + n);
  if (SecondaryReady()) SecondaryAnalytics::NewDesignEvent("skipstep_Level", {{"nameLevel", n}});
}

void EventManager::FLOW_FIRST_OPEN(std::string_view value, std::string_view nameScene) {
  if (PrimaryReady()) {
    // Scene names are compared exactly; for any scene other than these two, primary analytics gets
    // nothing.
    if (nameScene == "Menu") PrimaryAnalytics::LogEvent("firstopenmenu_" + Str(value));
    else if (nameScene == "Play") PrimaryAnalytics::LogEvent("firstopenplay_" + Str(value));
  }
  FLOW_FIRST_OPEN_SECONDARY(value, nameScene);
}

void EventManager::FLOW_FIRST_OPEN_SECONDARY(std::string_view value, std::string_view nameScene) {
  if (!SecondaryReady()) return;
  AnalyticsTextPairs pairs;
  if (nameScene == "Menu") pairs.emplace_back("firstopenmenu", Str(value));
  else if (nameScene == "Play") pairs.emplace_back("firstopenplay", Str(value));
  // Sent whatever the scene: outside "Menu" and "Play" the event goes out with no pairs, although
  // the primary side stays silent then.
  SecondaryAnalytics::NewDesignEvent("firstopen", pairs);
}

void EventManager::FOLLOW_BUTTON_EVENT(std::string_view value, std::string_view nameScene) {
  if (PrimaryReady()) {
    if (nameScene == "Menu") PrimaryAnalytics::LogEvent("menuclick_" + Str(value));
    else if (nameScene == "Play") PrimaryAnalytics::LogEvent("playclick_" + Str(value));
  }
  FOLLOW_BUTTON_SECONDARY(value, nameScene);
}

void EventManager::FOLLOW_BUTTON_SECONDARY(std::string_view value, std::string_view nameScene) {
  if (!SecondaryReady()) return;
  AnalyticsTextPairs pairs;
  if (nameScene == "Menu") pairs.emplace_back("menuclick", Str(value));
  else if (nameScene == "Play") pairs.emplace_back("playclick", Str(value));
  // The same rule as for "firstopen": another scene still gives a bare "click" without pairs.
  SecondaryAnalytics::NewDesignEvent("click", pairs);
}

void EventManager::EVENTTIMEPLAYING(int value) {
  // The number becomes part of the primary name, so each distinct value is an event of its own
  // there: 10 gives "timess_10".
  const std::string v = std::to_string(value);
  if (PrimaryReady()) PrimaryAnalytics::LogEvent("timess_" + v);
  if (SecondaryReady()) SecondaryAnalytics::NewDesignEvent("timess", {{"time", v}});
}

void EventManager::EVENTTIMEPLAYINGMORE25MINUS() {
  // A fixed name without a number. Nothing is compared here, so the caller decides when the limit
  // has been passed.
  if (PrimaryReady()) PrimaryAnalytics::LogEvent("timessmoretwentyfive_");
  if (SecondaryReady()) SecondaryAnalytics::NewDesignEvent("timessmoretwentyfive_");
}

void EventManager::EVENTRATE(int rate) {
  // Zero and negative rates count as a dislike. Only the verdict is sent: rates 1 and 5 both give
  // "like_".
  const char* name = rate > 0 ? "like_" : "dislike_";
  if (PrimaryReady()) PrimaryAnalytics::LogEvent(name);
  if (SecondaryReady()) SecondaryAnalytics::NewDesignEvent(name);
}

void EventManager::OpenGame() {
  // Reaches only the services that are ready at the moment of the call and is not repeated when
  // another becomes ready later.
  if (PrimaryReady()) PrimaryAnalytics::LogEvent("opengame_");
  if (SecondaryReady()) SecondaryAnalytics::NewDesignEvent("opengame_");
}

void EventManager::EventShareAnotherSuccess() {
  // Takes no arguments, so the event tells that a share succeeded but not which picture or level
  // it was for.
  if (PrimaryReady()) PrimaryAnalytics::LogEvent("shareAnothersucess_");
  if (SecondaryReady()) SecondaryAnalytics::NewDesignEvent("shareAnothersucess_");
}

}  // namespace makeover
