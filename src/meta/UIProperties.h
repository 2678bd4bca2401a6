#pragma once
// The base of every panel: a rectangle in the interface that stretches over its parent when the panel
// opens, so a panel covers its screen exactly whatever its template said. Panels also keep their
// labels' texts by key, so they show the player's language each time they open.

#include <string>
#include <utility>
#include <vector>

#include "platform/core/component.h"

namespace engine {
class RectTransform;
class Text;
}  // namespace engine

namespace makeover {

class PlayScreen;
class UIParent;

class UIProperties : public engine::Component {
 public:
  /// The panel's rectangle in the interface layout (made when the panel wakes without one).
  engine::RectTransform* rect = nullptr;

  /// Stretches the panel over its parent: anchors (0, 0) to (1, 1), no offsets, pivot in the middle,
  /// no local offset, local scale 1.
  virtual void SetRect();

  /// Shows the panel and draws it after its siblings, on top of them.
  void ShowOnTop();
  /// What most popups do to open: stretch, refresh the texts, show on top.
  void OpenOnTop();
  void Hide();
  bool IsOpen() const;

  /// The screen manager the panel was made under (its nearest ancestor that is one), or null.
  UIParent* Owner() const;
  /// That screen manager as the "Play" scene's screen, or null in other scenes.
  PlayScreen* PlayOwner() const;

  /// A label whose text is the localised text under `key`, refreshed at every RefreshTexts.
  void Localize(engine::Text* label, std::string key);
  /// Sets every localised label from the current language.
  void RefreshTexts();

  void Awake() override;

 private:
  std::vector<std::pair<engine::Text*, std::string>> localized_;
};

}  // namespace makeover
