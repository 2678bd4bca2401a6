#pragma once
// The level's scratch areas use the engine's scratch mask component under the game's name.

#include "platform/render/scratch_mask.h"

namespace makeover {

using ScratchMask = engine::ScratchMask;

}  // namespace makeover
