// The SDK's main-object events and its configuration store, as the force-update popup and the
// counters use them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analytics/publisher/VelquinConfig.h"
#include "analytics/publisher/VelquinMain.h"

namespace makeover {
namespace {

// VelquinMain is reached through static calls, so a raised init or a pending stop would carry into
// the next test. The reset on both sides keeps the tests independent of their order.
class VelquinMainEvents : public ::testing::Test {
 protected:
  void SetUp() override { VelquinMain::ResetForTests(); }
  void TearDown() override { VelquinMain::ResetForTests(); }
};

TEST_F(VelquinMainEvents, InitCompleteRunsOnceAndLateSubscribersRunAtOnce) {
  int early = 0, late = 0;
  VelquinMain::SubscribeInitComplete([&] { ++early; });
  EXPECT_FALSE(VelquinMain::InitCompleted());
  VelquinMain::RaiseInitComplete();
  VelquinMain::RaiseInitComplete();
  EXPECT_EQ(early, 1);
  // Init is already complete here, so the callback runs inside the subscribe call and late becomes
  // 1 without another raise.
  VelquinMain::SubscribeInitComplete([&] { ++late; });
  EXPECT_EQ(late, 1);
  EXPECT_TRUE(VelquinMain::InitCompleted());
}

TEST_F(VelquinMainEvents, StopIsRaisedAtMostOnceUntilContinue) {
  std::vector<std::string> seen;
  VelquinMain::SubscribeGameStop([&] { seen.push_back("stop"); });
  int id = VelquinMain::SubscribeGameContinue([&] { seen.push_back("continue"); });
  VelquinMain::RaiseGameContinue();  // not stopped: nothing
  VelquinMain::RaiseGameStop();      // focus lost
  VelquinMain::RaiseGameStop();      // then paused: the same stop
  VelquinMain::RaiseGameContinue();
  VelquinMain::RaiseGameStop();
  // With its subscriber gone, the last continue adds no fourth entry to seen, yet it still ends
  // the stop, which GameStopped() then shows.
  VelquinMain::Unsubscribe(id);
  VelquinMain::RaiseGameContinue();
  EXPECT_EQ(seen, (std::vector<std::string>{"stop", "continue", "stop"}));
  EXPECT_FALSE(VelquinMain::GameStopped());
}

struct TwoFields : VelquinConfig {
  std::string first = "kept";
  std::string second;
  // The store writes through these pointers, so the members must stay where they are while it
  // knows the object.
  std::vector<std::pair<std::string_view, std::string*>> Fields() override {
    return {{"first", &first}, {"second", &second}};
  }
};

TEST(VelquinConfigStoreTest, ObjectsAreFilledFromValuesAndRefilledWhenValuesArrive) {
  VelquinConfigStore& store = VelquinConfigStore::Instance();
  store.ResetForTests();
  // Applied before any TwoFields exists: Get fills the new object from the values held, and
  // "first", which has none, keeps "kept".
  store.Apply({{"second", "1.5"}});
  TwoFields& config = store.Get<TwoFields>();
  EXPECT_EQ(config.first, "kept");
  EXPECT_EQ(config.second, "1.5");
  // Values are merged, not replaced: "second" is absent here and stays "1.5", while the reference
  // obtained earlier sees "new".
  store.Apply({{"first", "new"}, {"other", "x"}});
  EXPECT_EQ(config.first, "new");
  EXPECT_EQ(config.second, "1.5");
  EXPECT_EQ(&store.Get<TwoFields>(), &config);
  EXPECT_EQ(store.Value("other"), "x");
  EXPECT_FALSE(store.Has("missing"));
  store.ResetForTests();
}

}  // namespace
}  // namespace makeover
