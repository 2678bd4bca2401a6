// The operations that change progress: cash, levels, looks, rooms, daily rewards, play-time.

#include <gtest/gtest.h>

#include "core_test_support.h"
#include "platform/core/log.h"
#include "platform/core/routine.h"

namespace makeover::testing {
namespace {

// Boots a holder over tables with six levels, one group of two looks, and three rooms of 3, 2 and
// 2 items. The indices and list lengths used in the tests below depend on these sizes.
class ProgressRules : public HolderTest {
 protected:
  void SetUp() override {
    HolderTest::SetUp();
    dm_ = Boot(MakeTables(6, {{Look("n0"), Look("n1")}}, {3, 2, 2}));
    // Drops whatever booting recorded, since the tests compare whole event lists.
    ClearEvents();
  }
  // Hands out the holder's live record by reference, so a test can set up progress directly and
  // see what an operation changed.
  SaveData& S() { return dm_->SaveData(); }
  DataManager* dm_ = nullptr;
};

TEST_F(ProgressRules, AddCashKeepsTheTotalBeforeAndRedrawsTheLabels) {
  S().totalCash = 120;
  int redraws = 0;
  DataParamManager::displayCashText.Add([&] { ++redraws; });
  dm_->AddCash(-50);
  EXPECT_EQ(S().totalCash, 70);
  EXPECT_EQ(DataParamManager::totalCashBefore, 120);
  EXPECT_EQ(redraws, 1);
  dm_->AddCash(2'147'483'000);
  // The first addition gives 70 + 2,147,483,000 = 2,147,483,070, still 577 below the largest int;
  // this second one would pass it and is cut to the limit.
  dm_->AddCash(2'147'483'000);
  EXPECT_EQ(S().totalCash, 2'147'483'647) << "the total stops at the largest int instead of wrapping";
}

// Entries of unlockLevel are 0 for locked, 1 for open and 2 for finished. Finishing sets the
// current entry to 2 and raises the next one to 1 only if it was 0, so a replay neither lowers
// later progress nor reports an unlock again.
TEST_F(ProgressRules, FinishLevel) {
  struct Case {
    std::vector<int> before;
    // Zero-based index into the list, while the events carry one-based numbers: current 1 sends a
    // win for level 2 and an unlock for level 3.
    int current;
    std::vector<int> after;
    std::vector<int> unlockEvents;
    // Number of non-zero entries before the level is finished. The first row has {2, 1, 0, ...},
    // so it is 2 although three levels are open afterwards.
    int highest;
  };
  const Case cases[] = {
      {{2, 1, 0, 0, 0, 0}, 1, {2, 2, 1, 0, 0, 0}, {3}, 2},
      {{2, 2, 1, 0, 0, 0}, 0, {2, 2, 1, 0, 0, 0}, {}, 3},  // a replay
      {{2, 2, 2, 2, 2, 1}, 5, {2, 2, 2, 2, 2, 2}, {}, 6},  // the last level of the table
      {{1, 0, 0, 0, 0, 0}, 0, {2, 1, 0, 0, 0, 0}, {2}, 1},
  };
  for (const Case& c : cases) {
    // The event checks compare the full list, so events of the previous row must not remain.
    ClearEvents();
    S().unlockLevel = c.before;
    DataParamManager::currentLevel = c.current;
    dm_->FinishLevel();
    EXPECT_EQ(S().unlockLevel, c.after);
    EXPECT_EQ(DataParamManager::hightestLevel, c.highest) << "counted before the change";
    // The win is reported on a replay and on the last level too; only the unlock event depends on
    // a next level being opened.
    EXPECT_EQ(EventArgs("WIN_LEVEL_EVENT"),
              std::vector<nlohmann::json>{nlohmann::json::array({c.current + 1})});
    std::vector<nlohmann::json> unlocks;
    for (int n : c.unlockEvents) unlocks.push_back(nlohmann::json::array({n}));
    EXPECT_EQ(EventArgs("UNLOCKLEVEL"), unlocks);
    // The getter counts the list as it is now, so in the first row it gives 3 where hightestLevel
    // still holds 2.
    EXPECT_EQ(dm_->GetHighTestLevel(),
              std::count_if(c.after.begin(), c.after.end(), [](int e) { return e > 0; }));
  }
}

// The next room goes from 0 to 1 only when every item flag of the given room is true; one false
// flag in room 0 keeps room 1 closed.
TEST_F(ProgressRules, UnlockNewRoomWhenTheRoomIsComplete) {
  S().roomSave[0].unlockItems = {true, true, false};
  dm_->UnlockNewRoom(0);
  EXPECT_EQ(S().roomSave[1].unlockRoom, 0);
  S().roomSave[0].unlockItems[2] = true;
  dm_->UnlockNewRoom(0);
  EXPECT_EQ(S().roomSave[1].unlockRoom, 1);
  // A value of 2 is further along than the 1 that unlocking writes, so calling again for a
  // complete room must not overwrite it.
  S().roomSave[1].unlockRoom = 2;
  dm_->UnlockNewRoom(0);
  EXPECT_EQ(S().roomSave[1].unlockRoom, 2) << "a room already unlocked stays as it is";
  S().roomSave[2].unlockItems = {true, true};
  dm_->UnlockNewRoom(2);  // the last room: nothing follows it
  dm_->UnlockNewRoom(-1);
  dm_->UnlockNewRoom(99);
  // Neither the last room nor an index outside the list may add an entry or touch memory past the
  // end.
  EXPECT_EQ(S().roomSave.size(), 3u);
}

TEST_F(ProgressRules, UnlockAllOptionOwnsEveryLook) {
  S().optionSave[0].unlock = {0, 1};
  dm_->UnlockAllOption();
  EXPECT_EQ(S().optionSave[0].unlock, (std::vector<int>{2, 2}));
}

// Has no boot in its set-up, because each test needs its own looks and level catalogue.
class SelectOptionRules : public HolderTest {};

// Building the list also corrects the ownership values. A NONE look follows its level: 2 once that
// level is open, 0 before, even if it was stored as 2. For the other kinds a trial value of 1
// falls back to 0 and an owned 2 stays.
TEST_F(SelectOptionRules, NoneLooksFollowLevelProgressAndTrialsEnd) {
  DataManager* dm =
      Boot(MakeTables(4,
                      {{Look("owned-early", TYPERESOURCE::NONE, 3), Look("free", TYPERESOURCE::NONE, 0),
                        Look("video", TYPERESOURCE::VIDEO, 2), Look("cash", TYPERESOURCE::CASH, 1, 150),
                        Look("star", TYPERESOURCE::STAR, 9, 3)}},
                      {6}));
  DataParamManager::createLevel.info = {{1, 1}, {2, 2}, {3, 3}, {4, 4}};
  auto& unlock = dm->SaveData().optionSave[0].unlock;
  dm->SaveData().unlockLevel = {2, 1, 0, 0};
  // Traced with levels 1 and 2 open: the level 3 look drops from 2 to 0, the level 0 look rises to
  // 2, the video and star trials end at 0, and the bought cash look keeps its 2.
  unlock = {2, 0, 1, 2, 1};
  dm->CalculateInfoForSelectOption(0);
  EXPECT_EQ(unlock, (std::vector<int>{0, 2, 0, 2, 0}));
  dm->SaveData().unlockLevel = {2, 2, 1, 0};
  dm->CalculateInfoForSelectOption(0);
  EXPECT_EQ(unlock[0], 2) << "level 3 is now unlocked";
}

// The catalogue entry at currentLevel names the look level to put first. Index 1 holds {2, 5}, so
// the two looks of level 5 lead, and the rest follow in table order.
TEST_F(SelectOptionRules, LooksOfTheLevelBeingPlayedComeFirst) {
  DataManager* dm = Boot(MakeTables(6,
                                    {{Look("l0", TYPERESOURCE::CASH, 0), Look("l1", TYPERESOURCE::CASH, 5),
                                      Look("l2", TYPERESOURCE::CASH, 2), Look("l3", TYPERESOURCE::VIDEO, 5)}},
                                    {6}));
  DataParamManager::createLevel.info = {{1, 1}, {2, 5}};
  DataParamManager::currentLevel = 1;
  dm->CalculateInfoForSelectOption(0);
  std::vector<int> order;
  // The index is the look's place in its group, not in the sorted list, so a choice still reaches
  // the right ownership entry.
  for (const auto& e : dm->GetInfoSelectOption()) order.push_back(e.index);
  EXPECT_EQ(order, (std::vector<int>{1, 3, 0, 2}));
  EXPECT_EQ(dm->GetInfoSelectOption()[0].infoOptionData.nameItem, "l1");
  ASSERT_EQ(dm->LevelOneItems().size(), 2u);
  EXPECT_EQ(dm->LevelOneItems()[1].index, 3);

  // Building again gives the same list, not a longer one.
  dm->CalculateInfoForSelectOption(0);
  EXPECT_EQ(dm->GetInfoSelectOption().size(), 4u);
}

TEST_F(SelectOptionRules, AGroupOrLevelOutsideTheTablesOffersSafely) {
  DataManager* dm = Boot(MakeTables(2, {{Look("a"), Look("b", TYPERESOURCE::NONE, 7)}}, {6}));
  // Must exist before the call below, as it is what catches the message about the unknown group.
  engine::LogCapture log;
  dm->CalculateInfoForSelectOption(3);
  EXPECT_TRUE(dm->GetInfoSelectOption().empty());
  EXPECT_TRUE(log.Contains("option group 3"));
  DataParamManager::currentLevel = 4;  // the catalogue is empty here
  dm->CalculateInfoForSelectOption(0);
  // With no catalogue entry to match, nothing is moved to the front, but the group's looks are
  // still all listed.
  EXPECT_EQ(dm->GetInfoSelectOption().size(), 2u);
  EXPECT_EQ(dm->SaveData().optionSave[0].unlock, (std::vector<int>{2, 0}))
      << "a level past the table is not reached";
}

class DailyRules : public HolderTest {};

// When the stored date differs from today in either direction, the day moves on by one, stopping
// at index 6, and today is stored. The panel opens on such a change when rewards are unclaimed;
// the row with all seven claimed leaves it shut.
TEST_F(DailyRules, NewCalendarDays) {
  struct Case {
    engine::DateTime oldDay;
    int day;
    std::vector<bool> claims;
    int expectDay;
    bool expectPanel;
  };
  const engine::DateTime today = At(2024, 3, 15);
  const Case cases[] = {
      {today.AddDays(-2), 3, std::vector<bool>(7, true), 4, false},     // a gap of days moves one day
      {today.AddDays(1), 2, std::vector<bool>(7, false), 3, true},      // the clock was set back
      {today.AddDays(-1), 6, std::vector<bool>(7, false), 6, true},     // the seventh day stays
      {today, 3, std::vector<bool>(7, false), 3, false},                // same day: nothing
      {today.AddSeconds(60), 3, std::vector<bool>(7, false), 4, true},  // compared as exact date-times
  };
  DataManager* dm = Boot(ExampleTables());
  for (const Case& c : cases) {
    // The flag is shared static state, so a true left by one row would spoil the same-day row that
    // expects false.
    DataParamManager::displayDailyReward = false;
    dm->SaveData().oldDay = c.oldDay;
    dm->SaveData().currentDay = c.day;
    dm->SaveData().dailySave.takeReward = c.claims;
    dm->CheckResetAllDaily();
    EXPECT_EQ(dm->SaveData().currentDay, c.expectDay) << c.oldDay.ToGeneral();
    EXPECT_EQ(dm->SaveData().oldDay, today);
    EXPECT_EQ(DataParamManager::displayDailyReward, c.expectPanel) << c.oldDay.ToGeneral();
  }
}

TEST_F(DailyRules, AStartThreeDaysLaterMovesOneDayAndOpensThePanel) {
  Boot(ExampleTables());
  eng_->SendFocus(false);
  NextRun();
  engine::WallClock::Set(At(2024, 3, 18, 9, 0, 0));
  DataManager* dm = Boot(ExampleTables());
  // A fresh record starts at day 0, so 1 shows that the second start found the first run's record
  // and advanced it once, not three times.
  EXPECT_EQ(dm->SaveData().currentDay, 1);
  // Only the date is stored: the clock says 09:00, but the saved value is midnight, which keeps
  // later comparisons on the same day equal.
  EXPECT_EQ(dm->SaveData().oldDay, At(2024, 3, 18));
  EXPECT_TRUE(DataParamManager::displayDailyReward);
}

class PlayTime : public HolderTest {
 protected:
  std::vector<int> Minutes() {
    std::vector<int> out;
    for (const auto& args : EventArgs("EVENTTIMEPLAYING")) out.push_back(args[0].get<int>());
    return out;
  }
  // Both ends are included, so Range(6, 25) holds 20 minutes.
  static std::vector<int> Range(int from, int to) {
    std::vector<int> v;
    for (int i = from; i <= to; ++i) v.push_back(i);
    return v;
  }
};

TEST_F(PlayTime, MinutesReportedOncePerInstallationAcrossRuns) {
  Boot(ExampleTables());
  // The two spare seconds carry the run clearly past the third minute without nearing the fourth.
  eng_->StepSeconds(3 * 60 + 2);
  EXPECT_EQ(Minutes(), (std::vector<int>{1, 2, 3}));
  eng_->Quit();

  NextRun();
  ClearEvents();
  Boot(ExampleTables());
  // Elapsed time starts again with each run, while the reported marks are kept. Five minutes here
  // reach marks 1 to 5, of which 1 to 3 were already sent; adding up the runs would have reached
  // 8.
  eng_->StepSeconds(5 * 60 + 2);
  EXPECT_EQ(Minutes(), (std::vector<int>{4, 5}));
  eng_->Quit();

  NextRun();
  ClearEvents();
  Boot(ExampleTables());
  eng_->StepSeconds(27 * 60 + 2);
  EXPECT_EQ(Minutes(), Range(6, 25));
  EXPECT_EQ(EventArgs("EVENTTIMEPLAYINGMORE25MINUS").size(), 1u);
  EXPECT_EQ(Events().back()["method"], "EVENTTIMEPLAYINGMORE25MINUS");
  EXPECT_EQ(engine::RoutineRunner::Get().Count(), 0u) << "the counter stops after the last milestone";
  eng_->Quit();

  NextRun();
  ClearEvents();
  Boot(ExampleTables());
  EXPECT_EQ(engine::RoutineRunner::Get().Count(), 0u) << "nothing left to count: no schedule";
}

// Sets the clock and calls the counter directly, so one call can jump over several minutes, as
// after a long pause.
TEST_F(PlayTime, MissedMinutesAreReportedTogetherLowestFirst) {
  DataManager* dm = Boot(ExampleTables());
  const engine::DateTime start = *DataParamManager::timePlaying;
  // A minute counts only when complete: 59.9 seconds report nothing.
  engine::WallClock::Set(start.AddSeconds(59.9));
  dm->CountTimePlaying();
  EXPECT_TRUE(Minutes().empty());
  engine::WallClock::Set(start.AddSeconds(4 * 60 + 30));
  dm->CountTimePlaying();
  EXPECT_DOUBLE_EQ(dm->TimePlayingMinutes(), 4.5);
  EXPECT_EQ(dm->WholeMinutesPlayed(), 4);
  EXPECT_EQ(Minutes(), (std::vector<int>{1, 2, 3, 4}));
  // Elapsed time is now negative. That call must send nothing and keep the marks, so the next one,
  // at 26 minutes, adds only 5 to 25.
  engine::WallClock::Set(start.AddSeconds(-600));  // the clock went back
  dm->CountTimePlaying();
  engine::WallClock::Set(start.AddSeconds(26 * 60));
  dm->CountTimePlaying();
  EXPECT_EQ(Minutes(), Range(1, 25));
  EXPECT_EQ(EventArgs("EVENTTIMEPLAYINGMORE25MINUS").size(), 1u);
  dm->CountTimePlaying();
  EXPECT_EQ(EventArgs("EVENTTIMEPLAYINGMORE25MINUS").size(), 1u);
}

}  // namespace
}  // namespace makeover::testing
