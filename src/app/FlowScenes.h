#pragma once
// The scenes before play: "Startup" (the data holder and the run's managers, then the update check),
// "Loading" (the first loading bar, which opens the menu) and "Menu".

#include "app/options.h"

namespace makeover {

/// The run's persistent managers and the first scene's flow: the update check, or straight to "Play"
/// for `--level N`.
void BuildStartupScene(const Options& options);
void BuildLoadingScene();
void BuildMenuScene();

}  // namespace makeover
