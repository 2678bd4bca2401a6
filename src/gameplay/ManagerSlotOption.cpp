/*
 * Builds an option cell with its row of slots and fills that row from a window of the entry list.
 * Create places the slots and stores them in slotOption, the order in which SetData deals out
 * consecutive entries.
 */
#include "gameplay/ManagerSlotOption.h"

#include <optional>

#include "gameplay/SlotSelectOption.h"
#include "platform/core/game_object.h"
#include "platform/ui/rect_transform.h"

namespace makeover {

ManagerSlotOption* ManagerSlotOption::Create(engine::Transform* content, int slots, engine::Vec2 slotSize) {
  engine::GameObject* cell = engine::GameObject::Create("Cell", content);
  cell->AddComponent<engine::RectTransform>();
  auto* manager = cell->AddComponent<ManagerSlotOption>();
  for (int i = 0; i < slots; ++i) {
    SlotSelectOption* slot = SlotSelectOption::Create(&cell->transform(), slotSize);
    slot->gameObject().SetName("Slot " + std::to_string(i));
    // Side by side from the cell's left edge, standing on its bottom edge with room above for the lift
    // of the worn look.
    slot->rect->SetAnchorMin({0, 0});
    slot->rect->SetAnchorMax({0, 0});
    slot->rect->SetPivot({0, 0});
    // With slots 150 wide they start at x = 0, 150 and 300, so three need a cell 450 long.
    slot->rect->SetAnchoredPosition({slotSize.x * static_cast<float>(i), 4});
    manager->slotOption.push_back(slot);
  }
  return manager;
}

void ManagerSlotOption::SetData(std::span<const int> entries, int startingIndex) {
  for (std::size_t i = 0; i < slotOption.size(); ++i) {
    if (!slotOption[i]) continue;
    const long at = static_cast<long>(startingIndex) + static_cast<long>(i);
    // Stays empty past the end and is still passed on: 7 entries from index 6 give slot 0
    // entries[6] and slots 1 and 2 nothing.
    std::optional<int> entry;
    if (at >= 0 && at < static_cast<long>(entries.size())) entry = entries[static_cast<std::size_t>(at)];
    slotOption[i]->SetData(entry);
  }
}

}  // namespace makeover
