#pragma once
// The audio and effect tests run in a headless engine with a fixed 1/60 s clock over a temporary data
// folder and resource root: short sounds at every clip index the game plays, the packaged touch-ripple
// skeleton, a test skeleton with animation events, a main camera and a canvas to aim effects at, and
// the data holder when a test needs the player's record.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/ContentTables.h"
#include "core/DataManager.h"
#include "core/DataManagerSettings.h"
#include "core/DataParamManager.h"
#include "core/EventManager.h"
#include "meta/MusicManager.h"
#include "meta/ObjectPoolManagerHaveScript.h"
#include "meta/ObjectPoolerHaveScript.h"
#include "meta/UnitParent.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/application.h"
#include "platform/core/camera.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/core/wall_clock.h"
#include "platform/loop/engine.h"
#include "platform/render/skeleton_renderer.h"
#include "platform/resources/resources.h"
#include "platform/store/data_folder.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "support/game_sounds.h"

namespace makeover::fx_testing {

/// The repository (packaged assets and shared fixtures live under it).
inline const std::filesystem::path kRepo =
    std::filesystem::path(MO_TEST_FIXTURES "/../..").lexically_normal();
/// The packaged ripple skeleton, served under its own path.
inline constexpr const char* kRippleSkeleton = "Skeletons/EffectTouch";
/// A small skeleton whose animations raise events: "idle" (1 s, event "1" at 0.5) and "wave" (0.5 s,
/// events "start" at 0, "1" at 0.25 and "end" at 0.5).
inline constexpr const char* kEventSkeleton = "Skeletons/FxEvents";

inline ::testing::AssertionResult Near(engine::Vec2 actual, engine::Vec2 expected, float tolerance) {
  if (std::fabs(actual.x - expected.x) <= tolerance && std::fabs(actual.y - expected.y) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got (" << actual.x << ", " << actual.y << "), expected ("
                                       << expected.x << ", " << expected.y << ")";
}

class EffectsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    dir_ = std::filesystem::temp_directory_path() / ("mo-fx-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(dir_ / "assets" / "Skeletons");
    std::filesystem::copy_file(kRepo / "assets" / (std::string(kRippleSkeleton) + ".json"),
                               dir_ / "assets" / (std::string(kRippleSkeleton) + ".json"));
    std::filesystem::copy_file(kRepo / "tests/fixtures/skeleton/basic.json",
                               dir_ / "assets" / (std::string(kEventSkeleton) + ".json"));
    engine::DataFolder::Set(dir_);
    oldRoot_ = engine::Resources::Root();
    engine::Resources::SetRoot(dir_ / "assets");
    engine::Resources::ClearCache();
    engine::SkeletonRenderer::ClearDataCache();
    engine::WallClock::Set(engine::DateTime::FromParts(2024, 3, 15, 10, 0, 0).value());
    engine::Random::Seed(7);
    ResetGameStatics();
    engine::AudioLog::Clear();
    engine::AudioClips::ClearCache();
    eng_.emplace(engine::EngineConfig{});
  }

  void TearDown() override {
    eng_.reset();
    ResetGameStatics();
    engine::AudioLog::Clear();
    engine::AudioClips::ClearCache();
    engine::SkeletonRenderer::ClearDataCache();
    engine::WallClock::UseSystem();
    engine::Resources::SetRoot(oldRoot_);
    engine::Resources::ClearCache();
    engine::DataFolder::Set({});
    // The data holder switches these for the whole process; later tests expect the engine's defaults.
    engine::Log::SetEnabled(true);
    engine::Application::SetMultiTouchEnabled(true);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  static void ResetGameStatics() {
    DataParamManager::ResetToStartValues();
    DataManager::hooks = {};
    MusicManager::init = false;
  }

  // ---- sounds ----
  /// A short WAV at "Sounds/<name>" of the resource root.
  void WriteSound(const std::string& name, double seconds = 0.5) {
    testing::WriteSound(dir_ / "assets", name, seconds);
  }
  /// Every clip index the game plays: music 0, effects 0 to 9, clicks 0 to 2.
  void WriteGameSounds(double seconds = 0.5) { testing::WriteGameSounds(dir_ / "assets", seconds); }
  /// Plays of `clip` ("Sounds/sound_8") in the audio log, one-shots or not.
  static int Plays(const std::string& clip, bool oneShot) {
    int n = 0;
    for (const auto& play : engine::AudioLog::Entries())
      n += play.clip == clip && play.oneShot == oneShot ? 1 : 0;
    return n;
  }

  // ---- scene pieces ----
  engine::Camera* MakeCamera(engine::Vec2 at = {0, 0}, float size = 5) {
    engine::GameObject* object = engine::GameObject::Create("Main Camera");
    object->transform().SetPosition({at.x, at.y, -10});
    auto* camera = object->AddComponent<engine::Camera>();
    camera->SetOrthographicSize(size);
    return camera;
  }

  /// A canvas (scaler at the 1080 × 1920 reference, matching width and height alike).
  static engine::GameObject* MakeCanvas(const std::string& name = "Canvas") {
    engine::GameObject* canvas = engine::GameObject::Create(name);
    canvas->AddComponent<engine::Canvas>();
    canvas->AddComponent<engine::CanvasScaler>()->SetMatchWidthOrHeight(0.5f);
    return canvas;
  }

  /// A text label of `size` anchored and pivoted at `anchor` of its canvas, its pivot `offset` from there.
  static engine::Text* MakeLabel(engine::GameObject* canvas, engine::Vec2 anchor, engine::Vec2 offset,
                                 engine::Vec2 size = {240, 80}) {
    engine::GameObject* object = engine::GameObject::Create("CashText", &canvas->transform());
    auto* rect = object->AddComponent<engine::RectTransform>();
    rect->SetAnchorMin(anchor);
    rect->SetAnchorMax(anchor);
    rect->SetPivot(anchor);
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(offset);
    return object->AddComponent<engine::Text>();
  }

  /// The data holder over empty tables (a fresh record: this is the installation's first session).
  DataManager* MakeHolder() {
    holder_ = engine::GameObject::Create("DataManager")
                  ->AddComponent<DataManager>(ContentTables{}, DataManagerSettings{});
    ::makeover::testing::StartAnalyticsReceivers();  // the analytics manager: its receivers are what the tests read
    return holder_;
  }

  // ---- frames ----
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) eng_->Step();
  }
  /// Steps frames until `done` holds (at most `maxFrames`); false if it never did.
  bool RunUntil(const std::function<bool()>& done, int maxFrames = 600) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      eng_->Step();
    }
    return done();
  }

  // ---- pools ----
  /// Copies of pool `index` of the live manager that are in use (active).
  static int ActiveIn(int index) {
    auto* manager = ObjectPoolManagerHaveScript::Instance;
    if (!manager || index >= static_cast<int>(manager->listPooler.size())) return -1;
    int n = 0;
    for (UnitParent* unit : manager->listPooler[static_cast<std::size_t>(index)]->PooledUnit)
      n += unit->gameObject().activeSelf() ? 1 : 0;
    return n;
  }

  // ---- analytics ----
  /// Args of every recorded call of `method`, in order.
  std::vector<nlohmann::json> EventArgs(const std::string& method) const {
    return testing::RecordedEventArgs(dir_, method);
  }

  std::filesystem::path dir_;
  std::filesystem::path oldRoot_;
  std::optional<engine::Engine> eng_;
  DataManager* holder_ = nullptr;
};

}  // namespace makeover::fx_testing
