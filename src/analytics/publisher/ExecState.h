#pragma once
// The state of a piece of SDK work that may be started again after it failed.

namespace makeover {

enum class ExecState { NotStarted = 0, Processing = 1, Succeed = 2, Failed = 3 };

struct ExecStates {
  /// True for work that has not started yet or that failed: both may (re)start.
  static constexpr bool CanStart(ExecState state) {
    return state == ExecState::NotStarted || state == ExecState::Failed;
  }
};

}  // namespace makeover
