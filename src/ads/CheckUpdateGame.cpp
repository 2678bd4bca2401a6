/*
 * Decides whether the first scene moves on to "Loading" or stays for a store update. Start calls
 * StartFunc, which either loads the scene directly or creates the update service and runs
 * CheckForUpdate; that routine hands over to StartImmediateUpdate when an update is available. The
 * service handle is a member because both routines use it.
 */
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
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const nlohmann::json settings = engine::ParseJsonText(text);
  if (settings.is_discarded() || !settings.is_object()) {
    engine::Log::Error("services settings " + file.string() + ": not a JSON object; the update check stays off");
    return false;
  }
  const auto it = settings.find("activeCheckUpdate");
  // An absent member means off and is not logged, unlike one of the wrong type below.
  if (it == settings.end()) return false;
  if (!it->is_boolean()) {
    engine::Log::Error("services settings " + file.string() +
                       ": \"activeCheckUpdate\" is not true or false; the update check stays off");
    return false;
  }
  return it->get<bool>();
}

void CheckUpdateGame::Awake() { instance = this; }

void CheckUpdateGame::OnDestroy() {
  // Clears the pointer only if it still names this object, so a newer instance that has replaced
  // it is kept.
  if (instance == this) instance = nullptr;
}

void CheckUpdateGame::Start() {
  StartFunc();
  if (versionText) versionText->SetText(engine::Application::version());
}

void CheckUpdateGame::StartFunc() {
  if (!activeCheckUpdate) {
    engine::SceneManager::LoadScene("Loading");
    return;
  }
  appUpdateManager = std::make_unique<engine::InAppUpdateService>();
  StartRoutine(CheckForUpdate());
}

engine::Routine CheckUpdateGame::CheckForUpdate() {
  // The routine's own shared_ptr keeps the operation alive across the wait, which lets the lambda
  // below hold a plain pointer to it.
  std::shared_ptr<engine::InAppUpdateService::InfoOperation> operation = appUpdateManager->GetAppUpdateInfo();
  // A named wait: g++ 12 destroys a temporary with captures in a co_await expression twice.
  const engine::WaitUntil answered{[op = operation.get()] { return op->IsDone(); }};
  co_await answered;
  // A check that fails, for example with no network, must not block the game, so it continues to
  // "Loading" like a check that finds nothing.
  if (!operation->IsSuccessful()) {
    engine::Log::Warning("update: " + operation->error);
    engine::Log::Info("===================== loi check update");
    engine::SceneManager::LoadScene("Loading");
    co_return;
  }
  const engine::AppUpdateInfo& info = operation->result;
  engine::Log::Info("update: " + std::string(engine::ToString(info.updateAvailability)) + " (latest " +
                    info.latestVersion + ", this " + engine::Application::version() + ")");
  // Only this one status holds the player here; every other value falls through to "Loading".
  if (info.updateAvailability == engine::UpdateAvailability::UpdateAvailable) {
    StartRoutine(StartImmediateUpdate(info, engine::AppUpdateOptions::ImmediateAppUpdateOptions(true)));
    co_return;
  }
  engine::SceneManager::LoadScene("Loading");
}

// Both parameters are taken by value, so the copies live in this routine's frame. CheckForUpdate
// passes a reference into its operation's result and ends right after starting this routine, so a
// reference parameter could dangle.
engine::Routine CheckUpdateGame::StartImmediateUpdate(engine::AppUpdateInfo info, engine::AppUpdateOptions options) {
  std::shared_ptr<engine::InAppUpdateService::UpdateOperation> operation = appUpdateManager->StartUpdate(info, options);
  const engine::WaitUntil ended{[op = operation.get()] { return op->IsDone(); }};
  co_await ended;
  if (!operation->IsSuccessful()) engine::Log::Warning("update: " + operation->error);
  // The old version goes no further: no scene is loaded after an offered update.
  engine::Log::Info("============== check update complete");
}

}  // namespace makeover
