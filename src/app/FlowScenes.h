#pragma once
// The scenes before play: "Startup" (the data holder and the run's managers, then the update check),
// "Loading" (the first loading bar, which opens the menu) and "Menu".

#include "app/options.h"

namespace makeover {

/// The run's persistent managers and the first scene's flow: the update check, or straight to "Play"
/// for `--level N`.
void BuildStartupScene(const Options& options);
void BuildLoadingScene();
/// The menu: the camera that pans the room between the map's two ends, and the menu screen.
void BuildMenuScene();
/// The menu's screens ask the run's ad manager for their rewarded videos.
void InstallMenuVideoAds();

/// The menu map's ends lie this far left and right of the world's origin: a room two screens wide.
inline constexpr float kMenuMapHalfWidth = 10.8f;

}  // namespace makeover
