// The result panel over a finished level: what it pays and when its buttons show, the reward fly and
// the cash counter, the lock against paying twice, the rating popup after the second level, the way
// on to the next level or the menu. Then the HUD's developer panel, its end-of-stage card and its
// stage markers.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "level_end_test_support.h"
#include "meta/ObjectPoolerHaveScript.h"
#include "meta/RatingManager.h"
#include "meta/SettingPopUp.h"
#include "platform/core/scene_manager.h"
#include "platform/services/share_sheet.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_system.h"

namespace makeover::testing {
namespace {

// The three ways out of the panel, used as the test parameter. Home pays the same 250 as the
// decline, but the tests treat it apart because the loading panel covers the screen straight after
// it.
enum class Press { Decline, Video, Home };

// Gives the words that test names and printed cases are put together from, so they must stay plain
// letters. The return after the switch is reached only by a value outside the enum.
const char* Name(Press p) {
  switch (p) {
    case Press::Decline: return "Decline";
    case Press::Video: return "Video";
    case Press::Home: return "Home";
  }
  return "?";
}

/// What each payout adds to the total.
int Paid(Press p) { return p == Press::Video ? 750 : 250; }

// Holds the steps shared by the tests of the panel: open it, usually wait for the decline, then
// press by Tap or Call. Open and WaitForDecline use fatal assertions, which leave only the helper
// itself, so callers wrap them in ASSERT_NO_FATAL_FAILURE to end the test as well.
class ResultPanelTest : public LevelEndTest {
 protected:
  void SetUp() override {
    LevelEndTest::SetUp();
    EnterPlayScene();
  }

  /// The scene at catalogue position `level` of `levels` with the result panel opened over it.
  void Open(int levels = 3, int level = 0, int cash = 0) {
    StartAt(levels, level);
    // Added before the panel opens, so the cash label starts from this total.
    holder->AddCash(cash);
    hud->ShowResultPanel();
    panel = hud->GetResultPanel();
    // Stops here on a null panel, since the helpers and tests read its fields without a check.
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->IsOpen());
  }

  /// Runs frames until the decline shows (every button is then on screen).
  void WaitForDecline() { ASSERT_TRUE(RunUntil([&] { return Shown(panel->btnNoThank); }, 3 * 60)); }

  engine::GameObject* Button(std::string_view name) const { return Child(&panel->gameObject(), name); }
  // Two of the buttons are fields of the panel; home is looked up by its object name below it. The
  // panel must be open before this is called.
  engine::GameObject* Button(Press p) const {
    switch (p) {
      case Press::Decline: return panel->btnNoThank;
      case Press::Video: return panel->btnWatchAds;
      case Press::Home: return Button("BtnHome");
    }
    return nullptr;
  }
  /// A tap on the button of `p` through the touch input.
  void Tap(Press p) { TapUi(Button(p)); }
  /// The button's action itself, as a second tap in the same frame reaches it.
  void Call(Press p) {
    // Calls the handler without going through the touch input, so the press arrives even when the
    // button is covered. Only the panel's own lock can then stop a second payout.
    switch (p) {
      case Press::Decline: panel->BtnNoThank(); break;
      case Press::Video: panel->BtnWatchAds(); break;
      case Press::Home: panel->BtnHome(); break;
    }
  }

  // The popup pointer may be null, which counts as closed.
  bool RatingOpen() const { return hud->ratingPopUp && hud->ratingPopUp->IsOpen(); }

  // Set by Open, or by the test itself where the panel is opened another way; null until then.
  ResultPanel* panel = nullptr;
};

// ---- opening ----

TEST_F(ResultPanelTest, OpensWithTheRewardsShownAndTheDeclineHiddenForTwoSeconds) {
  ASSERT_NO_FATAL_FAILURE(Open(3, 0, 1000));
  EXPECT_EQ(panel->rewardCashText->text(), "250");
  EXPECT_EQ(panel->claimX3Text->text(), "750");
  // Compared with the holder's total and not with 1000, because Open adds to whatever cash was
  // there before.
  EXPECT_EQ(panel->cashText->text(), std::to_string(Cash()));
  EXPECT_EQ(panel->cashEarn, 250);
  EXPECT_FALSE(panel->afterWatchAds);
  ASSERT_NE(holder->GetEffectTouch(), nullptr);
  EXPECT_TRUE(holder->GetEffectTouch()->activeSelf()) << "touches show their ripple over the panel";
  EXPECT_TRUE(Shown(panel->btnWatchAds));
  // 1.9 s: still hidden, frame after frame.
  for (int frame = 0; frame < 114; ++frame) {
    // Looks before it steps, so frame 0 is the panel just as it opened. At 60 frames a second, 114
    // / 60 = 1.9.
    ASSERT_FALSE(Shown(panel->btnNoThank)) << "frame " << frame;
    eng_->Step();
  }
  EXPECT_FALSE(Shown(panel->btnNoThank)) << "1.9 s";
  // 114 + 7 = 121 frames, one past the 120 that make two seconds, which leaves room for rounding
  // in the summed frame times.
  eng_->StepFrames(7);  // 2.0 s and a frame
  EXPECT_TRUE(Shown(panel->btnNoThank)) << "2.0 s";
}

TEST_F(ResultPanelTest, TheVideoButtonPaysAtOnceWithoutWaitingForTheDecline) {
  ASSERT_NO_FATAL_FAILURE(Open());
  const int before = Cash();
  Tap(Press::Video);
  EXPECT_TRUE(engine::AdMediationService::showing()) << "the video plays over the panel";
  EXPECT_EQ(Cash(), before) << "nothing is paid before the video's end";
  PlayVideoThrough(*eng_);
  EXPECT_FALSE(Shown(panel->btnNoThank));
  EXPECT_EQ(Cash(), before + 750);
  EXPECT_EQ(Clicks(2), 1) << "the video button's own click";
  EXPECT_EQ(AdsManager::instance->lastPlacement(), "X3Cash");
}

// ---- paying once ----

struct TwiceCase {
  // The first press should pay; the one after it must change nothing, even when it is the same
  // button.
  Press first;
  Press again;
};
// GoogleTest finds this overload by argument lookup and prints the case as, say, DeclineThenVideo
// in place of the struct's raw bytes.
void PrintTo(const TwiceCase& c, std::ostream* os) { *os << Name(c.first) << "Then" << Name(c.again); }

class PayoutTwiceTest : public ResultPanelTest, public ::testing::WithParamInterface<TwiceCase> {};

// Makes the first press, then tries the second at different moments: at once through the handler,
// by touch, and again when the loading panel is up. The total is compared with the same starting
// amount throughout, so a late or doubled payment shows.
TEST_P(PayoutTwiceTest, PaysTheRewardOfTheFirstPressOnly) {
  ASSERT_NO_FATAL_FAILURE(Open());
  ASSERT_NO_FATAL_FAILURE(WaitForDecline());
  const int before = Cash();
  Tap(GetParam().first);
  if (GetParam().first == Press::Video) {
    // The lock has to close on the tap, before anything is paid, or a decline during the video
    // would pay as well.
    EXPECT_TRUE(panel->afterWatchAds) << "locked while the video plays";
    PlayVideoThrough(*eng_);
  }
  EXPECT_EQ(Cash(), before + Paid(GetParam().first));
  EXPECT_TRUE(panel->afterWatchAds);
  // Pressed again in the same frame (the loading panel covers the screen after home), then by touch.
  Call(GetParam().again);
  EXPECT_EQ(Cash(), before + Paid(GetParam().first));
  if (GetParam().first != Press::Home) {
    Tap(GetParam().again);
    EXPECT_EQ(Cash(), before + Paid(GetParam().first));
  }
  // Nor later, once the panel has led on.
  ASSERT_TRUE(RunUntil([&] { return !Loading().empty(); }, 5 * 60));
  // Repeats the call after the reward fly has run its course, in case the lock were let go as the
  // panel leads on.
  Call(GetParam().again);
  EXPECT_EQ(Cash(), before + Paid(GetParam().first));
}

std::vector<TwiceCase> TwiceCases() {
  std::vector<TwiceCase> cases;
  // Makes the 3 x 3 = 9 ordered pairs, including the three where one button is pressed twice.
  for (Press first : {Press::Decline, Press::Video, Press::Home})
    for (Press again : {Press::Decline, Press::Video, Press::Home}) cases.push_back({first, again});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, PayoutTwiceTest, ::testing::ValuesIn(TwiceCases()),
                         [](const ::testing::TestParamInfo<TwiceCase>& info) {
                           return std::string(Name(info.param.first)) + "Then" + Name(info.param.again);
                         });

class AfterAnEarlyCloseTest : public ResultPanelTest, public ::testing::WithParamInterface<Press> {};

// Checks that the lock taken by the video's tap is undone when the video pays nothing. The button
// pressed afterwards, a different one in each run, must pay its usual amount.
TEST_P(AfterAnEarlyCloseTest, AVideoClosedEarlyPaysNothingAndEveryButtonWorksAgain) {
  ASSERT_NO_FATAL_FAILURE(Open());
  ASSERT_NO_FATAL_FAILURE(WaitForDecline());
  const int before = Cash();
  engine::AdMediationService::Configure(QuickAds(engine::AdMode::CloseEarly));
  Tap(Press::Video);
  EXPECT_EQ(Clicks(2), 1);
  EXPECT_TRUE(panel->afterWatchAds) << "locked while the video plays";
  PlayVideoThrough(*eng_);
  EXPECT_EQ(Cash(), before);
  EXPECT_FALSE(panel->afterWatchAds) << "the lock is let go";
  // A finished video pays 0.1 s after it closes. 90 frames are 1.5 s, so a mistaken payment has
  // fifteen times as long to show up.
  eng_->StepFrames(90);
  EXPECT_EQ(Cash(), before);
  EXPECT_EQ(Loading(), "") << "no reward fly, so the level is not left";

  // Goes back to videos that run to their end, since the Video case taps the same button again and
  // expects 750.
  engine::AdMediationService::Configure(QuickAds());
  Tap(GetParam());
  if (GetParam() == Press::Video) PlayVideoThrough(*eng_);
  EXPECT_EQ(Cash(), before + Paid(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Cases, AfterAnEarlyCloseTest, ::testing::Values(Press::Decline, Press::Video, Press::Home),
                         [](const ::testing::TestParamInfo<Press>& info) { return std::string(Name(info.param)); });

// ---- the reward fly and the counter ----

class CounterTest : public ResultPanelTest, public ::testing::WithParamInterface<Press> {};

// Follows the text of the cash label frame by frame from the payment to the loading panel. The
// holder's total jumps at once, while the label waits for the first icon and then climbs; for the
// decline it goes from the old total to 250 more.
TEST_P(CounterTest, TheCashLabelCountsUpToTheNewTotalOnceTheIconsArrive) {
  ASSERT_NO_FATAL_FAILURE(Open(3, 0, 1000));
  ASSERT_NO_FATAL_FAILURE(WaitForDecline());
  const int old = Cash();
  const int total = old + Paid(GetParam());
  Tap(GetParam());
  // The video's reward is paid 0.1 s after the video closes.
  if (GetParam() == Press::Video) {
    ASSERT_TRUE(RunUntil([&] { return Cash() != old; }, 10 * 60));
  }
  ASSERT_EQ(Cash(), total);
  std::vector<int> shown;
  // Ends at the loading panel, or after 4 s so that a panel that does not lead on fails the checks
  // below and does not hang. The text is read before the step, so the first sample belongs to the
  // frame of the payment.
  for (int frame = 0; frame < 4 * 60 && Loading().empty(); ++frame) {
    shown.push_back(std::stoi(panel->cashText->text()));
    eng_->Step();
  }
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.front(), old) << "the old total until the first icon lands";
  EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end())) << "it only counts up";
  // A value strictly between the two totals is needed: a label that jumps straight from old to new
  // is sorted too and would pass the check above.
  EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [&](int v) { return v > old && v < total; }))
      << "it counts rather than jumps";
  EXPECT_EQ(panel->cashText->text(), std::to_string(total));
  // Also shows that the loop ended on the loading panel and not on its frame limit.
  EXPECT_EQ(Loading(), "Play");
}

INSTANTIATE_TEST_SUITE_P(Cases, CounterTest, ::testing::Values(Press::Decline, Press::Video),
                         [](const ::testing::TestParamInfo<Press>& info) { return std::string(Name(info.param)); });

TEST_F(ResultPanelTest, TheDeclineFliesFiveCashIconsFromItsCoinToTheCounter) {
  // The game's own pools, made before the scene so the recording ones stay out.
  ObjectPoolManagerHaveScript* pools = ObjectPoolManagerHaveScript::Spawn();
  ASSERT_NO_FATAL_FAILURE(Open());
  ASSERT_NO_FATAL_FAILURE(WaitForDecline());
  // If the scene had put other pools in place, the list read below would not hold the icons that
  // fly.
  ASSERT_EQ(ObjectPoolManagerHaveScript::Instance, pools);
  // Held by reference, so units the pool adds while the test runs are looked at as well.
  const std::vector<UnitParent*>& icons = pools->listPooler[ObjectPoolManagerHaveScript::CASH]->PooledUnit;
  const engine::Vec3 from = EffectWorldPosition(*panel->iconCashNoTank);
  const engine::Vec3 to = EffectWorldPosition(panel->cashText->gameObject());
  const float way = engine::Distance(from.xy(), to.xy());
  ASSERT_GT(way, 1.0f) << "the coin and the counter are apart";

  // What is remembered of one icon: where it was first seen and its closest point to the counter
  // so far.
  struct Seen {
    engine::Vec3 first, nearest;
  };
  std::map<UnitParent*, Seen> seen;
  auto look = [&] {
    for (UnitParent* icon : icons) {
      if (!icon->gameObject().activeSelf()) continue;
      const engine::Vec3 p = icon->WorldPosition();
      // Inserts only when the icon is new, so the first place is kept; on later frames the call
      // returns the entry already there.
      auto [it, added] = seen.try_emplace(icon, Seen{p, p});
      if (engine::Distance(p.xy(), to.xy()) < engine::Distance(it->second.nearest.xy(), to.xy()))
        it->second.nearest = p;
    }
  };
  TapUi(panel->btnNoThank);
  // Looks once before a frame has run, so the starting places are taken before the icons have
  // flown on.
  look();
  for (int frame = 0; frame < 4 * 60 && pools->FliesInTheAir() > 0; ++frame) {
    eng_->Step();
    look();
  }
  EXPECT_EQ(pools->FliesInTheAir(), 0);
  // The map is keyed by unit, so an icon seen in many frames counts once.
  EXPECT_EQ(seen.size(), 5u) << "five icons";
  for (const auto& [icon, s] : seen) {
    // Each leaves the decline's coin with a short jump sideways.
    EXPECT_NEAR(s.first.x, from.x, 0.4f) << "leaves from the decline's coin";
    // Much tighter than the 0.4 allowed across, because the opening jump goes sideways.
    EXPECT_NEAR(s.first.y, from.y, 0.05f) << "leaves from the decline's coin";
    // The tolerance grows with the way: over 10 units, the nearest point seen must be within 1.5.
    // Positions are sampled once a frame, so the exact landing point can fall between two looks.
    EXPECT_LT(engine::Distance(s.nearest.xy(), to.xy()), 0.15f * way) << "reaches the counter";
    EXPECT_FALSE(icon->gameObject().activeSelf()) << "and goes back to its pool";
  }
  EXPECT_EQ(CountOther(8), 1) << "the landing sound, once";
}

// ---- leaving ----

struct LeaveCase {
  const char* name;
  // The size of the catalogue. The level after it counts from 0, so 3 and 2 mean the last of three
  // levels.
  int levels;
  int level;
  bool rated;
  Press press;
  bool asks;  ///< the rating popup comes before the loading panel
  bool ratedAfter;
  const char* scene;
  // The position stored when the level is left; on the way to the menu it stays at the level just
  // finished.
  int levelAfter;
};
void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.name; }

class LeaveTest : public ResultPanelTest, public ::testing::WithParamInterface<LeaveCase> {};

// Follows one finished level to its departure: payment, reward fly, half a second's wait, the
// rating popup if it is due, then the loading panel. Home has no fly and no wait, so its checks
// follow the tap with no frame between.
TEST_P(LeaveTest, TheLevelIsLeftHalfASecondAfterTheFlyForTheRightScene) {
  const LeaveCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(Open(c.levels, c.level));
  holder->SaveData().rated = c.rated;
  ASSERT_NO_FATAL_FAILURE(WaitForDecline());
  const int before = Cash();
  Tap(c.press);
  // The payment must be awaited first. No icon is in the air while the video plays, so the wait
  // for the last landing would end at once and the frame count would start too early.
  if (c.press == Press::Video) {
    ASSERT_TRUE(RunUntil([&] { return Cash() != before; }, 10 * 60)) << "the video pays";
  }
  if (c.press != Press::Home) {
    ObjectPoolManagerHaveScript* pools = ObjectPoolManagerHaveScript::Instance;
    ASSERT_TRUE(RunUntil([&] { return pools->FliesInTheAir() == 0; }, 4 * 60));
    int frames = 0;
    // Counts up to whichever comes first, the popup or the loading panel. If neither comes, the
    // limit of 120 ends the loop and the check for 29 to 31 frames fails.
    while (!RatingOpen() && Loading().empty() && frames < 120) {
      eng_->Step();
      ++frames;
    }
    EXPECT_NEAR(frames, 30, 1) << "half a second after the last icon lands";
  }
  EXPECT_EQ(RatingOpen(), c.asks);
  if (c.asks) {
    EXPECT_TRUE(holder->SaveData().rated) << "set as the popup opens";
    // A full second, twice the usual wait, so a departure that ignored the popup would have shown.
    eng_->StepFrames(60);
    EXPECT_EQ(Loading(), "") << "the level stays until the popup closes";
    TapUi(Child(&hud->ratingPopUp->gameObject(), "Card/BtnNo"));
    EXPECT_FALSE(RatingOpen());
  }
  EXPECT_EQ(Loading(), c.scene);
  EXPECT_EQ(DataParamManager::currentLevel, c.levelAfter);
  EXPECT_EQ(holder->SaveData().rated, c.ratedAfter);
}

// Position 1, the second level, asks when it is unrated and left by a payout; rated already or
// left by home, it does not. Of 3 levels it leads to Play with 2 stored, but of 2 levels it is the
// last one and leads to Menu with 1 kept.
INSTANTIATE_TEST_SUITE_P(
    Cases, LeaveTest,
    ::testing::Values(LeaveCase{"FirstLevelGoesOnToTheSecond", 3, 0, false, Press::Decline, false, false, "Play", 1},
                      LeaveCase{"SecondLevelAsksForARatingFirst", 3, 1, false, Press::Decline, true, true, "Play", 2},
                      LeaveCase{"SecondLevelAsksAfterTheVideoToo", 3, 1, false, Press::Video, true, true, "Play", 2},
                      LeaveCase{"SecondLevelRatedAlreadyGoesStraightOn", 3, 1, true, Press::Decline, false, true,
                                "Play", 2},
                      LeaveCase{"SecondLevelHomeNeverAsks", 3, 1, false, Press::Home, false, false, "Menu", 1},
                      LeaveCase{"ThirdLevelDoesNotAsk", 4, 2, false, Press::Decline, false, false, "Play", 3},
                      LeaveCase{"LastLevelGoesToTheMenu", 3, 2, false, Press::Decline, false, false, "Menu", 2},
                      LeaveCase{"SecondAndLastLevelAsksThenGoesToTheMenu", 2, 1, false, Press::Decline, true, true,
                                "Menu", 1}),
    [](const ::testing::TestParamInfo<LeaveCase>& info) { return std::string(info.param.name); });

// Runs the ending of the second level twice in one session. The first pass sets the saved flag as
// the popup opens, so the second must go straight to the loading panel, although the popup was
// merely closed.
TEST_F(ResultPanelTest, TheRatingPopupIsAskedOnlyOnce) {
  ASSERT_NO_FATAL_FAILURE(Open(3, 1));
  ASSERT_NO_FATAL_FAILURE(WaitForDecline());
  Tap(Press::Decline);
  ASSERT_TRUE(RunUntil([&] { return RatingOpen(); }, 4 * 60));
  hud->ratingPopUp->BtnClose();
  ASSERT_EQ(Loading(), "Play");
  // The second level once more in the same run (the menu's level list can bring it back).
  DataParamManager::currentLevel = 1;
  // Without this the wait below would end at once on the loading panel left from the first pass.
  hud->loadingPanel->Hide();
  // The panel pointer is not fetched again, so the test counts on the HUD opening the same panel
  // object a second time.
  hud->ShowResultPanel();
  ASSERT_NO_FATAL_FAILURE(WaitForDecline());
  Tap(Press::Decline);
  // Either outcome ends the wait, so a popup that wrongly opens is reported by the next line and
  // not as a timeout.
  ASSERT_TRUE(RunUntil([&] { return !Loading().empty() || RatingOpen(); }, 4 * 60));
  EXPECT_FALSE(RatingOpen());
  EXPECT_EQ(Loading(), "Play");
  EXPECT_EQ(DataParamManager::currentLevel, 2);
}

// ---- the top bar while a payout runs ----

struct BarCase {
  const char* name;
  const char* button;
  // Whether the decline is tapped first, which starts a payout and so locks the bar.
  bool locked;
};
void PrintTo(const BarCase& c, std::ostream* os) { *os << c.name; }

class TopBarTest : public ResultPanelTest, public ::testing::WithParamInterface<BarCase> {};

TEST_P(TopBarTest, SettingsAndShareWorkOnlyUntilAPayoutBegins) {
  // Opened the game's way, after the picture, so there is a picture to share.
  StartAt(3, 0, DataManagerSettings{.shareFbfunc = false});
  gm->EndFlashFunc();
  ASSERT_TRUE(RunUntil([&] { return hud->GetResultPanel() && hud->GetResultPanel()->IsOpen(); }, 60));
  // Set by hand, since this test does not go through Open.
  panel = hud->GetResultPanel();
  ASSERT_NO_FATAL_FAILURE(WaitForDecline());
  if (GetParam().locked) Tap(Press::Decline);
  // Counted after the decline's tap, so that its click is not taken for one of the settings
  // button.
  const int clicks = Clicks();
  TapUi(Button(GetParam().button));
  const bool settings = std::string_view(GetParam().button) == "BtnSetting";
  if (settings) {
    EXPECT_EQ(hud->settingPopUp && hud->settingPopUp->IsOpen(), !GetParam().locked);
    EXPECT_EQ(Clicks(), clicks + (GetParam().locked ? 0 : 1));
  } else {
    // Sharing opens no popup to look at. The message it leaves is the sign that the button acted,
    // so under the lock none may appear.
    EXPECT_EQ(!ShownMessage().empty(), !GetParam().locked) << "a share says how it went";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, TopBarTest,
                         ::testing::Values(BarCase{"SettingsOpen", "BtnSetting", false},
                                           BarCase{"SettingsLocked", "BtnSetting", true},
                                           BarCase{"ShareShares", "BtnShare", false},
                                           BarCase{"ShareLocked", "BtnShare", true}),
                         [](const ::testing::TestParamInfo<BarCase>& info) { return std::string(info.param.name); });

// ---- the HUD's developer panel ----

class DeveloperPanelTest : public LevelEndTest {
 protected:
  engine::GameObject* DevButton(std::string_view name) const { return Child(hud->hackPanel, "Card/" + std::string(name)); }
};

struct LevelInputCase {
  const char* name;
  const char* typed;
  const char* field;  ///< what the field keeps of it
  int level;          ///< the catalogue position played
};
void PrintTo(const LevelInputCase& c, std::ostream* os) { *os << c.name << " \"" << c.typed << "\""; }

class LevelInputTest : public DeveloperPanelTest, public ::testing::WithParamInterface<LevelInputCase> {};

// Types into the level field and presses play. What the field keeps and what is played are checked
// apart, since the field filters characters and the number is judged only when the button is
// pressed.
TEST_P(LevelInputTest, PlaysTheTypedLevelOrTheFirst) {
  StartAt(3, 1, DataManagerSettings{.hack = true});
  hud->ShowUI(true);  // time stands still under the panel
  TapUi(hud->btnHack);
  ASSERT_TRUE(Shown(hud->hackPanel));
  TapUi(&hud->levelIf->gameObject());
  // The text input below names no target, so the field must hold the focus to receive it.
  ASSERT_TRUE(hud->levelIf->isFocused());
  engine::UiSystem::TextInput(GetParam().typed);
  EXPECT_EQ(hud->levelIf->text(), GetParam().field);
  // A value no case expects, so the position checked afterwards must have been written by the
  // button, also where the answer is 0.
  DataParamManager::currentLevel = -7;
  TapUi(DevButton("BtnPlayLevel"));
  EXPECT_EQ(DataParamManager::currentLevel, GetParam().level);
  EXPECT_EQ(Loading(), "Play");
  EXPECT_FALSE(Shown(hud->hackPanel));
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
  EXPECT_FALSE(gm->gameObject().activeSelf()) << "the level being left stops";
}

// Typed numbers count from 1 and positions from 0, so 2 plays position 1. With three levels, 0,
// -3, 4 and an empty field fall back to position 0. From 1x2 the field drops the letter and keeps
// 12, which is past the catalogue and gives 0 too.
INSTANTIATE_TEST_SUITE_P(Cases, LevelInputTest,
                         ::testing::Values(LevelInputCase{"Empty", "", "", 0},
                                           LevelInputCase{"Letters", "abc", "", 0},
                                           LevelInputCase{"Zero", "0", "0", 0},
                                           LevelInputCase{"Second", "2", "2", 1},
                                           LevelInputCase{"Last", "3", "3", 2},
                                           LevelInputCase{"PastTheCatalogue", "4", "4", 0},
                                           LevelInputCase{"Negative", "-3", "-3", 0},
                                           LevelInputCase{"DigitsAmongLetters", "1x2", "12", 0}),
                         [](const ::testing::TestParamInfo<LevelInputCase>& info) {
                           return std::string(info.param.name);
                         });

class DeveloperButtonTest : public DeveloperPanelTest, public ::testing::WithParamInterface<bool> {};

TEST_P(DeveloperButtonTest, ShowsOnlyWithTheDeveloperSwitch) {
  StartAt(1, 0, DataManagerSettings{.hack = GetParam()});
  EXPECT_EQ(Shown(hud->btnHack), GetParam());
  EXPECT_FALSE(Shown(hud->hackPanel));
}

INSTANTIATE_TEST_SUITE_P(Cases, DeveloperButtonTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "HackOn" : "HackOff");
                         });

// Starts with the interface hidden, then switches it back on and off again. Objects are checked
// for being out of view and images for an alpha of 0, as the two lists are hidden in different
// ways.
TEST_F(DeveloperPanelTest, TheHiddenInterfaceIsHiddenFromTheFirstFrameAndComesBack) {
  StartAt(1, 0, DataManagerSettings{.anUI = true, .hack = true});
  // Empty lists would let the loops below pass without checking anything.
  ASSERT_FALSE(hud->anObj.empty());
  ASSERT_FALSE(hud->anImg.empty());
  for (engine::GameObject* object : hud->anObj) EXPECT_FALSE(Shown(object)) << object->name();
  for (engine::UiImage* image : hud->anImg) EXPECT_EQ(image->color().a, 0.0f) << image->gameObject().name();
  ASSERT_TRUE(RunUntilPlay());
  for (engine::GameObject* object : hud->anObj) EXPECT_FALSE(Shown(object)) << object->name() << " in play";

  hud->BtnAnUI();
  EXPECT_FALSE(holder->AnUI());
  for (engine::GameObject* object : hud->anObj) EXPECT_TRUE(Shown(object)) << object->name();
  for (engine::UiImage* image : hud->anImg) EXPECT_EQ(image->color().a, 1.0f) << image->gameObject().name();
  hud->BtnAnUI();
  EXPECT_TRUE(holder->AnUI());
  for (engine::GameObject* object : hud->anObj) EXPECT_FALSE(Shown(object)) << object->name();
}

TEST_F(DeveloperPanelTest, AddCashAddsTenThousandAndClosingLetsTimeRunAgain) {
  StartAt(1, 0, DataManagerSettings{.hack = true});
  const int before = Cash();
  TapUi(hud->btnHack);
  hud->ShowUI(true);
  TapUi(DevButton("BtnAddCash"));
  EXPECT_EQ(Cash(), before + 10000);
  EXPECT_EQ(hud->cashText->text(), std::to_string(before + 10000));
  // Makes sure time stands still first; otherwise the 1 after closing would prove nothing.
  ASSERT_EQ(engine::Time::timeScale(), 0.0f);
  TapUi(DevButton("BtnClose"));
  EXPECT_FALSE(Shown(hud->hackPanel));
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

// Asks for a video twice while videos close early. The first request grants nothing. After the
// button has switched the setting on, the second has granted by the time ShowVideoAds returns,
// with no video played through.
TEST_F(DeveloperPanelTest, VideosAtOnceGrantEvenWhenVideosEndEarly) {
  StartAt(1, 0, DataManagerSettings{.hack = true});
  engine::AdMediationService::Configure(QuickAds(engine::AdMode::CloseEarly));
  int granted = 0;
  AdsManager::instance->ShowVideoAds([&] { ++granted; }, "test");
  PlayVideoThrough(*eng_);
  EXPECT_EQ(granted, 0);
  TapUi(hud->btnHack);
  TapUi(DevButton("BtnAnAds"));
  EXPECT_TRUE(holder->AnAds());
  AdsManager::instance->ShowVideoAds([&] { ++granted; }, "test");
  EXPECT_EQ(granted, 1);
}

// ---- the end-of-stage card and the stage markers ----

TEST_F(DeveloperPanelTest, TheEndOfStageButtonPaysWhatTheCardShows) {
  SceneValues values;
  // The three amounts differ, so a card reading the entry of another stage would show.
  values.rewardStage = {137, 200, 300};
  StartAt(
      1, 0, {},
      [](LevelBuilder& b) {
        for (int i = 0; i < 2; ++i) {
          DragObject* step = b.AddStep(TYPE::ERASE, MOVE::LEFT);
          // Only the first of the two steps ends a stage. The second leaves something to play, so
          // finishing the first brings the card and not the end of the level.
          step->endStage = i == 0;
          b.AddTarget(b.AddGroup(step), {2, 3}, {0, -2});
        }
      },
      values);
  ASSERT_NO_FATAL_FAILURE(FinishScratchStep());
  ASSERT_TRUE(RunUntil([&] { return Shown(hud->endStagePanel); }));
  const std::string card = hud->endStageCashText->text();
  EXPECT_EQ(card, "137");
  const int before = Cash();
  TapUi(hud->btnNextEndStage);
  // Compared with the number printed on the card, so the label and the amount paid cannot drift
  // apart unnoticed.
  EXPECT_EQ(Cash() - before, std::stoi(card));
}

class StageMarkerTest : public LevelEndTest, public ::testing::WithParamInterface<int> {};

// Marker k is centred at k/n of the bar's width, so marker 0 sits on the left end and the right
// end stays free. With n = 4 and a bar 200 wide, the centres are at 0, 50, 100 and 150.
TEST_P(StageMarkerTest, MarkerKSitsAtKOverNOfTheBar) {
  const int n = GetParam();
  GamePlayUIManager* ui = GamePlayUIManager::Create(n);
  ui->bouderStep->SetActive(true);
  eng_->Step();
  ASSERT_EQ(static_cast<int>(ui->steps.size()), n);
  const engine::Rect bar = ui->fillProcessImg->gameObject().GetComponent<engine::RectTransform>()->ScreenRect();
  ASSERT_GT(bar.w, 0);
  for (int k = 0; k < n; ++k) {
    const engine::Rect marker = ui->steps[static_cast<std::size_t>(k)]->GetComponent<engine::RectTransform>()->ScreenRect();
    const float centre = marker.x + marker.w / 2;
    // The tolerance is half a pixel turned into a fraction of the bar: 0.0025 for a bar 200 wide.
    EXPECT_NEAR((centre - bar.x) / bar.w, static_cast<float>(k) / static_cast<float>(n), 0.5f / bar.w) << "marker " << k;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, StageMarkerTest, ::testing::Values(1, 3, 4, 5),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::to_string(info.param) + "Markers";
                         });

}  // namespace
}  // namespace makeover::testing
