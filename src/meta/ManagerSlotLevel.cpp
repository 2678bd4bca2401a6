/*
 * Builds one row of the level list and fills it with a stretch of the entries. Create spaces the
 * slots by anchors, so they follow the row's width; SetData can then be called repeatedly on the
 * same slots.
 */
#include "meta/ManagerSlotLevel.h"

#include <optional>
#include <string>

#include "meta/SlotLevel.h"
#include "platform/core/game_object.h"
#include "platform/ui/rect_transform.h"

namespace makeover {

ManagerSlotLevel* ManagerSlotLevel::Create(engine::Transform* content, int slots, engine::Vec2 slotSize) {
  engine::GameObject* cell = engine::GameObject::Create("Cell", content);
  cell->AddComponent<engine::RectTransform>();
  auto* manager = cell->AddComponent<ManagerSlotLevel>();
  for (int k = 0; k < slots; ++k) {
    SlotLevel* slot = SlotLevel::Create(&cell->transform(), slotSize);
    slot->gameObject().SetName("SlotLevel " + std::to_string(k));
    // Each in the middle of its share of the row's width.
    auto* rect = slot->gameObject().GetComponent<engine::RectTransform>();
    // Three slots get anchors at 1/6, 1/2 and 5/6 of the width.
    const engine::Vec2 at{(static_cast<float>(k) + 0.5f) / static_cast<float>(slots), 0.5f};
    rect->SetAnchorMin(at);
    rect->SetAnchorMax(at);
    rect->SetPivot({0.5f, 0.5f});
    rect->SetSizeDelta(slotSize);
    rect->SetAnchoredPosition({0, 0});
    manager->slotLevelView.push_back(slot);
  }
  return manager;
}

void ManagerSlotLevel::SetData(std::span<const int> entries, int startingIndex) {
  for (std::size_t k = 0; k < slotLevelView.size(); ++k) {
    if (!slotLevelView[k]) continue;
    // With 10 entries and a start of 9, slot 0 gets entries[9] and later slots get an empty
    // optional, which also replaces whatever they held before.
    const long at = static_cast<long>(startingIndex) + static_cast<long>(k);
    std::optional<int> entry;
    if (at >= 0 && at < static_cast<long>(entries.size())) entry = entries[static_cast<std::size_t>(at)];
    slotLevelView[k]->SetData(entry);
  }
}

}  // namespace makeover
