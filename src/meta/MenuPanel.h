#pragma once
// A screen the menu makes from its template and opens without knowing its kind (the gallery, and the
// level list, daily rewards and rooms as they come): the panel's component implements it.

namespace makeover {

class MenuPanel {
 public:
  virtual ~MenuPanel() = default;
  /// Shows the screen over the menu.
  virtual void OpenMe() = 0;
};

}  // namespace makeover
