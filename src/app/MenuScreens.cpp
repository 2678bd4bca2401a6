#include "app/MenuScreens.h"

#include <string>
#include <utility>

#include "core/DataManager.h"
#include "gameplay/AdsManager.h"
#include "meta/DailyPanel.h"
#include "meta/SelectLevel.h"
#include "platform/core/log.h"

namespace makeover {

void RegisterMenuScreens() {
  RegisterDailyPanel();
  RegisterSelectLevel();
  DailyPanel::videoAds = [](std::function<void()> reward, std::string_view placement) {
    if (AdsManager* ads = AdsManager::instance) {
      ads->ShowVideoAds(std::move(reward), placement);
      return;
    }
    engine::Log::Warning("no ad manager; the video " + std::string(placement) + " does not play");
    if (DataManager::instance) DataManager::instance->ShowMessPopUp("Ads Not Available");
  };
}

}  // namespace makeover
