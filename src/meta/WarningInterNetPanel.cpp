/*
 * Opens by the shared popup steps and hides again on close.
 */
#include "meta/WarningInterNetPanel.h"

#include "meta/MusicManager.h"

namespace makeover {

void WarningInterNetPanel::OpenMe() { OpenOnTop(); }

void WarningInterNetPanel::BtnClose() {
  MusicManager::Click(1);
  Hide();
}

}  // namespace makeover
