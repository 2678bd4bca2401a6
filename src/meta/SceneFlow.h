#pragma once
// Wires the shared screens into the data holder: the message popup goes under the screen manager of
// the scene shown (the loading panel in "Loading"), and every scene change clears the effect pools.

namespace makeover {

/// Registers the shared templates and sets the data holder's hooks (once a run; again in tests).
void InstallSceneFlow();

}  // namespace makeover
