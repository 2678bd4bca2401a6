/*
 * Turns the saved owned flags into visible room items. Resolve looks up the template's paths once,
 * and the methods that touch items or the celebration call it first, so they work in any order.
 * Display switches each item at once from the record, while DisplayNewItem fades a single one in
 * without reading or changing the record. The fade runs on a tween that writes the shared alpha
 * member, so one fade is kept at a time.
 */
#include "meta/RoomController.h"

#include <string>

#include "core/DataManager.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/render/sprite_renderer.h"
#include "platform/resources/template.h"
#include "platform/tween/tween_manager.h"

namespace makeover {

std::string RoomController::TemplatePath(int indexRoom) {
  return "RoomManager/RoomPrefab " + std::to_string(indexRoom + 1);
}

// Points straight into the saved record, so the result is read at once and not kept.
const std::vector<bool>* RoomController::Owned() const {
  DataManager* data = dataController ? dataController : DataManager::instance;
  if (!data || index < 0) return nullptr;
  const auto& rooms = data->SaveData().roomSave;
  if (static_cast<std::size_t>(index) >= rooms.size()) return nullptr;
  return &rooms[static_cast<std::size_t>(index)].unlockItems;
}

void RoomController::Resolve() {
  if (resolved_) return;
  // Set before the search, so a path that names nothing is logged once and not searched again.
  resolved_ = true;
  if (!itemPaths.empty()) {
    // A slot stays null for a missing path, which keeps the later items at their table positions.
    items.assign(itemPaths.size(), nullptr);
    for (std::size_t i = 0; i < itemPaths.size(); ++i) {
      engine::Transform* found = transform().Find(itemPaths[i]);
      if (found) {
        items[i] = &found->gameObject();
      } else {
        engine::Log::Warning("room " + std::to_string(index) + ": item " + std::to_string(i) + " names \"" +
                             itemPaths[i] + "\", which the room does not have; it is left out");
      }
    }
  }
  // An effect object that was already assigned wins over the path.
  if (!effectAllPath.empty() && !effectAll) {
    engine::Transform* found = transform().Find(effectAllPath);
    effectAll = found ? &found->gameObject() : nullptr;
    if (!found)
      engine::Log::Warning("room " + std::to_string(index) + ": no celebration at \"" + effectAllPath + "\"");
  }
}

engine::GameObject* RoomController::GetCurrentItem(int indexItem) {
  Resolve();
  if (indexItem < 0 || static_cast<std::size_t>(indexItem) >= items.size()) return nullptr;
  return items[static_cast<std::size_t>(indexItem)];
}

void RoomController::Display() {
  Resolve();
  if (!dataController) dataController = DataManager::instance;
  gameObject().SetActive(true);
  const std::vector<bool>* owned = Owned();
  if (!owned) {
    if (!warned_) engine::Log::Warning("room " + std::to_string(index) + ": the saved record has no such room");
    warned_ = true;
  }
  // A negative index turns into a huge unsigned number, fails the bound and gives 0 items.
  const std::size_t tableItems = dataController && static_cast<std::size_t>(index) < dataController->RoomData().lstRoomData.size()
                                     ? dataController->RoomData().lstRoomData[static_cast<std::size_t>(index)].info.size()
                                     : 0;
  // The flag is shared with the missing record warning above, so a room logs one of the two, once.
  if (!warned_ && dataController && items.size() != tableItems) {
    warned_ = true;
    engine::Log::Warning("room " + std::to_string(index) + ": its template has " + std::to_string(items.size()) +
                         " items and the room table " + std::to_string(tableItems) +
                         "; the room shows the ones both have");
  }
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (!items[i]) continue;
    // An item needs a flag, a table entry and a true flag: with 6 template items and 5 in the
    // table, item 5 stays hidden whatever the record says.
    const bool show = owned && i < owned->size() && i < tableItems && (*owned)[i];
    items[i]->SetActive(show);
  }
}

void RoomController::PlayEffectAll() {
  Resolve();
  if (!effectAll) return;
  // Shown again from its start, even when it still plays from the last time.
  effectAll->SetActive(false);
  effectAll->SetActive(true);
}

void RoomController::DisplayNewItem(std::function<void()> end, int indexItem) {
  engine::GameObject* item = GetCurrentItem(indexItem);
  PlayEffectAll();
  sptemp = item ? item->GetComponent<engine::SpriteRenderer>() : nullptr;
  if (item) item->SetActive(true);
  // An item without a sprite cannot fade; it is already shown, so the caller's next step runs at
  // once.
  if (!sptemp) {
    if (item == nullptr)
      engine::Log::Warning("room " + std::to_string(index) + ": no item " + std::to_string(indexItem) + " to show");
    if (end) end();
    return;
  }
  // Ended before alpha is reset, because the old fade writes the same member.
  fade_.Kill(true);
  alpha = sptemp->color();
  alpha.a = 0;
  sptemp->SetColor(alpha);
  // The tween keeps its own pointer, since a later call may give sptemp another item.
  engine::SpriteRenderer* sprite = sptemp;
  fade_ = engine::Tweens::Get()
              .To([this] { return alpha.a; },
                  [this, sprite](float a) {
                    alpha.a = a;
                    sprite->SetColor(alpha);
                  },
                  1.0f, 1.0f)
              .SetTarget(this)
              .OnComplete([end = std::move(end)] {
                if (end) end();
              });
}

// The fade's callbacks use this object, so they must not outlive it.
void RoomController::OnDestroy() { engine::Tweens::Get().KillTarget(this); }

void RegisterRoomComponents() {
  engine::ComponentRegistry::Register<RoomController>("RoomController",
                                                      [](RoomController& room, engine::TemplateReader& r) {
                                                        r.Read("index", room.index);
                                                        // Paths, found when the room is first shown: one
                                                        // item missing leaves the rest of the room.
                                                        r.Read("items", room.itemPaths);
                                                        r.Read("effectAll", room.effectAllPath);
                                                      });
}

}  // namespace makeover
