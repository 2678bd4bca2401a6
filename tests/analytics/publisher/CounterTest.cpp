// The SDK's own records: resource changes summed per kind and flushed every 5 s and at a stop, one
// session record for every stretch of play (sent at once, not queued), one retention record a day.
#include <gtest/gtest.h>

#include <thread>

#include "analytics/publisher/PlayTimeCounter.h"
#include "analytics/publisher/ResourceCounter.h"
#include "analytics/publisher/RetentionCounter.h"
#include "platform/core/log.h"
#include "sdk_fixture.h"

namespace makeover {
namespace {

using testing::SdkTest;
using nlohmann::json;

// Copies the matching records in queue order, so a test may index the result by the order in which
// records were queued. No match gives an empty vector, which is how the tests below state that
// nothing of a type was made.
std::vector<json> OfType(const std::vector<std::pair<std::string, json>>& records, const std::string& type) {
  std::vector<json> out;
  for (const auto& [t, data] : records)
    if (t == type) out.push_back(data);
  return out;
}

TEST(ResourceInfoTest, EqualOnlyWhenAllFourPartsAreAndEqualOnesHashAlike) {
  const ResourceInfo base{FlowType::Sink, "room_item", "sofa", "cash"};
  const std::vector<ResourceInfo> others = {
      {FlowType::Source, "room_item", "sofa", "cash"},
      {FlowType::Sink, "room_items", "sofa", "cash"},
      {FlowType::Sink, "room_item", "Sofa", "cash"},
      {FlowType::Sink, "room_item", "sofa", ""},
      {FlowType::Sink, "sofa", "room_item", "cash"},  // the parts are not interchangeable
  };
  // The item type is joined at run time, so the equal text sits in a buffer of its own. Equality
  // and hash must follow the contents, not the address of the text.
  const ResourceInfo same{FlowType::Sink, std::string("room_") + "item", "sofa", "cash"};
  EXPECT_EQ(base, same);
  EXPECT_EQ(base.HashCode(), same.HashCode());
  for (const ResourceInfo& other : others) {
    EXPECT_NE(base, other) << other.itemType << "/" << other.itemId << "/" << other.currency;
    // Different hashes are a property of these chosen values, not something equality demands. A
    // changed hash formula could make two of them collide and fail here although the comparison is
    // still right.
    EXPECT_NE(base.HashCode(), other.HashCode()) << other.itemType << "/" << other.itemId;
  }
  // The hash's shape: the flow type times 397 cubed when every text is empty.
  EXPECT_EQ((ResourceInfo{FlowType::Sink, "", "", ""}.HashCode()), 397 * 397 * 397);
  // Source counts as 0 and Sink as 1, so with empty texts the results are 0 and 397 * 397 * 397 =
  // 62,570,773, which still fits a 32-bit int.
  EXPECT_EQ((ResourceInfo{FlowType::Source, "", "", ""}.HashCode()), 0);
}

class CounterTest : public SdkTest {};

TEST_F(CounterTest, ChangesOfOneKindInOnePeriodGiveOneRecordWithTheirSum) {
  StartSdk("");  // no host: the records stay queued, where the test reads them
  // Start-up queues records of its own, such as the retention record of day 0. They are removed so
  // that the queue holds what this test causes.
  MessageSender::Instance()->ClearQueue();
  DWHLog::Log.ResourceLog(FlowType::Sink, "room_item", "sofa", "cash", 300);
  DWHLog::Log.ResourceLog(FlowType::Sink, "room_item", "sofa", "cash", 450);
  DWHLog::Log.ResourceLog(FlowType::Source, "reward", "daily_3", "cash", 1000);
  EXPECT_TRUE(OfType(Queued(), "DwhResourceLog").empty()) << "summed, not sent one by one";
  // One millisecond short of the interval must give nothing, and the single millisecond after it
  // must give the flush. The pair pins the boundary at exactly `kFlushIntervalMs`.
  Advance(ResourceCounter::kFlushIntervalMs - 1);
  EXPECT_TRUE(OfType(Queued(), "DwhResourceLog").empty()) << "the flush comes every 5 s";
  Advance(1);
  auto records = OfType(Queued(), "DwhResourceLog");
  ASSERT_EQ(records.size(), 2u);
  // The order in which a flush writes the different kinds is not part of the test, so the two are
  // sorted by flow type: "Sink" comes before "Source".
  std::sort(records.begin(), records.end(), [](const json& a, const json& b) { return a["flowType"] < b["flowType"]; });
  EXPECT_EQ(records[0]["flowType"], "Sink");
  EXPECT_EQ(records[0]["itemType"], "room_item");
  EXPECT_EQ(records[0]["itemId"], "sofa");
  EXPECT_EQ(records[0]["currency"], "cash");
  // 300 + 450: the two sofa changes agree in flow type, item type, item id and currency, so they
  // share one total.
  EXPECT_EQ(records[0]["amount"], 750);
  // The record is dated by the flush, not by the changes that went into it, which were made at
  // `kStartMs`.
  EXPECT_EQ(records[0]["clientCreateDate"], kStartMs + ResourceCounter::kFlushIntervalMs);
  EXPECT_EQ(records[1]["flowType"], "Source");
  EXPECT_EQ(records[1]["amount"], 1000);
  // The next period starts from nothing: a change after the flush is a record of its own.
  DWHLog::Log.ResourceLog(FlowType::Sink, "room_item", "sofa", "cash", 5);
  Advance(ResourceCounter::kFlushIntervalMs);
  records = OfType(Queued(), "DwhResourceLog");
  // With no host the first two records are still queued, so the new one is the third and sits at
  // index 2 without sorting.
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[2]["amount"], 5);
  Advance(ResourceCounter::kFlushIntervalMs);
  EXPECT_EQ(OfType(Queued(), "DwhResourceLog").size(), 3u) << "an empty period makes no record";
}

TEST_F(CounterTest, AStopFlushesTheTotalsAndStoresThemWithTheQueue) {
  StartSdk("");
  MessageSender::Instance()->ClearQueue();
  DWHLog::Log.ResourceLog(FlowType::Source, "reward", "video", "cash", 250);
  DWHLog::Log.ResourceLog(FlowType::Source, "reward", "video", "cash", 250);
  // The clock has not moved since the changes, so it is the stop that brings the total into the
  // queue. That has to happen before the queue is written to storage, or the stored text checked
  // below would lack the record.
  VelquinMain::RaiseGameStop();
  const auto records = OfType(Queued(), "DwhResourceLog");
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0]["amount"], 500);
  const auto stored = PublisherSdk::Current().data->GetString(MessageSender::CachedRequestList);
  ASSERT_TRUE(stored);
  EXPECT_NE(stored->find("DwhResourceLog"), std::string::npos) << *stored;
}

TEST_F(CounterTest, SummingFromManyThreadsLosesNothing) {
  StartSdk("");
  ResourceCounter* counter = ResourceCounter::Instance();
  ASSERT_NE(counter, nullptr);
  std::vector<std::thread> threads;
  // Odd threads add to item "a" and even ones to "b", so two threads compete for each total: 2 *
  // 2000 = 4000 per item and 8000 in all. A lost update would show as a smaller sum.
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([counter, t] {
      for (int i = 0; i < 2000; ++i) counter->Summarize(FlowType::Sink, "item", t % 2 ? "a" : "b", "cash", 1);
    });
  for (auto& th : threads) th.join();
  // Read after the joins, when no thread adds any more, and with the clock unmoved, so no flush
  // interval has passed that would have emptied the totals.
  auto totals = counter->Totals();
  ASSERT_EQ(totals.size(), 2u);
  EXPECT_EQ(totals[0].second + totals[1].second, 8000);
  EXPECT_EQ(totals[0].second, 4000);
}

TEST_F(CounterTest, EveryStretchOfPlayIsOneSessionRecordSentAtOnce) {
  StartCollector();
  StartSdk(CollectorUrl());
  // Start-up may already have stored records, so the waits below count from this number and not
  // from zero.
  const std::uint64_t before = collector_->Stored();
  // 7,400 ms are reported as 7: the session time is in whole seconds with the rest cut off.
  clock_->Advance(7'400);
  VelquinMain::RaiseGameStop();  // 7 s of play
  // The send does not finish inside the stop call, so the test waits for the first record to be
  // stored before it moves the clock and starts the next stretch.
  ASSERT_TRUE(WaitForStored(before + 1));
  clock_->Advance(60'000);        // away for a minute: not play
  VelquinMain::RaiseGameContinue();
  VelquinMain::RaiseGameStop();  // right after the continue: 0 s
  ASSERT_TRUE(WaitForStored(before + 2));
  EXPECT_TRUE(OfType(Queued(), "DwhSessionLog").empty()) << "session records do not go through the queue";
  // Sorted by session time, so the 7 s row comes first whatever the order of arrival.
  const auto rows = Received("SELECT sessionTime, gameMode, sessionId, clientCreateDate FROM DwhSessionLog ORDER BY sessionTime DESC");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0][0], "7");
  EXPECT_EQ(rows[1][0], "0");
  EXPECT_EQ(rows[0][1], "USER_TOTAL_TIME");
  EXPECT_EQ(rows[0][2], rows[1][2]) << "one session id for the run";
  // 7,400 ms of play and 60,000 ms away make 67,400 ms after the start, the moment of the second
  // stop.
  EXPECT_EQ(rows[1][3], std::to_string(kStartMs + 67'400));
  // The start of the session is kept in seconds, while the records' creation dates are in
  // milliseconds, hence the division.
  EXPECT_EQ(PlayTimeCounter::SessionStartTime, kStartMs / 1000);
}

TEST_F(CounterTest, ASessionRecordThatCannotBeSentIsAWarningAndIsNotRetried) {
  StartCollector();
  // The address is taken while the collector still runs, because the SDK has to be given one that
  // was real and then went dead.
  const std::string url = CollectorUrl();
  collector_->Stop();  // nobody answers there now
  StartSdk(url);
  engine::LogCapture log;
  clock_->Advance(3'000);
  VelquinMain::RaiseGameStop();
  // Without this wait the log could be read before the failed send has written its warning. It
  // also ends the run before the data folder is opened again below.
  VelquinMain::Shutdown();  // waits for the send under way
  EXPECT_TRUE(log.Contains("session record not sent")) << log.Text();
  EXPECT_TRUE(log.Contains("Current session time : 3")) << log.Text();
  // Not kept for a later try: the stored queue has no session record.
  std::string error;
  auto data = PublisherData::Open(dir_ / "data", &error);
  ASSERT_TRUE(data) << error;
  // `value_or("")` covers a run that stored no queue at all, which is as good an answer as a queue
  // without session records.
  EXPECT_EQ(data->GetString(MessageSender::CachedRequestList).value_or("").find("DwhSessionLog"), std::string::npos);
}

TEST_F(CounterTest, OneRetentionRecordADay) {
  StartSdk("");
  // The queue is not cleared here as in the tests above, since the record looked for is the one
  // start-up makes.
  auto retention = OfType(Queued(), "DwhRetentionLog");
  ASSERT_EQ(retention.size(), 1u) << "the first start is day 0";
  EXPECT_EQ(retention[0]["day"], 0);
  VelquinMain::RaiseGameStop();
  VelquinMain::RaiseGameContinue();
  EXPECT_EQ(OfType(Queued(), "DwhRetentionLog").size(), 1u) << "the same day again";
  // Exactly 24 hours, so the next continue falls on the following day and makes a record with day
  // 1.
  clock_->Advance(24LL * 3600 * 1000);
  VelquinMain::RaiseGameStop();
  VelquinMain::RaiseGameContinue();
  retention = OfType(Queued(), "DwhRetentionLog");
  ASSERT_EQ(retention.size(), 2u);
  EXPECT_EQ(retention[1]["day"], 1);
}

}  // namespace
}  // namespace makeover
