/*
 * Keeps one queue of calls under a mutex, filled by Post and emptied by RunPending or Clear.
 */
#include "platform/services/main_thread_calls.h"

#include <deque>
#include <mutex>

namespace engine {
namespace {

std::mutex g_mutex;
std::deque<std::function<void()>> g_calls;

}  // namespace

void MainThreadCalls::Post(std::function<void()> call) {
  if (!call) return;
  std::lock_guard lock(g_mutex);
  g_calls.push_back(std::move(call));
}

int MainThreadCalls::RunPending() {
  std::deque<std::function<void()>> ready;
  {
    std::lock_guard lock(g_mutex);
    // The calls run after the lock is released, so one may itself Post without a deadlock.
    ready.swap(g_calls);
  }
  for (auto& call : ready) call();
  return static_cast<int>(ready.size());
}

void MainThreadCalls::Clear() {
  // Declared before the lock, so the dropped calls are destroyed after the mutex is free.
  std::deque<std::function<void()>> dropped;
  std::lock_guard lock(g_mutex);
  dropped.swap(g_calls);
}

int MainThreadCalls::Pending() {
  std::lock_guard lock(g_mutex);
  return static_cast<int>(g_calls.size());
}

}  // namespace engine
