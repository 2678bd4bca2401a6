#pragma once
// A cell view of the gallery's list: a fixed row of picture slots side by side, showing the entries
// from a starting position on.

#include <span>
#include <vector>

#include "platform/core/math.h"
#include "platform/ui/recycling_scroll_list.h"

namespace makeover {

class SlotGallery;

class ManagerSlotGallery : public engine::CellView {
 public:
  /// The slots of this cell, left to right.
  std::vector<SlotGallery*> slotGallery;

  /// Builds a cell of `slots` slots of `slotSize` canvas units under `content`; the slots share the
  /// cell's width equally.
  static ManagerSlotGallery* Create(engine::Transform* content, int slots, engine::Vec2 slotSize);

  /// Hands slot i the entry at `startingIndex` + i, or no entry past the end of `entries`.
  void SetData(std::span<const int> entries, int startingIndex);
  /// Lets each slot pick up a picture that arrived since it was filled.
  void RefreshCellView() override;
};

}  // namespace makeover
