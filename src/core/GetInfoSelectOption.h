#pragma once
// One look offered by the option panel: its position in its option group and a copy of its entry.

#include "core/OptionData.h"

namespace makeover {

struct GetInfoSelectOption {
  /// Position within the option group; also the skin index that choosing the look applies.
  int index = 0;
  OptionData::Info infoOptionData;
  bool operator==(const GetInfoSelectOption&) const = default;
};

}  // namespace makeover
