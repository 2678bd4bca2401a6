#pragma once
// The menu's own screens made in code (the daily rewards and the level list), registered under their
// template paths, with the daily panel's rewarded videos played by the run's ad manager.

namespace makeover {

/// Registers the factories again (a stand-in registered meanwhile is replaced) and plugs the ad
/// manager into the daily panel.
void RegisterMenuScreens();

}  // namespace makeover
