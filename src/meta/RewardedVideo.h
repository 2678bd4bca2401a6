#pragma once
// How the menu's screens ask for a rewarded video. The ad manager builds on the menu's code (the audio
// manager, the message popup), so the menu reaches it through this one function: the game installs the
// ad manager's ShowVideoAds here when it builds its scenes. Without one installed nothing is granted
// and one line is logged.

#include <functional>
#include <string_view>

namespace makeover::rewarded_video {

using Show = std::function<void(std::function<void()> reward, std::string_view placement)>;

/// Sets (or, with an empty function, removes) the video service the menu uses.
void Install(Show show);
bool Installed();
/// Offers a video for `placement`; `reward` runs only when the video's reward is granted.
void ShowVideoAds(std::function<void()> reward, std::string_view placement);

}  // namespace makeover::rewarded_video
