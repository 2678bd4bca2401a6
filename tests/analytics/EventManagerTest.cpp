// The event catalogue as its receivers see it: what each receiver file holds after each method, the
// readiness rules, the first-time rules that the play-time counter and the clicks follow, the level
// record timed from the level's start, and the manager's start-up (primary check, push token).

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "analytics_test_support.h"
#include "core/DataParamManager.h"
#include "meta/MusicManager.h"
#include "platform/core/event_system.h"
#include "platform/services/push_messaging_service.h"
#include "support/game_sounds.h"

namespace makeover::testing {
namespace {

using Lines_ = std::vector<std::string>;

// Calls the event catalogue, directly or by playing, and compares the lines that the primary,
// secondary and attribution receivers stored, plus the publisher's records where they matter.
// Tests boot the manager first, since the primary takes events only after its check has passed.
// Many then clear what start-up wrote, so that the files hold only the lines under test. Names and
// parameters differ between receivers for the same call, which is why each one has its own
// expectation.
class EventManagerTest : public AnalyticsTest {};

// ---- every method of the catalogue, receiver by receiver ----

struct CatalogueCase {
  // Used as the test's name suffix, so it must be unique and made of letters and digits.
  const char* name;
  const char* scene;  ///< the active scene when the method is called
  int currentLevel;   ///< DataParamManager::currentLevel (0-based)
  // Run once, after start-up has settled and the receivers have been cleared.
  std::function<void()> call;
  // A line is the event's name, followed by {key:type:value,...} when it has parameters. The lists
  // are compared whole and in order, so an empty one means that the receiver must get nothing.
  Lines_ primary, secondary, attribution;
  std::vector<std::string> publisher;  ///< the publisher's records, as PublisherLine() writes them
};

void PrintTo(const CatalogueCase& c, std::ostream* os) { *os << c.name; }

/// An ad record as "DwhAdLog{type,adWhere,level}" (level: the highest level passed when it was made).
std::string PublisherLine(const std::pair<std::string, nlohmann::json>& record) {
  // Missing members become empty text or -1 instead of throwing, so an incomplete record shows up
  // as a readable mismatch, such as "DwhAdLog{Reward,,-1}".
  const nlohmann::json& j = record.second;
  return record.first + "{" + j.value("type", "") + "," + j.value("adWhere", "") + "," +
         std::to_string(j.value("level", -1)) + "}";
}

// Writes the expected side in PublisherLine's format; the two must change together. AdRecord(3,
// "X3Cash") gives "DwhAdLog{Reward,X3Cash,3}".
std::string AdRecord(int maxPassedLevel, const std::string& placement) {
  return "DwhAdLog{Reward," + placement + "," + std::to_string(maxPassedLevel) + "}";
}

class CatalogueTest : public EventManagerTest, public ::testing::WithParamInterface<CatalogueCase> {};

TEST_P(CatalogueTest, EachReceiverGetsWhatTheTableSays) {
  const CatalogueCase& c = GetParam();
  BootReady();
  engine::SceneManager::LoadScene(c.scene);
  // Waits for the remote configuration as well as the scene, so that start-up work is over before
  // the files are cleared below.
  ASSERT_TRUE(RunUntil([&] { return engine::SceneManager::ActiveSceneName() == c.scene && RemoteConfigDone(); }));
  DataParamManager::currentLevel = c.currentLevel;
  // Start-up writes lines of its own, such as the push token given to attribution, which would
  // otherwise be counted as the method's.
  ClearReceived(dir_);
  ClearPublisherRecords();
  // The counter keeps its value from before the call, so only the difference is compared.
  const int rewardsBefore = PublisherSdk::Current().params->RewardAdCount();

  c.call();

  EXPECT_EQ(Lines("primary"), c.primary);
  EXPECT_EQ(Lines("secondary"), c.secondary);
  EXPECT_EQ(Lines("attribution"), c.attribution);
  std::vector<std::string> publisher;
  for (const auto& record : PublisherRecords()) publisher.push_back(PublisherLine(record));
  EXPECT_EQ(publisher, c.publisher);
  // Every ad record counts one rewarded ad in the player's values.
  EXPECT_EQ(PublisherSdk::Current().params->RewardAdCount() - rewardsBefore, static_cast<int>(c.publisher.size()));
}

// currentLevel counts from 0 and events count from 1, so 6 gives "skipstep_Level_7". The menu
// reward has currentLevel 4 but its record says 0, because only a reward in "Play" raises the
// highest level passed. DONE_PLAY_STEP sends the level as a number to the primary and as text to
// the secondary. A first open or click outside "Menu" and "Play" reaches only the secondary,
// without parameters.
INSTANTIATE_TEST_SUITE_P(
    EventManager, CatalogueTest,
    ::testing::Values(
        CatalogueCase{"RewardShow", "Menu", 0, [] { EventManager::SUM_VIDEO_SHOW_NAME("SkipStep"); },
                      {"rewardshow_SkipStep"},
                      {"rewardshow{rewardshow:text:SkipStep}"},
                      {"af_rewarded_api_called{af_rewarded_api_called:text:SkipStep}"},
                      {}},
        CatalogueCase{"RewardGrantedInTheMenu", "Menu", 4, [] { EventManager::SUM_VIDEO_SHOW_SUCCESS_NAME("Daily"); },
                      {"rewardsucess_Daily"},
                      {"rewardsucess{rewardsucess:text:Daily}", "ad{adType:text:reward,placement:text:Daily}"},
                      {"af_rewarded_ad_displayed{af_rewarded_ad_displayed:text:Daily}"},
                      {AdRecord(0, "Daily")}},
        CatalogueCase{"RewardGrantedInPlay", "Play", 2, [] { EventManager::SUM_VIDEO_SHOW_SUCCESS_NAME("X3Cash"); },
                      {"rewardsucess_X3Cash"},
                      {"rewardsucess{rewardsucess:text:X3Cash}", "ad{adType:text:reward,placement:text:X3Cash}"},
                      {"af_rewarded_ad_displayed{af_rewarded_ad_displayed:text:X3Cash}"},
                      // The first call raises the highest level passed to the level played (3); both records carry it.
                      {AdRecord(3, "X3Cash"), AdRecord(3, "X3Cash")}},
        CatalogueCase{"NumberReward", "Menu", 0, [] { EventManager::NUMBER_REWARD(3); },
                      {"reward_3"}, {"reward{time:text:3}"}, {}, {}},
        CatalogueCase{"PlayLevel", "Play", 3, [] { EventManager::PLAY_LEVEL_EVENT(4); },
                      {"play_4"}, {"play{nameLevel:text:4}"}, {"af_play{af_play:text:4}"}, {}},
        CatalogueCase{"UnlockLevel", "Play", 0, [] { EventManager::UNLOCKLEVEL(12); },
                      {"unlocklevel_12"}, {"unlocklevel{nameLevel:text:12}"}, {}, {}},
        CatalogueCase{"DoneScratchStep", "Play", 1, [] { EventManager::DONE_PLAY_STEP(2, "Wash_layer_1", ""); },
                      {"done{nameLevel:int:2,nameStep:text:Wash_layer_1,option:text:}"},
                      {"done{nameLevel:text:2,nameStep:text:Wash_layer_1,option:text:}"}, {}, {}},
        CatalogueCase{"DoneChoiceStep", "Play", 0, [] { EventManager::DONE_PLAY_STEP(1, "Hair", "Hair_2"); },
                      {"done{nameLevel:int:1,nameStep:text:Hair,option:text:Hair_2}"},
                      {"done{nameLevel:text:1,nameStep:text:Hair,option:text:Hair_2}"}, {}, {}},
        CatalogueCase{"SkipStepOfTheCurrentLevel", "Play", 6, [] { EventManager::EVENTSKIPSTEP(); },
                      {"skipstep_Level_7"}, {"skipstep_Level{nameLevel:text:7}"}, {}, {}},
        CatalogueCase{"FirstOpenInTheMenu", "Menu", 0, [] { EventManager::FLOW_FIRST_OPEN("BtnPlay", "Menu"); },
                      {"firstopenmenu_BtnPlay"}, {"firstopen{firstopenmenu:text:BtnPlay}"}, {}, {}},
        CatalogueCase{"FirstOpenInPlay", "Play", 0, [] { EventManager::FLOW_FIRST_OPEN("BtnNext", "Play"); },
                      {"firstopenplay_BtnNext"}, {"firstopen{firstopenplay:text:BtnNext}"}, {}, {}},
        CatalogueCase{"FirstOpenElsewhere", "Loading", 0,
                      [] { EventManager::FLOW_FIRST_OPEN("BtnOk", "Loading"); }, {}, {"firstopen"}, {}, {}},
        CatalogueCase{"ClickInTheMenu", "Menu", 0, [] { EventManager::FOLLOW_BUTTON_EVENT("BtnRoom", "Menu"); },
                      {"menuclick_BtnRoom"}, {"click{menuclick:text:BtnRoom}"}, {}, {}},
        CatalogueCase{"ClickInPlay", "Play", 0, [] { EventManager::FOLLOW_BUTTON_EVENT("BtnHome", "Play"); },
                      {"playclick_BtnHome"}, {"click{playclick:text:BtnHome}"}, {}, {}},
        CatalogueCase{"ClickElsewhere", "Loading", 0,
                      [] { EventManager::FOLLOW_BUTTON_EVENT("BtnOk", "Startup"); }, {}, {"click"}, {}, {}},
        CatalogueCase{"PlayTimeMinute", "Menu", 0, [] { EventManager::EVENTTIMEPLAYING(7); },
                      {"timess_7"}, {"timess{time:text:7}"}, {}, {}},
        CatalogueCase{"PlayTimePast25", "Menu", 0, [] { EventManager::EVENTTIMEPLAYINGMORE25MINUS(); },
                      {"timessmoretwentyfive_"}, {"timessmoretwentyfive_"}, {}, {}},
        CatalogueCase{"RateYes", "Play", 0, [] { EventManager::EVENTRATE(1); }, {"like_"}, {"like_"}, {}, {}},
        CatalogueCase{"RateNo", "Play", 0, [] { EventManager::EVENTRATE(0); }, {"dislike_"}, {"dislike_"}, {}, {}},
        CatalogueCase{"OpenGame", "Menu", 0, [] { EventManager::OpenGame(); }, {"opengame_"}, {"opengame_"}, {}, {}},
        CatalogueCase{"ShareSucceeded", "Play", 0, [] { EventManager::EventShareAnotherSuccess(); },
                      {"shareAnothersucess_"}, {"shareAnothersucess_"}, {}, {}}),
    [](const ::testing::TestParamInfo<CatalogueCase>& info) { return info.param.name; });

// ---- readiness ----

TEST_F(EventManagerTest, EventsBeforeThePrimaryIsReadyLoseTheirPrimaryPartOnly) {
  Boot(MakeTables(1, {}, {6}), {}, /*step=*/false);  // the manager has not had its first frame
  ASSERT_FALSE(EventManager::primaryInitDone);
  EventManager::DONE_PLAY_STEP(1, "Early", "");
  EventManager::PLAY_LEVEL_EVENT(1);
  // The manager's first frame starts the primary's check, and the wait then blocks until its
  // result is in. Waiting before the step would have no check to wait for.
  eng_->Step();
  engine::PrimaryAnalytics::WaitForCheck();
  ASSERT_TRUE(EventManager::primaryInitDone);
  EventManager::DONE_PLAY_STEP(1, "Late", "");

  // Only the call made after the check is there. A queue for early events would have added a line
  // for "Early" before it.
  EXPECT_EQ(LinesStartingWith("primary", "done"), (Lines_{"done{nameLevel:int:1,nameStep:text:Late,option:text:}"}));
  EXPECT_TRUE(LinesStartingWith("primary", "play_").empty()) << "skipped, not queued";
  EXPECT_EQ(LinesStartingWith("secondary", "done"),
            (Lines_{"done{nameLevel:text:1,nameStep:text:Early,option:text:}",
                    "done{nameLevel:text:1,nameStep:text:Late,option:text:}"}));
  // Sent before the primary was ready, which shows that attribution does not depend on the
  // primary's check.
  EXPECT_EQ(LinesStartingWith("attribution", "af_play"), (Lines_{"af_play{af_play:text:1}"}));
}

TEST_F(EventManagerTest, WithoutItsSettingsReadTheSecondaryGetsNothingAndTheOthersCarryOn) {
  // Written before the manager is spawned, so that its first frame already finds the secondary
  // switched off.
  WriteAsset("Data/SecondaryAnalytics.json", R"({"desktop": {"enabled": false}})");
  // What the manager's first frame does, without the tests' shortcut that readies the secondary.
  auto* holder = engine::GameObject::Create("DataManager")->AddComponent<DataManager>(MakeTables(1, {}, {6}), DataManagerSettings{});
  ASSERT_NE(holder, nullptr);
  EventManager::Spawn();
  eng_->Step();
  engine::PrimaryAnalytics::WaitForCheck();
  EventManager::PLAY_LEVEL_EVENT(1);
  EXPECT_FALSE(engine::SecondaryAnalytics::IsInitialized());
  EXPECT_TRUE(Lines("secondary").empty());
  EXPECT_EQ(LinesStartingWith("primary", "play_"), (Lines_{"play_1"}));
  EXPECT_EQ(LinesStartingWith("attribution", "af_play"), (Lines_{"af_play{af_play:text:1}"}));
}

TEST_F(EventManagerTest, APrimaryThatCannotWriteStaysOffForTheRunAndRemoteConfigurationNeverStarts) {
  // Its file cannot be opened for appending: a folder stands where it would be.
  std::filesystem::create_directories(dir_ / "analytics" / "primary.jsonl");
  // Capturing starts before the boot because the message looked for below is logged while the
  // primary is being checked.
  engine::LogCapture log;
  DataManager* holder = Boot(MakeTables(1, {}, {6}));
  engine::PrimaryAnalytics::WaitForCheck();
  // Gives a remote configuration fetch 30 frames in which to start, so that the zero count of
  // consent steps below means something.
  eng_->StepFrames(30);
  EventManager::DONE_PLAY_STEP(1, "Wash_layer_0", "");
  EventManager::WIN_LEVEL_EVENT(1);

  EXPECT_FALSE(EventManager::primaryInitDone);
  EXPECT_EQ(EventManager::app.load(), nullptr);
  EXPECT_NE(log.Text().find("dependencies unavailable (UnavailableOther)"), std::string::npos) << log.Text();
  EXPECT_EQ(LinesStartingWith("secondary", "done").size(), 1u);
  EXPECT_EQ(LinesStartingWith("attribution", "af_win"), (Lines_{"af_win{af_win:text:1}"}));
  EXPECT_EQ(holder->ConsentStepsStarted() + holder->ConsentStepsSkipped(), 0) << "no fetch, no consent step";
  // The switch stays off here, while the token test below finds it on after a successful check: it
  // follows the primary's readiness.
  EXPECT_FALSE(engine::CrashReportingService::ReportUncaughtExceptionsAsFatal());
}

// ---- start-up: the push token and crash reporting ----

TEST_F(EventManagerTest, TheTokenIsMadeOnceStoredAndGivenToAttributionAtEveryStart) {
  BootReady();
  ASSERT_TRUE(RunUntil([&] { return RemoteConfigDone(); }));
  const std::string stored = ReadFile(dir_ / engine::PushMessagingService::kFileName);
  // 32 characters of token and a line end; the next line cuts the line end off.
  ASSERT_EQ(stored.size(), 33u) << stored;
  const std::string token = stored.substr(0, 32);
  EXPECT_EQ(Lines("attribution"), (Lines_{"uninstall_token{token:text:" + token + "}"}));
  EXPECT_TRUE(engine::CrashReportingService::ReportUncaughtExceptionsAsFatal());

  // Starts the manager afresh over the same data folder, which is where the stored token is found
  // again.
  NextRun();
  // Removes the first start's token line, so the one line expected below must come from the second
  // start.
  ClearReceived(dir_);
  BootReady();
  EXPECT_EQ(Lines("attribution"), (Lines_{"uninstall_token{token:text:" + token + "}"}))
      << "the same installation keeps its token";
}

TEST_F(EventManagerTest, ADamagedStoredTokenIsReplacedByANewOne) {
  std::ofstream(dir_ / engine::PushMessagingService::kFileName) << "not a token\n";
  // Capturing has to begin before the boot, which is when the stored token is read and refused.
  engine::LogCapture log;
  BootReady();
  const std::string stored = ReadFile(dir_ / engine::PushMessagingService::kFileName);
  ASSERT_EQ(stored.size(), 33u) << stored;
  EXPECT_EQ(Lines("attribution"), (Lines_{"uninstall_token{token:text:" + stored.substr(0, 32) + "}"}));
  EXPECT_NE(log.Text().find("is not a token"), std::string::npos);
}

// ---- the first-time rules as play drives them ----

TEST_F(EventManagerTest, AFirstSessionClickOutsideMenuAndPlaySendsOnlyAnEmptySecondaryEvent) {
  DataManager* holder = BootReady();
  // The first-time rule applies only in session 1; without it the click would be sent as "click"
  // and not as "firstopen".
  ASSERT_EQ(holder->SaveData().session, 1);
  engine::SceneManager::LoadScene("Loading");
  ASSERT_TRUE(RunUntil([] { return engine::SceneManager::ActiveSceneName() == "Loading"; }));
  MusicManager* music = MusicManager::Spawn();
  // The click is reported under the selected object's name, so one must be selected before the
  // sound is played. In "Loading" the name is then left out of the event.
  engine::EventSystem::SetSelectedGameObject(engine::GameObject::Create("BtnOk"));
  ClearReceived(dir_);

  // Playing the click sound is what reports the click; no event method is called directly.
  music->SoundClickButton(0);

  EXPECT_TRUE(Lines("primary").empty());
  EXPECT_EQ(Lines("secondary"), (Lines_{"firstopen"}));
}

TEST_F(EventManagerTest, AThreeMinuteSessionReportsMinutesOneToThreeOnceEach) {
  BootReady();
  // 185 s on the test's clock: five seconds past the third minute so that it is surely counted,
  // and well short of the fourth.
  eng_->StepSeconds(3 * 60 + 5);
  EXPECT_EQ(LinesStartingWith("primary", "timess"), (Lines_{"timess_1", "timess_2", "timess_3"}));
  EXPECT_EQ(LinesStartingWith("secondary", "timess"),
            (Lines_{"timess{time:text:1}", "timess{time:text:2}", "timess{time:text:3}"}));
}

TEST_F(EventManagerTest, ASessionPast26MinutesReportsEveryMinuteTo25ThenThePast25EventOnce) {
  BootReady();
  // 1565 s pass the 26th minute. Minutes 1 to 25 each send their own number, and the 26th sends
  // the closing event instead of "timess_26".
  eng_->StepSeconds(26 * 60 + 5);
  Lines_ expected;
  for (int m = 1; m <= 25; ++m) expected.push_back("timess_" + std::to_string(m));
  expected.push_back("timessmoretwentyfive_");
  // The prefix "timess" matches the numbered events and the closing one, so this comparison also
  // fixes their order and shows that nothing follows.
  EXPECT_EQ(LinesStartingWith("primary", "timess"), expected);
  const auto secondary = LinesStartingWith("secondary", "timess");
  ASSERT_EQ(secondary.size(), 26u);
  EXPECT_EQ(secondary.back(), "timessmoretwentyfive_");
}

TEST_F(EventManagerTest, FinishingALevelSendsWinAndALevelRecordTimedFromItsStart) {
  DataManager* holder = BootReady(MakeTables(3, {}, {6}));
  // The third level starts at 0, so finishing the second is what unlocks it and sends
  // "unlocklevel_3".
  holder->SaveData().unlockLevel = {2, 1, 0};
  // Counted from 0, so this is the level that the events and the record call 2.
  DataParamManager::currentLevel = 1;
  // Starts the level's clock; the record's duration is measured from this call.
  EventManager::PLAY_LEVEL_EVENT(2);
  eng_->StepSeconds(90);
  // Leaves FinishLevel's record as the only one, which the size check below relies on.
  ClearPublisherRecords();

  holder->FinishLevel();

  EXPECT_EQ(LinesStartingWith("primary", "win_"), (Lines_{"win_2"}));
  EXPECT_EQ(LinesStartingWith("primary", "unlocklevel_"), (Lines_{"unlocklevel_3"}));
  EXPECT_EQ(LinesStartingWith("secondary", "win"), (Lines_{"win{nameLevel:text:2}"}));
  EXPECT_EQ(LinesStartingWith("attribution", "af_"), (Lines_{"af_play{af_play:text:2}", "af_win{af_win:text:2}"}));
  const auto records = PublisherRecords();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].first, "DwhLevelLog");
  const nlohmann::json& r = records[0].second;
  EXPECT_EQ(r["level"], 2);
  // The record keeps whole seconds of the level's time.
  EXPECT_NEAR(EventManager::timePlayLevel.count(), 90.0, 0.05);
  // The cast drops the fraction, so 89.98 s would be recorded as 89. The expected value is
  // therefore taken from the measured time and not written as 90.
  EXPECT_EQ(r["duration"], static_cast<int>(EventManager::timePlayLevel.count()));
  EXPECT_EQ(r["wave"], 0);
  EXPECT_EQ(r["difficulty"], "easy");
  EXPECT_EQ(r["status"], "Pass");
  EXPECT_EQ(PublisherSdk::Current().params->MaxPassedLevel(), 2) << "a passed level raises the highest level passed";
}

TEST_F(EventManagerTest, TheReceiversKeepTheOrderOfTheCallsAcrossFiles) {
  BootReady();
  ClearReceived(dir_);
  for (int i = 1; i <= 200; ++i) {
    // This call writes three lines (primary, secondary, attribution) and the next writes two, as
    // attribution gets no "done". That makes five lines a turn and 1000 in all.
    EventManager::PLAY_LEVEL_EVENT(i);
    EventManager::DONE_PLAY_STEP(i, "s", "");
  }
  // The lines are written in the background, so the files may be read only after the writer is
  // idle.
  engine::AnalyticsWriter::WaitIdle();
  const auto merged = engine::AnalyticsReader::Merged(dir_ / "analytics");
  // An assertion, because the loop reads up to k + 4 and would run past the end if lines were
  // missing.
  ASSERT_EQ(merged.size(), 200u * 5u);
  for (std::size_t k = 0; k < merged.size(); k += 5) {
    // Turns the index back into the turn's number: k = 5 gives 5 / 5 + 1 = 2. Only the primary's
    // play event carries it in its name, so that line ties each group of five to its turn.
    const std::string n = std::to_string(k / 5 + 1);
    EXPECT_EQ(merged[k].receiver + " " + merged[k].line.name, "primary play_" + n);
    EXPECT_EQ(merged[k + 1].receiver + " " + merged[k + 1].line.name, "secondary play");
    EXPECT_EQ(merged[k + 2].receiver + " " + merged[k + 2].line.name, "attribution af_play");
    EXPECT_EQ(merged[k + 3].receiver + " " + merged[k + 3].line.name, "primary done");
    EXPECT_EQ(merged[k + 4].receiver + " " + merged[k + 4].line.name, "secondary done");
    // One lost or swapped line would shift every later group, so the loop stops at the first group
    // that fails.
    if (::testing::Test::HasFailure()) break;
  }
}

}  // namespace
}  // namespace makeover::testing
