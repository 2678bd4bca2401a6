// A screen manager asked for a popup whose template is missing (or is no panel) logs one line naming
// the template and what it was wanted for, and nothing else happens. Templates registered in code
// stay registered for the rest of the process, so each case runs in a fresh run of this test program
// (a death test in the "threadsafe" style starts the program again for it), where nothing has been
// registered yet.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/ContentTables.h"
#include "core/DataManager.h"
#include "core/DataParamManager.h"
#include "meta/LoadingPanel.h"
#include "meta/UIParent.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene_manager.h"
#include "platform/loop/engine.h"
#include "platform/resources/resources.h"
#include "platform/store/data_folder.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "support/temp_folder.h"

namespace makeover::testing {
namespace {

struct MissingCase {
  const char* name;
  /// The scene the screen is in (the settings popup depends on it).
  const char* scene;
  const char* path;
  /// What the log line says the template was wanted for.
  const char* action;
  std::function<void(UIParent&)> show;
  /// The template is there but makes an object without the panel's component.
  bool notAPanel = false;
};
void PrintTo(const MissingCase& c, std::ostream* os) { *os << c.name; }

/// Runs one case; returns 0 when everything held, else 1 with each fault on stderr.
int RunMissing(const MissingCase& c) {
  std::vector<std::string> faults;
  auto check = [&faults](bool ok, const std::string& what) {
    if (!ok) faults.push_back(what);
  };
  {
    engine::test::TempFolder dir;
    std::filesystem::create_directories(dir / "assets");
    engine::DataFolder::Set(dir.Path());
    engine::Resources::SetRoot(dir / "assets");
    check(!engine::Resources::HasTemplate(c.path), std::string("a fresh run already has ") + c.path);
    if (c.notAPanel) {
      engine::Resources::RegisterFactory(c.path, [](engine::Transform* parent) {
        engine::GameObject* object = engine::GameObject::Create("NotAPanel", parent);
        object->AddComponent<engine::RectTransform>();
        return object;
      });
    }
    engine::Engine eng;
    for (const char* scene : {c.scene, "Elsewhere"}) {
      engine::SceneManager::Register(scene, [] {
        engine::GameObject* root = engine::GameObject::Create("Screen");
        root->AddComponent<engine::Canvas>();
        root->AddComponent<UIParent>();
      });
    }
    ContentTables tables;
    tables.levelData.infoLevel.push_back({"Level 1", ""});
    engine::GameObject::Create("DataManager")->AddComponent<DataManager>(tables, DataManagerSettings{});
    engine::SceneManager::LoadScene(c.scene);
    eng.StepFrames(6);
    check(engine::SceneManager::ActiveSceneName() == c.scene, "the test scene did not load");
    UIParent* screen = UIParent::Current();
    if (!screen) {
      std::fprintf(stderr, "no screen manager\n");
      return 1;
    }
    int redraws = 0;
    DataParamManager::displayCashText.Add([&redraws] { ++redraws; });
    const std::size_t handlers = DataParamManager::displayCashText.Count();
    const int children = screen->transform().childCount();
    {
      engine::LogCapture log;
      c.show(*screen);
      check(log.Lines() == 1, "expected one log line, got " + std::to_string(log.Lines()) + ":\n" + log.Text());
      check(log.Contains(c.path), "the line does not name the template: " + log.Text());
      check(log.Contains(c.action), std::string("the line does not say it was to ") + c.action + ": " + log.Text());
    }
    // Longer than any loading bar takes.
    eng.StepFrames(400);
    check(engine::SceneManager::ActiveSceneName() == c.scene, "the scene changed");
    check(screen->transform().childCount() == children, "something was left under the screen");
    check(DataParamManager::displayCashText.Count() == handlers, "the data holder tidied up for a scene change");
    check(!screen->loadingPanel && !screen->settingPopUp && !screen->ratingPopUp && !screen->comfirmBackToMenu &&
              !screen->warningInterNetPanel,
          "a panel was kept");
    check(LoadingPanel::loadingPanel == nullptr, "a loading panel started");
    check(redraws == 0, "the cash labels were redrawn");
  }
  for (const std::string& fault : faults) std::fprintf(stderr, "%s\n", fault.c_str());
  return faults.empty() ? 0 : 1;
}

class MissingTemplatesTest : public ::testing::TestWithParam<MissingCase> {};

TEST_P(MissingTemplatesTest, LogOneLineNamingTheTemplateAndWhatItWasForAndDoNothingElse) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::_Exit(RunMissing(GetParam())), ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(
    Templates, MissingTemplatesTest,
    ::testing::Values(
        MissingCase{"LoadingPanel", "Elsewhere", UIParent::kLoadingPanelPath, "load the scene \"Menu\"",
                    [](UIParent& s) { s.ShowLoadingPanel("Menu"); }},
        MissingCase{"LoadingPanelNotAPanel", "Elsewhere", UIParent::kLoadingPanelPath, "load the scene \"Menu\"",
                    [](UIParent& s) { s.ShowLoadingPanel("Menu"); }, true},
        MissingCase{"SettingsInTheMenu", "Menu", UIParent::kSettingMenuPath, "show the settings",
                    [](UIParent& s) { s.ShowSettingPopUp(); }},
        MissingCase{"SettingsInPlay", "Play", UIParent::kSettingInGamePath, "show the settings",
                    [](UIParent& s) { s.ShowSettingPopUp(); }},
        MissingCase{"SettingsNotAPanel", "Menu", UIParent::kSettingMenuPath, "show the settings",
                    [](UIParent& s) { s.ShowSettingPopUp(); }, true},
        MissingCase{"BackToMenu", "Play", UIParent::kConfirmBackToMenuPath, "ask to go back to the menu",
                    [](UIParent& s) { s.ShowConfirmBackToMenu(); }},
        MissingCase{"Rating", "Play", UIParent::kRatePanelPath, "ask for a rating",
                    [](UIParent& s) { s.ShowRatingPopUp(); }},
        MissingCase{"Warning", "Menu", UIParent::kWarningInterNetPath, "warn about the connection",
                    [](UIParent& s) { s.ShowWarningInterNet(); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace makeover::testing
