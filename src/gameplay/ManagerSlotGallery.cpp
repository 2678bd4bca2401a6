/*
 * Builds a gallery cell with its row of picture slots and fills that row from a window of the
 * entry list. Create stores the slots in slotGallery, which SetData and RefreshCellView then walk,
 * skipping null ones. SetData can run again with another starting index, since it hands a value to
 * each slot every time.
 */
#include "gameplay/ManagerSlotGallery.h"

#include <optional>
#include <string>

#include "gameplay/SlotGallery.h"
#include "platform/core/game_object.h"
#include "platform/ui/rect_transform.h"

namespace makeover {

ManagerSlotGallery* ManagerSlotGallery::Create(engine::Transform* content, int slots, engine::Vec2 slotSize) {
  engine::GameObject* cell = engine::GameObject::Create("Cell", content);
  cell->AddComponent<engine::RectTransform>();
  auto* manager = cell->AddComponent<ManagerSlotGallery>();
  for (int i = 0; i < slots; ++i) {
    SlotGallery* slot = SlotGallery::Create(&cell->transform(), slotSize);
    slot->gameObject().SetName("Slot " + std::to_string(i));
    // Each in the middle of its share of the cell's width.
    auto* rect = slot->gameObject().GetComponent<engine::RectTransform>();
    // The slot's centre as a fraction of the cell: with 3 slots, slot 1 gets (1 + 0.5) / 3 = 0.5.
    // Both anchors sit on this point, so the size delta is the slot's full size.
    const engine::Vec2 at{(static_cast<float>(i) + 0.5f) / static_cast<float>(slots), 0.5f};
    rect->SetAnchorMin(at);
    rect->SetAnchorMax(at);
    rect->SetPivot({0.5f, 0.5f});
    rect->SetSizeDelta(slotSize);
    rect->SetAnchoredPosition({0, 0});
    manager->slotGallery.push_back(slot);
  }
  return manager;
}

void ManagerSlotGallery::SetData(std::span<const int> entries, int startingIndex) {
  for (std::size_t i = 0; i < slotGallery.size(); ++i) {
    if (!slotGallery[i]) continue;
    const long at = static_cast<long>(startingIndex) + static_cast<long>(i);
    std::optional<int> entry;
    if (at >= 0 && at < static_cast<long>(entries.size())) entry = entries[static_cast<std::size_t>(at)];
    slotGallery[i]->SetData(entry);
  }
}

void ManagerSlotGallery::RefreshCellView() {
  for (SlotGallery* slot : slotGallery)
    if (slot) slot->RefreshPicture();
}

}  // namespace makeover
