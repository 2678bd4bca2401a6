// The popups every screen manager shares: the message popup the data holder opens, the rating popup,
// the back-to-menu question and the no-connection warning, and which screen manager is the current one.

#include <gtest/gtest.h>

#include "meta/ConfirmBackToMenu.h"
#include "meta/PopUpMess.h"
#include "meta/RatingManager.h"
#include "meta/WarningInterNetPanel.h"
#include "panels_test_support.h"
#include "platform/services/app_info.h"

namespace makeover::testing::panels {
namespace {

using Json = nlohmann::json;

class SharedPopupsTest : public PanelsTest {
 protected:
  /// A cover over the screen's children so far: a popup opened after it must come over it.
  static engine::GameObject* Cover(UIParent* screen) {
    engine::GameObject* cover = engine::GameObject::Create("Cover", &screen->transform());
    cover->AddComponent<engine::RectTransform>()->StretchOverParent();
    return cover;
  }
};

// ---- message popup ----

TEST_F(SharedPopupsTest, MessageOpensOnTopOfTheScreenInThePlayersLanguageOnceAScene) {
  ASSERT_TRUE(MessagePopupIsTheGames()) << "another test of this run replaced the message popup's template";
  Boot("Menu");
  UIParent* menu = Screen();
  ASSERT_NE(dynamic_cast<MenuUIManager*>(menu), nullptr);
  // Set before the popup opens, because the text is checked as shown at opening. The fixture puts
  // the process's table back in TearDown, so the language does not leak into later tests.
  ASSERT_TRUE(engine::LocalizationTable::Default().SetLanguage("Spanish"));
  holder->ShowMessPopUp("Ads Not Available");
  engine::GameObject* popup = FindUnder(&menu->gameObject(), "MessPopUp");
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->transform().parent(), &menu->transform());
  auto* mess = popup->GetComponent<PopUpMess>();
  ASSERT_NE(mess, nullptr);
  EXPECT_TRUE(mess->IsOpen());
  EXPECT_TRUE(IsLastSibling(popup));
  EXPECT_EQ(mess->desText->text(), "Anuncios no disponibles");

  TapUi(FindUnder(popup, "BtnOk"));
  EXPECT_FALSE(mess->IsOpen());
  EXPECT_EQ(Clicks(1), 1);
  // Clicks() counts every click sound, Clicks(1) just sound 1. Both being 1 shows that the tap
  // played that sound once and no other click with it.
  EXPECT_EQ(Clicks(), 1);

  // The next message reuses it, on top again, in the language spoken now.
  Cover(menu);
  ASSERT_TRUE(engine::LocalizationTable::Default().SetLanguage("English"));
  holder->ShowMessPopUp("Not Available");
  // Counts the direct children by name, since finding one popup would not reveal a second made
  // beside it.
  EXPECT_EQ(ChildrenNamed(&menu->gameObject(), "MessPopUp"), 1);
  EXPECT_TRUE(mess->IsOpen());
  EXPECT_TRUE(IsLastSibling(popup));
  EXPECT_EQ(mess->desText->text(), "Not Available");
  // A message the table does not hold reads as it was given.
  holder->ShowMessPopUp("Buy Success");
  // The popup is still open from the message before, so this also covers replacing the text of an
  // open popup.
  EXPECT_EQ(mess->desText->text(), "Buy Success");

  // The next scene's screen gets a popup of its own.
  menu->ShowLoadingPanel("Menu");
  // The scene reloads under the same name, so the name cannot tell when the change is done. This
  // reference turns false once the old menu is destroyed, while the raw pointers `menu`, `popup`
  // and `mess` must not be used after that.
  const engine::Ref<UIParent> old(menu);
  ASSERT_TRUE(RunUntil([&] { return !old && Screen() != nullptr; }, 400));
  eng_->Step();
  holder->ShowMessPopUp("Not Available");
  engine::GameObject* next = FindUnder(&Screen()->gameObject(), "MessPopUp");
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->transform().parent(), &Screen()->transform());
  EXPECT_TRUE(next->activeSelf());
}

TEST_F(SharedPopupsTest, InTheLoadingSceneTheMessageGoesOverTheLoadingPanel) {
  ASSERT_TRUE(MessagePopupIsTheGames()) << "another test of this run replaced the message popup's template";
  MakeHolder();
  MusicManager::Spawn();
  GoTo("Loading");
  // This scene's builder makes a canvas with the loading panel and no screen manager, so the popup
  // has to find its parent through this static pointer.
  LoadingPanel* panel = LoadingPanel::loadingPanel;
  ASSERT_NE(panel, nullptr);
  holder->ShowMessPopUp("Ads Not Available");
  engine::GameObject* popup = FindUnder(&panel->gameObject(), "MessPopUp");
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->transform().parent(), &panel->transform());
  EXPECT_TRUE(popup->activeSelf());
  EXPECT_TRUE(IsLastSibling(popup));
}

// ---- rating popup ----

struct RatingCase {
  const char* button;
  int click;
  bool opensStorePage;
  // Expected arguments of the recorded EVENTRATE calls, one entry per call; empty means that no
  // call may be recorded.
  std::vector<Json> rateEvents;
};
// GoogleTest finds this by argument-dependent lookup and prints the button's name for a failing
// case instead of the struct's bytes.
void PrintTo(const RatingCase& c, std::ostream* os) { *os << c.button; }

class RatingPopUpTest : public SharedPopupsTest, public ::testing::WithParamInterface<RatingCase> {};

TEST_P(RatingPopUpTest, EachAnswerClicksLeavesTheLevelAndReportsARatingOnlyWhenGiven) {
  const RatingCase& c = GetParam();
  Boot(kPlayLikeScene);
  RecordingPlayScreen* play = PlayLike();
  ASSERT_NE(play, nullptr);
  play->ShowRatingPopUp();
  RatingManager* rate = play->ratingPopUp.get();
  ASSERT_NE(rate, nullptr);
  EXPECT_EQ(rate->transform().parent(), &play->transform());
  EXPECT_TRUE(rate->IsOpen());
  // Opening alone must not ask anything of the play screen, so the NextScene found below can come
  // only from the answer.
  ASSERT_TRUE(play->calls.empty());

  TapUi(FindUnder(&rate->gameObject(), c.button));
  EXPECT_FALSE(rate->IsOpen());
  EXPECT_EQ(Clicks(c.click), 1);
  EXPECT_EQ(Clicks(), 1);
  EXPECT_EQ(play->calls, (std::vector<std::string>{"NextScene"}));
  if (c.opensStorePage) {
    // The fixture's launcher starts nothing; the address is read from the browser's own list of
    // opened pages.
    EXPECT_EQ(engine::Browser::Opened(), (std::vector<std::string>{engine::AppInfo::StorePageUrl()}));
  } else {
    EXPECT_TRUE(engine::Browser::Opened().empty());
  }
  EXPECT_EQ(EventArgs("EVENTRATE"), c.rateEvents);
}

// BtnYes, for example, expects click sound 0, the store page opened and one event with the
// arguments [1]. BtnClose expects click sound 1, no page and no event, yet the level is left all
// the same.
INSTANTIATE_TEST_SUITE_P(Answers, RatingPopUpTest,
                         ::testing::Values(RatingCase{"BtnYes", 0, true, {Json::array({1})}},
                                           RatingCase{"BtnNo", 0, false, {Json::array({0})}},
                                           RatingCase{"BtnClose", 1, false, {}}),
                         [](const auto& info) { return std::string(info.param.button); });

TEST_F(SharedPopupsTest, RatingPopupKeepsItsPlaceAmongItsSiblingsWhereTheOthersComeOnTop) {
  Boot(kPlayLikeScene);
  RecordingPlayScreen* play = PlayLike();
  play->ShowRatingPopUp();
  RatingManager* rate = play->ratingPopUp.get();
  ASSERT_NE(rate, nullptr);
  rate->Hide();
  engine::GameObject* cover = Cover(play);
  // Taken after the cover was added, so the popup lies below it. Had reopening moved the popup to
  // the end, this index would grow and the cover would no longer be last.
  const int place = rate->transform().GetSiblingIndex();
  play->ShowRatingPopUp();
  EXPECT_EQ(play->ratingPopUp.get(), rate);
  EXPECT_TRUE(rate->IsOpen());
  EXPECT_EQ(rate->transform().GetSiblingIndex(), place);
  EXPECT_TRUE(IsLastSibling(cover));

  play->ShowWarningInterNet();
  ASSERT_NE(play->warningInterNetPanel.get(), nullptr);
  EXPECT_TRUE(IsLastSibling(&play->warningInterNetPanel->gameObject()));
  play->warningInterNetPanel->Hide();
  play->ShowConfirmBackToMenu();
  ASSERT_NE(play->comfirmBackToMenu.get(), nullptr);
  EXPECT_TRUE(IsLastSibling(&play->comfirmBackToMenu->gameObject()));
}

// ---- back-to-menu question ----

struct ConfirmCase {
  const char* button;
  int click;
  // Calls the play screen must have noted by the end, in order. The list is not cleared after the
  // question opens, so it covers the opening as well as the answer.
  std::vector<std::string> asked;
  bool leaves;
};
void PrintTo(const ConfirmCase& c, std::ostream* os) { *os << c.button; }

class ConfirmBackToMenuTest : public SharedPopupsTest, public ::testing::WithParamInterface<ConfirmCase> {};

TEST_P(ConfirmBackToMenuTest, EitherAnswerLetsTimeRunAndYesLeavesForTheMenu) {
  const ConfirmCase& c = GetParam();
  Boot(kPlayLikeScene);
  RecordingPlayScreen* play = PlayLike();
  Cover(play);
  play->ShowConfirmBackToMenu();
  ConfirmBackToMenu* confirm = play->comfirmBackToMenu.get();
  ASSERT_NE(confirm, nullptr);
  EXPECT_TRUE(confirm->IsOpen());
  EXPECT_TRUE(IsLastSibling(&confirm->gameObject()));

  TapUi(FindUnder(&confirm->gameObject(), c.button));
  EXPECT_FALSE(confirm->IsOpen());
  EXPECT_EQ(Clicks(c.click), 1);
  EXPECT_EQ(Clicks(), 1);
  EXPECT_EQ(play->calls, c.asked);
  // Stays null until a loading panel is shown, which is how the test tells staying from leaving.
  LoadingPanel* loading = play->loadingPanel.get();
  if (c.leaves) {
    ASSERT_NE(loading, nullptr);
    EXPECT_TRUE(loading->IsOpen());
    EXPECT_EQ(loading->scenes, "Menu");
  } else {
    EXPECT_EQ(loading, nullptr);
  }
}

// BtnNo and BtnClose must behave alike. BtnHome differs in all three: click sound 0, a
// DeactivateGameController after the ShowUI(false), and a loading panel bound for "Menu".
INSTANTIATE_TEST_SUITE_P(
    Answers, ConfirmBackToMenuTest,
    ::testing::Values(ConfirmCase{"BtnNo", 1, {"ShowUI(false)"}, false},
                      ConfirmCase{"BtnClose", 1, {"ShowUI(false)"}, false},
                      ConfirmCase{"BtnHome", 0, {"ShowUI(false)", "DeactivateGameController"}, true}),
    [](const auto& info) { return std::string(info.param.button); });

// ---- no-connection warning ----

class WarningInterNetTest : public SharedPopupsTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(WarningInterNetTest, OpensOnTopAndClosesWithTheCloseClick) {
  Boot(kSceneA);
  UIParent* screen = Screen();
  screen->ShowWarningInterNet();
  WarningInterNetPanel* warning = screen->warningInterNetPanel.get();
  ASSERT_NE(warning, nullptr);
  // Hidden and then covered, the panel is no longer the last child, so the second opening has to
  // move the same object back on top rather than make another.
  warning->Hide();
  Cover(screen);
  screen->ShowWarningInterNet();
  EXPECT_EQ(screen->warningInterNetPanel.get(), warning);
  EXPECT_EQ(ChildrenNamed(&screen->gameObject(), "WarningInterNetPanel"), 1);
  EXPECT_TRUE(warning->IsOpen());
  EXPECT_TRUE(IsLastSibling(&warning->gameObject()));
  TapUi(FindUnder(&warning->gameObject(), GetParam()));
  EXPECT_FALSE(warning->IsOpen());
  EXPECT_EQ(Clicks(1), 1);
  EXPECT_EQ(Clicks(), 1);
}

INSTANTIATE_TEST_SUITE_P(Buttons, WarningInterNetTest, ::testing::Values("BtnClose", "BtnOk"),
                         [](const auto& info) { return std::string(info.param); });

// ---- the current screen ----

TEST_F(SharedPopupsTest, TheCurrentScreenIsTheNewestOneThatStillLives) {
  Boot(kSceneA);
  UIParent* first = Screen();
  ASSERT_NE(first, nullptr);
  // Made while the first screen still lives in the same scene, so the newer one must win without
  // the older being forgotten.
  UIParent* second = MakeScreen<UIParent>("Second");
  EXPECT_EQ(UIParent::Current(), second);
  engine::GameObject::Destroy(&second->gameObject());
  // The result is read after a full frame, so the test says nothing about the current screen right
  // after the Destroy call.
  eng_->Step();
  EXPECT_EQ(UIParent::Current(), first);
  // The message popup goes under it.
  GoTo("Menu");
  holder->ShowMessPopUp("Not Available");
  ASSERT_NE(MenuUIManager::Instance, nullptr);
  EXPECT_EQ(UIParent::Current(), MenuUIManager::Instance);
  EXPECT_NE(FindUnder(&MenuUIManager::Instance->gameObject(), "MessPopUp"), nullptr);
}

}  // namespace
}  // namespace makeover::testing::panels
