#pragma once
// A cell view of the level list: one row of level slots side by side, showing the entries from a
// starting position on.

#include <span>
#include <vector>

#include "platform/core/math.h"
#include "platform/ui/recycling_scroll_list.h"

namespace makeover {

class SlotLevel;

class ManagerSlotLevel : public engine::CellView {
 public:
  /// The slots of this row, left to right.
  std::vector<SlotLevel*> slotLevelView;

  /// Builds a row of `slots` slots of `slotSize` canvas units under `content`; the slots share the
  /// row's width equally.
  static ManagerSlotLevel* Create(engine::Transform* content, int slots, engine::Vec2 slotSize);

  /// Hands slot k the entry at `startingIndex` + k, or no entry past the end of `entries`.
  void SetData(std::span<const int> entries, int startingIndex);
};

}  // namespace makeover
