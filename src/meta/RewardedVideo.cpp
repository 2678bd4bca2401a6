#include "meta/RewardedVideo.h"

#include <string>
#include <utility>

#include "platform/core/log.h"

namespace makeover::rewarded_video {

namespace {
Show& Current() {
  static Show show;
  return show;
}
}  // namespace

void Install(Show show) { Current() = std::move(show); }

bool Installed() { return static_cast<bool>(Current()); }

void ShowVideoAds(std::function<void()> reward, std::string_view placement) {
  if (!Current()) {
    engine::Log::Warning("no video service for \"" + std::string(placement) + "\"; nothing is granted");
    return;
  }
  // A copy: the service may install another one while it runs.
  Show show = Current();
  show(std::move(reward), placement);
}

}  // namespace makeover::rewarded_video
