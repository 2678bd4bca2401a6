// Calls handed to the main thread from other threads run when the frame loop runs the queue (at the
// start of a frame), on the main thread, in the order they were posted; a call posted while they run
// waits for the next round. The frame loop's own use is played by every analytics test.

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/services/main_thread_calls.h"

namespace engine {
namespace {

TEST(MainThreadCalls, PostedCallsRunInOrderOnTheThreadThatRunsTheQueue) {
  MainThreadCalls::Clear();
  const std::thread::id main = std::this_thread::get_id();
  std::vector<int> ran;
  bool allOnMain = true;
  std::thread worker([&] {
    for (int i = 0; i < 100; ++i)
      MainThreadCalls::Post([&, i] {
        ran.push_back(i);
        allOnMain = allOnMain && std::this_thread::get_id() == main;
      });
  });
  worker.join();
  EXPECT_TRUE(ran.empty()) << "nothing runs before the queue is run";
  EXPECT_EQ(MainThreadCalls::RunPending(), 100);
  ASSERT_EQ(ran.size(), 100u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(ran[static_cast<std::size_t>(i)], i);
  EXPECT_TRUE(allOnMain);
}

TEST(MainThreadCalls, ACallPostedByACallWaitsForTheNextRoundAndClearDropsWhatWaits) {
  MainThreadCalls::Clear();
  std::vector<int> ran;
  MainThreadCalls::Post([&] {
    ran.push_back(1);
    MainThreadCalls::Post([&] { ran.push_back(2); });
  });
  EXPECT_EQ(MainThreadCalls::RunPending(), 1);
  EXPECT_EQ(ran, (std::vector<int>{1}));
  EXPECT_EQ(MainThreadCalls::RunPending(), 1);
  EXPECT_EQ(ran, (std::vector<int>{1, 2}));
  MainThreadCalls::Post([&] { ran.push_back(3); });
  MainThreadCalls::Clear();
  EXPECT_EQ(MainThreadCalls::RunPending(), 0);
  EXPECT_EQ(ran, (std::vector<int>{1, 2}));
}

}  // namespace
}  // namespace engine
