#pragma once
// A cell view of the option panel's list: a fixed row of slots side by side, showing the entries from
// a starting position on.

#include <span>
#include <vector>

#include "platform/core/math.h"
#include "platform/ui/recycling_scroll_list.h"

namespace makeover {

class SlotSelectOption;

class ManagerSlotOption : public engine::CellView {
 public:
  /// The slots of this cell, left to right.
  std::vector<SlotSelectOption*> slotOption;

  /// Builds a cell of `slots` slots of `slotSize` canvas units under `content`.
  static ManagerSlotOption* Create(engine::Transform* content, int slots, engine::Vec2 slotSize);

  /// Hands slot i the entry at `startingIndex` + i, or no entry past the end of `entries`.
  void SetData(std::span<const int> entries, int startingIndex);
};

}  // namespace makeover
