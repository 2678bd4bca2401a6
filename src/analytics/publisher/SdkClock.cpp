/*
 * Keeps the process-wide clock in a slot guarded by a mutex.
 */
#include "analytics/publisher/SdkClock.h"

#include <chrono>
#include <mutex>

namespace makeover {
namespace {

std::mutex& ClockMutex() {
  static std::mutex m;
  return m;
}
std::shared_ptr<SdkClock>& ClockSlot() {
  static std::shared_ptr<SdkClock> clock = std::make_shared<SystemSdkClock>();
  return clock;
}

}  // namespace

std::int64_t SystemSdkClock::NowMs() const {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::shared_ptr<SdkClock> SdkClock::Current() {
  std::lock_guard lock(ClockMutex());
  // The caller gets its own shared reference, so a clock replaced by Set lives on until its last
  // user lets go.
  return ClockSlot();
}

void SdkClock::Set(std::shared_ptr<SdkClock> clock) {
  std::lock_guard lock(ClockMutex());
  ClockSlot() = clock ? std::move(clock) : std::make_shared<SystemSdkClock>();
}

}  // namespace makeover
