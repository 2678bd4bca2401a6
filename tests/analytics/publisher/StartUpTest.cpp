// The SDK's start-up on the real frame loop: its participants run in turn, initialisation complete
// comes after the last of them, and the app's focus, pause and quit become game stop and continue.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analytics/publisher/VelquinMain.h"
#include "platform/core/game_object.h"
#include "platform/loop/engine.h"

namespace makeover {
namespace {

// A participant that takes `frames` frames and notes when it starts and ends.
class Participant : public IVInit {
 public:
  Participant(std::string name, int frames, std::vector<std::string>& seen) : name_(std::move(name)), frames_(frames), seen_(seen) {}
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
    VelquinMain::ResetForTests();
    eng_.emplace(engine::EngineConfig{});
  }
  void TearDown() override {
    eng_.reset();
    VelquinMain::ResetForTests();
  }
  std::optional<engine::Engine> eng_;
};

TEST_F(StartUpTest, ParticipantsRunInTurnAndInitialisationCompletesAfterTheLast) {
  std::vector<std::string> seen;
  VelquinMain::AddParticipant(std::make_shared<Participant>("first", 2, seen));
  VelquinMain::AddParticipant(std::make_shared<Participant>("second", 3, seen));
  VelquinMain::SubscribeInitComplete([&] { seen.push_back("init complete"); });
  ASSERT_NE(VelquinMain::Spawn(), nullptr);
  EXPECT_EQ(VelquinMain::Spawn(), VelquinMain::instance) << "one SDK object a run";
  int frames = 0;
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
  eng_->SendFocus(false);
  eng_->SendPause(true);
  eng_->SendPause(false);
  eng_->SendFocus(true);
  eng_->SendPause(true);
  eng_->SendPause(false);
  eng_->Step();
  eng_->Quit();  // a loss of focus first
  EXPECT_EQ(seen, (std::vector<std::string>{"stop", "continue", "stop", "continue", "stop"}));
}

}  // namespace
}  // namespace makeover
