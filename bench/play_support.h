#pragma once
// The "Play" scene of the first packaged level in a headless engine, shared by the level benchmarks,
// and the bot that brings it to the frame a benchmark measures.

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/AutoplayBot.h"
#include "app/PlayScene.h"
#include "core/DataManager.h"
#include "core/DataParamManager.h"
#include "gameplay/GamePlayManager.h"
#include "meta/MusicManager.h"
#include "platform/core/log.h"
#include "platform/loop/engine.h"
#include "platform/render/sdl_backend.h"
#include "platform/resources/resources.h"
#include "platform/store/data_folder.h"
#include "platform/ui/ui_system.h"

#ifndef MO_DEFAULT_ASSETS
#define MO_DEFAULT_ASSETS "assets"
#endif

namespace bench {

struct PlayRun {
  std::unique_ptr<engine::Engine> eng;
  /// With drawing: the renderer the benchmark draws the frame with (frames are drawn only when asked).
  engine::SdlBackend* drawing = nullptr;
  std::string error;
  /// The UI's drawing pass, withdrawn with the run: passes are global, and every run left its own
  /// would draw the interface once more for each run before it.
  int uiPass = -1;

  /// Builds the scene; false (and `error`) when the first level is not packaged or, with `draw`, when
  /// no renderer could be made.
  bool Start(bool draw = false) {
    using makeover::DataParamManager;
    engine::Resources::SetRoot(MO_DEFAULT_ASSETS);
    engine::DataFolder::Set(std::filesystem::temp_directory_path() / "mo-play-bench");
    engine::DataFolder::Ensure(nullptr);
    engine::EngineConfig config;
    if (draw) {
      setenv("SDL_VIDEODRIVER", "dummy", 1);
      config.drawEveryFrame = false;  // only the measured draws
    }
    eng = std::make_unique<engine::Engine>(config);
    if (draw) {
      auto backend = engine::CreateSdlBackend({});
      if (!backend) {
        error = "no renderer";
        return false;
      }
      drawing = backend.get();
      eng->SetBackend(std::move(backend));
      uiPass = engine::UiSystem::InstallOverlayPass();
    }
    DataParamManager::ResetToStartValues();
    makeover::MusicManager::init = false;
    makeover::DataManager::Spawn();
    DataParamManager::LoadInfoLevelFunc();
    error = "the first level is not packaged";
    if (DataParamManager::createLevel.info.empty()) return false;
    DataParamManager::currentLevel = 0;
    const int prefab = DataParamManager::createLevel.info[0].prefab;
    if (!engine::Resources::HasTemplate("PrefabManager/LevelManager/Level " + std::to_string(prefab)))
      return false;
    makeover::BuildPlayScene();
    eng->Step();
    if (!makeover::GamePlayManager::Instance || !makeover::GamePlayManager::Instance->GetLevelManager())
      return false;
    error.clear();
    return true;
  }

  /// Has the bot play (it never quits) until `reached` holds, for at most two minutes of game time;
  /// returns the bot, or null when the moment never came.
  makeover::AutoplayBot* PlayUntil(const std::function<bool(makeover::GamePlayManager&)>& reached) {
    makeover::AutoplayBot* bot = makeover::AutoplayBot::Spawn(1);
    bot->quitWhenDone = false;
    bot->printSummaries = false;
    makeover::GamePlayManager& gm = *makeover::GamePlayManager::Instance;
    for (int i = 0; i < 60 * 120; ++i) {
      if (reached(gm)) return bot;
      eng->Step();
    }
    return reached(gm) ? bot : nullptr;
  }

  ~PlayRun() {
    if (uiPass >= 0) engine::OverlayPasses::Remove(uiPass);
    eng.reset();
    engine::Log::SetEnabled(true);
  }
};

}  // namespace bench
