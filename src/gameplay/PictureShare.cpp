/*
 * Hands a picture to the platform's share sheet and, once the sheet reports back, tells the player
 * the outcome before passing the same result on.
 */
#include "gameplay/PictureShare.h"

#include "core/DataManager.h"
#include "core/EventManager.h"
#include "platform/services/app_info.h"
#include "platform/services/share_sheet.h"

namespace makeover {

void ShowShareResult(const engine::ShareResult& result) {
  // Tested before success, so a cancelled result stays silent whatever its other flag says.
  if (result.cancelled) return;
  if (result.success) {
    if (DataManager::instance) DataManager::instance->ShowMessPopUp("Share Success");
    EventManager::EventShareAnotherSuccess();
    return;
  }
  if (DataManager::instance) DataManager::instance->ShowMessPopUp("Share Failed");
}

void SharePicture(const std::filesystem::path& file, std::function<void(const engine::ShareResult&)> then) {
  engine::ShareSheet()
      .AddFile(file)
      .SetUrl(engine::AppInfo::StorePageUrl())
      .SetText("Join With Me")
      .SetSubject("My Subject")
      .SetTitle("My Title")
      .SetCallback([then = std::move(then)](const engine::ShareResult& result) {
        ShowShareResult(result);
        // Calling an empty std::function throws, and the default `then` is empty.
        if (then) then(result);
      })
      .Share();
}

}  // namespace makeover
