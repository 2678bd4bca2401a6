// The publisher's records as the collector receives them: fields in order under their names, the
// string and number rules with their log texts, the per-type sequence numbers, the level and funnel
// bookkeeping, the player values, and records held until the SDK's start-up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "publisher_test_support.h"

namespace makeover::testing {
namespace {

using Keys = std::vector<std::string>;

// Takes `ordered_json` because it keeps the keys in the order they were written. Plain `json`
// sorts them by name, and a record with its fields in the wrong order would go unnoticed.
Keys KeysOf(const nlohmann::ordered_json& j) {
  Keys keys;
  for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
  return keys;
}

// The 14 fields common to the records, in posting order. The list is compared whole, so adding,
// renaming or moving a base field means changing it here too.
const Keys kBase = {"abTestingValue", "abTestingVariable", "accountId", "appVersion", "deviceId",
                    "gameId",         "gameName",          "installDay", "level",      "platform",
                    "retentionDay",   "sdkVersion",        "apiId",      "clientCreateDate"};

// Builds a type's full list: the base fields, then its own. "level" is skipped because it already
// has its place among the base fields, where the level record overwrites the value. So the level
// record's five own names give 14 + 4 = 18 keys, not 19.
Keys With(Keys own) {
  Keys all = kBase;
  for (auto& k : own)
    if (k != "level") all.push_back(k);
  return all;
}

class PublisherRecordsTest : public PublisherTest {};

TEST_F(PublisherRecordsTest, EveryRecordTypeListsItsFieldsInOrderAndPostsToItsPath) {
  TestCollector collector;
  StartSdk(collector.Url());
  // Action records are dropped unless this is on. Without it the last case would send nothing and
  // the count of posts would be one short.
  DataWrapper::_config = ActionLogConfig{true};
  struct Case {
    std::function<void()> call;
    std::string type, path;
    Keys keys;
  };
  // The order of the rows matters: the posts are matched to them by index, and the checks after
  // the loop pick rows 0, 2 and 4 by number.
  const std::vector<Case> cases = {
      {[] { DWHLog::Log.AdsLog(AdType::Interstitial, "Menu"); }, "DwhAdLog", "/ads-log",
       With({"type", "adWhere", "adPrecision", "adCountry", "adRev", "adNetwork", "adMediation"})},
      {[] { DWHLog::Log.FunnelLog("tutorial", "open", 0); }, "DwhFunnelLog", "/funnel-log",
       With({"action", "funnelName", "priority", "funnelDay"})},
      {[] { DWHLog::Log.LevelLog(4, 30, 1, "easy", LevelStatus::Fail); }, "DwhLevelLog", "/level-log",
       With({"level", "duration", "wave", "difficulty", "status"})},
      {[] { DWHLog::Log.PropertyLog("skin", "red", 2); }, "DwhPropertyLog", "/property-log",
       With({"pName", "pValue", "priority"})},
      {[] { DWHLog::Log.ResourceLog(FlowType::Sink, "cash", "room", "coin", 40); }, "DwhResourceLog",
       "/resource-log", With({"amount", "currency", "flowType", "itemId", "itemType"})},
      {[] { DWHLog::Log.SessionLog(12, "USER_TOTAL_TIME"); }, "DwhSessionLog", "/session-log",
       With({"gameMode", "sessionId", "sessionTime"})},
      {[] { DWHLog::Log.ActionLog("open_shop"); }, "DwhActionLog", "/action-log", With({"actionName"})},
  };
  // All calls are made before the one flush, which sends the queue from the front, so post i
  // belongs to case i.
  for (const Case& c : cases) c.call();
  Flush();
  const auto posts = collector.Posts();
  ASSERT_EQ(posts.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].type);
    EXPECT_EQ(posts[i].path, cases[i].path);
    // `value` with a fallback turns a missing key into a failed comparison instead of an exception
    // that would end the test.
    EXPECT_EQ(posts[i].body.value("MessageType", ""), cases[i].type);
    // The posted URL is the complete address, host included, while `path` is what the collector
    // was asked for. Both must agree with the table.
    EXPECT_EQ(posts[i].body.value("URL", ""), collector.Url() + cases[i].path);
    EXPECT_EQ(KeysOf(posts[i].body), (Keys{"MessageType", "URL", "Data"})) << "failCount is never posted";
    EXPECT_EQ(KeysOf(posts[i].data), cases[i].keys);
    EXPECT_EQ(posts[i].data["sdkVersion"], "2.2.3");
    EXPECT_EQ(posts[i].data["appVersion"], "1.2.3");
    EXPECT_EQ(posts[i].data["deviceId"], "device-1");
    EXPECT_EQ(posts[i].data["accountId"], "device-1");
    EXPECT_EQ(posts[i].data["apiId"], 0) << "each type counts from 0";
  }
  // Enumerations travel as their names, not as numbers. The indexes follow the table: 0 is the ad
  // record, 2 the level record and 4 the resource record.
  EXPECT_EQ(posts[0].data["type"], "Interstitial");
  EXPECT_EQ(posts[2].data["status"], "Fail");
  EXPECT_EQ(posts[2].data["level"], 4) << "the level record's own level replaces the base one";
  EXPECT_EQ(posts[4].data["flowType"], "Sink");
}

TEST_F(PublisherRecordsTest, AnEmptyPlacementLogsTheEmptyInputErrorAndSendsAnEmptyAdWhere) {
  TestCollector collector;
  StartSdk(collector.Url());
  engine::LogCapture log;
  // An empty text is reported but does not stop the record: the error goes to the log and the post
  // carries the field as it was given.
  DWHLog::Log.AdsLog(AdType::Reward, "");
  Flush();
  EXPECT_TRUE(log.Contains("Dwh Log invalid field: the string length of adWhere of AdLog has empty input"));
  ASSERT_EQ(collector.Count(), 1u);
  EXPECT_EQ(collector.Posts()[0].data["adWhere"], "");
  EXPECT_EQ(collector.Posts()[0].data["type"], "Reward");
}

TEST_F(PublisherRecordsTest, TheStringRuleCutsLongTextsWithTheLengthError) {
  StartSdk("");
  engine::LogCapture log;
  // Ten characters over the limit of 50, so the cut and both numbers in the message can be told
  // apart.
  const std::string sixty(60, 'x');
  DWHLog::Log.ResourceLog(FlowType::Source, sixty, "id", "coin", 5);
  auto records = QueuedRecords();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0]["itemType"], std::string(50, 'x'));
  EXPECT_TRUE(log.Contains("Dwh Log invalid field: the string length of itemType of ResourceLog should only be at max "
                           "at 50, the input " + sixty + " has the length of 60, substring-ing it down"));
  // Lengths are characters: 51 two-byte letters are cut to 50 whole letters.
  std::string wide;
  for (int i = 0; i < 51; ++i) wide += "é";
  DWHLog::Log.ResourceLog(FlowType::Source, wide, "id", "coin", 5);
  records = QueuedRecords();
  ASSERT_EQ(records.size(), 2u);
  // `substr` counts bytes, and "é" takes two in UTF-8: 51 letters are 102 bytes, and 50 whole
  // letters are the first 100. A cut at 50 bytes would have left just 25 letters.
  EXPECT_EQ(records[1]["itemType"], wide.substr(0, 100));
}

TEST_F(PublisherRecordsTest, TheNumberRuleLogsNegativesAndKeepsThem) {
  StartSdk("");
  engine::LogCapture log;
  // A negative amount is reported but neither clamped to 0 nor made positive, so the queued value
  // is still -40. The double below follows the same rule with -0.5.
  DWHLog::Log.ResourceLog(FlowType::Sink, "cash", "room", "coin", -40);
  DWHLog::Log.AdsLog(AdType::Reward, "Daily", "exact", "US", -0.5, "house", "local");
  auto records = QueuedRecords();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0]["amount"], -40);
  EXPECT_TRUE(log.Contains("Dwh Log invalid field: the value of field amount of ResourceLog must be non-negative, "
                           "input value '-40'"));
  EXPECT_EQ(records[1]["adRev"], -0.5);
  EXPECT_TRUE(log.Contains("the value of field adRev of AdLog must be non-negative, input value '-0.5'"));
  // "US" is exactly as long as the limit of 2. The limit itself is allowed, so no length error may
  // appear.
  EXPECT_TRUE(log.Contains("the string length of adCountry of AdLog should only be at max at 2") == false);
}

TEST_F(PublisherRecordsTest, ApiIdsCountPerTypeAndPerInstallationAcrossRuns) {
  StartSdk("");
  // Level, ad, level: the ad record in between must not use up a number of the level records. A
  // shared counter would give 0, 1, 2 instead of 0, 0, 1.
  DWHLog::Log.LevelLog(1, 10, 0, "easy", LevelStatus::Pass);
  DWHLog::Log.AdsLog(AdType::Reward, "Daily");
  DWHLog::Log.LevelLog(2, 10, 0, "easy", LevelStatus::Pass);
  auto records = QueuedRecords();
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0]["apiId"], 0) << "the first level record";
  EXPECT_EQ(records[1]["apiId"], 0) << "the first ad record";
  EXPECT_EQ(records[2]["apiId"], 1) << "the next level record";
  // What is stored is the last number given out, not the next one. After ids 0 and 1 the key holds
  // 1, and the next run continues with 2.
  EXPECT_EQ(Data().GetInt("DwhLevelLogapp_id"), 1);
  EndRun();
  StartSdk("");
  DWHLog::Log.LevelLog(3, 10, 0, "easy", LevelStatus::Pass);
  records = QueuedRecords();
  // Guards `back()` below, which is undefined on an empty vector. `back()` is used because records
  // kept from the first run may stand in front of the new one.
  ASSERT_FALSE(records.empty());
  EXPECT_EQ(records.back()["apiId"], 2) << "the count goes on in the next run";
}

TEST_F(PublisherRecordsTest, ASecondPassOfALevelLogsTheAlreadyPassedErrorAndStillSends) {
  TestCollector collector;
  StartSdk(collector.Url());
  engine::LogCapture log;
  // A pass is remembered under a key made of level and difficulty. The first pass finds no such
  // key and stays silent; the second, with the same level and "easy", finds it and is reported.
  DWHLog::Log.LevelLog(3, 20, 0, "easy", LevelStatus::Pass);
  EXPECT_FALSE(log.Contains("Already passed the level before"));
  DWHLog::Log.LevelLog(3, 25, 0, "easy", LevelStatus::Pass);
  EXPECT_TRUE(log.Contains("Velquin Log detect error : Already passed the level before"));
  DWHLog::Log.LevelLog(3, 25, 0, "hard", LevelStatus::Pass);  // another difficulty: a first pass
  Flush();
  // The repeated pass is reported but not held back, so all three calls arrive.
  EXPECT_EQ(collector.Count(), 3u);
  EXPECT_EQ(Params().MaxPassedLevel(), 3);
  // After a pass the key holds a number, in contrast to the empty text that a fail leaves in the
  // next test.
  EXPECT_TRUE(Data().GetLong(DwhLevelLog::PassedKey(3, "easy")));
}

TEST_F(PublisherRecordsTest, AFailStoresAnEmptyMarkAndDoesNotRaiseTheHighestLevel) {
  StartSdk("");
  DWHLog::Log.LevelLog(7, 20, 0, "easy", LevelStatus::Fail);
  EXPECT_EQ(Params().MaxPassedLevel(), 0);
  // The key is present with an empty text, which is not the same as missing: an absent value would
  // not compare equal to "".
  EXPECT_EQ(Data().GetString(DwhLevelLog::PassedKey(7, "easy")), "");
  // The capture starts after the fail, so the message expected below can come from the pass alone.
  engine::LogCapture log;
  DWHLog::Log.LevelLog(7, 20, 0, "easy", LevelStatus::Pass);
  EXPECT_TRUE(log.Contains("Already passed the level before")) << "the key exists after a fail";
  // The error is about the key and has no effect on the highest level, which this first real pass
  // still raises to 7.
  EXPECT_EQ(Params().MaxPassedLevel(), 7);
}

TEST_F(PublisherRecordsTest, FunnelStepsOutOfOrderOrRepeatedAreLogged) {
  StartSdk("");
  engine::LogCapture log;
  // Steps of a funnel are expected with priorities 0, 1, 2 and so on, counted per funnel name.
  // Here 0 and then 1 are in order and must leave the log quiet.
  DWHLog::Log.FunnelLog("tutorial", "open", 0);
  DWHLog::Log.FunnelLog("tutorial", "tap", 1);
  EXPECT_FALSE(log.Contains("invalid logic")) << log.Text();
  // The action name is new, but the funnel and priority 1 are already taken by "tap", and that
  // pair is what decides.
  DWHLog::Log.FunnelLog("tutorial", "again", 1);
  EXPECT_TRUE(log.Contains("Dwh Log invalid logic : This device already joined the funnel tutorial of the priority 1"));
  // "shop" has no steps yet, so starting it at priority 2 skips 0 and 1. The two steps of
  // "tutorial" do not count for it.
  DWHLog::Log.FunnelLog("shop", "skip", 2);
  EXPECT_TRUE(log.Contains("Dwh Log invalid logic : Funnel shop not created in order in this device instance"));
  auto records = QueuedRecords();
  // Both faulty steps are queued like the good ones: the order check logs and does not filter.
  ASSERT_EQ(records.size(), 4u);
  // The funnel day is the player's local date, unlike `installDay`, which is taken in UTC.
  EXPECT_EQ(records[0]["funnelDay"], PlayerParams::LocalDate(clock_->NowMs()));
  EXPECT_EQ(records[3]["funnelDay"], PlayerParams::LocalDate(clock_->NowMs())) << "set to today when absent";
}

TEST_F(PublisherRecordsTest, AdRecordsCountTheirKindAndRaiseTheHighestLevelOnly) {
  StartSdk("");
  // The overload with a level also feeds the highest level: 5 raises it from 0, the later 2 leaves
  // it alone, and the call without a level does not touch it.
  DWHLog::Log.AdsLog(5, AdType::Reward, "X3Cash");
  DWHLog::Log.AdsLog(2, AdType::Interstitial, "Next");
  DWHLog::Log.AdsLog(AdType::Interstitial, "Next");
  EXPECT_EQ(Params().RewardAdCount(), 1);
  EXPECT_EQ(Params().InterstitialAdCount(), 2);
  EXPECT_EQ(Params().MaxPassedLevel(), 5) << "never lowered by 2";
  // The records carry the highest level reached, not the number passed in, so even the call with 2
  // shows 5.
  for (const auto& r : QueuedRecords()) EXPECT_EQ(r["level"], 5);
  // The count must be in the stored data as well as in memory, or the next run would start again
  // from nothing.
  EXPECT_EQ(Data().GetInt(PlayerParams::kRewardAdCountKey), 1);
}

TEST_F(PublisherRecordsTest, TheSessionIdIsConstantInARunAndOneHigherInTheNext) {
  StartSdk("");
  DWHLog::Log.SessionLog(10, "USER_TOTAL_TIME");
  // 20.9 s become 20: the fraction is cut off, not rounded up to 21.
  DWHLog::Log.SessionLog(std::chrono::duration<double>(20.9), "USER_TOTAL_TIME");
  auto records = QueuedRecords();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0]["sessionId"], 1);
  EXPECT_EQ(records[1]["sessionId"], 1);
  EXPECT_EQ(records[1]["sessionTime"], 20) << "whole seconds";
  EndRun();
  StartSdk("");
  EXPECT_EQ(Params().SessionId(), 2);
  DWHLog::Log.SessionLog(3, "USER_TOTAL_TIME");
  // The last record is the one made in this run; those of the first run may have been read back
  // from storage in front of it.
  EXPECT_EQ(QueuedRecords().back()["sessionId"], 2);
}

TEST_F(PublisherRecordsTest, RecordsAskedForBeforeTheStartUpAreMadeAfterItWithTheirOwnCreationTime) {
  const std::int64_t asked = clock_->NowMs();
  // No SDK runs yet, so the calls are held in `DWHLog` and counted by `PendingCount`, not placed
  // in a sender's queue.
  DWHLog::Log.AdsLog(AdType::Reward, "Early");
  DWHLog::Log.LevelLog(1, 5, 0, "easy", LevelStatus::Pass);
  EXPECT_EQ(DWHLog::Log.PendingCount(), 2u);
  // Time passes between the calls and the start, so that a creation date taken on release would
  // differ from the right one by 7,000 ms.
  clock_->Advance(7000);
  ASSERT_TRUE(PublisherSdk::Start(Settings("")));
  EXPECT_EQ(Sender().QueueSize(), 0u) << "not before initialisation completes";
  // Starting the SDK is not enough to release the held records. They are made on this event, in
  // the order they were asked for, and the holding list is emptied.
  VelquinMain::RaiseInitComplete();
  EXPECT_EQ(DWHLog::Log.PendingCount(), 0u);
  auto records = QueuedRecords();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0]["adWhere"], "Early");
  EXPECT_EQ(records[0]["clientCreateDate"], asked);
  EXPECT_EQ(records[1]["level"], 1);
  DWHLog::Log.AdsLog(AdType::Reward, "Late");
  EXPECT_EQ(QueuedRecords().back()["clientCreateDate"], asked + 7000);
}

TEST_F(PublisherRecordsTest, TheBaseFieldsComeFromThePlayerValues) {
  StartSdk("");
  // Both texts are longer than their limits, and the limits differ: the variable is cut from 120
  // to 100 and the value from 70 to 50. Different letters show that the two are not swapped.
  Params().SetAbTesting(std::string(120, 'v'), std::string(70, 'a'));
  const std::int64_t firstLogin = clock_->NowMs();
  // Three days of 86,400,000 ms. `retentionDay` moves to 3, while `installDay` and the stored
  // first login must stay at the first start.
  clock_->Advance(3 * 86'400'000LL);
  DWHLog::Log.AdsLog(AdType::Reward, "Daily");
  auto r = QueuedRecords().at(0);
  EXPECT_EQ(r["abTestingVariable"], std::string(100, 'v'));
  EXPECT_EQ(r["abTestingValue"], std::string(50, 'a'));
  EXPECT_EQ(r["installDay"], PlayerParams::UtcDate(firstLogin));
  EXPECT_EQ(r["retentionDay"], 3);
  EXPECT_EQ(r["gameId"], "com.makeover.game");
  EXPECT_EQ(Data().GetLong(PlayerParams::kFirstLoginDateKey), firstLogin);
}

TEST_F(PublisherRecordsTest, ActionRecordsAreDroppedUnlessSwitchedOn) {
  TestCollector collector;
  StartSdk(collector.Url());
  // The switch belongs to the whole process, not to this test. It is saved here and put back
  // below, so later tests log as they did before.
  const bool wasEnabled = engine::Log::Enabled();
  engine::Log::SetEnabled(true);
  engine::LogCapture log;
  DWHLog::Log.ActionLog("open_shop");
  Flush();
  engine::Log::SetEnabled(wasEnabled);
  EXPECT_EQ(collector.Count(), 0u);
  EXPECT_TRUE(log.Contains("Action log not enabled, log not send to server"));
  // The record is gone for good: it was neither posted nor left waiting for a later flush.
  EXPECT_EQ(Sender().QueueSize(), 0u);
}

}  // namespace
}  // namespace makeover::testing
