#pragma once
// The one object through which the game shows rewarded videos. There is no mediation service yet, so
// every request behaves as it does with the data holder's `anAds` switch on: the reward is granted
// at once, without a video, without analytics and without counting a show. The service, the muting
// and the close/earned reports come with the ads work. For the screens that must survive a video
// that ends without its reward, `grantRewards` off makes every video end that way.

#include <functional>
#include <string>
#include <string_view>

#include "platform/core/component.h"

namespace makeover {

class AdsManager : public engine::Component {
 public:
  /// The live manager, or null.
  static inline AdsManager* instance = nullptr;

  /// Makes the manager's object (kept across scenes) unless one lives already; returns the live one.
  static AdsManager* Spawn();

  /// False without a data holder; true otherwise (a granted video is always ready).
  bool CheckVideoReady() const;
  /// Grants the reward of placement `name`: runs `_ac` at once. Nothing without a data holder.
  void ShowVideoAds(std::function<void()> _ac, std::string_view name);

  /// A video that ends without its reward lets the player use the result panel's buttons again.
  void ResetParamForResultPanel();

  /// Off: every video ends without its reward (the player closed it early).
  bool grantRewards = true;

  /// Placement name of the last request (for the developer panel and tests).
  const std::string& lastPlacement() const { return nameEventVideo; }

  void Awake() override;
  void OnDestroy() override;

 private:
  std::string nameEventVideo;
  bool warnedNoService_ = false;
};

}  // namespace makeover
