#pragma once
// A participant of the publisher SDK's start-up: VelquinMain runs every participant's Init routine,
// one after the other on the main thread, and raises initialisation complete when the last has ended.

#include "platform/core/routine.h"

namespace makeover {

class IVInit {
 public:
  virtual ~IVInit() = default;
  virtual engine::Routine Init() = 0;
};

}  // namespace makeover
