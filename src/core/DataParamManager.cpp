/*
 * Fills the shared level catalogue from remote text or the packaged resource, and resets the
 * process-wide run values. Either source is parsed into a temporary that is moved into place only
 * on success, so a failed load leaves the catalogue in use intact. A remote text that fails sets
 * `jsonError`, which keeps later loads on the packaged source until the reset.
 */
#include "core/DataParamManager.h"

#include "platform/core/json_text.h"
#include "platform/core/log.h"
#include "platform/resources/resources.h"

namespace makeover {

void DataParamManager::LoadInfoLevelFunc() {
  // Text that is absent or holds no catalogue is passed over without setting the flag; only one
  // that was tried and failed sets it.
  if (wwwLevel && !CreateLevel::HoldsNoCatalogue(*wwwLevel) && !jsonError) {
    std::string error;
    json = engine::ParseJsonText(*wwwLevel, &error);
    if (json.is_discarded()) error = "the text is " + (error == "not valid JSON" ? std::string("not JSON") : error);
    std::optional<CreateLevel> remote;
    if (!json.is_discarded()) remote = CreateLevel::FromJson(json, /*strict=*/true, &error);
    if (remote) {
      createLevel = std::move(*remote);
      return;
    }
    jsonError = true;
    engine::Log::Warning("remote level catalogue unreadable (" + error +
                         "); the packaged catalogue is used for the rest of the run");
  }
  ReadLevelFromLocal();
}

void DataParamManager::ReadLevelFromLocal() {
  path = "Level";
  textAsset = engine::Resources::LoadText("TextAssetManager/" + *path);
  if (!textAsset) return;
  // From here `path` holds the catalogue text itself, no longer the resource name.
  path = *textAsset;
  if (CreateLevel::HoldsNoCatalogue(*path)) {
    // Keeping the catalogue as it was is the rule; a packaged file without one is still a fault to see.
    engine::Log::Error("packaged level catalogue TextAssetManager/Level holds no catalogue (\"" +
                       path->substr(0, 16) + "\"); the catalogue is left as it was");
    return;
  }
  std::string error;
  if (auto local = CreateLevel::FromJsonText(*path, /*strict=*/false, &error)) {
    createLevel = std::move(*local);
  } else {
    engine::Log::Error("packaged level catalogue TextAssetManager/Level unreadable (" + error +
                       "); the catalogue is left as it was");
  }
}

// These values repeat the initialisers in the header, so a changed default must be changed in both
// places.
void DataParamManager::ResetToStartValues() {
  moveCamDrag = false;
  displayDailyReward = false;
  activeCMP = true;
  timeDelayShowAds = 60;
  timePlaying.reset();
  totalCashBefore = 0;
  displayCashText.Clear();
  displayBouderSelectOption.Clear();
  cannotAction = false;
  currentLevel = 0;
  hightestLevel = 0;
  percentTakePicture = 0;
  percentDown = 0;
  state = STATEGAMEPLAY::BEGIN;
  createLevel = CreateLevel{};
  wwwLevel.reset();
  path.reset();
  textAsset.reset();
  json = nullptr;
  jsonError = false;
}

}  // namespace makeover
