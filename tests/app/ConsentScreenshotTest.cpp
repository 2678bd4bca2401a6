// The consent dialog drawn headless at 540 × 960 over the menu, with the packaged resources; saved as
// <build>/screens/consent_form.png to be looked at. The dialog covers and dims the game, its card,
// shield and buttons draw themselves, and a tap on its consent button (the real input path) closes it.
// The force-update popup over the menu is saved beside it (force_update.png).

#include <gtest/gtest.h>

#include "ads/CorePopupForceUpdate.h"
#include "ads/VelquinPopupForceUpdate.h"
#include "analytics/publisher/VelquinConfig.h"
#include "analytics/publisher/VelquinMain.h"
#include "drawn_test_support.h"
#include "meta/MenuUIManager.h"
#include "platform/core/application.h"
#include "platform/core/time.h"
#include "platform/services/consent_service.h"
#include "platform/services/main_thread_calls.h"

namespace makeover::testing {
namespace {

// Depth-first search that tests the root itself before its children, so the first match in tree
// order wins when a name repeats. A null root gives null, which lets callers pass on the result of
// an earlier lookup.
engine::GameObject* FindUnder(engine::GameObject* root, std::string_view name) {
  if (!root) return nullptr;
  if (root->name() == name) return root;
  for (engine::Transform* child : root->transform().children())
    if (engine::GameObject* found = FindUnder(&child->gameObject(), name)) return found;
  return nullptr;
}

// Drawn tests over the real menu scene. The consent service is reset on both sides of each test,
// so an answer given in one does not decide the next.
class ConsentScreenshotTest : public DrawnPlayTest {
 protected:
  void SetUp() override {
    DrawnPlayTest::SetUp();
    // A skip in the base set-up only returns from that function, so without this check the set-up
    // would carry on.
    if (IsSkipped()) return;
    UseSceneFlow();
    engine::ConsentService::Reset();
  }
  void TearDown() override {
    // GoogleTest calls this after a skipped set-up too. The service and the time scale are static
    // and outlive the fixture, so they are put back here.
    engine::ConsentService::Reset();
    engine::Time::SetTimeScale(1);
    DrawnPlayTest::TearDown();
  }

  MenuUIManager* OpenMenu() {
    DataManager* data = DataManager::Spawn();
    DataParamManager::LoadInfoLevelFunc();
    // The holder's first frame fills the save record, so the cash is set only after it.
    eng_->Step();
    data->SaveData().totalCash = 600;
    // Keeps the daily reward from opening over the menu and spoiling the frame.
    DataParamManager::displayDailyReward = false;
    engine::SceneManager::LoadScene("Menu");
    // An EXPECT, since the ASSERT macros need a function returning void; callers check the
    // returned pointer instead.
    EXPECT_TRUE(RunUntil([] { return engine::SceneManager::ActiveSceneName() == "Menu"; }, 10));
    eng_->StepFrames(3);
    return MenuUIManager::Instance;
  }

  /// The form shown as the consent step shows it when the answer is required.
  engine::GameObject* ShowForm() {
    engine::ConsentSettings settings;
    settings.mode = engine::ConsentMode::Required;
    engine::ConsentService::Configure(settings);
    std::shared_ptr<engine::ConsentForm> form;
    engine::ConsentService::UpdateConsentInfo({}, [&](engine::ConsentError error) {
      EXPECT_FALSE(error);
      engine::ConsentService::LoadConsentForm([&](std::shared_ptr<engine::ConsentForm> f, engine::ConsentError) {
        // The form is moved out to the enclosing variable first, so it outlives the callback and
        // the wait below can see it; after that it must be used through that name.
        form = std::move(f);
        form->Show([](engine::ConsentError) {});
      });
    });
    // A timeout is not reported here: the form stays null, the function returns null, and the
    // caller's assertion fails.
    RunUntil([&] { return form != nullptr; }, 10);
    eng_->StepFrames(2);
    return form ? form->dialog() : nullptr;
  }
};

TEST_F(ConsentScreenshotTest, TheConsentFormOverTheMenu) {
  MenuUIManager* menu = OpenMenu();
  ASSERT_NE(menu, nullptr);
  engine::GameObject* dialog = ShowForm();
  ASSERT_NE(dialog, nullptr);
  // Saved before the checks, so the picture is there to look at even when one of them fails.
  ASSERT_TRUE(SaveFrame("consent_form"));

  engine::GameObject* card = FindUnder(dialog, "Card");
  const engine::Rect cardRect = ScreenRectOf(card);
  // At a width of 540 the card must be wider than 378 pixels.
  ASSERT_GT(cardRect.w, kWidth * 0.7f) << "the card spans most of the screen's width";
  EXPECT_GT(ChangedShare(cardRect, card), 0.8) << "the card covers what lies behind it";
  // Outside the card the game is dimmed, not hidden.
  const engine::Rect above{0, 10, kWidth, 60};
  const double dimmed = ChangedShare(above, FindUnder(dialog, "Backdrop"));
  EXPECT_GT(dimmed, 0.3) << "the backdrop dims the menu";
  for (const char* part : {"Icon", "Title", "Body", "BtnConsent", "BtnDoNotConsent", "BtnPrivacy"}) {
    engine::GameObject* object = FindUnder(dialog, part);
    ASSERT_NE(object, nullptr) << part;
    EXPECT_GT(ChangedShare(ScreenRectOf(object), object), 0.05) << part << " draws nothing";
  }
  // The game's own buttons cannot be reached under it.
  EXPECT_NE(engine::UiSystem::Raycast({kWidth / 2.0f, 60}), menu->btnPlay);

  engine::GameObject* consent = FindUnder(dialog, "BtnConsent");
  TapUi(consent);
  RunUntil([] { return engine::ConsentService::ShowingForm() == nullptr; }, 5);
  eng_->StepFrames(2);
  EXPECT_EQ(engine::GameObject::Find("ConsentForm"), nullptr);
  // Comparing with a filled optional tells consent apart from both a refusal and no stored answer.
  EXPECT_EQ(engine::ConsentService::StoredAnswer(), std::optional<bool>(true));
}

TEST_F(ConsentScreenshotTest, TheForceUpdatePopupOverTheMenu) {
  MenuUIManager* menu = OpenMenu();
  ASSERT_NE(menu, nullptr);
  // The version is global to the process, so it is kept here and put back at the end.
  const std::string version = engine::Application::version();
  // 1.4 lies between the minimum 1.3 and the target 1.5 configured below, the case where the popup
  // offers Cancel beside Update.
  engine::Application::SetVersion("1.4");
  VelquinMain::ResetForTests();
  VelquinConfigStore::Instance().ResetForTests();
  CorePopupForceUpdate::ResetForTests();
  // Fixes the popup's language, so the frame does not depend on the machine's setting.
  VelquinPopupForceUpdate::SetSystemLanguageOverride("English");
  VelquinPopupForceUpdate::Register();
  CorePopupForceUpdate::SubscribeAtLoad();
  VelquinConfigStore::Instance().Apply({{"v_core_popupUpdate_minVersion_android", "1.3"},
                                        {"v_core_popupUpdate_targetVersion_android", "1.5"}});
  // This sets off the popup, so the template, the subscription and the two version limits must all
  // be in place before it.
  VelquinMain::RaiseInitComplete();
  eng_->StepFrames(4);
  engine::GameObject* popup = CorePopupForceUpdate::ShownPopup();
  // Not an ASSERT: leaving the test here would skip the clean-up below and leak the version, the
  // language and the template into later tests.
  EXPECT_NE(popup, nullptr);
  if (popup) {
    EXPECT_TRUE(SaveFrame("force_update"));
    engine::GameObject* card = FindUnder(popup, "Card");
    EXPECT_GT(ChangedShare(ScreenRectOf(card), card), 0.5);
    auto* component = popup->GetComponent<VelquinPopupForceUpdate>();
    for (engine::GameObject* button : {FindUnder(component->groupOkCancel, "BtnUpdate"),
                                       FindUnder(component->groupOkCancel, "BtnCancel")})
      EXPECT_GT(ChangedShare(ScreenRectOf(button), button), 0.3) << button->name();
    // Cancel must do more than hide the popup: the time scale has to be 1 afterwards, or the game
    // would not run on at normal speed.
    TapUi(FindUnder(component->groupOkCancel, "BtnCancel"));
    EXPECT_FALSE(popup->activeInHierarchy());
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
  }
  // Undoes the static state set above, whether or not the popup appeared.
  CorePopupForceUpdate::ResetForTests();
  engine::Resources::UnregisterFactory(VelquinPopupForceUpdate::kTemplatePath);
  VelquinPopupForceUpdate::SetSystemLanguageOverride(std::nullopt);
  VelquinMain::ResetForTests();
  VelquinConfigStore::Instance().ResetForTests();
  engine::Application::SetVersion(version);
}

}  // namespace
}  // namespace makeover::testing
