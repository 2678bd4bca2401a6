/*
 * Hides the question and passes the answer on: both answers call ShowUI(false) on the play screen,
 * and home also deactivates the game controller before the loading panel for "Menu" is shown.
 */
#include "meta/ConfirmBackToMenu.h"

#include "meta/MusicManager.h"
#include "meta/PlayScreen.h"
#include "meta/UIParent.h"

namespace makeover {

void ConfirmBackToMenu::OpenMe() {
  OpenOnTop();
}

void ConfirmBackToMenu::BtnClose() {
  Hide();
  MusicManager::Click(1);
  if (PlayScreen* play = PlayOwner()) play->ShowUI(false);
}

void ConfirmBackToMenu::BtnHome() {
  MusicManager::Click(0);
  Hide();
  if (PlayScreen* play = PlayOwner()) {
    play->ShowUI(false);
    play->DeactivateGameController();
  }
  if (UIParent* owner = Owner()) owner->ShowLoadingPanel("Menu");
}

}  // namespace makeover
