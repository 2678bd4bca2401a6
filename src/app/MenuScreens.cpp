#include "app/MenuScreens.h"

#include <string>
#include <utility>

#include "core/DataManager.h"
#include "ads/AdsManager.h"
#include "meta/DailyPanel.h"
#include "meta/RewardedVideo.h"
#include "meta/SelectLevel.h"
#include "platform/core/log.h"

namespace makeover {

void RegisterMenuScreens() {
  RegisterDailyPanel();
  RegisterSelectLevel();
}

void InstallMenuVideoAds() {
  // The menu's screens ask the ad manager for their videos through the menu's video service.
  rewarded_video::Install([](std::function<void()> reward, std::string_view placement) {
    if (AdsManager* ads = AdsManager::instance) {
      ads->ShowVideoAds(std::move(reward), placement);
      return;
    }
    engine::Log::Warning("no ad manager; the video \"" + std::string(placement) + "\" does not start");
    if (DataManager::instance) DataManager::instance->ShowMessPopUp("Ads Not Available");
  });
}

}  // namespace makeover
