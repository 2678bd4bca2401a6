#pragma once
// The SDK's scheduler: actions due at a time on its clock, run in time order (then in the order they
// were given) on the scheduler's own thread. An action that is due but may not run yet (a delay not
// over) stays and is asked again at its next look (every `kRecheckMs`).
//
// Tests give it a hand-moved clock and do not start the thread: `RunDue()` then runs what is due,
// on the test's own thread, so "the next flush waits 30 s" needs no waiting.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "analytics/publisher/SdkClock.h"
#include "analytics/publisher/VAction.h"

namespace makeover {

class SdkScheduler {
 public:
  /// How often a due action that may not run yet is asked again.
  static constexpr std::int64_t kRecheckMs = 100;
  /// How long the thread sleeps at most between looks (the machine's clock may jump).
  static constexpr std::int64_t kMaxSleepMs = 1000;

  explicit SdkScheduler(std::shared_ptr<SdkClock> clock);
  ~SdkScheduler();
  SdkScheduler(const SdkScheduler&) = delete;
  SdkScheduler& operator=(const SdkScheduler&) = delete;

  /// Runs `action` at `dueMs` (on this scheduler's clock) or later.
  void Schedule(std::shared_ptr<VAction> action, std::int64_t dueMs);
  void ScheduleNow(std::shared_ptr<VAction> action) { Schedule(std::move(action), clock_->NowMs()); }
  /// A repeating action running `callback` every `intervalMs`, first after one interval.
  std::shared_ptr<RepeatingAction> Every(std::int64_t intervalMs, std::function<void()> callback);

  /// Starts the scheduler's thread (once).
  void Start();
  /// Stops the thread after the action under way; actions not run are dropped.
  void Stop();
  bool Running() const { return thread_.joinable(); }

  /// Runs every action due now, in order, on the calling thread; returns how many ran. Actions they
  /// schedule for now run in the same call.
  int RunDue();
  /// Actions waiting (tests).
  std::size_t Pending() const;
  /// The time the next action is due, or -1 when none waits.
  std::int64_t NextDueMs() const;

  SdkClock& Clock() const { return *clock_; }

 private:
  void Loop();
  /// Takes the first action due at `nowMs` that may run, or null.
  std::shared_ptr<VAction> TakeDueLocked(std::int64_t nowMs);

  std::shared_ptr<SdkClock> clock_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  // (due time, order given) -> action
  std::map<std::pair<std::int64_t, std::uint64_t>, std::shared_ptr<VAction>> timetable_;
  std::uint64_t nextOrder_ = 0;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace makeover
