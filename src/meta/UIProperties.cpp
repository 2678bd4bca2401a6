/*
 * Stretches, shows and hides a panel and keeps its labels in the current language. Opening sets
 * the rectangle and the texts before the panel is shown, and the panel finds its screen manager by
 * walking up its ancestors.
 */
#include "meta/UIProperties.h"

#include "meta/PlayScreen.h"
#include "meta/UIParent.h"
#include "platform/core/game_object.h"
#include "platform/services/localization_table.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace makeover {

void UIProperties::Awake() {
  if (!rect) rect = gameObject().GetComponent<engine::RectTransform>();
  if (!rect) rect = gameObject().AddComponent<engine::RectTransform>();
}

void UIProperties::SetRect() {
  // A panel opened before it woke gets its rectangle here; Awake leaves one that is already set
  // alone.
  if (!rect) Awake();
  rect->StretchOverParent();
}

void UIProperties::ShowOnTop() {
  gameObject().SetActive(true);
  transform().SetAsLastSibling();
}

void UIProperties::OpenOnTop() {
  SetRect();
  RefreshTexts();
  ShowOnTop();
}

void UIProperties::Hide() { gameObject().SetActive(false); }

bool UIProperties::IsOpen() const { return gameObject().activeSelf(); }

UIParent* UIProperties::Owner() const {
  // The walk starts at the parent, so a manager on the panel's own object is not found.
  for (engine::Transform* t = transform().parent(); t; t = t->parent()) {
    if (auto* owner = t->gameObject().GetComponent<UIParent>()) return owner;
  }
  return nullptr;
}

PlayScreen* UIProperties::PlayOwner() const { return dynamic_cast<PlayScreen*>(Owner()); }

void UIProperties::Localize(engine::Text* label, std::string key) {
  if (!label) return;
  localized_.emplace_back(label, std::move(key));
  // The key has been moved into the list, so it is read back from there.
  label->SetText(engine::LocalizationTable::Default().Get(localized_.back().second));
}

void UIProperties::RefreshTexts() {
  const engine::LocalizationTable& table = engine::LocalizationTable::Default();
  for (auto& [label, key] : localized_) label->SetText(table.Get(key));
}

}  // namespace makeover
