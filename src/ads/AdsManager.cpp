/*
 * Runs a rewarded video from request to reward through reports from the mediation service.
 * ShowVideoAds stores the reward action and placement, the reward report sets doneWatchAds, and
 * the close report starts a short routine that reads the flag and either runs the action or
 * unlocks the result panel. Only one action, one flag and one placement are held, so the state
 * describes a single video at a time. Awake must have set the instance before Start subscribes and
 * starts the service.
 */
#include "ads/AdsManager.h"

#include <utility>

#include "core/DataManager.h"
#include "core/EventManager.h"
#include "meta/MusicManager.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene_manager.h"
#include "platform/services/ad_mediation_service.h"
#include "platform/services/primary_analytics.h"

namespace makeover {
namespace {

using engine::AdMediationService;

/// The wait between a video's close and its reward: real time, so it ends under a time scale of 0.
constexpr float kDelayAfterVideo = 0.1f;

// The hook lives in a function-local static, built on first use, so it can be installed at any
// point of start-up. Until then it is an empty std::function, which ResetParamForResultPanel tests
// for.
AdsManager::ResultPanelLock& PanelLock() {
  static AdsManager::ResultPanelLock lock;
  return lock;
}

/// A service report for the manager, dropped when the manager has gone.
template <typename... Args>
auto ForManager(AdsManager* manager, void (AdsManager::*handler)(Args...)) {
  // The closure holds a Ref, not a raw pointer, because these subscriptions are not removed in
  // OnDestroy and a report may arrive after the manager is gone.
  return [self = engine::Ref<AdsManager>(manager), handler](auto&&... args) {
    if (AdsManager* m = self.get()) (m->*handler)(args...);
  };
}

}  // namespace

// The result is read from instance, which Awake sets, so this relies on Awake having run by the
// time AddComponent returns.
AdsManager* AdsManager::Spawn() {
  if (instance) return instance;
  engine::GameObject* object = engine::GameObject::Create("AdsManager");
  engine::GameObject::DontDestroyOnLoad(object);
  object->AddComponent<AdsManager>();
  return instance;
}

void AdsManager::SetResultPanelLock(ResultPanelLock lock) { PanelLock() = std::move(lock); }

void AdsManager::Awake() {
  // A second manager destroys its own object and leaves the first in place. Start and OnDestroy
  // repeat the instance test, so the duplicate neither starts the service nor clears the live
  // pointer.
  if (instance && instance != this) {
    engine::GameObject::Destroy(&gameObject());
    return;
  }
  instance = this;
  engine::GameObject::DontDestroyOnLoad(&gameObject());
  // The key supplied with the build: the packaged services settings.
  if (appId.empty()) appId = AdMediationService::settings().appKey;
  // The application's pause and resume reach the service through the data holder.
  DataManager::hooks.applicationPause = [](bool pause) { AdMediationService::OnApplicationPause(pause); };
}

void AdsManager::OnDestroy() {
  if (instance != this) return;
  instance = nullptr;
  // The pause hook is emptied with the manager that installed it; a duplicate returns above and
  // leaves it working.
  DataManager::hooks.applicationPause = {};
}

void AdsManager::Start() {
  if (instance != this) return;
  AdMediationService::SetConsent(true);
  AdMediationService::SetMetaData("is_child_directed", "false");
  AdMediationService::ShouldTrackNetworkState(true);
  AdMediationService::ValidateIntegration();
  soundController = MusicManager::instance;
  appIdTemp = appId;
  InitAds();
  // Subscribed outside InitAds, so impressions are listened for even when AnAds makes InitAds
  // return early.
  AdMediationService::impressionDataReady().Add(ForManager(this, &AdsManager::ImpressionDataReadyEvent));
}

void AdsManager::InitAds() {
  // With the switch on nothing is subscribed or started. ShowVideoAds and CheckVideoReady test the
  // same switch, so they do not depend on the service in that case.
  if (DataManager::instance && DataManager::instance->AnAds()) return;
  AdMediationService::rewardedVideoOpened().Add(ForManager(this, &AdsManager::OnRewardDisplayEvent));
  AdMediationService::rewardedVideoClosed().Add(ForManager(this, &AdsManager::OnRewardedAdDismissedEvent));
  AdMediationService::rewardedVideoAvailable().Add(ForManager(this, &AdsManager::OnRewardedAdLoadedEvent));
  AdMediationService::rewardedVideoUnavailable().Add(ForManager(this, &AdsManager::OnRewardedAdFailedEvent));
  AdMediationService::rewardedVideoFailedToShow().Add(
      ForManager(this, &AdsManager::OnRewardedAdFailedToDisplayEvent));
  AdMediationService::rewardedVideoRewarded().Add(ForManager(this, &AdsManager::OnRewardedAdReceivedRewardEvent));
  AdMediationService::initializationCompleted().Add(ForManager(this, &AdsManager::SdkInitializationCompletedEvent));
  // Init comes after the subscriptions, so a completion report sent straight away still reaches
  // SdkInitializationCompletedEvent, which loads the first video.
  AdMediationService::Init(appIdTemp);
}

void AdsManager::SdkInitializationCompletedEvent() {
  RequestVideoAds();
  engine::Log::Info("================ init ads success");
}

void AdsManager::RequestVideoAds() { AdMediationService::LoadRewardedVideo(); }

bool AdsManager::CheckVideoReady() const {
  if (!DataManager::instance) return false;
  if (DataManager::instance->AnAds()) return true;
  return AdMediationService::IsRewardedVideoAvailable();
}

void AdsManager::ShowVideoAds(std::function<void()> _ac, std::string_view name) {
  DataManager* data = DataManager::instance;
  if (!data) return;
  if (data->AnAds()) {
    if (_ac) _ac();
    return;
  }
  if (!AdMediationService::IsRewardedVideoAvailable()) {
    // No video is ready: a load is requested for a later try, and this call's action is dropped
    // without being stored or run.
    RequestVideoAds();
    data->ShowMessPopUp("Ads Not Available");
    return;
  }
  // Action, placement and a cleared flag are set before the show call, so reports for this video
  // find its own state and not an earlier reward.
  acreward = std::move(_ac);
  nameEventVideo = std::string(name);
  doneWatchAds = false;
  AdMediationService::ShowRewardedVideo(nameEventVideo);
  if (MusicManager* sound = Sound()) {
    sound->MuteAllMusic();
    sound->MuteAllSound();
  }
  const int n = data->SaveData().countShowVideo;
  data->SaveData().countShowVideo = n + 1;
  // n is the count before this show. The first video (n = 0) is counted but sends no number; n = 1
  // to 5 sends 2 to 6; from n = 6 on only the named event below is sent.
  if (n >= 1 && n <= 5) EventManager::NUMBER_REWARD(n + 1);
  EventManager::SUM_VIDEO_SHOW_NAME(name);
}

void AdsManager::OnRewardDisplayEvent() {}

// Only marks the reward as earned. The action itself runs from DelayActionAfterWatchReward once
// the video has closed.
void AdsManager::OnRewardedAdReceivedRewardEvent(const std::string& /*placement*/) { doneWatchAds = true; }

void AdsManager::OnRewardedAdDismissedEvent() {
  RestoreAudio();
  // Stays true until the routine's wait ends, which is the span closing() reports.
  closing_ = true;
  StartRoutine(DelayActionAfterWatchReward());
}

engine::Routine AdsManager::DelayActionAfterWatchReward() {
  // The flag is read after this wait, so a reward report that arrives shortly after the close
  // report still counts.
  co_await engine::WaitForSecondsRealtime{kDelayAfterVideo};
  closing_ = false;
  if (doneWatchAds) {
    // Taken out first: the reward may ask for the next video.
    std::function<void()> reward = std::move(acreward);
    // A moved-from std::function is left in an unspecified state, so it is emptied explicitly.
    acreward = {};
    if (reward) reward();
    EventManager::SUM_VIDEO_SHOW_SUCCESS_NAME(nameEventVideo);
  } else {
    ResetParamForResultPanel();
  }
  RequestVideoAds();
  acreward = {};
  doneWatchAds = false;
}

void AdsManager::OnRewardedAdLoadedEvent() { engine::Log::Info("========= video load sucess"); }

void AdsManager::OnRewardedAdFailedEvent() { engine::Log::Info("========= video load false"); }

// Nothing was watched, so sound and panel are released at once, without the wait that follows a
// close.
void AdsManager::OnRewardedAdFailedToDisplayEvent(const std::string& reason) {
  engine::Log::Warning("ads: the video could not be shown (" + reason + ")");
  RestoreAudio();
  ResetParamForResultPanel();
}

void AdsManager::ResetParamForResultPanel() {
  if (engine::SceneManager::ActiveSceneName() != "Play") return;
  if (!PanelLock()) return;
  // The first pair of parentheses fetches the hook, the second runs it. A null result means no
  // panel is open and there is nothing to unlock.
  if (bool* lock = PanelLock()()) *lock = false;
}

void AdsManager::ImpressionDataReadyEvent(const engine::AdImpressionData& impressionData) {
  if (impressionData.empty()) return;
  engine::PrimaryAnalytics::LogEvent(
      "ad_impression", {{"ad_platform", std::string(kAdPlatform)},
                        {"ad_source", impressionData.adNetwork},
                        {"ad_unit_name", impressionData.instanceName},
                        {"ad_format", impressionData.adUnit},
                        {"currency", std::string("USD")},
                        {"value", impressionData.revenue.value_or(0.0)}});
}

// Start may have found no music manager yet, so a null soundController falls back to the current
// instance.
MusicManager* AdsManager::Sound() const { return soundController ? soundController : MusicManager::instance; }

void AdsManager::RestoreAudio() {
  if (MusicManager* sound = Sound()) {
    sound->ChangeSettingMusic();
    sound->ChangeSettingSound();
  }
}

}  // namespace makeover
