// The scenes together: the settings popup and the back-to-menu question over a level in "Play", a
// normal start from "Startup" through the loading bar to the menu, the bot going from the menu into
// the levels and on through the loading panel, and the developer's shortcut straight into a level.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "../gameplay/play_test_support.h"
#include "app/AutoplayBot.h"
#include "meta/ConfirmBackToMenu.h"
#include "meta/MenuUIManager.h"
#include "meta/SettingPopUp.h"
#include "platform/core/scene_manager.h"
#include "platform/services/remote_config_service.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "scene_flow_test_support.h"
#include "support/find_object.h"

namespace makeover::testing {
namespace {

/// Level templates of this file only (template numbers no other test serves).
constexpr int kFirstTemplate = 911;

// Base of the tests in this file. StartPlay() brings a small two-step level up to the point of
// play, and the tests then work the interface through hud and watch what happens to the time
// scale, the click counts and the active scene.
class SceneFlowTest : public PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    // Interface input is handled as part of every stepped frame, after the input is read, so a
    // scripted tap reaches the buttons in the same frame order as in play. The hook needs eng_,
    // which the base SetUp() has to make first.
    eng_->AddAfterInputHook([] { engine::UiSystem::ProcessInput(); });
  }

  const std::string& Active() const { return engine::SceneManager::ActiveSceneName(); }

  /// A small level (an erase step, then a tap step) served as template `number`.
  static void ServeLevel(int number) {
    // The factory builds a new object tree each time the template is asked for, so several levels
    // can share one number. The builder lives only for the call; the caller is handed the root.
    engine::Resources::RegisterFactory(LevelController::TemplatePath(number), [](engine::Transform*) {
      LevelBuilder b;
      DragObject* erase = b.AddStep(TYPE::ERASE, MOVE::RIGHT);
      erase->radius = 0.5f;
      erase->endStage = true;
      b.AddTarget(b.AddGroup(erase), {0, 1}, {0, 1});
      DragObject* tap = b.AddStep(TYPE::TAPANDSELECTOPTION, MOVE::NONE);
      b.AddPicture(b.AddTarget(b.AddGroup(tap), {1, -1}, {1, -1}, false));
      // Baking comes after both steps and their targets have been added.
      b.Bake();
      return b.root;
    });
  }

  /// The game's scenes, a holder of two levels and the "Play" scene of the first one, playing.
  void StartPlay() {
    // The template and the scenes are registered before LoadScene(), since the "Play" scene asks
    // for both. The two catalogue entries replace whatever the list held and share one template;
    // currentLevel counts from zero, so 0 picks the entry with level number 1.
    ServeLevel(kFirstTemplate);
    RegisterGameScenes();
    MakeHolder(2);
    DataParamManager::createLevel.info = {{1, kFirstTemplate}, {2, kFirstTemplate}};
    DataParamManager::currentLevel = 0;
    engine::SceneManager::LoadScene("Play");
    // LoadScene() is not taken to act at once: frames run until the scene is active, and one more
    // step lets its objects have their first frame before the static instances are read.
    ASSERT_TRUE(RunUntil([this] { return Active() == "Play"; }, 10));
    eng_->Step();
    gm = GamePlayManager::Instance;
    hud = GamePlayUIManager::Instance;
    cam = engine::Camera::main();
    ASSERT_NE(gm, nullptr);
    ASSERT_NE(hud, nullptr);
    ASSERT_TRUE(RunUntilPlay());
    // The tests compare against a scale of 1 later, so it has to be 1 before anything is opened.
    ASSERT_EQ(engine::Time::timeScale(), 1.0f);
  }

  // Returns the popup the HUD holds after the press; the HUD keeps it, so callers must not delete
  // it, and they check it for null before use.
  SettingPopUp* OpenSettings() {
    TapUi(hud->btnSetting);
    return hud->settingPopUp.get();
  }
  /// The popup's own close button (its language list has one too).
  static engine::GameObject* CloseButtonOf(engine::Component* popup) {
    // The search is made in two stages, first the card and then the button under it, so that the
    // close button of the language list is not picked.
    return FindUnder(FindUnder(&popup->gameObject(), "Card"), "BtnClose");
  }
};

// ---- the settings popup over a level ----

TEST_F(SceneFlowTest, InPlayTheSettingsButtonStopsTimeAndClosingDuringAStepLetsItRun) {
  StartPlay();
  // The volume is saved before the popup opens, so the slider can only show 0.4 if the popup reads
  // it from the save data.
  holder->SaveData().soundVolume = 0.4;
  SettingPopUp* popup = OpenSettings();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(Clicks(0), 1) << "the HUD's settings button";
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
  EXPECT_EQ(popup->gameObject().name(), "SettingPopUp_InGame");
  EXPECT_EQ(popup->transform().parent(), &hud->transform());
  EXPECT_TRUE(popup->IsOpen());
  // The last sibling is drawn over the others, hence the comparison with childCount() - 1.
  EXPECT_EQ(popup->transform().GetSiblingIndex(), hud->transform().childCount() - 1) << "on top of the HUD";
  EXPECT_NE(FindUnder(&popup->gameObject(), "BtnHome"), nullptr);
  EXPECT_FLOAT_EQ(popup->slideSound->value(), 0.4f);
  // Game time stands still under it.
  const double time = engine::Time::time();
  eng_->StepFrames(30);
  // Exact equality is meant: at a time scale of 0 each of the 30 frames adds exactly nothing.
  EXPECT_EQ(engine::Time::time(), time);

  TapUi(CloseButtonOf(popup));
  EXPECT_FALSE(popup->IsOpen());
  // Closing is counted under index 1 while opening was counted under index 0, so the two presses
  // can be told apart.
  EXPECT_EQ(Clicks(1), 1);
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
  EXPECT_TRUE(gm->gameObject().activeSelf());
}

// One row per game state: the state in force when the popup is closed, and the time scale expected
// afterwards.
struct CloseCase {
  const char* name;
  STATE state;
  float timeScaleAfter;
};
// googletest finds this by its name and prints the case as a word instead of raw bytes when a
// check fails.
void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }

class SceneFlowCloseTest : public SceneFlowTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(SceneFlowCloseTest, ClosingTheSettingsLetsTimeRunUnlessTheResultShows) {
  const CloseCase& c = GetParam();
  StartPlay();
  SettingPopUp* popup = OpenSettings();
  ASSERT_NE(popup, nullptr);
  ASSERT_EQ(engine::Time::timeScale(), 0.0f);
  // The state is changed only once the popup is open, so opening is the same for every row and a
  // different result comes from closing alone. With RESULT the scale stays at 0; with PLAY and
  // WAIT it goes from 0 back to 1.
  DataParamManager::state = c.state;
  TapUi(CloseButtonOf(popup));
  EXPECT_FALSE(popup->IsOpen());
  EXPECT_EQ(engine::Time::timeScale(), c.timeScaleAfter);
}

INSTANTIATE_TEST_SUITE_P(States, SceneFlowCloseTest,
                         ::testing::Values(CloseCase{"Play", STATE::PLAY, 1}, CloseCase{"Wait", STATE::WAIT, 1},
                                           CloseCase{"Result", STATE::RESULT, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SceneFlowTest, InPlayTheSettingsHomeButtonLeavesTheLevelForTheMenuThroughTheHudsLoadingPanel) {
  StartPlay();
  SettingPopUp* popup = OpenSettings();
  ASSERT_NE(popup, nullptr);
  // Opening the settings has already been counted under index 0, so the home button is measured as
  // a difference.
  const int clicks = Clicks(0);
  TapUi(FindUnder(&popup->gameObject(), "BtnHome"));
  EXPECT_EQ(Clicks(0), clicks + 1);
  EXPECT_EQ(Clicks(1), 0);
  EXPECT_FALSE(popup->IsOpen());
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
  EXPECT_FALSE(gm->gameObject().activeSelf()) << "the controller stops";
  LoadingPanel* loading = hud->loadingPanel.get();
  ASSERT_NE(loading, nullptr);
  EXPECT_EQ(loading->transform().parent(), &hud->transform());
  EXPECT_TRUE(loading->IsOpen());
  // The target is read while the panel is up, before the frames below replace the scene that holds
  // it.
  EXPECT_EQ(loading->scenes, "Menu");
  ASSERT_TRUE(RunUntil([this] { return Active() == "Menu"; }, 300));
  eng_->Step();
  EXPECT_NE(MenuUIManager::Instance, nullptr);
}

// ---- the back-to-menu question ----

struct BackCase {
  // For each answer: the button to press, the click index it must be counted under, and whether it
  // leaves the level.
  const char* button;
  int click;
  bool leaves;
};
void PrintTo(const BackCase& c, std::ostream* os) { *os << c.button; }

class SceneFlowBackTest : public SceneFlowTest, public ::testing::WithParamInterface<BackCase> {};

TEST_P(SceneFlowBackTest, TheBackToMenuButtonStopsTimeAndEitherAnswerLetsItRun) {
  const BackCase& c = GetParam();
  StartPlay();
  TapUi(hud->btnBackToMenu);
  EXPECT_EQ(Clicks(0), 1);
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
  ConfirmBackToMenu* confirm = hud->comfirmBackToMenu.get();
  ASSERT_NE(confirm, nullptr);
  EXPECT_TRUE(confirm->IsOpen());
  EXPECT_EQ(confirm->transform().GetSiblingIndex(), hud->transform().childCount() - 1);

  // Both the count for the expected index and the total are taken after the question is open. Each
  // must grow by exactly one, so a press counted twice, or under a second index as well, fails.
  // For "BtnHome" index 0 goes from 1 to 2.
  const int same = Clicks(c.click), all = Clicks();
  TapUi(FindUnder(&confirm->gameObject(), c.button));
  EXPECT_FALSE(confirm->IsOpen());
  EXPECT_EQ(Clicks(c.click), same + 1);
  EXPECT_EQ(Clicks(), all + 1);
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
  EXPECT_EQ(gm->gameObject().activeSelf(), !c.leaves);
  LoadingPanel* loading = hud->loadingPanel.get();
  // Staying must not even create the loading panel, so the pointer is still null and the checks
  // below apply to leaving only.
  if (!c.leaves) {
    EXPECT_EQ(loading, nullptr);
    return;
  }
  ASSERT_NE(loading, nullptr);
  EXPECT_TRUE(loading->IsOpen());
  EXPECT_EQ(loading->scenes, "Menu");
  EXPECT_TRUE(RunUntil([this] { return Active() == "Menu"; }, 300));
}

INSTANTIATE_TEST_SUITE_P(Answers, SceneFlowBackTest,
                         ::testing::Values(BackCase{"BtnNo", 1, false}, BackCase{"BtnHome", 0, true}),
                         [](const auto& info) { return std::string(info.param.button); });

// ---- the whole flow, with the packaged resources ----

class GameFlowTest : public SceneFlowTest {
 protected:
  void SetUp() override {
    SceneFlowTest::SetUp();
    // The root is changed after the base SetUp(), and both caches are emptied so that nothing
    // loaded earlier stands in for the packaged files.
    engine::Resources::SetRoot(MO_DEFAULT_ASSETS);
    engine::Resources::ClearCache();
    engine::AudioClips::ClearCache();
  }
};

TEST_F(GameFlowTest, ANormalStartGoesFromStartUpThroughTheLoadingBarToTheMenu) {
  RegisterGameScenes();
  // Made before the first LoadScene() so that "Startup" is in its list. Look() runs once per frame
  // to catch the loading panels, which show only for a while.
  SceneFlowRecorder flow;
  engine::SceneManager::LoadScene("Startup");
  // Negative means not seen yet, so only the first frame in "Loading" sets the start time.
  double loadingAt = -1;
  ASSERT_TRUE(RunUntil(
      [&] {
        if (Active() == "Loading" && loadingAt < 0) loadingAt = engine::Time::time();
        flow.Look();
        return Active() == "Menu";
      },
      60 * 10));
  EXPECT_EQ(flow.scenes, (std::vector<std::string>{"Startup", "Loading", "Menu"}));
  EXPECT_NEAR(engine::Time::time() - loadingAt, LoadingPanel::kFirstFillSeconds, 0.1)
      << "the first loading bar takes its three seconds";
  // Each pair holds the scene a loading panel was seen in and the scene it leads to.
  EXPECT_EQ(flow.loadings, (std::vector<std::pair<std::string, std::string>>{{"Loading", "Menu"}}));
  eng_->Step();
  ASSERT_NE(MenuUIManager::Instance, nullptr);
  EXPECT_EQ(MenuUIManager::Instance->levelText->text(), "Lv. 1");
  EXPECT_NE(DataManager::instance, nullptr) << "the start-up scene's managers stay";
  EXPECT_NE(MusicManager::instance, nullptr);
  EXPECT_TRUE(LoadingPanel::firstLoadDone);
  EXPECT_FALSE(DataParamManager::createLevel.info.empty()) << "the catalogue was read";
}

TEST_F(GameFlowTest, TheBotPressesPlayInTheMenuPlaysAndGoesOnThroughTheLoadingPanel) {
  Options options;
  options.autoplay = 2;
  RegisterGameScenes(options);
  SceneFlowRecorder flow;
  engine::SceneManager::LoadScene("Startup");
  ASSERT_TRUE(RunUntil([] { return AutoplayBot::instance != nullptr; }, 10)) << "the start-up scene makes the bot";
  AutoplayBot* bot = AutoplayBot::instance;
  bot->printSummaries = false;
  // At most 36000 frames; the loop normally ends earlier, when the bot quits, and the check below
  // tells that apart from running out.
  for (int i = 0; i < 60 * 600 && !eng_->quitting(); ++i) {
    eng_->Step();
    flow.Look();
  }
  ASSERT_TRUE(eng_->quitting()) << "the bot ends the run after its levels";
  ASSERT_GE(flow.scenes.size(), 5u);
  // Only the first five scenes are compared, as more may follow the second level. "Play" appears
  // twice because going on to the next level loads the same scene again.
  EXPECT_EQ(std::vector<std::string>(flow.scenes.begin(), flow.scenes.begin() + 5),
            (std::vector<std::string>{"Startup", "Loading", "Menu", "Play", "Play"}));
  using Seen = std::pair<std::string, std::string>;
  ASSERT_GE(flow.loadings.size(), 3u);
  EXPECT_EQ(flow.loadings[0], (Seen{"Loading", "Menu"}));
  EXPECT_EQ(flow.loadings[1], (Seen{"Menu", "Play"})) << "the menu's play button";
  EXPECT_EQ(flow.loadings[2], (Seen{"Play", "Play"})) << "on to the next level";
  ASSERT_EQ(bot->summaries().size(), 2u);
  EXPECT_EQ(bot->summaries()[0].level, 1);
  EXPECT_EQ(bot->summaries()[1].level, 2);
  EXPECT_TRUE(bot->allFinished()) << bot->summaries()[0].Line() << "\n" << bot->summaries()[1].Line();
  // One event per level, in order, carrying the level number counted from one.
  EXPECT_EQ(EventArgs("PLAY_LEVEL_EVENT"), (std::vector<nlohmann::json>{nlohmann::json::array({1}), nlohmann::json::array({2})}));
}

TEST_F(GameFlowTest, ACatalogueFetchedAtStartUpIsTheOneTheMenusPlayButtonPlays) {
  // Level 1 plays template 3 in the fetched catalogue, template 1 in the packaged one.
  const auto file = dir_ / "rc.json";
  // The stream is a temporary that closes at the end of this statement, so the file is complete
  // before its address is set. The catalogue under "wwwLevel" is itself JSON text inside a string,
  // not a nested object.
  std::ofstream(file) << nlohmann::json{{"activeCMP", "0"},
                                        {"wwwLevel", R"({"info":[{"level":1,"prefab":3},{"level":2,"prefab":1},)"
                                                     R"({"level":3,"prefab":2}]})"}}
                             .dump();
  engine::RemoteConfigService::SetAddress("file:" + file.string());
  // The address is static and would outlive the test, so a destructor resets it on every way out,
  // including a failed ASSERT, which returns early.
  struct Unset {
    ~Unset() { engine::RemoteConfigService::SetAddress(""); }
  } unset;
  Options options;
  options.autoplay = 1;
  RegisterGameScenes(options);
  engine::SceneManager::LoadScene("Startup");
  // The fetch runs in real time off the main thread; frames here run far faster than real time, so
  // they wait a millisecond each until it has ended (the loading bar takes 180 of them).
  for (int i = 0; i < 5000 && !(DataManager::instance && DataManager::instance->ConsentStepsSkipped() == 1); ++i) {
    eng_->Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // The loop also ends after 5000 rounds, so the condition is tested again to tell a finished
  // fetch from a timeout.
  ASSERT_TRUE(DataManager::instance && DataManager::instance->ConsentStepsSkipped() == 1) << "the fetch did not end";
  ASSERT_TRUE(DataParamManager::createLevel.info.empty()) << "the catalogue is read later, when the loading bar is full";
  ASSERT_TRUE(RunUntil([] { return GamePlayManager::Instance && GamePlayManager::Instance->GetLevelManager(); }, 60 * 20));
  // Level 1 maps to template 3 only in the fetched list; the packaged one would give a path ending
  // in 1.
  EXPECT_EQ(GamePlayManager::Instance->GetPathTemp(), "PrefabManager/LevelManager/Level 3");
}

TEST_F(GameFlowTest, TheLevelOptionGoesStraightIntoThatLevelWithoutTheMenu) {
  Options options;
  options.level = 2;
  RegisterGameScenes(options);
  SceneFlowRecorder flow;
  engine::SceneManager::LoadScene("Startup");
  ASSERT_TRUE(RunUntil([this] { return Active() == "Play"; }, 30));
  // Five seconds' worth of frames at 60 a second give a stray change to another scene time to show
  // up in the list.
  eng_->StepFrames(60 * 5);
  EXPECT_EQ(flow.scenes, (std::vector<std::string>{"Startup", "Play"}));
  // The option and the event count levels from one, currentLevel from zero: option 2 gives index 1
  // and an event with 2.
  EXPECT_EQ(DataParamManager::currentLevel, 1);
  ASSERT_NE(GamePlayManager::Instance, nullptr);
  ASSERT_NE(GamePlayManager::Instance->GetLevelManager(), nullptr);
  EXPECT_EQ(EventArgs("PLAY_LEVEL_EVENT"), (std::vector<nlohmann::json>{nlohmann::json::array({2})}));
  EXPECT_TRUE(LoadingPanel::firstLoadDone) << "later scene changes take the short bar";
  // Index 1 is a real entry only if the catalogue holds at least two.
  ASSERT_GE(DataParamManager::createLevel.info.size(), 2u);
}

}  // namespace
}  // namespace makeover::testing
