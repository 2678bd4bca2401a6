// The SDK's small utilities: which states may start, delays, repeating actions on the scheduler with a
// changeable interval, step-by-step routines, and the SDK's persistent data.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <thread>
#include <string>
#include <vector>

#include "analytics/publisher/CoreLogger.h"
#include "analytics/publisher/ExecState.h"
#include "analytics/publisher/PublisherData.h"
#include "analytics/publisher/SdkScheduler.h"
#include "analytics/publisher/SequenceWrap.h"
#include "analytics/publisher/VSdkException.h"
#include "platform/core/log.h"
#include "platform/store/key_value_store.h"

namespace makeover {
namespace {

// These tests drive the utilities directly. Delays and intervals are checked to the millisecond on
// a hand-moved clock, with RunDue called in place of the scheduler's thread; one test starts that
// thread and polls in real time. The data tests share a fixture that gives each test its own
// folder, and closing the store before opening it again is what shows that values come from disk.
// The JSON test writes with one library and reads back with another, so a mistake in the writer
// cannot hide itself.
TEST(ExecStatesTest, OnlyWorkNotStartedOrFailedMayStart) {
  struct Case {
    ExecState state;
    bool canStart;
  };
  for (const Case& c : {Case{ExecState::NotStarted, true}, Case{ExecState::Processing, false},
                        Case{ExecState::Succeed, false}, Case{ExecState::Failed, true}}) {
    EXPECT_EQ(ExecStates::CanStart(c.state), c.canStart) << static_cast<int>(c.state);
  }
}

TEST(DelayActionTest, RefusesBeforeItsDelayAndRunsAfter) {
  ManualSdkClock clock;
  int runs = 0;
  // The delay counts from construction, using the clock passed in. 1000 + 999 = 1999 ms is still
  // refused and one more millisecond is accepted, so the limit itself counts as due.
  DelayAction delay([&] { ++runs; }, 2000, clock);
  clock.Advance(1000);
  EXPECT_FALSE(delay.CanRun(clock.NowMs())) << "1 s after a 2 s delay";
  clock.Advance(999);
  EXPECT_FALSE(delay.CanRun(clock.NowMs()));
  clock.Advance(1);
  EXPECT_TRUE(delay.CanRun(clock.NowMs())) << "2 s after";
  delay.Run();
  EXPECT_EQ(runs, 1);
}

TEST(DelayActionTest, ChainedOnAnActionItWaitsForBoth) {
  ManualSdkClock clock;
  struct Gate : VAction {
    bool open = false;
    int runs = 0;
    // Ignores the time it is given, so the flag alone decides and the test can separate the gate's
    // refusal from the delay's.
    bool CanRun(std::int64_t) const override { return open; }
    void Run() override { ++runs; }
  };
  auto gate = std::make_shared<Gate>();
  DelayAction delay(gate, 1000, clock);
  clock.Advance(1000);
  EXPECT_FALSE(delay.CanRun(clock.NowMs())) << "the base may not run yet";
  gate->open = true;
  EXPECT_TRUE(delay.CanRun(clock.NowMs()));
  delay.Run();
  EXPECT_EQ(gate->runs, 1);
}

TEST(SdkSchedulerTest, ADelayedActionOnTheSchedulerRunsOnlyOnceItsDelayIsOver) {
  auto clock = std::make_shared<ManualSdkClock>();
  SdkScheduler scheduler(clock);
  int runs = 0;
  // ScheduleNow only queues the action: while CanRun refuses, RunDue returns 0 and keeps it for a
  // later call. The delay reads the same clock as the scheduler, so both agree on the time.
  scheduler.ScheduleNow(std::make_shared<DelayAction>([&] { ++runs; }, 2000, *clock));
  EXPECT_EQ(scheduler.RunDue(), 0);
  clock->Advance(1000);
  EXPECT_EQ(scheduler.RunDue(), 0);
  EXPECT_EQ(runs, 0);
  clock->Advance(1000);
  EXPECT_EQ(scheduler.RunDue(), 1);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(scheduler.Pending(), 0u);
}

TEST(SdkSchedulerTest, RepeatingActionsFollowTheirIntervalAndAChangeTakesEffectAtTheNextRun) {
  auto clock = std::make_shared<ManualSdkClock>();
  SdkScheduler scheduler(clock);
  std::vector<std::int64_t> at;
  const std::int64_t start = clock->NowMs();
  // Declared before the assignment so that the callback can capture it by reference; it is set by
  // the time RunDue first invokes the callback.
  std::shared_ptr<RepeatingAction> repeat;
  repeat = scheduler.Every(5000, [&] {
    at.push_back(clock->NowMs() - start);
    // push_back has already counted this run, so the change happens in the second one, at 10000.
    // The next run is then due at 10000 + 30000 = 40000.
    if (at.size() == 2) repeat->SetInterval(30000);  // changed while it runs
  });
  for (int s = 0; s < 100; ++s) {
    clock->Advance(1000);
    scheduler.RunDue();
  }
  EXPECT_EQ(at, (std::vector<std::int64_t>{5000, 10000, 40000, 70000, 100000}));
  repeat->Cancel();
  // Twice the 30000 ms interval, so a repeat that was still alive would have to show up here.
  clock->Advance(60000);
  scheduler.RunDue();
  EXPECT_EQ(at.size(), 5u) << "no run after Cancel";
}

TEST(SdkSchedulerTest, ItsThreadRunsActionsAndAThrowingOneDoesNotStopIt) {
  SdkScheduler scheduler(std::make_shared<SystemSdkClock>());
  // Atomic because the scheduler's thread increments it while this thread polls it.
  std::atomic<int> runs{0};
  engine::LogCapture log;
  scheduler.ScheduleNow(std::make_shared<CallbackAction>([] { throw std::runtime_error("boom"); }));
  scheduler.ScheduleNow(std::make_shared<CallbackAction>([&] { ++runs; }));
  scheduler.Start();
  // Leaves as soon as the action has run and gives up after 200 sleeps of 5 ms, about a second, so
  // a dead thread fails the test instead of hanging it.
  for (int i = 0; i < 200 && runs == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  scheduler.Stop();
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(log.Contains("boom"));
}

TEST(SequenceWrapTest, AThrowingStepEndsTheRoutineAndReachesTheCallback) {
  int steps = 0;
  std::string caught;
  SequenceWrap routine(
      [&] {
        // The counter goes up before the throw: steps 1 and 2 return true to go on, and the third
        // is counted although it never returns.
        if (++steps == 3) throw VSdkException("third step");
        return true;
      },
      [&](std::exception_ptr e) {
        // An exception_ptr cannot be inspected directly; rethrowing it recovers the type and the
        // text. Only a VSdkException is caught, so this also checks that the type survives.
        try {
          std::rethrow_exception(e);
        } catch (const VSdkException& ex) {
          caught = ex.what();
        }
      });
  routine.RunToEnd();
  EXPECT_EQ(steps, 3);
  EXPECT_EQ(caught, "third step");
  EXPECT_TRUE(routine.Failed());
  EXPECT_FALSE(routine.Step());

  int n = 0;
  // Returning false is the normal end. The step gives true for 1, 2 and 3 and false at 4, and that
  // last call counts too. No error callback is needed for a routine that does not throw.
  SequenceWrap finite([&] { return ++n < 4; }, nullptr);
  finite.RunToEnd();
  EXPECT_EQ(n, 4);
  EXPECT_FALSE(finite.Failed());
}

TEST(CoreLoggerTest, LinesCarryTheChannelTag) {
  engine::LogCapture log;
  CoreLogger::Error("something");
  EXPECT_TRUE(log.Contains("[VCore] something"));
  EXPECT_EQ(CoreLogger::kColor, "#ecbd77");
  // Checked while compiling, so a broken inheritance stops the build.
  static_assert(std::is_base_of_v<VSdkException, DwhMessageException>);
}

class PublisherDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep tests running at the same time out of each other's
    // folders.
    dir_ = std::filesystem::temp_directory_path() /
           ("mo-publisher-data-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  // Reports a failed open with EXPECT because gtest's ASSERT macros need a function returning
  // void.
  std::unique_ptr<PublisherData> Open() {
    std::string error;
    auto data = PublisherData::Open(dir_, &error);
    EXPECT_TRUE(data) << error;
    return data;
  }
  std::filesystem::path dir_;
};

TEST_F(PublisherDataTest, AbsentKeysDifferFromZeroAndEmptyAndValuesSurviveAReopen) {
  {
    // The inner block destroys this store before the second Open, so the later reads cannot be
    // served from its memory.
    auto data = Open();
    EXPECT_FALSE(data->GetInt("n"));
    EXPECT_FALSE(data->GetString("t"));
    data->SetInt("n", 0);
    data->SetString("t", "");
    data->SetLong("l", 1'700'000'000'123);
    data->SetString("u", "héllo");
    // An absent value would not compare equal to 0, so this tells a stored zero from a missing
    // key.
    EXPECT_EQ(data->GetInt("n"), 0);
    EXPECT_EQ(data->GetString("t"), "");
  }
  auto data = Open();
  EXPECT_EQ(data->GetInt("n"), 0);
  EXPECT_EQ(data->GetString("t"), "");
  EXPECT_EQ(data->GetLong("l"), 1'700'000'000'123);
  EXPECT_EQ(data->GetString("u"), "héllo");
  // The leading 12 is not accepted as a number: the whole text has to parse.
  data->SetString("bad", "12x");
  EXPECT_FALSE(data->GetInt("bad")) << "a value that is not a number reads as absent";
  // 1,700,000,000,123 is above 2,147,483,647, so it reads as absent rather than being cut down to
  // 32 bits.
  EXPECT_FALSE(data->GetInt("l")) << "out of an int's range";
}

TEST_F(PublisherDataTest, SequencesStartAtZeroAndCountsAddUpAcrossThreads) {
  auto data = Open();
  EXPECT_EQ(data->NextSequence("s"), 0);
  EXPECT_EQ(data->NextSequence("s"), 1);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      // 4 threads of 250 additions must give exactly 1000; if reading and writing back were
      // separate steps, some additions would be lost.
      for (int i = 0; i < 250; ++i) data->AddInt("count", 1);
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(data->GetInt("count"), 1000);
  EXPECT_EQ(data->RaiseInt("max", 5), 5);
  EXPECT_EQ(data->RaiseInt("max", 3), 5) << "never lowered";
  EXPECT_EQ(data->GetInt("max"), 5);
}

TEST_F(PublisherDataTest, WritesReachTheDiskWithoutAnExplicitCommit) {
  // The store stays open throughout the wait, so closing it cannot be what writes the value.
  auto data = Open();
  data->SetString("k", "v");
  // The writer thread commits shortly after; a second connection sees the value once it has.
  bool seen = false;
  for (int i = 0; i < 400 && !seen; ++i) {
    std::string error;
    // Opened anew on each try; a failed open counts as not seen yet and is tried again.
    auto other = engine::KeyValueStore::Open(dir_ / PublisherData::kFileName, &error);
    seen = other && other->GetString("k") == "v";
    if (!seen) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_TRUE(seen);
}

}  // namespace
}  // namespace makeover

#include <nlohmann/json.hpp>

#include "analytics/publisher/JsonWriter.h"

namespace makeover {
namespace {

TEST(JsonWriterTest, TextsAreEscapedAndReadBackAndBadUtf8BecomesTheReplacementCharacter) {
  struct Case {
    std::string in, readBack;
  };
  // EF BF BD is the UTF-8 form of U+FFFD. A lead byte with nothing after it gives one, FF FE gives
  // two, and the encoded surrogate ED A0 80 gives one for each of its three bytes.
  for (const Case& c : {Case{"plain", "plain"}, Case{"quote \" and \\ slash", "quote \" and \\ slash"},
                        Case{"line\nfeed\ttab\x01", "line\nfeed\ttab\x01"}, Case{"héllo €", "héllo €"},
                        Case{"cut \xC3", "cut \xEF\xBF\xBD"}, Case{"\xFF\xFE", "\xEF\xBF\xBD\xEF\xBF\xBD"},
                        Case{"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"}}) {
    JsonWriter w;
    w.Text("t", c.in);
    w.Int("n", -42);
    w.Double("d", 3.0);
    // JSON has no NaN, so the writer has to put null to keep the text parseable.
    w.Double("nan", std::nan(""));
    const std::string text = std::move(w).Finish();
    const auto j = nlohmann::json::parse(text, nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << text;
    EXPECT_EQ(j["t"], c.readBack) << text;
    EXPECT_EQ(j["n"], -42);
    // The writer must keep a fraction or exponent: a bare 3 would be read back as an integer.
    EXPECT_TRUE(j["d"].is_number_float());
    EXPECT_EQ(j["d"], 3.0);
    EXPECT_TRUE(j["nan"].is_null());
  }
}

}  // namespace
}  // namespace makeover
