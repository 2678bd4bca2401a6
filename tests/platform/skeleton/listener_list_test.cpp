/*
 * Checks a callback list by letting listeners append letters to a string, so the final text shows
 * who ran and in what order.
 */
#include "platform/skeleton/listener_list.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

TEST(ListenerListTest, RaisesInOrderAndRemovesById) {
  ListenerList<int> list;
  std::string calls;
  list.Add([&](int v) { calls += "a" + std::to_string(v); });
  int b = list.Add([&](int v) { calls += "b" + std::to_string(v); });
  list.Add([&](int v) { calls += "c" + std::to_string(v); });
  list.Raise(1);
  EXPECT_TRUE(list.Remove(b));
  EXPECT_FALSE(list.Remove(b));
  list.Raise(2);
  EXPECT_EQ(calls, "a1b1c1a2c2");
  list.Clear();
  EXPECT_TRUE(list.Empty());
  EXPECT_EQ(list.Add(nullptr), 0);
}

TEST(ListenerListTest, ChangesDuringARaiseAreSafe) {
  ListenerList<> list;
  std::string calls;
  // Captured by reference, because the ids are assigned only after the lambdas that use them have
  // been created.
  int self = 0, later = 0;
  // Removes itself and the one after it, then adds a new one: the new one waits for the next raise.
  self = list.Add([&] {
    calls += "s";
    list.Remove(self);
    list.Remove(later);
    list.Add([&] { calls += "n"; });
  });
  later = list.Add([&] { calls += "l"; });
  list.Raise();
  list.Raise();
  // The first raise runs only "s", which removes the "l" still ahead of it; the second runs only
  // the added "n".
  EXPECT_EQ(calls, "sn");

  ListenerList<> clearing;
  clearing.Add([&] {
    clearing.Clear();
    calls += "x";
  });
  clearing.Add([&] { calls += "never"; });
  clearing.Raise();
  EXPECT_EQ(calls, "snx");
  EXPECT_TRUE(clearing.Empty());
}

}  // namespace
}  // namespace engine
