#pragma once
// The publisher SDK's clock: milliseconds since the Unix epoch (UTC). Creation times, delays and the
// scheduler's timetable all read it, so a test can put in a clock of its own and move time by hand.

#include <atomic>
#include <cstdint>
#include <memory>

namespace makeover {

class SdkClock {
 public:
  virtual ~SdkClock() = default;
  virtual std::int64_t NowMs() const = 0;
  std::int64_t NowSeconds() const { return NowMs() / 1000; }

  /// The clock the SDK reads: the machine's, unless one was put in.
  static std::shared_ptr<SdkClock> Current();
  /// Puts in a clock (null: the machine's clock again).
  static void Set(std::shared_ptr<SdkClock> clock);
};

/// The machine's clock.
class SystemSdkClock : public SdkClock {
 public:
  std::int64_t NowMs() const override;
};

/// A clock that moves only when told (tests).
class ManualSdkClock : public SdkClock {
 public:
  explicit ManualSdkClock(std::int64_t startMs = 1'700'000'000'000) : now_(startMs) {}
  std::int64_t NowMs() const override { return now_.load(); }
  void Advance(std::int64_t ms) { now_ += ms; }
  void SetMs(std::int64_t ms) { now_ = ms; }

 private:
  std::atomic<std::int64_t> now_;
};

}  // namespace makeover
