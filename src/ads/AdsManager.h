#pragma once
// The one object through which the game starts the ad mediation service and shows the rewarded
// videos the player chooses to watch. The caller hands over the action that grants the reward and a
// placement name; the manager shows the video, silences the game's audio while it plays, reports the
// show and the completed show to analytics, and runs the action 0.1 s (real time) after the video
// closes, only if the service reported the reward earned. It also forwards every impression's revenue
// record to the primary analytics receiver as "ad_impression".
//
// With the data holder's `anAds` switch on, the service is never started and every reward is granted
// at once, with no video, no event and no count.
//
// The manager stands below the level screens, so the result panel's lock (released when a video ends
// without its reward) is reached through a hook the level screens install (SetResultPanelLock).

#include <functional>
#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/routine.h"

namespace engine {
struct AdImpressionData;
}

namespace makeover {

class MusicManager;

class AdsManager : public engine::Component {
 public:
  /// The text sent as "ad_platform" with every impression.
  static constexpr const char* kAdPlatform = "house_ads";

  /// The live manager, or null.
  static inline AdsManager* instance = nullptr;

  MusicManager* soundController = nullptr;
  /// The mediation service's application key (the packaged services settings).
  std::string appId;
  bool doneWatchAds = false;
  std::function<void()> acreward;
  std::string nameEventVideo;
  std::string appIdTemp;

  /// Makes the manager's object (kept across scenes) unless one lives already; returns the live one.
  static AdsManager* Spawn();

  /// The `afterWatchAds` lock of the result panel when one is open in "Play", or null.
  using ResultPanelLock = std::function<bool*()>;
  static void SetResultPanelLock(ResultPanelLock lock);

  /// False without a data holder; true with `anAds` on; otherwise whether a video is ready.
  bool CheckVideoReady() const;
  /// Shows a rewarded video for placement `name`; `_ac` runs after it closes if the reward was earned.
  void ShowVideoAds(std::function<void()> _ac, std::string_view name);
  /// Asks the service to load a video.
  void RequestVideoAds();
  /// Subscribes the video reports and starts the service (not with `anAds` on).
  void InitAds();
  /// Lets the player use the open result panel's buttons again.
  void ResetParamForResultPanel();
  /// One impression record: "ad_impression" to the primary receiver; an empty record sends nothing.
  void ImpressionDataReadyEvent(const engine::AdImpressionData& impressionData);

  /// A video has closed and its reward (if earned) is still to be granted, after the 0.1 s wait.
  bool closing() const { return closing_; }

  /// Placement name of the last video asked for (the developer panel and tests).
  const std::string& lastPlacement() const { return nameEventVideo; }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void OnRewardDisplayEvent();
  void OnRewardedAdDismissedEvent();
  void OnRewardedAdLoadedEvent();
  void OnRewardedAdFailedEvent();
  void OnRewardedAdFailedToDisplayEvent(const std::string& reason);
  void OnRewardedAdReceivedRewardEvent(const std::string& placement);
  void SdkInitializationCompletedEvent();
  engine::Routine DelayActionAfterWatchReward();
  MusicManager* Sound() const;
  void RestoreAudio();

  bool closing_ = false;
};

}  // namespace makeover
