// The data holder's start-up, fitting and saving, run through the real frame loop over a store in a
// temporary folder.

#include "core/DataManager.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <functional>

#include "core_test_support.h"
#include "platform/core/log.h"
#include "platform/core/time.h"

namespace makeover::testing {
namespace {

// The inside of a JSON array of n times false, without brackets or a trailing comma: Falses(3)
// gives "false,false,false".
std::string Falses(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += i ? ",false" : "false";
  return s;
}

using DataManagerBoot = HolderTest;

TEST_F(DataManagerBoot, FirstStartWithNothingStored) {
  // Four levels, groups of two looks and one, and rooms of six, three and two items. The lists
  // differ in length, so a list sized from the wrong table shows up below.
  DataManager* dm = Boot(MakeTables(4, {{Look("a"), Look("b")}, {Look("c")}}, {6, 3, 2}));
  ASSERT_EQ(DataManager::instance, dm);
  const SaveData& s = dm->SaveData();
  EXPECT_EQ(s.session, 1);
  // The fixture sets the clock to 10:00, but the record keeps only the day, at midnight.
  EXPECT_EQ(s.oldDay, At(2024, 3, 15));
  // In this list 1 is a level that is open and 2 one that is finished, so a new player starts with
  // the first level open.
  EXPECT_EQ(s.unlockLevel, (std::vector<int>{1, 0, 0, 0}));
  EXPECT_EQ(s.playAnimUnlockLevel, (std::vector<bool>{true, false, false, false}));
  EXPECT_EQ(s.pushEventTimePlaying, std::vector<bool>(25, false));
  ASSERT_EQ(s.optionSave.size(), 2u);
  EXPECT_EQ(s.optionSave[0], (SaveData::OptionSave{"Group0", {0, 0}, {0, 0}}));
  EXPECT_EQ(s.optionSave[1], (SaveData::OptionSave{"Group1", {0}, {0}}));
  ASSERT_EQ(s.roomSave.size(), 3u);
  EXPECT_EQ(s.roomSave[0], (SaveData::RoomSave{{false, false, false, true, true, true}, 1}));
  EXPECT_EQ(s.roomSave[1], (SaveData::RoomSave{{false, false, false}, 0}));
  EXPECT_EQ(s.roomSave[2], (SaveData::RoomSave{{false, false}, 0}));
  EXPECT_EQ(s.dailySave.takeReward, std::vector<bool>(7, false));
  EXPECT_EQ(s.currentDay, 0) << "the first day is the day the game first saw";
  EXPECT_TRUE(DataParamManager::displayDailyReward);
  EXPECT_EQ(engine::Time::targetFrameRate(), 60);
}

TEST_F(DataManagerBoot, StoredFormMatchesTheReferenceExample) {
  // An evening time proves that oldDay is stored without its time of day, as 00:00:00.
  engine::WallClock::Set(At(2024, 3, 15, 18, 42, 7));
  Boot(ExampleTables());
  // Losing focus saves before the call returns, so the stored text can be read at once. It is
  // compared whole: the order of the members and the way numbers are written (1.0, not 1) belong
  // to the form.
  eng_->SendFocus(false);
  EXPECT_EQ(
      Stored(),
      "{\"offmusic\":false,\"offsound\":false,\"offvibra\":false,\"rated\":false,\"showGDPR\":false,"
      "\"session\":1,\"countShowInter\":0,\"countShowVideo\":0,\"showTut\":0,\"totalCash\":0,\"totalStar\":0,"
      "\"currentRoomBG\":0,\"currentDay\":0,\"oldDay\":\"03/15/2024 00:00:00\",\"pushEventTimePlaying\":[" +
          Falses(25) +
          "],\"pushEventTimePlayingmorethantwentyfive\":false,\"unlockLevel\":[1,0],"
          "\"playAnimUnlockLevel\":[true,false],\"typeUser\":null,\"optionSave\":[{\"nameItem\":\"Hair\","
          "\"unlock\":[0,0,0],\"numberToUnlock\":[0,0,0]}],\"roomSave\":[{\"unlockItems\":[false,false,false,"
          "true,true,true],\"unlockRoom\":1}],\"dailySave\":{\"takeReward\":[false,false,false,false,false,"
          "false,false]},\"soundVolume\":1.0,\"musicVolume\":1.0}");
}

TEST_F(DataManagerBoot, SecondStartCountsTheSessionAndKeepsTheRecord) {
  DataManager* dm = Boot(ExampleTables());
  dm->AddCash(300);
  // NextRun drops whatever is unsaved, so the 300 can reach the second run only through this save.
  eng_->SendFocus(false);
  NextRun();
  dm = Boot(ExampleTables());
  EXPECT_EQ(dm->SaveData().session, 2);
  EXPECT_EQ(dm->SaveData().totalCash, 300);
  EXPECT_FALSE(DataParamManager::displayDailyReward) << "same day, nothing claimed yet is not a first start";
}

// The record no longer waits for a loss of focus: a run that ends without one (a crash, a kill)
// keeps everything but the last second of play.
TEST_F(DataManagerBoot, ProgressReachesTheStoreWithinASecondWithoutALossOfFocus) {
  DataManager* dm = Boot(ExampleTables());
  // Waits for commits already handed to the writer, so that Stored() is settled. It hands over
  // nothing new: further down the 500 is still absent after a flush.
  dm->FlushCommits();
  ASSERT_TRUE(SaveData::FromJsonText(Stored())) << "the started record is committed at once";
  EXPECT_EQ(SaveData::FromJsonText(Stored())->session, 1);
  dm->AddCash(500);
  eng_->StepFrames(30);
  dm->FlushCommits();
  EXPECT_EQ(SaveData::FromJsonText(Stored())->totalCash, 0) << "half a second after the last commit: not yet";
  // 30 and 31 frames at 60 a second take the time since the first commit just past one second,
  // when the next commit is due.
  eng_->StepFrames(31);
  dm->FlushCommits();
  EXPECT_EQ(SaveData::FromJsonText(Stored())->totalCash, 500);
  // A pause alone does not save and focus is never lost here, so what the next run finds came from
  // the timed commits.
  eng_->SendPause(true);
  eng_->SendFocus(true);
  NextRun();
  dm = Boot(ExampleTables());
  EXPECT_EQ(dm->SaveData().session, 2);
  EXPECT_EQ(dm->SaveData().totalCash, 500);
}

TEST_F(DataManagerBoot, ChangesEveryFrameAreCommittedAtMostOnceASecond) {
  DataManager* dm = Boot(ExampleTables());
  for (int frame = 0; frame < 170; ++frame) {
    dm->AddCash(1);
    eng_->Step();
  }
  dm->FlushCommits();
  // 2.85 s of changes: the first frame's commit, then one 1 s and one 2 s after it.
  EXPECT_EQ(dm->CommitsHandedOver(), 3u);
  EXPECT_EQ(dm->CommitsFailed(), 0u);
  // The third commit goes about two seconds in, so the stored sum is near 120 of the 170: above
  // the lower bound of 110 and short of the total.
  const int stored = SaveData::FromJsonText(Stored())->totalCash;
  EXPECT_GE(stored, 170 - 60) << "at most a second of changes is waiting";
  EXPECT_LT(stored, 170) << "the changes of the last second wait for the next commit";
  // Two quiet seconds have room for more than one commit, but only the remaining changes cause
  // one.
  eng_->StepFrames(120);
  dm->FlushCommits();
  EXPECT_EQ(dm->CommitsHandedOver(), 4u) << "the last changes go too, then nothing while nothing changes";
  EXPECT_EQ(SaveData::FromJsonText(Stored())->totalCash, 170);
}

// Every kind of progress reaches the store the same way, whoever changed the record and however.
struct ProgressCase {
  // Becomes part of the test's name, so it must be unique and made of letters, digits or
  // underscores.
  const char* name;
  // Changes the record of the running holder. The other function then judges the record read back
  // from the store, never the one in memory.
  std::function<void(DataManager&)> change;
  std::function<bool(const SaveData&)> stored;
};
// GoogleTest finds this by the type of its argument and prints the name; otherwise a failing case
// would be shown as raw bytes.
void PrintTo(const ProgressCase& c, std::ostream* os) { *os << c.name; }

class ProgressCommits : public HolderTest, public ::testing::WithParamInterface<ProgressCase> {};

TEST_P(ProgressCommits, ReachTheStoreWithoutALossOfFocus) {
  // The cases index into these tables, for example item 2 of the second room and all three levels,
  // so shrinking them would put those accesses out of range.
  DataManager* dm = Boot(MakeTables(3, {{Look("a", TYPERESOURCE::CASH, 0, 100), Look("b")}}, {6, 4}));
  // More than a second passes first, so the start's own commit is done and the change has to bring
  // about a commit of its own.
  eng_->StepFrames(70);
  GetParam().change(*dm);
  eng_->StepFrames(61);
  dm->FlushCommits();
  // The store is closed without a save and opened again, so Stored() gives only what was really
  // committed. No holder is made in the new run that could alter the record first.
  NextRun();
  auto stored = SaveData::FromJsonText(Stored());
  ASSERT_TRUE(stored);
  EXPECT_TRUE(GetParam().stored(*stored)) << Stored();
}

// Several cases write to the record directly through SaveData() and call nothing afterwards. A
// commit must therefore come from the record having changed, not from a setter that announces it.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ProgressCommits,
    ::testing::Values(
        ProgressCase{"Cash", [](DataManager& dm) { dm.AddCash(250); },
                     [](const SaveData& s) { return s.totalCash == 250; }},
        ProgressCase{"LevelFinished",
                     [](DataManager& dm) {
                       // FinishLevel takes no index and goes by currentLevel, so that is set
                       // first. Finishing level 0 turns {1, 0, 0} into {2, 1, 0}: the next level
                       // opens and the one after it stays shut.
                       DataParamManager::currentLevel = 0;
                       dm.FinishLevel();
                     },
                     [](const SaveData& s) { return s.unlockLevel == std::vector<int>{2, 1, 0}; }},
        ProgressCase{"LookBought", [](DataManager& dm) { dm.SaveData().optionSave[0].unlock[0] = 2; },
                     [](const SaveData& s) { return s.optionSave[0].unlock[0] == 2; }},
        ProgressCase{"ItemBought", [](DataManager& dm) { dm.SaveData().roomSave[1].unlockItems[2] = true; },
                     [](const SaveData& s) { return s.roomSave[1].unlockItems[2]; }},
        ProgressCase{"DailyClaimed", [](DataManager& dm) { dm.SaveData().dailySave.takeReward[0] = true; },
                     [](const SaveData& s) { return s.dailySave.takeReward[0]; }},
        ProgressCase{"SettingChanged",
                     [](DataManager& dm) {
                       dm.SaveData().offmusic = true;
                       dm.SaveData().soundVolume = 0.5;
                     },
                     [](const SaveData& s) { return s.offmusic && s.soundVolume == 0.5; }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DataManagerBoot, TheSaveAtALossOfFocusWaitsForTheWriterAndStoresTheNewest) {
  DataManager* dm = Boot(ExampleTables());
  // Lets a second pass since the first commit, so the very next frame may hand the 7 over.
  eng_->StepFrames(61);
  dm->AddCash(7);
  eng_->Step();  // handed to the writer
  dm->AddCash(8);  // newer than the commit under way
  // The save must outlast the commit under way: if that older text landed last, the store would
  // hold 7 instead of 7 + 8 = 15. No flush follows, because the save itself has to do the waiting.
  eng_->SendFocus(false);
  EXPECT_EQ(SaveData::FromJsonText(Stored())->totalCash, 15);
  EXPECT_EQ(dm->StoredTextWritten(), Stored());
}

TEST_F(DataManagerBoot, QuittingSavesBecauseItLosesFocusFirst) {
  DataManager* dm = Boot(ExampleTables());
  dm->AddCash(42);
  // No frame runs after the cash is added, so no timed commit can carry it; only the save made on
  // quitting can.
  eng_->Quit();
  EXPECT_EQ(SaveData::FromJsonText(Stored())->totalCash, 42);
}

TEST_F(DataManagerBoot, RecordFromSmallerTablesGrowsAndKeepsItsEntries) {
  Boot(MakeTables(3, {{Look("a"), Look("b")}}, {6}, 5));
  // Progress put in by hand, so the second run can show that old entries keep their values while
  // its larger tables (5 levels, one more look, group and room, 7 days) only add entries in their
  // start state.
  DataManager::instance->SaveData().unlockLevel = {2, 2, 1};
  DataManager::instance->SaveData().roomSave[0].unlockItems[0] = true;
  DataManager::instance->SaveData().dailySave.takeReward[0] = true;
  eng_->SendFocus(false);
  NextRun();
  DataManager* dm = Boot(MakeTables(5, {{Look("a"), Look("b"), Look("c")}, {Look("d")}}, {6, 2}, 7));
  const SaveData& s = dm->SaveData();
  EXPECT_EQ(s.unlockLevel, (std::vector<int>{2, 2, 1, 0, 0}));
  EXPECT_EQ(s.playAnimUnlockLevel, (std::vector<bool>{true, false, false, false, false}));
  EXPECT_EQ(s.optionSave[0].unlock, (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(s.optionSave[1], (SaveData::OptionSave{"Group1", {0}, {0}}));
  EXPECT_EQ(s.roomSave[0].unlockItems, (std::vector<bool>{true, false, false, true, true, true}));
  EXPECT_EQ(s.roomSave[1], (SaveData::RoomSave{{false, false}, 0}));
  EXPECT_EQ(s.dailySave.takeReward, (std::vector<bool>{true, false, false, false, false, false, false}));
}

TEST_F(DataManagerBoot, AGroupThatLostLooksCutsItsListsAndLongerListsElsewhereStay) {
  // The tables of this run are smaller than the record: three looks against five, three levels
  // against seven, and six room items against eight.
  Store(R"({"session":4,"oldDay":"03/15/2024 00:00:00","unlockLevel":[2,2,2,1,0,0,0],)"
        R"("optionSave":[{"nameItem":"Old","unlock":[2,1,2,0,2],"numberToUnlock":[0,0,0,0,0]}],)"
        R"("roomSave":[{"unlockItems":[true,true,true,true,true,true,true,true],"unlockRoom":2}]})");
  DataManager* dm = Boot(MakeTables(3, {{Look("a"), Look("b"), Look("c")}}, {6}));
  const SaveData& s = dm->SaveData();
  // Groups are matched by position, not by name: "Old" takes the table's name "Group0" and keeps
  // its first three states, while the last two are dropped.
  EXPECT_EQ(s.optionSave[0], (SaveData::OptionSave{"Group0", {2, 1, 2}, {0, 0, 0}}));
  EXPECT_EQ(s.unlockLevel.size(), 7u) << "level entries are never cut";
  EXPECT_EQ(s.roomSave[0].unlockItems.size(), 8u) << "room items are never cut";
}

TEST_F(DataManagerBoot, FirstRoomItemsThreeToFiveAreAlwaysOwned) {
  Store(
      R"({"session":2,"roomSave":[{"unlockItems":[true,false,false,false,false,false,false],"unlockRoom":1}]})");
  // Items 3 to 5 are stored as false and come back owned. Item 6 stays false, so the gift goes no
  // further than those three.
  DataManager* dm = Boot(MakeTables(2, {}, {7}));
  EXPECT_EQ(dm->SaveData().roomSave[0].unlockItems,
            (std::vector<bool>{true, false, false, true, true, true, false}));
}

TEST_F(DataManagerBoot, RecordWithoutVolumesPlaysAtFullVolume) {
  Store(R"({"session":2,"totalCash":10})");
  DataManager* dm = Boot(ExampleTables());
  EXPECT_EQ(dm->SaveData().soundVolume, 1.0);
  EXPECT_EQ(dm->SaveData().musicVolume, 1.0);
  EXPECT_EQ(dm->SaveData().totalCash, 10);
}

TEST_F(DataManagerBoot, StoredTextsThatHoldNoRecordStartFresh) {
  // A valid but empty array counts as no record at all, whereas an array with entries, such as the
  // [1,2,3] of the next test, is kept as unreadable.
  for (const char* text : {"", "[]"}) {
    Store(text);
    engine::LogCapture log;
    DataManager* dm = Boot(ExampleTables());
    EXPECT_EQ(dm->SaveData().session, 1) << text;
    EXPECT_FALSE(engine::Prefs::HasKey(DataManager::kUnreadableKey));
    EXPECT_TRUE(DataManager::KeptUnreadableKeys().empty());
    EXPECT_FALSE(log.Contains("saved record")) << log.Text();
    // Ends the run so that the next text meets a new holder; the record is read only when a holder
    // starts.
    NextRun();
  }
}

TEST_F(DataManagerBoot, UnreadableTextIsKeptBeforeItCanBeReplaced) {
  Store("{\"session\":12,\"totalCash\":90");  // cut short: not JSON
  engine::LogCapture log;
  DataManager* dm = Boot(ExampleTables());
  EXPECT_TRUE(log.Contains("savedata.unreadable.")) << log.Text();
  EXPECT_EQ(dm->SaveData().session, 1) << "a fresh record, started as a first run";
  EXPECT_TRUE(DataParamManager::displayDailyReward);
  eng_->SendFocus(false);
  NextRun();
  // Exactly one text is kept although the record was saved and the run ended since. Its copy has a
  // key of its own, so the fresh record under "savedata" cannot overwrite it.
  ASSERT_EQ(DataManager::KeptUnreadableKeys().size(), 1u);
  EXPECT_EQ(engine::Prefs::GetString(DataManager::KeptUnreadableKeys()[0]), "{\"session\":12,\"totalCash\":90");
  EXPECT_EQ(SaveData::FromJsonText(Stored())->session, 1);

  // A later unreadable text is kept beside the first.
  Store("[1,2,3]");
  Boot(ExampleTables());
  const std::vector<std::string> kept = DataManager::KeptUnreadableKeys();
  // ASSERT guards kept[1]. The order matters too: the text kept first comes first.
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(engine::Prefs::GetString(kept[0]), "{\"session\":12,\"totalCash\":90");
  EXPECT_EQ(engine::Prefs::GetString(kept[1]), "[1,2,3]");
}

TEST_F(DataManagerBoot, OutOfRangeStoredValuesAreReplacedAndNamed) {
  // Each value is wrong in its own way: there is only one room, so 5 names none; 7 and 9 are not
  // states of a level or a look; and totalCash is text.
  Store(R"({"session":3,"currentRoomBG":5,"currentDay":9,"showTut":11,"unlockLevel":[2,7],)"
        R"("optionSave":[{"unlock":[9,2,1]}],"totalCash":"many"})");
  engine::LogCapture log;
  DataManager* dm = Boot(ExampleTables());
  const SaveData& s = dm->SaveData();
  EXPECT_EQ(s.currentRoomBG, 0);
  EXPECT_EQ(s.showTut, 0);
  EXPECT_EQ(s.unlockLevel, (std::vector<int>{2, 0}));
  // Only the bad entry is replaced: {9, 2, 1} becomes {0, 2, 1} and its neighbours keep their
  // progress.
  EXPECT_EQ(s.optionSave[0].unlock, (std::vector<int>{0, 2, 1}));
  EXPECT_EQ(s.totalCash, 0);
  for (const char* field :
       {"currentRoomBG", "currentDay", "showTut", "unlockLevel[1]", "optionSave[0].unlock[0]", "totalCash"}) {
    EXPECT_TRUE(log.Contains(field)) << field << "\n" << log.Text();
  }
}

TEST_F(DataManagerBoot, ASecondHolderRemovesItselfAndLeavesTheFirstAlone) {
  DataManager* first = Boot(ExampleTables());
  first->AddCash(77);
  engine::GameObject* other = engine::GameObject::Create("DataManager (2)");
  // Nine levels instead of two, so the last check would show it if the second holder's tables had
  // replaced the first's.
  other->AddComponent<DataManager>(MakeTables(9, {}, {}), DataManagerSettings{});
  // The second holder is gone once a frame has run, which is why the search for it comes after
  // this step.
  eng_->Step();
  EXPECT_EQ(DataManager::instance, first);
  EXPECT_EQ(engine::GameObject::Find("DataManager (2)"), nullptr);
  EXPECT_EQ(first->SaveData().totalCash, 77);
  EXPECT_EQ(first->SaveData().session, 1);
  EXPECT_EQ(first->GetLevelData().infoLevel.size(), 2u);
}

TEST_F(DataManagerBoot, HackFinishesEveryLevelAtEachStart) {
  DataManagerSettings hacked;
  hacked.hack = true;
  DataManager* dm = Boot(MakeTables(4, {}, {6}), hacked);
  EXPECT_TRUE(dm->GetHack());
  EXPECT_EQ(dm->SaveData().unlockLevel, (std::vector<int>{2, 2, 2, 2}));
  eng_->SendFocus(false);
  NextRun();
  // The second run gets the switch from the boot options instead of the settings. Its tables have
  // six levels, so the two that are new to the record must be finished as well, not just the four
  // stored ones.
  DataManager::SetBootOptions({.hack = true});
  dm = Boot(MakeTables(6, {}, {6}));
  EXPECT_EQ(dm->SaveData().unlockLevel, (std::vector<int>{2, 2, 2, 2, 2, 2}));
}

TEST_F(DataManagerBoot, DebugSwitchesTheLogAndBootOptionsOnlySwitchOn) {
  // Default settings leave debug off, so the first start silences the log. In the second run the
  // boot option alone turns it on, although the same settings still say off.
  DataManagerSettings quiet;
  Boot(ExampleTables(), quiet);
  EXPECT_FALSE(engine::Log::Enabled());
  NextRun();
  DataManager::SetBootOptions({.debug = true});
  Boot(ExampleTables(), quiet);
  EXPECT_TRUE(engine::Log::Enabled());
}

TEST_F(DataManagerBoot, SettingsFileGivesTheAuthoredSwitches) {
  const auto file = dir_ / "settings.json";
  std::ofstream(file) << R"({"debug":true,"anUI":true,"anAds":true,"hack":false,"shareFbfunc":false})";
  const DataManagerSettings s = DataManagerSettings::LoadFromFile(file);
  EXPECT_TRUE(s.debug);
  EXPECT_TRUE(s.anUI);
  EXPECT_TRUE(s.anAds);
  EXPECT_FALSE(s.hack);
  EXPECT_FALSE(s.shareFbfunc);
  engine::LogCapture log;
  // Opening the file again empties it, so it now holds this one member. Text where a switch is
  // expected leaves the default, false, and is named in the log.
  std::ofstream(file) << R"({"hack":"yes"})";
  EXPECT_FALSE(DataManagerSettings::LoadFromFile(file).hack);
  EXPECT_TRUE(log.Contains("settings.hack")) << log.Text();
}

TEST_F(DataManagerBoot, PauseAndResumeGoToTheAdHook) {
  std::vector<bool> seen;
  DataManager::hooks.applicationPause = [&](bool pause) { seen.push_back(pause); };
  Boot(ExampleTables());
  eng_->SendPause(true);
  eng_->SendPause(false);
  EXPECT_EQ(seen, (std::vector<bool>{true, false}));
  // The commit of the start must land before the text is noted; arriving later, it could make the
  // two texts differ without any save by the pause.
  DataManager::instance->FlushCommits();
  const std::string before = Stored();
  // Gives a save something to write: without a change, the stored text would stay the same even if
  // pausing did save. No frame runs before the check, so no timed commit is due either.
  DataManager::instance->AddCash(5);
  eng_->SendPause(true);
  eng_->SendPause(false);
  DataManager::instance->FlushCommits();
  EXPECT_EQ(Stored(), before) << "pausing does not save";
}

// Files of this process may not grow past `bytes` while it lives: the disk is full for the store.
class FullDisk {
 public:
  // Lowers only the soft limit. The hard one stays, so the destructor may raise the limit again
  // without special rights. It holds for each file the process writes, not just the store's.
  explicit FullDisk(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old_);
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead of killing
    rlimit limit = old_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FullDisk() {
    // The limit goes back before the handler. The other way round, a write in between could still
    // hit the low limit and end the process.
    setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, oldHandler_);
  }
  // A copy would put the old limit back when it ends, while the first object is still meant to
  // hold the low one.
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;

 private:
  rlimit old_{};
  void (*oldHandler_)(int) = nullptr;
};

// A file that is not there counts as 0, so the larger of two sizes can be taken even when the
// store has no log file.
std::uintmax_t SizeOr0(const std::filesystem::path& file) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  return ec ? 0 : size;
}

TEST_F(DataManagerBoot, AFullDiskKeepsTheRecordInMemoryRetriesAndFailsTheSaveAtQuit) {
  DataManager* dm = Boot(ExampleTables());
  dm->FlushCommits();
  // Uses up the wait after the first commit, so the change below is tried within the next two
  // frames.
  eng_->StepFrames(61);
  const auto file = dir_ / engine::KeyValueStore::kFileName;
  std::filesystem::path wal = file;
  // Appends to the file name itself, where "/" would add a path element. SQLite puts new pages
  // into this write-ahead log first, so it has to be held back as well as the main file.
  wal += "-wal";
  {
    // The limit is the larger of the two present sizes: neither file can grow past it, while
    // writes inside that size still succeed. That is why the record must be made large to fail.
    FullDisk full(std::max(SizeOr0(file), SizeOr0(wal)));
    engine::LogCapture log;
    dm->AddCash(900);
    dm->SaveData().typeUser = std::string(512 * 1024, 'x');  // a record the files must grow for
    eng_->StepFrames(2);
    dm->FlushCommits();
    EXPECT_EQ(dm->CommitsFailed(), 1u) << log.Text();
    // Six seconds contain the retry made 4 s after the failure but not the one after it, so the
    // count goes from 1 to 2. Trying every second would have given far more.
    eng_->StepFrames(60 * 6);
    dm->FlushCommits();
    EXPECT_EQ(dm->CommitsFailed(), 2u) << "tried again, less often: 4 s later, not every second";
    std::size_t told = 0;
    // Counts the message wherever it occurs: each hit is counted and the search goes on one
    // character later, until nothing is found.
    for (std::size_t at = 0; (at = log.Text().find("a commit failed", at)) != std::string::npos; ++at) ++told;
    EXPECT_EQ(told, 1u) << "one line for the whole run of failures\n" << log.Text();
    // The direct save meets the same limit and reports it through its result, so a caller can tell
    // that the record did not reach the store.
    EXPECT_FALSE(dm->SaveDataFunc());
    EXPECT_TRUE(dm->LastSaveFailed());
    EXPECT_NE(dm->LastSaveError().find("cannot"), std::string::npos) << "the store's reason: " << dm->LastSaveError();
    EXPECT_EQ(dm->SaveData().totalCash, 900) << "the record in memory is untouched";
  }
  // Room again: the next loss of focus stores everything.
  EXPECT_TRUE(dm->SaveDataFunc());
  EXPECT_FALSE(dm->LastSaveFailed());
  // Starting again from the store proves that the large record was written whole once there was
  // room, and was not just still in memory.
  NextRun();
  dm = Boot(ExampleTables());
  EXPECT_EQ(dm->SaveData().totalCash, 900);
  EXPECT_EQ(dm->SaveData().typeUser->size(), 512u * 1024);
}

}  // namespace
}  // namespace makeover::testing
