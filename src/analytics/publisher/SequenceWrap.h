#pragma once
// A step-by-step routine with a callback for the exception that ends it. Each `Step()` runs one step;
// the routine ends when a step says it is the last or throws. A throwing step hands the exception to
// the callback (never further), so a routine run by the scheduler cannot take the scheduler down.

#include <exception>
#include <functional>
#include <utility>

namespace makeover {

class SequenceWrap {
 public:
  /// `step` runs one step and returns true while more steps follow.
  using StepFn = std::function<bool()>;
  using ErrorFn = std::function<void(std::exception_ptr)>;

  SequenceWrap(StepFn step, ErrorFn onError) : step_(std::move(step)), onError_(std::move(onError)) {}

  /// Runs the next step; false once the routine has ended (finished or failed).
  bool Step() {
    if (done_) return false;
    try {
      done_ = !step_();
    } catch (...) {
      done_ = true;
      failed_ = true;
      if (onError_) onError_(std::current_exception());
    }
    return !done_;
  }
  /// Runs every remaining step.
  void RunToEnd() {
    while (Step()) {
    }
  }
  bool Done() const { return done_; }
  bool Failed() const { return failed_; }

 private:
  StepFn step_;
  ErrorFn onError_;
  bool done_ = false;
  bool failed_ = false;
};

}  // namespace makeover
