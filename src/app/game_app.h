#pragma once

#include "app/options.h"

namespace makeover {

/// Sets up the data folder, the store and the resources, builds the scenes and runs the frame loop.
/// Returns the process exit code.
int RunGame(const Options& options);

}  // namespace makeover
