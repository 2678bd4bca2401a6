/*
 * Converts the level table into catalogue text on disk and reads the packaged catalogue back, both
 * through one working copy held in the object.
 */
#include "core/CreateJsonForLevel.h"

#include "platform/core/log.h"
#include "platform/resources/resources.h"
#include "platform/store/file_io.h"

namespace makeover {

bool CreateJsonForLevel::CreateLevel() {
  if (!levelData) {
    engine::Log::Error("catalogue writer: no level table");
    return false;
  }
  createLevel.info.clear();
  for (std::size_t i = 0; i < levelData->infoLevel.size(); ++i) {
    // Index 0 becomes level 1 with template 1.
    const int number = static_cast<int>(i) + 1;
    createLevel.info.push_back({number, number});
  }
  tempCreateLevel = createLevel.ToJsonText();
  engine::Log::Info(tempCreateLevel);
  // By now the working copy is already replaced, so a failed write leaves it different from the
  // file.
  if (!engine::WriteAllText(catalogueFile, tempCreateLevel)) {
    engine::Log::Error("catalogue writer: could not write " + catalogueFile.string());
    return false;
  }
  return true;
}

bool CreateJsonForLevel::Load() {
  path = "Level";
  textAsset = engine::Resources::LoadText("TextAssetManager/" + path);
  if (!textAsset) return false;
  tempCreateLevel = *textAsset;
  // The qualifier is needed: inside this class, plain CreateLevel names the member function.
  if (makeover::CreateLevel::HoldsNoCatalogue(tempCreateLevel)) return false;
  std::string error;
  auto read = makeover::CreateLevel::FromJsonText(tempCreateLevel, /*strict=*/false, &error);
  if (!read) {
    engine::Log::Error("catalogue writer: the packaged catalogue is unreadable (" + error + ")");
    return false;
  }
  createLevel = std::move(*read);
  return true;
}

void CreateJsonForLevel::ClearLevel() { createLevel.info.clear(); }

}  // namespace makeover
