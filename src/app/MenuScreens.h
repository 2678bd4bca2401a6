#pragma once
// The menu's own screens made in code (the daily rewards and the level list), registered under their
// template paths, and the menu's rewarded videos played by the run's ad manager.

namespace makeover {

/// Registers the factories again (a stand-in registered meanwhile is replaced).
void RegisterMenuScreens();

/// Points the menu's video service (rooms, daily rewards) at the run's ad manager; without one a
/// video says "Ads Not Available".
void InstallMenuVideoAds();

}  // namespace makeover
