// The pieces the data holder keeps across scenes, made from templates that later screens provide.

#include <gtest/gtest.h>

#include "core/MessPopUpApi.h"
#include "core/OptionPanelApi.h"
#include "core_test_support.h"
#include "read_only_mark.h"
#include "platform/core/log.h"
#include "platform/core/scene_manager.h"
#include "platform/resources/resources.h"
#include "platform/resources/template.h"

namespace makeover::testing {
namespace {

// The fakes are created from templates, so a test has no object of its own to ask; they write to
// this shared list, which also shows the order of calls. SetUp empties it.
std::vector<std::string> g_calls;

// Stands in for the real panel behind OptionPanelApi and records each call the holder makes on it.
class FakeOptionPanel : public engine::Component, public OptionPanelApi {
 public:
  void BeginCreate() override { g_calls.push_back("BeginCreate"); }
  void OpenMe() override { g_calls.push_back("OpenMe"); }
  void CloseMe() override { g_calls.push_back("CloseMe"); }
  void SetRect() override { g_calls.push_back("SetRect"); }
};

class FakePopup : public engine::Component, public MessPopUpApi {
 public:
  void OpenMe(std::string_view value) override { g_calls.push_back("Popup:" + std::string(value)); }
};

class SharedPanels : public HolderTest {
 protected:
  void SetUp() override {
    HolderTest::SetUp();
    // These tests serve their own templates from files: the game's code-made ones must not shadow them.
    for (const char* path : {DataManager::kOptionPanelPath, DataManager::kEffectTouchPath, DataManager::kMessPopUpPath})
      engine::Resources::UnregisterFactory(path);
    g_calls.clear();
    // The scenes build nothing, so the objects found in them come from the test or the holder.
    for (const char* scene : {"Menu", "Play", "Other"}) engine::SceneManager::Register(scene, [] {});
  }
  // Real template files under the test's resource root, so nothing registered here outlives the test.
  void RegisterTemplates() {
    // The template files name their components by these strings, so the types must be registered
    // before a template is loaded.
    engine::ComponentRegistry::Register<FakeOptionPanel>("DataHolderTestOptionPanel");
    engine::ComponentRegistry::Register<FakePopup>("DataHolderTestPopup");
    WriteTemplate(DataManager::kOptionPanelPath, "SelectOptionPanel_New", "DataHolderTestOptionPanel");
    WriteTemplate(DataManager::kEffectTouchPath, "EffectTouch", "");
    WriteTemplate(DataManager::kMessPopUpPath, "MessPopUp", "DataHolderTestPopup");
  }
  // Writes a template holding a name and at most one component. An empty component name leaves the
  // list empty, which is enough for the touch effect.
  void WriteTemplate(const std::string& path, const std::string& name, const std::string& component) {
    const auto file = dir_ / "assets" / (path + ".json");
    // Opening a file for writing does not create missing folders, and the template path may
    // contain some.
    std::filesystem::create_directories(file.parent_path());
    nlohmann::json t = {{"name", name}, {"components", nlohmann::json::array()}};
    if (!component.empty()) t["components"].push_back({{"type", component}});
    // The temporary stream closes at the end of this statement, so the file is complete before
    // anything loads it.
    std::ofstream(file) << t.dump();
  }
  // A requested scene becomes active during later frames, so this steps up to ten until it does. A
  // failed assertion here ends only this helper, not the test that called it.
  void GoTo(const std::string& scene) {
    engine::SceneManager::LoadScene(scene);
    for (int i = 0; i < 10 && engine::SceneManager::ActiveSceneName() != scene; ++i) eng_->Step();
    ASSERT_EQ(engine::SceneManager::ActiveSceneName(), scene);
  }
};

// No template files are written, so the holder has no panel or touch effect, and the calls below
// must cope with that. A message that can't be shown still reaches the log.
TEST_F(SharedPanels, MissingTemplatesAreLoggedAndSkipped) {
  engine::LogCapture log;
  DataManager* dm = Boot(ExampleTables());
  EXPECT_TRUE(log.Contains(DataManager::kOptionPanelPath)) << log.Text();
  EXPECT_TRUE(log.Contains(DataManager::kEffectTouchPath)) << log.Text();
  EXPECT_EQ(dm->GetOptionPanel(), nullptr);
  dm->ShowSelectOptionPanel(true);
  dm->ShowMessPopUp("Not Available");
  EXPECT_TRUE(log.Contains("Not Available"));
  engine::GameObject* hud = engine::GameObject::Create("HUD");
  dm->SetUpPanelForGamePlay(hud->transform());
  dm->ChangeSceneFunc();
  eng_->StepFrames(3);
  EXPECT_EQ(dm->SaveData().session, 1) << "the game goes on";
}

TEST_F(SharedPanels, PanelAndTouchEffectAreMadeOnceAndSurviveScenes) {
  RegisterTemplates();
  GoTo("Menu");
  DataManager* dm = Boot(ExampleTables());
  engine::GameObject* panel = dm->GetOptionPanel();
  ASSERT_NE(panel, nullptr);
  ASSERT_NE(dm->GetEffectTouch(), nullptr);
  EXPECT_TRUE(panel->persistent());
  EXPECT_FALSE(dm->GetEffectTouch()->activeSelf()) << "the touch effect starts hidden";
  EXPECT_EQ(g_calls, (std::vector<std::string>{"BeginCreate"}));
  // A second call must find the existing panel; another BeginCreate in the list would show that a
  // new one was made.
  dm->CreateAllPanel();
  EXPECT_EQ(dm->GetOptionPanel(), panel) << "made once";

  GoTo("Play");
  engine::GameObject* hud = engine::GameObject::Create("HUD");
  // Puts the panel under the screen's HUD and calls SetRect. From here on it would be destroyed
  // with the HUD unless it is detached before the scene changes.
  dm->SetUpPanelForGamePlay(hud->transform());
  EXPECT_EQ(panel->transform().parent(), &hud->transform());
  dm->ShowSelectOptionPanel(true);
  dm->ShowSelectOptionPanel(false);
  // Switched on so that the later check proves the scene change hides it.
  dm->GetEffectTouch()->SetActive(true);
  int redraws = 0;
  DataParamManager::displayCashText.Add([&] { ++redraws; });
  bool poolsCleared = false;
  DataManager::hooks.clearAllPools = [&] { poolsCleared = true; };

  // Has to run before the next scene loads: it closes the panel, takes it out of the HUD and makes
  // it persistent again, hides the touch effect, drops the cash listeners and clears the pools.
  dm->ChangeSceneFunc();
  EXPECT_EQ(panel->transform().parent(), nullptr);
  EXPECT_TRUE(panel->persistent());
  EXPECT_EQ(DataParamManager::displayCashText.Count(), 0u);
  EXPECT_TRUE(poolsCleared);
  EXPECT_FALSE(dm->GetEffectTouch()->activeSelf());
  GoTo("Menu");
  EXPECT_EQ(dm->GetOptionPanel(), panel) << "the panel outlives the game-play screen";
  // The first CloseMe comes from hiding the panel and the second from the scene change, which
  // closes it even though it is already closed.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"BeginCreate", "SetRect", "OpenMe", "CloseMe", "CloseMe"}));
  // The listeners are dropped without being called.
  EXPECT_EQ(redraws, 0);
}

TEST_F(SharedPanels, MessagePopupLivesWithItsSceneUnderTheSceneInterface) {
  RegisterTemplates();
  GoTo("Menu");
  engine::GameObject* menuRoot = engine::GameObject::Create("MenuUIManager");
  DataManager::hooks.messageParent = [&](std::string_view scene) -> engine::Transform* {
    // The scene name is checked before menuRoot is used, so the pointer is not touched after the
    // Menu scene and its object are gone.
    return scene == "Menu" ? &menuRoot->transform() : nullptr;
  };
  DataManager* dm = Boot(ExampleTables());
  dm->ShowMessPopUp("Buy Success");
  // The second message goes to the popup already there, which is why the root still has a single
  // child below.
  dm->ShowMessPopUp("Claim Success");
  engine::GameObject* popup = engine::GameObject::Find("MessPopUp");
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->transform().parent(), &menuRoot->transform());
  EXPECT_EQ(menuRoot->transform().children().size(), 1u) << "one popup per scene";

  GoTo("Other");
  // Unlike the option panel, the popup is destroyed with its scene, so the next message has to
  // create a new one.
  EXPECT_EQ(engine::GameObject::Find("MessPopUp"), nullptr);
  dm->ShowMessPopUp("Not Available");
  popup = engine::GameObject::Find("MessPopUp");
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->transform().parent(), nullptr) << "other scenes give no parent";
  EXPECT_EQ(g_calls, (std::vector<std::string>{"BeginCreate", "Popup:Buy Success", "Popup:Claim Success",
                                               "Popup:Not Available"}));
}

// A store that can only be read: the player plays on with the stored record and is told once, in the
// first scene that has a message popup, that progress cannot be saved.
TEST_F(SharedPanels, AStoreThatCannotBeWrittenIsToldOnceInThePopup) {
  RegisterTemplates();
  Store(R"({"session":3,"totalCash":640,"unlockLevel":[2,1]})");
  // The record must be written and the store closed before the folder is locked; the store opened
  // afterwards then finds it can only read.
  CloseStore();
  // Its destructor lifts the lock even if an assertion or the skip leaves the test early.
  ReadOnlyMark mark;
  std::string why;
  if (!mark.Set(dir_, &why)) GTEST_SKIP() << why;
  std::string error;
  store_ = engine::KeyValueStore::Open(dir_ / engine::KeyValueStore::kFileName, &error);
  ASSERT_TRUE(store_) << error;
  ASSERT_TRUE(store_->ReadOnly());
  engine::Prefs::Use(store_.get());
  engine::GameObject* menuRoot = nullptr;
  DataManager::hooks.messageParent = [&](std::string_view scene) -> engine::Transform* {
    // menuRoot is captured by reference, so the hook sees each later assignment. While it is null
    // the scene offers no parent, and the message keeps waiting.
    return scene == "Menu" && menuRoot ? &menuRoot->transform() : nullptr;
  };

  engine::LogCapture log;
  GoTo("Other");
  DataManager* dm = Boot(ExampleTables());
  EXPECT_EQ(dm->SaveData().totalCash, 640) << "the stored record is played";
  EXPECT_EQ(dm->SaveData().unlockLevel, (std::vector<int>{2, 1}));
  EXPECT_TRUE(log.Contains("progress cannot be saved")) << log.Text();
  eng_->StepFrames(5);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"BeginCreate"})) << "no scene with a popup yet";

  GoTo("Menu");
  menuRoot = engine::GameObject::Create("MenuUIManager");
  // The first frames in a scene with a popup parent, so the waiting message appears here.
  eng_->StepFrames(3);
  // Cleared before the scene change so that the hook can't return the transform of a destroyed
  // object.
  menuRoot = nullptr;  // goes with its scene
  GoTo("Play");
  eng_->StepFrames(3);
  GoTo("Menu");
  menuRoot = engine::GameObject::Create("MenuUIManager");
  dm = DataManager::instance;
  // Changes the record, which gives the following 120 frames something to save. Neither this nor
  // the second visit to Menu may repeat the message.
  dm->AddCash(10);
  eng_->StepFrames(120);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"BeginCreate", std::string("Popup:") + DataManager::kCannotSaveMessage}));
  EXPECT_EQ(dm->CommitsHandedOver(), 0u) << "nothing is handed to a store that cannot take it";
  // A save asked for directly must report failure as well, not pass quietly because nothing was
  // handed over.
  EXPECT_FALSE(dm->SaveDataFunc());
  EXPECT_TRUE(dm->LastSaveFailed());
  mark.Clear();
}

}  // namespace
}  // namespace makeover::testing
