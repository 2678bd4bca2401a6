#pragma once
// "Back to the menu?": opened by the game-play HUD, which stops game time while it is open. Either
// answer lets time run again; yes leaves the level for the menu.

#include "meta/UIProperties.h"

namespace makeover {

class ConfirmBackToMenu : public UIProperties {
 public:
  void OpenMe();
  void BtnClose();
  void BtnHome();
};

}  // namespace makeover
