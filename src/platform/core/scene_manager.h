#pragma once
// Scenes are built by functions registered under their names ("Startup", "Loading", "Menu", "Play").
// Loading is asynchronous in shape: LoadAsync returns an operation whose progress rises to 0.9 and
// stays there while activation is held back; once allowed, the frame loop activates the scene at
// the next frame boundary, destroying every object of the old scene that is not persistent.

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/core/notification.h"

namespace engine {

class AsyncOperation {
 public:
  /// 0 to 0.9 while loading, 0.9 while activation is held, 1 once the scene is active.
  float progress() const { return progress_; }
  bool isDone() const { return done_; }
  bool allowSceneActivation = true;
  const std::string& sceneName() const { return scene_; }

 private:
  friend class SceneManager;
  std::string scene_;
  float progress_ = 0;
  int framesLoading_ = 0;
  bool done_ = false;
};

class SceneManager {
 public:
  using Builder = std::function<void()>;
  static void Register(const std::string& name, Builder builder);
  static bool Has(const std::string& name);
  /// Name of the active scene ("" before the first one).
  static const std::string& ActiveSceneName();

  /// Starts loading a scene; a second request replaces a pending one.
  static std::shared_ptr<AsyncOperation> LoadAsync(const std::string& name);
  /// Loads without holding: activates at the next frame boundary.
  static void LoadScene(const std::string& name);

  /// Raised after a scene has been activated (its builder has run).
  static Notification& sceneLoaded();

  /// Frame loop: advances a pending load and activates it when allowed. Returns true if a scene changed.
  static bool ProcessFrameBoundary();
  static void Reset();

 private:
  static void Activate(const std::string& name);
};

using SceneLoader = SceneManager;

}  // namespace engine
