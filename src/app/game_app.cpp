#include "app/game_app.h"

#include <cstdio>
#include <filesystem>
#include <memory>

#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/scene_manager.h"
#include "platform/loop/engine.h"
#include "platform/resources/resources.h"
#include "platform/store/data_folder.h"
#include "platform/store/key_value_store.h"
#include "platform/store/prefs.h"

#ifndef MO_DEFAULT_ASSETS
#define MO_DEFAULT_ASSETS "assets"
#endif

namespace makeover {
namespace {

// Without a limit a headless run of the bare start-up scene would never end.
constexpr double kDefaultHeadlessSeconds = 5.0;

void RegisterScenes() {
  engine::SceneManager::Register("Startup", [] {});
}

}  // namespace

int RunGame(const Options& options) {
  if (options.seed) engine::Random::Seed(*options.seed);

  std::filesystem::path dataDir =
      options.dataDir.empty() ? engine::DataFolder::Default() : std::filesystem::path(options.dataDir);
  engine::DataFolder::Set(dataDir);
  std::string error;
  if (!engine::DataFolder::Ensure(&error)) {
    std::fprintf(stderr, "makeover: cannot use the data folder %s: %s\n", dataDir.c_str(), error.c_str());
  }
  std::unique_ptr<engine::KeyValueStore> store =
      engine::KeyValueStore::Open(dataDir / "prefs.sqlite", &error);
  if (!store) std::fprintf(stderr, "makeover: cannot open the store: %s\n", error.c_str());
  engine::Prefs::Use(store.get());

  if (options.printSave) {
    std::string saved = engine::Prefs::GetString("savedata");
    if (!saved.empty()) std::printf("%s\n", saved.c_str());
    engine::Prefs::Use(nullptr);
    return 0;
  }

  engine::Resources::SetRoot(options.assetsDir.empty() ? std::string(MO_DEFAULT_ASSETS) : options.assetsDir);

  // There is no window yet: every run is headless for now.
  engine::EngineConfig config;
  config.headless = true;
  config.fixedClock = true;
  config.screenWidth = options.screenWidth;
  config.screenHeight = options.screenHeight;
  engine::Engine eng(config);

  RegisterScenes();
  engine::SceneManager::LoadScene("Startup");

  double seconds = options.seconds;
  if (options.frames == 0 && seconds == 0) seconds = kDefaultHeadlessSeconds;
  long frames = eng.Run(options.frames, seconds);
  engine::Log::Info("ran " + std::to_string(frames) + " frames");

  engine::Prefs::Use(nullptr);
  return 0;
}

}  // namespace makeover
