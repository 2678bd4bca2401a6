#pragma once
// The shared panels in a headless engine with a fixed 1/60 s clock at the reference screen size
// (1080 × 1920, so interface units are screen pixels): a temporary data folder and resource root
// with short sounds at every clip index, stand-in pictures for the switches and the flags, the
// packaged localisation table, the shared templates and the data holder's hooks, the data holder
// and the audio manager. Screens are made in the test's own scenes; touches go through the scripted
// input to the interface as the game's loop hands them on.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/ContentTables.h"
#include "core/DataManager.h"
#include "core/DataParamManager.h"
#include "core/EventManager.h"
#include "meta/LoadingPanel.h"
#include "meta/MenuUIManager.h"
#include "meta/MusicManager.h"
#include "meta/PlayScreen.h"
#include "meta/PopUpMess.h"
#include "meta/SceneFlow.h"
#include "meta/UIParent.h"
#include "platform/audio/audio.h"
#include "platform/core/application.h"
#include "platform/core/game_object.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/scene_manager.h"
#include "platform/core/time.h"
#include "platform/loop/engine.h"
#include "platform/render/draw.h"
#include "platform/resources/resources.h"
#include "platform/services/browser.h"
#include "platform/services/localization_table.h"
#include "platform/store/data_folder.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_system.h"
#include "support/temp_folder.h"
#include "support/game_sounds.h"
#include "support/find_object.h"

namespace makeover::testing::panels {

/// A screen manager standing in for the "Play" scene's HUD: it notes what the popups ask of it.
class RecordingPlayScreen : public UIParent, public PlayScreen {
 public:
  std::vector<std::string> calls;
  void ShowUI(bool show) override { calls.push_back(show ? "ShowUI(true)" : "ShowUI(false)"); }
  void DeactivateGameController() override { calls.push_back("DeactivateGameController"); }
  void NextScene() override { calls.push_back("NextScene"); }
};

/// How many direct children of `parent` are named `name`.
inline int ChildrenNamed(const engine::GameObject* parent, std::string_view name) {
  int n = 0;
  for (int i = 0; i < parent->transform().childCount(); ++i)
    n += parent->transform().GetChild(i)->gameObject().name() == name ? 1 : 0;
  return n;
}

inline bool IsLastSibling(const engine::GameObject* object) {
  const engine::Transform* parent = object->transform().parent();
  return parent && object->transform().GetSiblingIndex() == parent->childCount() - 1;
}

inline std::string PackagedLocalization() {
  std::ifstream in(std::filesystem::path(MO_DEFAULT_ASSETS) / "Data" / "Localization.json", std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class PanelsTest : public ::testing::Test {
 protected:
  /// The test's own scenes: each makes a screen manager (a plain one, or one standing in for the HUD).
  /// "Menu" and "Loading" are the game's.
  static constexpr const char* kSceneA = "PanelsTest A";
  static constexpr const char* kSceneB = "PanelsTest B";
  static constexpr const char* kPlayLikeScene = "PanelsTest PlayScreen";

  void SetUp() override {
    std::filesystem::create_directories(assets());
    engine::DataFolder::Set(dir_.Path());
    oldRoot_ = engine::Resources::Root();
    engine::Resources::SetRoot(assets());
    engine::Resources::ClearCache();
    engine::Sprites::ClearCache();
    DataParamManager::ResetToStartValues();
    DataManager::hooks = {};
    MusicManager::init = false;
    LoadingPanel::ResetRun();
    WriteSounds();
    engine::AudioLog::Clear();
    engine::Browser::ClearOpened();
    // Nothing is started, even if a test ran with a window.
    engine::Browser::SetLauncher([](const std::vector<std::string>&) { return true; });
    // The table is the process's: keep it as it was and use the packaged one.
    savedTable_ = engine::LocalizationTable::Default();
    ASSERT_TRUE(engine::LocalizationTable::Default().LoadJson(PackagedLocalization(), "packaged table"));
    ASSERT_TRUE(engine::LocalizationTable::Default().SetLanguage("English"));
    PutStandInPictures();

    eng_.emplace(engine::EngineConfig{});
    eng_->AddAfterInputHook([] { engine::UiSystem::ProcessInput(); });
    InstallSceneFlow();
    // Scene builders outlive the test: they hold nothing of it.
    engine::SceneManager::Register(kSceneA, [] { MakeScreen<UIParent>(); });
    engine::SceneManager::Register(kSceneB, [] { MakeScreen<UIParent>(); });
    engine::SceneManager::Register(kPlayLikeScene, [] { MakeScreen<RecordingPlayScreen>(); });
    // The game's menu screen, and the "Loading" scene as the game builds it (a canvas holding the
    // loading panel).
    engine::SceneManager::Register("Menu", [] { MenuUIManager::Create(); });
    engine::SceneManager::Register("Loading", [] {
      engine::GameObject* root = engine::GameObject::Create("Canvas");
      root->AddComponent<engine::Canvas>()->SetSortingOrder(10);
      root->AddComponent<engine::CanvasScaler>()->SetReferenceResolution({1080, 1920});
      engine::Resources::Instantiate(UIParent::kLoadingPanelPath, &root->transform());
    });
  }

  void TearDown() override {
    eng_.reset();
    engine::LocalizationTable::Default() = savedTable_;
    DataParamManager::ResetToStartValues();
    DataManager::hooks = {};
    MusicManager::init = false;
    LoadingPanel::ResetRun();
    engine::AudioLog::Clear();
    engine::AudioClips::ClearCache();
    engine::Sprites::ClearCache();
    engine::Browser::SetLauncher({});
    engine::Browser::ClearOpened();
    engine::Resources::SetRoot(oldRoot_);
    engine::Resources::ClearCache();
    engine::DataFolder::Set({});
    // The holder switches these for the whole process; later tests expect the engine's defaults.
    engine::Log::SetEnabled(true);
    engine::Application::SetMultiTouchEnabled(true);
  }

  std::filesystem::path assets() const { return dir_ / "assets"; }

  /// Short sounds at every clip index the game plays (music 0, effects 0 to 9, clicks 0 to 2).
  void WriteSounds() { WriteGameSounds(assets(), 0.05); }

  /// Pictures told apart by their path, for the switches and the flags (nothing is drawn here).
  static void PutStandInPictures() {
    std::vector<std::string> paths{"Sprites/UI/toggle_on", "Sprites/UI/toggle_off"};
    for (const std::string& language : engine::LocalizationTable::Default().languages())
      paths.push_back("Sprites/Flags/" + language);
    for (const std::string& path : paths) {
      auto sprite = std::make_shared<engine::Sprite>();
      sprite->rect = {0, 0, 4, 4};
      sprite->path = path;
      engine::Sprites::Put(path, sprite);
    }
  }

  /// The path of an image's picture ("" for none).
  static std::string PictureOf(const engine::UiImage* image);

  /// A screen manager of type T on a canvas of its own, in the current scene.
  template <class T>
  static T* MakeScreen(const std::string& name = "Screen") {
    engine::UiSystem::InstallHitTest();
    engine::GameObject* root = engine::GameObject::Create(name);
    root->AddComponent<engine::Canvas>()->SetSortingOrder(10);
    root->AddComponent<engine::CanvasScaler>()->SetReferenceResolution({1080, 1920});
    return root->AddComponent<T>();
  }

  /// The data holder with `levels` levels (kept across scenes), after its first frame.
  DataManager* MakeHolder(int levels = 3) {
    ContentTables tables;
    for (int i = 1; i <= levels; ++i) tables.levelData.infoLevel.push_back({"Level " + std::to_string(i), ""});
    holder = engine::GameObject::Create("DataManager")->AddComponent<DataManager>(tables, DataManagerSettings{});
    ::makeover::testing::StartAnalyticsReceivers();  // the analytics manager: its receivers are what the tests read
    eng_->Step();
    return holder;
  }

  /// The data holder and the audio manager, then scene `name` made active.
  void Boot(const std::string& scene) {
    MakeHolder();
    MusicManager::Spawn();
    GoTo(scene);
  }

  void GoTo(const std::string& scene) {
    engine::SceneManager::LoadScene(scene);
    for (int i = 0; i < 10 && engine::SceneManager::ActiveSceneName() != scene; ++i) eng_->Step();
    ASSERT_EQ(engine::SceneManager::ActiveSceneName(), scene);
    eng_->Step();  // the scene's first frame
  }

  /// Whether the message popup's template makes the game's popup: the templates made in code are the
  /// process's, and a test elsewhere may have put a stand-in of its own under that path.
  static bool MessagePopupIsTheGames() {
    engine::GameObject* probe = engine::Resources::Instantiate(DataManager::kMessPopUpPath);
    const bool real = probe && probe->GetComponent<PopUpMess>();
    if (probe) engine::GameObject::Destroy(probe);
    return real;
  }

  /// The screen manager of the scene shown now.
  static UIParent* Screen() { return UIParent::Current(); }
  /// The stand-in for the HUD, in its scene.
  static RecordingPlayScreen* PlayLike() { return dynamic_cast<RecordingPlayScreen*>(UIParent::Current()); }

  /// Steps frames until `done` holds (at most `maxFrames`); false if it never did.
  bool RunUntil(const std::function<bool()>& done, int maxFrames = 600) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      eng_->Step();
    }
    return done();
  }
  /// Steps frames for `seconds` of unscaled time.
  void RunFor(double seconds) { eng_->StepSeconds(seconds); }

  /// A press and a release at the middle of a UI object's rectangle (two frames).
  void TapUi(engine::GameObject* object) {
    ASSERT_NE(object, nullptr);
    auto* rect = object->GetComponent<engine::RectTransform>();
    ASSERT_NE(rect, nullptr) << object->name();
    const engine::Rect r = rect->ScreenRect();
    TapAt({r.x + r.w / 2, r.y + r.h / 2});
  }
  void TapAt(engine::Vec2 at) {
    engine::ScriptedInput::Push({at, true});
    eng_->Step();
    engine::ScriptedInput::Push({at, false});
    eng_->Step();
  }

  /// Button clicks of sound `index`, or of any click sound with -1.
  static int Clicks(int index = -1) { return ClicksHeard(index); }

  /// The analytics calls of `method` recorded so far, their arguments in order.
  std::vector<nlohmann::json> EventArgs(const std::string& method) const { return RecordedEventArgs(dir_.Path(), method); }

  /// Writes the packaged catalogue text of `levels` levels (template N for level N).
  void WriteCatalogue(int levels) {
    std::filesystem::create_directories(assets() / "TextAssetManager");
    nlohmann::json info = nlohmann::json::array();
    for (int i = 1; i <= levels; ++i) info.push_back({{"level", i}, {"prefab", i}});
    std::ofstream(assets() / "TextAssetManager" / "Level.txt") << nlohmann::json{{"info", info}}.dump();
  }

  engine::test::TempFolder dir_;
  std::filesystem::path oldRoot_;
  engine::LocalizationTable savedTable_;
  std::optional<engine::Engine> eng_;
  DataManager* holder = nullptr;
};

inline std::string PanelsTest::PictureOf(const engine::UiImage* image) {
  return image && image->sprite() ? image->sprite()->path : std::string();
}

}  // namespace makeover::testing::panels
