#include "ads/CheckUpdateGame.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/application.h"
#include "platform/core/json_text.h"
#include "platform/core/log.h"
#include "platform/core/scene_manager.h"
#include "platform/resources/resources.h"
#include "platform/ui/text.h"

namespace makeover {

bool CheckUpdateGame::ReadActiveCheckUpdate() {
  const std::filesystem::path file = engine::Resources::Root() / "Data" / "Services.json";
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    engine::Log::Warning("services settings " + file.string() + " missing; the update check stays off");
    return false;
  }
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const nlohmann::json settings = engine::ParseJsonText(text);
  if (settings.is_discarded() || !settings.is_object()) {
    engine::Log::Error("services settings " + file.string() + ": not a JSON object; the update check stays off");
    return false;
  }
  const auto it = settings.find("activeCheckUpdate");
  if (it == settings.end()) return false;
  if (!it->is_boolean()) {
    engine::Log::Error("services settings " + file.string() +
                       ": \"activeCheckUpdate\" is not true or false; the update check stays off");
    return false;
  }
  return it->get<bool>();
}

void CheckUpdateGame::Awake() {
  instance = this;
  activeCheckUpdate = ReadActiveCheckUpdate();
}

void CheckUpdateGame::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void CheckUpdateGame::Start() {
  StartFunc();
  if (versionText) versionText->SetText(engine::Application::version());
}

void CheckUpdateGame::StartFunc() {
  if (activeCheckUpdate)
    engine::Log::Warning("update check: no store update service in this build; going on");
  engine::SceneManager::LoadScene("Loading");
}

}  // namespace makeover
