#pragma once
// The SDK's small actions, run by its scheduler (SdkScheduler.h): a plain callback, a chained
// `DelayAction` that may run only once its delay has passed, and a repeating action that schedules
// itself again after each run with an interval that may change while it runs.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "analytics/publisher/SdkClock.h"

namespace makeover {

class SdkScheduler;

class VAction {
 public:
  virtual ~VAction() = default;
  /// Whether the action may run at `nowMs`; the scheduler keeps an action that may not and asks again.
  virtual bool CanRun(std::int64_t nowMs) const { (void)nowMs; return true; }
  virtual void Run() = 0;
};

/// Runs a callback.
class CallbackAction : public VAction {
 public:
  explicit CallbackAction(std::function<void()> callback) : callback_(std::move(callback)) {}
  void Run() override {
    if (callback_) callback_();
  }

 private:
  std::function<void()> callback_;
};

/// Runs its base action no sooner than `delayMs` after it was made (and only when the base may run).
class DelayAction : public VAction {
 public:
  DelayAction(std::shared_ptr<VAction> base, std::int64_t delayMs, const SdkClock& clock)
      : base_(std::move(base)), createdMs_(clock.NowMs()), delayMs_(delayMs) {}
  DelayAction(std::function<void()> callback, std::int64_t delayMs, const SdkClock& clock)
      : DelayAction(std::make_shared<CallbackAction>(std::move(callback)), delayMs, clock) {}

  bool CanRun(std::int64_t nowMs) const override {
    return createdMs_ + delayMs_ <= nowMs && (!base_ || base_->CanRun(nowMs));
  }
  void Run() override {
    if (base_) base_->Run();
  }
  std::int64_t CreatedMs() const { return createdMs_; }
  std::int64_t DelayMs() const { return delayMs_; }

 private:
  std::shared_ptr<VAction> base_;
  std::int64_t createdMs_;
  std::int64_t delayMs_;
};

/// Runs its base action, then schedules itself again for now + its interval, until cancelled.
class RepeatingAction : public VAction, public std::enable_shared_from_this<RepeatingAction> {
 public:
  RepeatingAction(SdkScheduler& scheduler, std::shared_ptr<VAction> base, std::int64_t intervalMs)
      : scheduler_(scheduler), base_(std::move(base)), intervalMs_(intervalMs) {}

  bool CanRun(std::int64_t nowMs) const override { return !cancelled_ && (!base_ || base_->CanRun(nowMs)); }
  void Run() override;

  /// Takes effect from the next scheduling (the run under way, if any, schedules with the new value).
  void SetInterval(std::int64_t intervalMs) { intervalMs_ = intervalMs; }
  std::int64_t IntervalMs() const { return intervalMs_; }
  /// No further runs (a run under way finishes).
  void Cancel() { cancelled_ = true; }
  bool Cancelled() const { return cancelled_; }

 private:
  SdkScheduler& scheduler_;
  std::shared_ptr<VAction> base_;
  std::atomic<std::int64_t> intervalMs_;
  std::atomic<bool> cancelled_{false};
};

}  // namespace makeover
