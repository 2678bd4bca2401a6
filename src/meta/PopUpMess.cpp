#include "meta/PopUpMess.h"

#include <string>

#include "meta/MusicManager.h"
#include "platform/services/localization_table.h"
#include "platform/ui/text.h"

namespace makeover {

void PopUpMess::OpenMe(std::string_view value) {
  // The game names its messages in English; the table gives them in the player's language.
  if (desText) desText->SetText(engine::LocalizationTable::Default().Get(value));
  OpenOnTop();
}

void PopUpMess::CloseMe() { Hide(); }

void PopUpMess::BtnClose() {
  MusicManager::Click(1);
  CloseMe();
}

}  // namespace makeover
