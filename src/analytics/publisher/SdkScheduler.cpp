/*
 * Keeps actions in a map ordered by due time and runs them one at a time, either on its own thread
 * through Loop or on the caller's through RunDue. The mutex guards the timetable and the stop flag
 * but is released while an action runs. Repeating actions put themselves back into the timetable
 * after each run.
 */
#include "analytics/publisher/SdkScheduler.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <vector>

#include "analytics/publisher/CoreLogger.h"

namespace makeover {

void RepeatingAction::Run() {
  if (cancelled_) return;
  if (base_) base_->Run();
  // The next run is counted from the end of this one, not from its due time: with an interval of
  // 5000, a run due at 10000 that ends at 12000 is next due at 17000. Cancellation is checked
  // again because the callback itself may have cancelled.
  if (!cancelled_) scheduler_.Schedule(shared_from_this(), scheduler_.Clock().NowMs() + intervalMs_.load());
}

SdkScheduler::SdkScheduler(std::shared_ptr<SdkClock> clock)
    : clock_(clock ? std::move(clock) : SdkClock::Current()) {}

SdkScheduler::~SdkScheduler() { Stop(); }

void SdkScheduler::Schedule(std::shared_ptr<VAction> action, std::int64_t dueMs) {
  if (!action) return;
  {
    std::lock_guard lock(mutex_);
    // The order number makes each key unique, so two actions due at the same millisecond both stay
    // and run in the order given.
    timetable_.emplace(std::make_pair(dueMs, nextOrder_++), std::move(action));
  }
  wake_.notify_all();
}

std::shared_ptr<RepeatingAction> SdkScheduler::Every(std::int64_t intervalMs, std::function<void()> callback) {
  auto action = std::make_shared<RepeatingAction>(*this, std::make_shared<CallbackAction>(std::move(callback)),
                                                  intervalMs);
  Schedule(action, clock_->NowMs() + intervalMs);
  return action;
}

void SdkScheduler::Start() {
  std::lock_guard lock(mutex_);
  if (thread_.joinable()) return;
  stopping_ = false;
  thread_ = std::thread([this] { Loop(); });
}

void SdkScheduler::Stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  // A thread cannot join itself, so a Stop called from an action skips the join.
  if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
  std::lock_guard lock(mutex_);
  timetable_.clear();
}

std::shared_ptr<VAction> SdkScheduler::TakeDueLocked(std::int64_t nowMs) {
  // A due action that is not ready is passed over, so it does not hold back later ones that are.
  for (auto it = timetable_.begin(); it != timetable_.end() && it->first.first <= nowMs; ++it) {
    if (it->second->CanRun(nowMs)) {
      auto action = std::move(it->second);
      timetable_.erase(it);
      return action;
    }
  }
  // Due but not ready (a delay not over, a condition not met): look again a little later.
  std::vector<std::shared_ptr<VAction>> waiting;
  // Reached only when no due action can run. Each is moved past the present, so RunDue ends
  // instead of spinning: at 1000, actions due at 900 and 950 both move to 1100, in the same order.
  for (auto it = timetable_.begin(); it != timetable_.end() && it->first.first <= nowMs;) {
    waiting.push_back(std::move(it->second));
    it = timetable_.erase(it);
  }
  for (auto& action : waiting) {
    // A cancelled repeating action is dropped here rather than asked for ever.
    if (auto* repeating = dynamic_cast<RepeatingAction*>(action.get()); repeating && repeating->Cancelled()) continue;
    timetable_.emplace(std::make_pair(nowMs + kRecheckMs, nextOrder_++), std::move(action));
  }
  return nullptr;
}

int SdkScheduler::RunDue() {
  int ran = 0;
  for (;;) {
    std::shared_ptr<VAction> action;
    {
      std::lock_guard lock(mutex_);
      // The flag counts only while a thread exists, so RunDue called by hand still works after a
      // Stop.
      if (stopping_ && thread_.joinable()) return ran;
      action = TakeDueLocked(clock_->NowMs());
    }
    if (!action) return ran;
    try {
      // Runs without the mutex, since an action may call Schedule, which takes it.
      action->Run();
    } catch (const std::exception& e) {
      CoreLogger::Error(std::string("scheduled action failed: ") + e.what());
    } catch (...) {
      CoreLogger::Error("scheduled action failed");
    }
    ++ran;
  }
}

std::size_t SdkScheduler::Pending() const {
  std::lock_guard lock(mutex_);
  return timetable_.size();
}

std::int64_t SdkScheduler::NextDueMs() const {
  std::lock_guard lock(mutex_);
  return timetable_.empty() ? -1 : timetable_.begin()->first.first;
}

void SdkScheduler::Loop() {
  for (;;) {
    RunDue();
    std::unique_lock lock(mutex_);
    if (stopping_) return;
    std::int64_t wait = kMaxSleepMs;
    // An action due in 5000 ms gives a sleep of 1000, an overdue one gives 0 and an immediate new
    // look. The mutex is held from the stop check until wait_for releases it, so a stop cannot
    // slip in between and lose its wake-up.
    if (!timetable_.empty()) wait = std::clamp<std::int64_t>(timetable_.begin()->first.first - clock_->NowMs(), 0, kMaxSleepMs);
    if (wait > 0) wake_.wait_for(lock, std::chrono::milliseconds(wait));
  }
}

}  // namespace makeover
