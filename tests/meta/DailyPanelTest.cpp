// The daily rewards in the menu scene: the first run, a start days later with a missed day, every
// day claimed, a claimed today drawn again, the seventh box's frame, and tables that do not match
// the record.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menu_screens_test_support.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"

namespace makeover::testing::menu_screens {
namespace {

using engine::DateTime;

// Drives the daily reward panel through the menu, from a stored record and a set clock to the
// boxes, claims, cash and badge the player sees. A typical test stores a record, moves the wall
// clock, makes the data holder, and only then builds the menu and opens the panel, because the
// holder works out the current day from the record and the clock. Claims are made by tapping
// buttons or calling the handlers, then checked in both the record and the panel. Later tests
// check the badge rule alone and the packaged reward table.
class DailyPanelTest : public MenuScreensTest {
 protected:
  /// A record of a player who last started on `lastStart`, at `currentDay`, with these claims.
  static SaveData Returning(DateTime lastStart, int currentDay, std::vector<bool> claims) {
    SaveData record;
    record.session = 3;
    record.showTut = 3;
    // Only the date is kept, so the hour of the last start plays no part: a clock moved within the
    // same date leaves currentDay as stored.
    record.oldDay = lastStart.Date();
    record.currentDay = currentDay;
    record.dailySave.takeReward = std::move(claims);
    return record;
  }

  // Reads through DataManager::instance, so a holder must exist first. The index is zero-based and
  // unchecked: Day(0) is the box labelled day 1.
  static const DailyData::InfoDaily& Day(int k) {
    return DataManager::instance->GetDailyData().infoDaily[static_cast<std::size_t>(k)];
  }
};

TEST_F(DailyPanelTest, FirstRunClaimsDayOneAndMovesTheHandToTheRooms) {
  DataManager* data = MakeHolderWith(Packaged());
  ASSERT_GE(data->GetDailyData().infoDaily.size(), 7u);
  ASSERT_EQ(data->SaveData().currentDay, 0);
  // This flag is what the menu's first start acts on; it must be true here and false after the
  // step, or the panel would open by itself again.
  ASSERT_TRUE(DataParamManager::displayDailyReward);
  MenuUIManager* menu = Menu();
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(menu->warningDaily->activeSelf()) << "day 1 waits";
  const int cashBefore = data->SaveData().totalCash;
  // The menu's first start opens the panel by itself.
  eng_->Step();
  auto* panel = dynamic_cast<DailyPanel*>(menu->dailyPanel);
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(DataParamManager::displayDailyReward);
  ASSERT_TRUE(panel->IsOpen());
  ASSERT_EQ(panel->bouderDailys.size(), 7u);
  EXPECT_EQ(panel->bouderDailys[0]->dayText->text(), "TODAY");
  EXPECT_EQ(panel->bouderDailys[1]->dayText->text(), "DAY 2");
  EXPECT_EQ(panel->GetBouderDaily(), panel->bouderDailys[0]);
  EXPECT_TRUE(panel->btnClaim->activeSelf());
  EXPECT_TRUE(DataParamManager::moveCamDrag) << "the menu start lets the camera pan behind the panel it opened";
  // The tutorial hand on the claim button, not mirrored; the step moves on.
  EXPECT_TRUE(menu->handTut->activeSelf());
  // The hand is moved by giving it a new parent, and mirrored by the x scale of its first child,
  // so both are checked at each stop.
  EXPECT_EQ(menu->handTut->transform().parent(), &panel->btnClaim->transform());
  EXPECT_EQ(menu->handTut->transform().GetChild(0)->localScale().x, 1.0f);
  EXPECT_EQ(data->SaveData().showTut, 1);

  // Clicks are compared as a difference, so sounds played earlier do not matter.
  const int clicks = Clicks(0);
  TapUi(panel->btnClaim);
  EXPECT_EQ(Clicks(0), clicks + 1);
  EXPECT_EQ(data->SaveData().totalCash, cashBefore + Day(0).cashReward);
  // Each look of the day is looked up by its group and then its place in the group, and its unlock
  // value must have become 2.
  for (const auto& look : Day(0).info)
    EXPECT_EQ(data->SaveData().optionSave[static_cast<std::size_t>(look.typeOption)]
                  .unlock[static_cast<std::size_t>(look.indexOption)],
              2);
  EXPECT_TRUE(data->SaveData().dailySave.takeReward[0]);
  EXPECT_EQ(OpenMessage(), "Claim Success");
  // Claiming today closes the panel, while claiming a missed day by video leaves it open.
  EXPECT_FALSE(panel->IsOpen());
  EXPECT_TRUE(DataParamManager::moveCamDrag);
  EXPECT_FALSE(menu->warningDaily->activeSelf()) << "nothing waits now";
  // The hand goes to the rooms button, mirrored.
  EXPECT_TRUE(menu->handTut->activeSelf());
  EXPECT_EQ(menu->handTut->transform().parent(), &menu->btnRoom->transform());
  EXPECT_EQ(menu->handTut->transform().GetChild(0)->localScale().x, -1.0f);
}

// The same three-day gap is run with day one claimed and unclaimed, since the day count must not
// depend on the claim.
struct MissedCase {
  const char* name;
  bool dayOneClaimed;
};

class DailyThreeDaysLaterTest : public DailyPanelTest, public ::testing::WithParamInterface<MissedCase> {};

TEST_P(DailyThreeDaysLaterTest, DayTwoIsTodayAndDayOneShowsItsState) {
  const DateTime first = *DateTime::FromParts(2026, 3, 2, 9, 0, 0);
  Store(Returning(first, 0, {GetParam().dayOneClaimed, false, false, false, false, false, false}));
  // Three days pass but currentDay goes from 0 to 1, not to 3: a start on a later date moves the
  // sequence one step, however long the gap.
  engine::WallClock::Set(first.AddDays(3));
  DataManager* data = MakeHolderWith(Packaged());
  ASSERT_EQ(data->SaveData().currentDay, 1);
  MenuUIManager* menu = Menu();
  DailyPanel* panel = OpenDaily(menu);
  ASSERT_NE(panel, nullptr);
  BouderDaily* dayOne = panel->bouderDailys[0];
  EXPECT_EQ(dayOne->dayText->text(), "DAY 1");
  // The claim button and the done mark exclude each other on a passed day, so one flag decides
  // both checks.
  EXPECT_EQ(dayOne->btnClaimReward->activeSelf(), !GetParam().dayOneClaimed);
  EXPECT_EQ(dayOne->doneObj->activeSelf(), GetParam().dayOneClaimed);
  EXPECT_EQ(panel->bouderDailys[1]->dayText->text(), "TODAY");
  EXPECT_TRUE(panel->btnClaim->activeSelf());
  // Days still to come keep their number and offer no button, although their claims are false just
  // like a missed day's.
  for (int k = 2; k < 7; ++k) {
    EXPECT_EQ(panel->bouderDailys[static_cast<std::size_t>(k)]->dayText->text(), "DAY " + std::to_string(k + 1));
    EXPECT_FALSE(panel->bouderDailys[static_cast<std::size_t>(k)]->btnClaimReward->activeSelf()) << "day " << k + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, DailyThreeDaysLaterTest,
                         ::testing::Values(MissedCase{"DayOneMissed", false}, MissedCase{"DayOneClaimed", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DailyPanelTest, AMissedDayIsClaimedOnlyWhenTheVideoGrantsIt) {
  const DateTime first = *DateTime::FromParts(2026, 3, 2, 9, 0, 0);
  Store(Returning(first, 0, std::vector<bool>(7, false)));
  // One day later makes index 1 today and leaves index 0 as the missed day under test.
  engine::WallClock::Set(first.AddDays(1));
  DataManager* data = MakeHolderWith(Packaged());
  MenuUIManager* menu = Menu();
  DailyPanel* panel = OpenDaily(menu);
  BouderDaily* dayOne = panel->bouderDailys[0];
  ASSERT_TRUE(dayOne->btnClaimReward->activeSelf());
  const int cash = data->SaveData().totalCash;

  // The refused video comes first, to show that asking for it changes neither the cash nor the
  // claim, and that the same button then works when the video is granted.
  grantVideo = false;
  TapUi(dayOne->btnClaimReward);
  // Comparing the whole list also proves that the tap asked for exactly one video.
  EXPECT_EQ(placements, std::vector<std::string>{"BtnClaimRewardVideoDaily"});
  EXPECT_EQ(data->SaveData().totalCash, cash);
  EXPECT_FALSE(data->SaveData().dailySave.takeReward[0]);
  EXPECT_TRUE(dayOne->btnClaimReward->activeSelf()) << "it can be tried again";
  EXPECT_EQ(OpenMessage(), "");

  grantVideo = true;
  TapUi(dayOne->btnClaimReward);
  EXPECT_EQ(data->SaveData().totalCash, cash + Day(0).cashReward);
  EXPECT_TRUE(data->SaveData().dailySave.takeReward[0]);
  EXPECT_FALSE(dayOne->btnClaimReward->activeSelf());
  EXPECT_TRUE(dayOne->doneObj->activeSelf());
  EXPECT_EQ(OpenMessage(), "Claim Success");
  // The panel's own cash text must be redrawn by the claim, because the panel stays open and would
  // otherwise show the old sum.
  EXPECT_EQ(panel->cashText->text(), std::to_string(cash + Day(0).cashReward));
  EXPECT_TRUE(panel->IsOpen()) << "a missed day's claim leaves the panel open";
  EXPECT_TRUE(panel->btnClaim->activeSelf()) << "today is still to claim";
}

TEST_F(DailyPanelTest, AfterAllSevenDaysThePanelDoesNotOpenByItselfAndTheBadgeStaysHidden) {
  const DateTime last = *DateTime::FromParts(2026, 3, 10, 9, 0, 0);
  // Index 6 is the last day. The clock moves two days on, yet currentDay must stay at 6, since a
  // seventh index would have no box.
  Store(Returning(last, 6, std::vector<bool>(7, true)));
  engine::WallClock::Set(last.AddDays(2));
  DataManager* data = MakeHolderWith(Packaged());
  EXPECT_EQ(data->SaveData().currentDay, 6) << "the sequence stops at the seventh day";
  EXPECT_FALSE(DataParamManager::displayDailyReward);
  MenuUIManager* menu = Menu();
  EXPECT_FALSE(menu->warningDaily->activeSelf());
  DailyPanel* panel = OpenDaily(menu);
  EXPECT_FALSE(panel->btnClaim->activeSelf());
  for (BouderDaily* box : panel->bouderDailys) EXPECT_FALSE(box->btnClaimReward->activeSelf());
  // Closing by the button is checked as well, so that leaving the panel does not bring the badge
  // back.
  panel->BtnClose();
  EXPECT_FALSE(menu->warningDaily->activeSelf());
}

TEST_F(DailyPanelTest, AClaimedTodayDrawnInALaterVisitReadsTodayWithoutTheMarkOrTheButton) {
  const DateTime day = *DateTime::FromParts(2026, 3, 4, 9, 0, 0);
  Store(Returning(day, 2, {true, true, true, false, false, false, false}));
  // One hour later is still the same date, so index 2 remains today and its claim comes from an
  // earlier visit.
  engine::WallClock::Set(day.AddSeconds(3600));
  MakeHolderWith(Packaged());
  MenuUIManager* menu = Menu();
  EXPECT_FALSE(menu->warningDaily->activeSelf());
  DailyPanel* panel = OpenDaily(menu);
  BouderDaily* today = panel->bouderDailys[2];
  EXPECT_EQ(today->dayText->text(), "TODAY");
  EXPECT_FALSE(today->doneObj->activeSelf());
  EXPECT_FALSE(panel->btnClaim->activeSelf());
  EXPECT_TRUE(panel->bouderDailys[1]->doneObj->activeSelf()) << "a claimed passed day keeps its mark";
}

class DailySeventhFrameTest : public DailyPanelTest, public ::testing::WithParamInterface<int> {
 protected:
  // The sprites are registered after the base set-up and before any test builds a panel, so the
  // panel finds them when it asks for its frames.
  void SetUp() override {
    DailyPanelTest::SetUp();
    // Frames told apart by their path (nothing is drawn here).
    for (const char* path : {DailyPanel::kFrameTodaySprite, DailyPanel::kFrameSprite, DailyPanel::kFrameBigSprite}) {
      auto sprite = std::make_shared<engine::Sprite>();
      sprite->rect = {0, 0, 200, 200};
      sprite->path = path;
      engine::Sprites::Put(path, sprite);
    }
  }
};

TEST_P(DailySeventhFrameTest, TheSeventhBoxKeepsItsFrameWhileTheOthersTakeTodaysOrThePlainOne) {
  const int today = GetParam();
  const DateTime day = *DateTime::FromParts(2026, 3, 4, 9, 0, 0);
  Store(Returning(day, today, std::vector<bool>(7, false)));
  engine::WallClock::Set(day.AddSeconds(60));
  MakeHolderWith(Packaged());
  MenuUIManager* menu = Menu();
  ASSERT_TRUE(engine::Resources::HasTemplate(DailyPanel::kPath));
  // The seventh box's frame as the panel was made, before it opens.
  menu->BtnDaily();
  auto* panel = dynamic_cast<DailyPanel*>(menu->dailyPanel);
  ASSERT_NE(panel, nullptr);
  // The panel opened by the menu has already drawn its frames. It is thrown away and a new one is
  // created without opening it, so the seventh box's first frame can be read.
  panel->CloseMe();
  engine::GameObject::Destroy(&panel->gameObject());
  eng_->Step();
  engine::GameObject* fresh = DailyPanel::Create(&menu->transform());
  auto* unopened = fresh->GetComponent<DailyPanel>();
  const engine::SpritePtr bigFrame = unopened->bouderLastest->bouderAllImg->sprite();
  ASSERT_NE(bigFrame, nullptr);
  ASSERT_EQ(bigFrame->path, DailyPanel::kFrameBigSprite);
  unopened->OpenMe();
  // Compares the sprite pointer, not the path, so even an equal sprite put in its place would
  // fail.
  EXPECT_EQ(unopened->bouderLastest->bouderAllImg->sprite(), bigFrame) << "day " << today + 1;
  ASSERT_EQ(unopened->GetBouderDailySp().size(), 2u);
  EXPECT_EQ(unopened->GetBouderDailySp()[0]->path, DailyPanel::kFrameTodaySprite);
  EXPECT_EQ(unopened->GetBouderDailySp()[1]->path, DailyPanel::kFrameSprite);
  EXPECT_EQ(unopened->bouderLastest->dayText->text(), today == 6 ? "TODAY" : "DAY 7");
  // Entry 0 is today's frame and entry 1 the plain one. With today at 3, box 3 takes entry 0 and
  // the other five entry 1; with today at 6, all six take entry 1.
  for (int k = 0; k < 6; ++k) {
    EXPECT_EQ(unopened->bouderDailys[static_cast<std::size_t>(k)]->bouderAllImg->sprite(),
              unopened->GetBouderDailySp()[k == today ? 0 : 1])
        << "box " << k;
  }
}

// The first day, a middle one, the last day with an ordinary box, and the seventh day itself,
// where today's frame must not replace the big one.
INSTANTIATE_TEST_SUITE_P(Days, DailySeventhFrameTest, ::testing::Values(0, 3, 5, 6));

TEST_F(DailyPanelTest, ADailyTableShorterThanTheRecordLeavesTheMissingDaysEmpty) {
  ContentTables tables = Packaged();
  // Leaves the table with indexes 0 to 3, while the record keeps seven claims and the panel seven
  // boxes.
  tables.dailyData.infoDaily.resize(4);
  const DateTime day = *DateTime::FromParts(2026, 3, 4, 9, 0, 0);
  // Seven claims kept from an older table, at the table's last day; a new day moves past the table.
  Store(Returning(day, 3, std::vector<bool>(7, false)));
  engine::WallClock::Set(day.AddDays(1));
  DataManager* data = MakeHolderWith(std::move(tables));
  ASSERT_EQ(data->SaveData().dailySave.takeReward.size(), 7u) << "the record keeps its longer list";
  ASSERT_EQ(data->SaveData().currentDay, 4) << "today is a day the table lacks";
  MenuUIManager* menu = Menu();
  DailyPanel* panel = OpenDaily(menu);
  ASSERT_EQ(panel->bouderDailys.size(), 7u);
  // Indexes 4 to 6 have a box and a claim but no table row, so each box must draw itself empty
  // instead of reading past the table.
  for (int k = 4; k < 7; ++k) {
    BouderDaily* box = panel->bouderDailys[static_cast<std::size_t>(k)];
    EXPECT_FALSE(box->HasReward());
    EXPECT_EQ(box->rewardText->text(), "") << "day " << k + 1;
    EXPECT_FALSE(box->btnClaimReward->activeSelf());
    for (engine::UiImage* icon : box->iconRewardImg) EXPECT_FALSE(icon->gameObject().activeSelf());
  }
  EXPECT_EQ(panel->bouderDailys[4]->dayText->text(), "TODAY");
  EXPECT_FALSE(panel->btnClaim->activeSelf()) << "today has nothing to claim";
  const int cash = data->SaveData().totalCash;
  // The handlers are called directly because the buttons are hidden: the methods themselves must
  // refuse a day without a reward, for today (index 4) and for a later box (index 5).
  panel->BtnClaim();
  panel->bouderDailys[5]->ClaimReward();
  EXPECT_EQ(data->SaveData().totalCash, cash);
  EXPECT_FALSE(data->SaveData().dailySave.takeReward[4]);
  EXPECT_FALSE(data->SaveData().dailySave.takeReward[5]);
  // The days the table has still work: a missed one is claimed by video.
  OpenDaily(menu);
  // The pointer from the first opening is used again, so this relies on the menu reopening the
  // same panel object.
  ASSERT_TRUE(panel->bouderDailys[0]->btnClaimReward->activeSelf());
  TapUi(panel->bouderDailys[0]->btnClaimReward);
  EXPECT_TRUE(data->SaveData().dailySave.takeReward[0]);
  EXPECT_EQ(data->SaveData().totalCash, cash + Day(0).cashReward);
}

// The values lie below the range, one past the last index, and far beyond it. None has a box, so
// the current box must be null.
TEST_F(DailyPanelTest, ACurrentDayOutOfRangeNeverIndexesPastTheBoxesOrTheClaims) {
  DataManager* data = MakeHolderWith(Packaged());
  MenuUIManager* menu = Menu();
  for (int day : {-3, 7, 40}) {
    data->SaveData().currentDay = day;
    // The badge check walks the claims up to the current day, so it has to survive the bad value
    // too, before a panel exists.
    menu->CheckWarningDaily();
    // A panel left from the previous value is closed and destroyed, so that this pass is judged on
    // boxes made for its own day.
    if (menu->dailyPanel) {
      dynamic_cast<DailyPanel*>(menu->dailyPanel)->CloseMe();
      engine::GameObject::Destroy(&dynamic_cast<DailyPanel*>(menu->dailyPanel)->gameObject());
      eng_->Step();
    }
    DailyPanel* panel = OpenDaily(menu);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetBouderDaily(), nullptr) << day;
    EXPECT_FALSE(panel->btnClaim->activeSelf()) << day;
    // With no box for today the claim gives nothing but still closes the panel.
    panel->BtnClaim();
    EXPECT_FALSE(panel->IsOpen());
  }
  // Checked once after the loop, as the three passes share one record and a stray claim in any of
  // them would remain.
  for (bool taken : data->SaveData().dailySave.takeReward) EXPECT_FALSE(taken);
}

}  // namespace
}  // namespace makeover::testing::menu_screens

namespace makeover::testing::menu_screens {
namespace {

struct BadgeCase {
  const char* name;
  int currentDay;
  std::vector<bool> claims;
  bool shown;
};

class DailyBadgeTest : public MenuScreensTest, public ::testing::WithParamInterface<BadgeCase> {};

// The record is changed after the menu is built, so the badge check is called by hand to make it
// read the new values.
TEST_P(DailyBadgeTest, TheBadgeShowsExactlyWhenADayUpToTodayIsUnclaimed) {
  DataManager* data = MakeHolderWith(Packaged());
  MenuUIManager* menu = Menu();
  data->SaveData().currentDay = GetParam().currentDay;
  data->SaveData().dailySave.takeReward = GetParam().claims;
  menu->CheckWarningDaily();
  EXPECT_EQ(menu->warningDaily->activeSelf(), GetParam().shown);
}

// A false claim counts only up to and including currentDay. With day 2 and claims true, false,
// true, index 1 shows the badge; with day 3, the false claims at 4 and 6 do not. In the last case
// indexes 2 to 5 have no claim at all, and a missing entry does not count as unclaimed.
INSTANTIATE_TEST_SUITE_P(
    Cases, DailyBadgeTest,
    ::testing::Values(BadgeCase{"TodayUnclaimed", 0, {false, false, false, false, false, false, false}, true},
                      BadgeCase{"AllUpToTodayClaimed", 2, {true, true, true, false, false, false, false}, false},
                      BadgeCase{"APassedDayMissed", 2, {true, false, true, false, false, false, false}, true},
                      BadgeCase{"OnlyDaysToComeUnclaimed", 3, {true, true, true, true, false, true, false}, false},
                      BadgeCase{"LastDayUnclaimed", 6, {true, true, true, true, true, true, false}, true},
                      BadgeCase{"ClaimsShorterThanToday", 5, {true, true}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Reads the packaged data files directly, without a menu or a holder, so a failure here points at
// the content.
TEST(DailyTableTest, ThePackagedTableHasSevenDaysOfCashAndLooksWithTheirIcons) {
  ContentTables tables = ContentTables::LoadFromFolder(std::filesystem::path(MO_DEFAULT_ASSETS) / "Data");
  const std::vector<std::string> problems = tables.CheckReferences();
  // The reference check covers more than this table, so only problems that mention "daily" fail
  // the test.
  for (const std::string& problem : problems) EXPECT_EQ(problem.find("daily"), std::string::npos) << problem;
  const auto& days = tables.dailyData.infoDaily;
  ASSERT_EQ(days.size(), 7u);
  const auto& groups = tables.optionData.infoItemSelectOption;
  for (std::size_t k = 0; k < days.size(); ++k) {
    EXPECT_GT(days[k].cashReward, 0) << "day " << k + 1;
    // The first day has nothing before it to compare with; equal rewards on neighbouring days are
    // allowed.
    if (k > 0) {
      EXPECT_GE(days[k].cashReward, days[k - 1].cashReward) << "rewards grow day by day";
    }
    EXPECT_GE(days[k].info.size(), 1u) << "day " << k + 1;
    EXPECT_LE(days[k].info.size(), 3u) << "a box shows three looks at most";
    for (const auto& look : days[k].info) {
      // Asserted before the value is used as an index. The cast turns a negative number into a
      // huge one, so this one comparison rejects both ends.
      ASSERT_LT(static_cast<std::size_t>(look.typeOption), groups.size());
      const auto& looks = groups[static_cast<std::size_t>(look.typeOption)].infoOption;
      ASSERT_LT(static_cast<std::size_t>(look.indexOption), looks.size());
      // The table holds the sprite's path without its extension, so ".png" is added to find the
      // file.
      const std::string& sprite = looks[static_cast<std::size_t>(look.indexOption)].sprite;
      EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(MO_DEFAULT_ASSETS) / (sprite + ".png")))
          << "day " << k + 1 << ": " << sprite;
    }
  }
  EXPECT_EQ(days.back().info.size(), 3u) << "the seventh day is the big one";
}

}  // namespace
}  // namespace makeover::testing::menu_screens
