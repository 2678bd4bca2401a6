#pragma once
// The engine showcase (`makeover --demo`): a character swapping looks while it plays its idle loop,
// a scratch card the pointer wipes with its progress shown, a recycling list of 50 rows, a slider
// for the brush size and buttons.

namespace makeover {

/// Builds the showcase into the current scene.
void BuildDemoScene();

}  // namespace makeover
