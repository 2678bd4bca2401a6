#pragma once
// A "Play" scene in a headless engine with a fixed 1/60 s clock: a camera, the data holder, the ad
// manager, the audio manager (with short sounds at every clip index), effect pools that note what
// they were asked for, the HUD and the gameplay controller over a level built in code and served
// under a template path, plus helpers that drive touch 0 through the scripted input and tell what
// was heard.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/ContentTables.h"
#include "core/DataManager.h"
#include "core/DataParamManager.h"
#include "core/EventManager.h"
#include "ads/AdsManager.h"
#include "ads/ads_test_support.h"
#include "gameplay/DragObject.h"
#include "gameplay/GamePlayHost.h"
#include "gameplay/GamePlayManager.h"
#include "gameplay/GamePlayUIManager.h"
#include "gameplay/LevelController.h"
#include "gameplay/ResultPanel.h"
#include "gameplay/ScratchMask.h"
#include "gameplay/TargetObject.h"
#include "meta/LoadingPanel.h"
#include "meta/MusicManager.h"
#include "meta/SceneFlow.h"
#include "meta/ObjectPoolManagerHaveScript.h"
#include "meta/UnitParent.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_source.h"
#include "platform/core/application.h"
#include "platform/core/camera.h"
#include "platform/core/game_object.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/loop/engine.h"
#include "platform/physics/polygon_collider.h"
#include "platform/render/skeleton_renderer.h"
#include "platform/resources/resources.h"
#include "platform/store/data_folder.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"
#include "support/game_sounds.h"

namespace makeover::testing {

using TYPE = DragObject::TYPE;
using MOVE = DragObject::MOVE;
using STATE = DataParamManager::STATEGAMEPLAY;

/// The layer the hit areas of the test levels are on.
inline constexpr int kHitLayer = 8;
inline constexpr const char* kTemplate = "PrefabManager/LevelManager/Level 901";
/// A small skeleton the test levels use as their character.
inline constexpr const char* kCharacter = "Skeletons/TestCharacter";

/// A level made in code: a root with a LevelController, steps as its children (each with a working
/// point), and target areas beside them.
class LevelBuilder {
 public:
  engine::GameObject* root = nullptr;
  LevelController* level = nullptr;

  LevelBuilder() {
    root = engine::GameObject::Create("Level 901");
    level = root->AddComponent<LevelController>();
    engine::GameObject* character = engine::GameObject::Create("Character", &root->transform());
    level->sa = character->AddComponent<engine::SkeletonRenderer>();
    level->sa->SetSkeletonPath(kCharacter);
  }

  DragObject* AddStep(TYPE type, MOVE move = MOVE::NONE) {
    engine::GameObject* object =
        engine::GameObject::Create("Step" + std::to_string(stepCount_++), &root->transform());
    auto* step = object->AddComponent<DragObject>();
    step->type = type;
    step->move = move;
    if (DragObject::IsSelect(type)) step->indexItemSelectOption = 0;
    engine::GameObject* point = engine::GameObject::Create("Point", &object->transform());
    step->point = &point->transform();
    return step;
  }

  /// A new empty group of `step`.
  DragObject::InfoLstTargetObject& AddGroup(DragObject* step) {
    step->infoLstTargetObjects.emplace_back();
    return step->infoLstTargetObjects.back();
  }

  /// A target area at `maskAt` (its 1 × 1 mask) whose hit area, a square of side `hitSide`, lies at
  /// `hitAt`; the hit area and the mask are apart so a drag over one leaves the other untouched.
  TargetObject* AddTarget(DragObject::InfoLstTargetObject& group, engine::Vec2 maskAt, engine::Vec2 hitAt,
                          bool withMask = true, float hitSide = 1.0f) {
    engine::GameObject* object =
        engine::GameObject::Create("Target" + std::to_string(targetCount_++), &root->transform());
    object->transform().SetPosition({maskAt.x, maskAt.y, 0});
    auto* target = object->AddComponent<TargetObject>();
    if (withMask) {
      auto* mask = object->AddComponent<ScratchMask>();
      mask->pixelsPerUnit = 16;
      target->scratchMask = mask;
    }
    engine::GameObject* hitObject = engine::GameObject::Create("Hit", &object->transform());
    hitObject->transform().SetPosition({hitAt.x, hitAt.y, 0});
    hitObject->SetLayer(kHitLayer);
    // Shaped before it wakes, so it registers with its outline.
    hitObject->SetActive(false);
    auto* collider = hitObject->AddComponent<engine::PolygonCollider2D>();
    const float s = hitSide / 2;
    collider->SetPoints({{-s, -s}, {s, -s}, {s, s}, {-s, s}});
    hitObject->SetActive(true);
    target->collider2D = collider;
    group.infoTargetObj.push_back({target});
    return target;
  }

  /// A picture object under `target` (a tap target's look).
  engine::GameObject* AddPicture(TargetObject* target) {
    engine::GameObject* picture =
        engine::GameObject::Create("Picture" + std::to_string(target->sp.size()), &target->transform());
    target->sp.push_back(picture);
    return picture;
  }

  engine::Transform* AddZoomPoint(engine::Vec2 at) {
    engine::GameObject* point =
        engine::GameObject::Create("Zoom" + std::to_string(level->pointZooms.size()), &root->transform());
    point->transform().SetPosition({at.x, at.y, 0});
    level->pointZooms.push_back(&point->transform());
    return &point->transform();
  }

  /// Bakes the level the way the level tool does.
  void Bake() { level->Load(nullptr, "Level 901"); }

 private:
  int stepCount_ = 0;
  int targetCount_ = 0;
};

/// A pooled effect that only notes which pool started it and hands itself back at once.
class RecordingUnit : public UnitParent {
 public:
  int pool = 0;
  std::vector<int>* started = nullptr;
  void OnStart(engine::Vec3 scale, engine::Vec2 pos) override {
    UnitParent::OnStart(scale, pos);
    if (started) started->push_back(pool);
  }
};

struct SceneValues {
  std::vector<int> rewardStage{100, 200, 300};
  std::vector<std::string> nameSubStep{"clean", "paint", "tap", "pick", "spawn"};
  float cameraSize = 5;
};

class PlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    dir_ =
        std::filesystem::temp_directory_path() / ("mo-play-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(dir_ / "assets" / "Skeletons");
    std::filesystem::copy_file(std::string(MO_TEST_FIXTURES) + "/skeleton/basic.json",
                               dir_ / "assets" / (std::string(kCharacter) + ".json"));
    engine::DataFolder::Set(dir_);
    oldRoot_ = engine::Resources::Root();
    engine::Resources::SetRoot(dir_ / "assets");
    engine::Resources::ClearCache();
    DataParamManager::ResetToStartValues();
    DataManager::hooks = {};
    MusicManager::init = false;
    LoadingPanel::ResetRun();
    // The panels a level's end and its scene change make, where the game puts them.
    InstallSceneFlow();
    RegisterResultPanel();
    WriteSounds();
    engine::AudioLog::Clear();
    engine::EngineConfig config;
    config.screenWidth = 960;  // aspect 0.5
    config.screenHeight = 1920;
    eng_.emplace(config);
  }

  void TearDown() override {
    eng_.reset();
    // The levels and pools served here must not shadow the packaged ones for later tests of the run.
    engine::Resources::UnregisterFactory(kTemplate);
    for (int i = 0; i < 4; ++i) engine::Resources::UnregisterFactory("Test/RecordingPool" + std::to_string(i));
    DataParamManager::ResetToStartValues();
    DataManager::hooks = {};
    MusicManager::init = false;
    LoadingPanel::ResetRun();
    engine::AudioLog::Clear();
    engine::AudioClips::ClearCache();
    engine::Resources::SetRoot(oldRoot_);
    engine::Resources::ClearCache();
    engine::DataFolder::Set({});
    engine::Log::SetEnabled(true);
    engine::Application::SetMultiTouchEnabled(true);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  /// Short sounds at every clip index the game plays (music 0, effects 0 to 9, clicks 0 to 2).
  void WriteSounds() { WriteGameSounds(dir_ / "assets", 0.05); }

  /// Effect pools whose objects note which pool started them in `pooled`.
  void MakeRecordingPools() {
    std::vector<UnitPoolerHaveScript> pools;
    for (int i = 0; i < 4; ++i) {
      const std::string path = "Test/RecordingPool" + std::to_string(i);
      engine::Resources::RegisterFactory(path, [this, i](engine::Transform* parent) {
        engine::GameObject* object = engine::GameObject::Create("Recording", parent);
        auto* unit = object->AddComponent<RecordingUnit>();
        unit->pool = i;
        unit->started = &pooled;
        return object;
      });
      pools.push_back({path, 1});
    }
    ObjectPoolManagerHaveScript::Spawn(pools);
  }

  // ---- what was heard ----
  /// One-shots of effect clip `index`.
  static int CountOther(int index) {
    const std::string clip = "Sounds/sound_" + std::to_string(index);
    int n = 0;
    for (const auto& play : engine::AudioLog::Entries()) n += play.clip == clip && play.oneShot ? 1 : 0;
    return n;
  }
  /// Button clicks (of sound `index`, or of any click sound with -1).
  static int Clicks(int index = -1) { return ClicksHeard(index); }
  /// The tool's looped sound sounds now.
  static bool LoopOn() {
    return MusicManager::instance && MusicManager::instance->GetSoundLoopObject()->isPlaying();
  }

  /// The data holder, with `levels` levels and option group 0 ("Nails": two looks).
  void MakeHolder(int levels = 1) {
    ContentTables tables;
    for (int i = 1; i <= levels; ++i)
      tables.levelData.infoLevel.push_back({"Level " + std::to_string(i), ""});
    // Option group 0: the looks the choice steps of the test levels offer.
    OptionData::InfoItemSelectOption looks;
    looks.nameItem = "Nails";
    for (const char* name : {"Nail_Red", "Nail_Blue"}) {
      OptionData::Info look;
      look.nameItem = name;
      looks.infoOption.push_back(look);
    }
    tables.optionData.infoItemSelectOption.push_back(looks);
    holder =
        engine::GameObject::Create("DataManager")->AddComponent<DataManager>(tables, DataManagerSettings{});
    ::makeover::testing::StartAnalyticsReceivers();  // the analytics manager: its receivers are what the tests read
  }

  /// Builds the scene around the level `build` makes and runs its first frame.
  void StartLevel(std::function<void(LevelBuilder&)> build, SceneValues values = {}) {
    engine::GameObject* camObject = engine::GameObject::Create("Main Camera");
    camObject->transform().SetPosition({0, 0, -10});
    cam = camObject->AddComponent<engine::Camera>();
    cam->SetOrthographicSize(values.cameraSize);
    MakeHolder();
    UseQuickAds();
    AdsManager::Spawn();
    MusicManager::Spawn();
    MakeRecordingPools();
    ServeAndPlay(std::move(build), values);
  }

  /// Serves the level `build` makes under the test template as the catalogue's only level, then makes
  /// the HUD and the gameplay controller with the scene's values and runs its first frame.
  void ServeAndPlay(std::function<void(LevelBuilder&)> build, const SceneValues& values = {}) {
    engine::Resources::RegisterFactory(kTemplate, [build](engine::Transform* parent) {
      LevelBuilder b;
      if (parent) b.root->transform().SetParent(parent, false);
      build(b);
      b.Bake();
      return b.root;
    });
    DataParamManager::createLevel.info = {{1, 901}};
    DataParamManager::currentLevel = 0;
    hud = GamePlayUIManager::Create(3);
    engine::GameObject* object = engine::GameObject::Create("GamePlayManager");
    object->SetActive(false);
    gm = object->AddComponent<GamePlayManager>();
    gm->lm = 1u << kHitLayer;
    gm->rewardStage = values.rewardStage;
    gm->nameSubStep = values.nameSubStep;
    object->SetActive(true);
    eng_->Step();
  }

  LevelController* level() const { return gm->GetLevelManager(); }
  DragObject* StepAt(int i) const { return level()->GetLstDragObjs().at(static_cast<std::size_t>(i)); }

  /// Steps frames until `done` holds (at most `maxFrames`); false if it never did.
  bool RunUntil(const std::function<bool()>& done, int maxFrames = 600) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      eng_->Step();
    }
    return done();
  }
  bool RunUntilPlay(int maxFrames = 600) {
    return RunUntil([] { return DataParamManager::state == STATE::PLAY; }, maxFrames);
  }

  engine::Vec2 Screen(engine::Vec2 world) const {
    return cam->WorldToScreenPoint({world.x, world.y, 0}).xy();
  }

  /// One frame with touch 0 at a world point (down or up).
  void TouchWorld(engine::Vec2 world, bool down) {
    engine::ScriptedInput::Push({Screen(world), down});
    eng_->Step();
  }
  /// Presses at `from`, drags to `to` over `frames` frames and holds there for `hold` frames (no release).
  void DragWorld(engine::Vec2 from, engine::Vec2 to, int frames, int hold = 0) {
    for (int i = 0; i <= frames; ++i) TouchWorld(from + (to - from) * (static_cast<float>(i) / frames), true);
    for (int i = 0; i < hold; ++i) TouchWorld(to, true);
  }
  void ReleaseWorld(engine::Vec2 at) { TouchWorld(at, false); }

  /// A press and a release at the middle of a UI object's rectangle.
  void TapUi(engine::GameObject* object) {
    ASSERT_NE(object, nullptr);
    auto* rect = object->GetComponent<engine::RectTransform>();
    ASSERT_NE(rect, nullptr);
    const engine::Rect r = rect->ScreenRect();
    const engine::Vec2 at{r.x + r.w / 2, r.y + r.h / 2};
    engine::ScriptedInput::Push({at, true});
    eng_->Step();
    engine::ScriptedInput::Push({at, false});
    eng_->Step();
  }

  bool Shown(engine::GameObject* object) const { return object && object->activeSelf(); }

  /// Every mask of group `g` of `step` made fully scratched (erase) or whole (restore) as the data says.
  static void FillMasks(DragObject* step, int g, int count) {
    auto& group = step->infoLstTargetObjects.at(static_cast<std::size_t>(g));
    for (int i = 0; i < count; ++i) {
      ScratchMask* mask = group.infoTargetObj.at(static_cast<std::size_t>(i)).targetObjs->scratchMask;
      if (step->type == TYPE::RESTORE)
        mask->Clear();
      else
        mask->Fill();
    }
  }

  /// The analytics calls of `method` recorded so far.
  std::vector<nlohmann::json> EventArgs(const std::string& method) const { return RecordedEventArgs(dir_, method); }

  std::filesystem::path dir_;
  std::filesystem::path oldRoot_;
  std::optional<engine::Engine> eng_;
  engine::Camera* cam = nullptr;
  DataManager* holder = nullptr;
  GamePlayUIManager* hud = nullptr;
  GamePlayManager* gm = nullptr;
  /// The pools the recording pools were asked for, in order.
  std::vector<int> pooled;
};

}  // namespace makeover::testing
