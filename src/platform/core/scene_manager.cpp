/*
 * Keeps one pending load and moves it forward a step per frame boundary. A request only records an
 * operation; the boundary call raises its progress, waits for permission, then swaps the scenes
 * and runs the registered builder. Callers follow the load through the shared operation.
 */
#include "platform/core/scene_manager.h"

#include "platform/core/log.h"
#include "platform/core/world.h"

namespace engine {
namespace {
// Frames a load takes before it reports 0.9: enough for a loading bar to show movement.
constexpr int kLoadFrames = 3;

struct State {
  std::map<std::string, SceneManager::Builder> builders;
  std::string active;
  std::shared_ptr<AsyncOperation> pending;
  Notification loaded;
};
State& S() {
  static State s;
  return s;
}
}  // namespace

void SceneManager::Register(const std::string& name, Builder builder) {
  S().builders[name] = std::move(builder);
}
bool SceneManager::Has(const std::string& name) { return S().builders.count(name) > 0; }
const std::string& SceneManager::ActiveSceneName() { return S().active; }
Notification& SceneManager::sceneLoaded() { return S().loaded; }

std::shared_ptr<AsyncOperation> SceneManager::LoadAsync(const std::string& name) {
  auto op = std::make_shared<AsyncOperation>();
  op->scene_ = name;
  if (!Has(name)) {
    // The operation comes back already done, so a caller polling isDone does not wait forever.
    Log::Error("no scene named \"" + name + "\"");
    op->done_ = true;
    op->progress_ = 1;
    return op;
  }
  S().pending = op;
  return op;
}

void SceneManager::LoadScene(const std::string& name) { LoadAsync(name); }

bool SceneManager::ProcessFrameBoundary() {
  auto op = S().pending;
  if (!op) return false;
  // Three calls report 0.3, 0.6 and 0.9; the fourth is the earliest that can activate.
  if (op->framesLoading_ < kLoadFrames) {
    ++op->framesLoading_;
    op->progress_ = 0.9f * static_cast<float>(op->framesLoading_) / kLoadFrames;
    return false;
  }
  if (!op->allowSceneActivation) return false;
  // Cleared before activation, so a load requested by the builder or a sceneLoaded handler stays
  // pending.
  S().pending.reset();
  Activate(op->scene_);
  op->progress_ = 1;
  op->done_ = true;
  return true;
}

void SceneManager::Activate(const std::string& name) {
  World& world = World::Get();
  world.DestroyScene();
  world.BeginScene();
  S().active = name;
  auto builder = S().builders[name];
  world.BeginBatch();
  builder();
  world.EndBatch();
  S().loaded.Raise();
}

// Registered builders are kept; sceneLoaded handlers are dropped.
void SceneManager::Reset() {
  S().pending.reset();
  S().active.clear();
  S().loaded.Clear();
}

}  // namespace engine
