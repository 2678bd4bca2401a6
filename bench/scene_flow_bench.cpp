// Scene flow and the reward fly: what a change from one level to the next costs beyond the loading
// bar's timed fill (tidy up, build the next "Play" scene, activate it and run its first frame), and one
// frame of a reward fly with five cash icons in the air while the counter counts (no drawing).

#include <benchmark/benchmark.h>

#include <filesystem>

#include "core/DataManager.h"
#include "core/DataParamManager.h"
#include "gameplay/GamePlayUIManager.h"
#include "gameplay/OptionPanel.h"
#include "meta/LoadingPanel.h"
#include "meta/ObjectPoolManagerHaveScript.h"
#include "meta/ObjectPoolerHaveScript.h"
#include "meta/SceneFlow.h"
#include "meta/UiBuild.h"
#include "meta/UnitParent.h"
#include "platform/core/camera.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_manager.h"
#include "platform/store/data_folder.h"
#include "platform/ui/canvas.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"
#include "play_support.h"

namespace {

using makeover::DataParamManager;
using makeover::GamePlayManager;
using makeover::GamePlayUIManager;
using makeover::LoadingPanel;

void BM_SceneChange_PlayToPlay(benchmark::State& state) {
  engine::Resources::SetRoot(MO_DEFAULT_ASSETS);
  engine::DataFolder::Set(std::filesystem::temp_directory_path() / "mo-scene-bench");
  engine::DataFolder::Ensure(nullptr);
  engine::Engine eng;
  DataParamManager::ResetToStartValues();
  makeover::MusicManager::init = false;
  // As in the game: the option panel is kept across scenes and moves to each new HUD, and the first
  // level is started through the scene loader.
  makeover::RegisterOptionPanel();
  makeover::InstallSceneFlow();
  makeover::DataManager::Spawn();
  DataParamManager::LoadInfoLevelFunc();
  engine::SceneManager::Register("Play", [] { makeover::BuildPlayScene(); });
  engine::SceneManager::LoadScene("Play");
  for (int i = 0; i < 10 && !GamePlayManager::Instance; ++i) eng.Step();
  eng.Step();
  if (!GamePlayManager::Instance || !GamePlayManager::Instance->GetLevelManager()) {
    state.SkipWithError("the first level is not packaged");
    return;
  }
  LoadingPanel::firstLoadDone = true;
  for (auto _ : state) {
    // The old controller's address may be reused by the new one: only its reference knows it went.
    engine::Ref<GamePlayManager> old(GamePlayManager::Instance);
    DataParamManager::currentLevel = 0;
    GamePlayUIManager::Instance->ShowLoadingPanel("Play");
    // The bar's timed fill is not the work measured: it is full at once.
    if (LoadingPanel* panel = LoadingPanel::loadingPanel; panel && panel->fillImage)
      panel->fillImage->SetFillAmount(1);
    int frames = 0;
    while ((old || !GamePlayManager::Instance) && frames < 30) {
      eng.Step();
      ++frames;
    }
    eng.Step();  // the new scene's first frame: the controller starts the level
    if (old || !GamePlayManager::Instance || !GamePlayManager::Instance->GetLevelManager()) {
      state.SkipWithError("the next level never came");
      return;
    }
  }
}
BENCHMARK(BM_SceneChange_PlayToPlay)->Unit(benchmark::kMillisecond);

void BM_RewardFly_Frame(benchmark::State& state) {
  engine::Resources::SetRoot(MO_DEFAULT_ASSETS);
  engine::EngineConfig config;
  engine::Engine eng(config);
  DataParamManager::ResetToStartValues();
  makeover::InstallSceneFlow();
  engine::GameObject* camObject = engine::GameObject::Create("Main Camera");
  camObject->transform().SetPosition({0, 0, -10});
  camObject->AddComponent<engine::Camera>()->SetOrthographicSize(9.6f);
  engine::GameObject* canvas = engine::GameObject::Create("Canvas");
  canvas->AddComponent<engine::Canvas>();
  canvas->AddComponent<engine::CanvasScaler>();
  engine::GameObject* counter =
      makeover::ui_build::Box(&canvas->transform(), "Counter", {1, 1}, {-30, -30}, {300, 100});
  engine::Text* label = makeover::ui_build::Label(counter, "0", 48, engine::Color::White());
  auto* pools = makeover::ObjectPoolManagerHaveScript::Spawn();
  // Six icons: while the first has landed and the counter counts, the other five are in the air.
  constexpr int kIcons = 6;
  int arrivedAt = 0;
  auto inFlight = [&] {
    int active = 0;
    for (makeover::UnitParent* unit : pools->listPooler[0]->PooledUnit)
      active += unit->gameObject().activeSelf() ? 1 : 0;
    return active;
  };
  auto launch = [&] {
    pools->ClearAllPool();
    DataParamManager::totalCashBefore = 1000;
    pools->SpawnResources(0, {0, -4}, {1, 1}, label, kIcons, false, 0.5f, 0.1f, [] {});
    // To the moment the first icon lands: all of them out, then one fewer.
    for (int i = 0; i < 600 && inFlight() != kIcons; ++i) eng.Step();
    for (int i = 0; i < 600 && inFlight() != kIcons - 1; ++i) eng.Step();
    arrivedAt = 0;
  };
  launch();
  if (inFlight() != kIcons - 1) {
    state.SkipWithError("the icons never flew");
    return;
  }
  for (auto _ : state) {
    eng.Step();
    if (inFlight() != kIcons - 1 || ++arrivedAt > 4) {
      state.PauseTiming();
      launch();
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_RewardFly_Frame)->Unit(benchmark::kMicrosecond);

}  // namespace
