// The SDK's start-up on the real frame loop: its participants run in turn, initialisation complete
// comes after the last of them, and the app's focus, pause and quit become game stop and continue.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analytics/publisher/VelquinMain.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/loop/engine.h"
#include "sdk_fixture.h"

namespace makeover {
namespace {

// A participant that takes `frames` frames and notes when it starts and ends.
class Participant : public IVInit {
 public:
  // Keeps a reference to the caller's list, so several participants write into one list and their
  // order can be compared.
  Participant(std::string name, int frames, std::vector<std::string>& seen) : name_(std::move(name)), frames_(frames), seen_(seen) {}
  // Each co_await hands control back until the next frame, so the end is noted only after that
  // many frames; with 0 frames both notes would fall in the same one.
  engine::Routine Init() override {
    seen_.push_back(name_ + " starts");
    for (int i = 0; i < frames_; ++i) co_await engine::NextFrame{};
    seen_.push_back(name_ + " ends");
  }

 private:
  std::string name_;
  int frames_;
  std::vector<std::string>& seen_;
};

class StartUpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // VelquinMain keeps its participants, subscribers and instance in static state, which would
    // otherwise leak from one test into the next.
    VelquinMain::ResetForTests();
    eng_.emplace(engine::EngineConfig{});
  }
  // The engine goes first, while the static state its objects may use is still in place.
  void TearDown() override {
    eng_.reset();
    VelquinMain::ResetForTests();
  }
  std::optional<engine::Engine> eng_;
};

TEST_F(StartUpTest, ParticipantsRunInTurnAndInitialisationCompletesAfterTheLast) {
  std::vector<std::string> seen;
  // Participants and subscribers are registered before Spawn, so they are in place when the
  // start-up begins to run.
  VelquinMain::AddParticipant(std::make_shared<Participant>("first", 2, seen));
  VelquinMain::AddParticipant(std::make_shared<Participant>("second", 3, seen));
  VelquinMain::SubscribeInitComplete([&] { seen.push_back("init complete"); });
  ASSERT_NE(VelquinMain::Spawn(), nullptr);
  EXPECT_EQ(VelquinMain::Spawn(), VelquinMain::instance) << "one SDK object a run";
  int frames = 0;
  // The limit of 20 frames ends the loop if the start-up never completes; the order check below
  // then fails.
  while (!VelquinMain::InitCompleted() && frames < 20) {
    eng_->Step();
    ++frames;
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"first starts", "first ends", "second starts", "second ends",
                                            "init complete"}));
  // Each waits its own frames, one after the other, not side by side.
  EXPECT_GE(frames, 2 + 3);
}

TEST_F(StartUpTest, FocusPauseAndQuitAreOneStopUntilTheAppIsBack) {
  std::vector<std::string> seen;
  VelquinMain::SubscribeGameStop([&] { seen.push_back("stop"); });
  VelquinMain::SubscribeGameContinue([&] { seen.push_back("continue"); });
  VelquinMain::Spawn();
  eng_->Step();
  eng_->SendFocus(true);  // the window's first focus: nothing to continue
  // The loss of focus and the pause overlap, so these four calls must give a single stop and a
  // single continue, not two of each.
  eng_->SendFocus(false);
  eng_->SendPause(true);
  eng_->SendPause(false);
  eng_->SendFocus(true);
  // A pause without a loss of focus makes a pair of its own.
  eng_->SendPause(true);
  eng_->SendPause(false);
  eng_->Step();
  // Losing focus and quitting together must add just one last stop.
  eng_->Quit();  // a loss of focus first
  EXPECT_EQ(seen, (std::vector<std::string>{"stop", "continue", "stop", "continue", "stop"}));
}


// The whole way: records the game logs before the start-up are held, the start-up releases them,
// and the real sender delivers them (and later ones) to the collector on its next flush.
class StartUpEndToEnd : public testing::SdkTest {};

TEST_F(StartUpEndToEnd, AdAndLevelRecordsReachTheCollectorAfterTheStartUp) {
  StartCollector();
  DWHLog::Log.AdsLog(3, AdType::Reward, "triple_cash");  // before the SDK has started: held
  // The single AdsLog call leaves two entries held, though only one ad row comes from it.
  EXPECT_EQ(DWHLog::Log.PendingCount(), 2u);
  StartSdk(CollectorUrl());
  EXPECT_EQ(DWHLog::Log.PendingCount(), 0u) << "the start-up released what was held";
  // The duration arrives as 95: the fraction is dropped, not rounded up to 96.
  DWHLog::Log.LevelLog(4, ILog::Seconds(95.7), 0, "normal", LevelStatus::Pass);
  DWHLog::Log.AdsLog(AdType::Interstitial, "");
  EXPECT_EQ(collector_->Stored(), 0u) << "nothing is posted before the first flush";
  // Moves the clock on by one flush interval, which is what makes the sender post its queue.
  Advance(MessageSender::kFlushIntervalMs);
  EXPECT_EQ(MessageSender::Instance()->QueueSize(), 0u);
  const auto ads = Received("SELECT apiId, type, adWhere, level, gameId, appVersion, clientCreateDate FROM DwhAdLog ORDER BY id");
  ASSERT_EQ(ads.size(), 2u);
  // The apiId counts from 0 for each kind of record, so the first level record below is 0 as well.
  // The held ad carries the start time because the clock had not moved yet.
  EXPECT_EQ(ads[0], (std::vector<std::string>{"0", "Reward", "triple_cash", "3", "makeover-test", "1.4.0",
                                              std::to_string(kStartMs)}));
  EXPECT_EQ(ads[1][0], "1");
  EXPECT_EQ(ads[1][1], "Interstitial");
  EXPECT_EQ(ads[1][2], "");
  const auto levels = Received("SELECT apiId, level, duration, status, difficulty FROM DwhLevelLog");
  ASSERT_EQ(levels.size(), 1u);
  EXPECT_EQ(levels[0], (std::vector<std::string>{"0", "4", "95", "Pass", "normal"}));
  // The start-up's own: the first day's retention record.
  EXPECT_EQ(Received("SELECT day FROM DwhRetentionLog").size(), 1u);
}

TEST_F(StartUpEndToEnd, TheAbRequestGoesOutAfterTheStartUpAndItsReplyFillsTheConfiguration) {
  // This reply is what the collector gives to the A/B request; its 9.9.9 differs from the value
  // applied next, so the moment of the change can be seen.
  StartCollector(R"({"RunningAbTesting":"exp_2","Configs":[)"
                 R"({"Name":"forceUpdateVersion","Value":"9.9.9","AbTesting":"exp_2"}]})");
  VelquinConfigStore::Instance().Apply({{"forceUpdateVersion", "1.0.0"}});
  DWHLog::Log.AdsLog(AdType::Reward, "skip");
  DWHLog::Log.AdsLog(AdType::Interstitial, "next");
  StartSdk(CollectorUrl());
  EXPECT_EQ(VelquinConfigStore::Instance().Value("forceUpdateVersion"), "1.0.0") << "not before the scheduler runs";
  // Runs the request on this thread, but its reply is only handed over; the configuration changes
  // in the next frame, at Step.
  PublisherSdk::Current().scheduler->RunDue();
  EXPECT_EQ(VelquinConfigStore::Instance().Value("forceUpdateVersion"), "1.0.0") << "applied on the main thread";
  eng_->Step();
  EXPECT_EQ(VelquinConfigStore::Instance().Value("forceUpdateVersion"), "9.9.9");
  EXPECT_EQ(VelquinConfigStore::Instance().RunningAbTesting(), "exp_2");
  const auto requests = Received("SELECT gameId, body FROM AbRequest");
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0][0], "makeover-test");
  const auto body = nlohmann::json::parse(requests[0][1]);
  // One reward and one interstitial: both kinds count, and being held before the start-up loses
  // neither.
  EXPECT_EQ(body["NumberOfVideo"], 2) << "the two ads logged before the start-up count";
  // The request carries seconds while the clock counts milliseconds, hence the division.
  EXPECT_EQ(body["CreatedDate"], kStartMs / 1000) << "the first login is this start";
  // Looked up by position, so the order of the properties is part of what is checked.
  EXPECT_EQ(body["Properties"][3]["Value"], "1.4.0");
}

TEST_F(StartUpEndToEnd, WithTheGatewayDownTheStartUpStillCompletesAndTheConfigurationStays) {
  StartCollector();
  // Taken while the collector is up; once it stops, the address stays well formed but nothing
  // answers there.
  const std::string url = CollectorUrl();
  collector_->Stop();
  VelquinConfigStore::Instance().Apply({{"forceUpdateVersion", "1.0.0"}});
  // Set up before the start so that no message from the start-up or the request is missed.
  engine::LogCapture log;
  StartSdk(url);
  PublisherSdk::Current().scheduler->RunDue();
  eng_->Step();
  EXPECT_TRUE(log.Contains("Velquin A/B request failed")) << log.Text();
  EXPECT_EQ(VelquinConfigStore::Instance().Value("forceUpdateVersion"), "1.0.0");
}

TEST_F(StartUpEndToEnd, WithoutADataFolderTheSdkDoesNotStartAndHoldsItsRecords) {
  engine::LogCapture log;
  // An empty configuration names no data folder. Spawn is then called directly so that the
  // fixture's StartSdk does not supply one.
  VelquinMain::Configure({});
  VelquinMain::Spawn();
  for (int i = 0; i < 5; ++i) eng_->Step();
  // Initialisation completes even though the SDK did not start, so code waiting for it is not held
  // up.
  EXPECT_TRUE(VelquinMain::InitCompleted());
  EXPECT_FALSE(PublisherSdk::Running());
  EXPECT_TRUE(log.Contains("no data folder configured")) << log.Text();
  // With no running SDK nothing releases the record, so it stays pending.
  DWHLog::Log.AdsLog(AdType::Reward, "x");
  EXPECT_GT(DWHLog::Log.PendingCount(), 0u);
}

}  // namespace
}  // namespace makeover
