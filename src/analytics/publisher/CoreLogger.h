#pragma once
// The SDK's core log channel. Every line goes to the engine log with the channel's tag in front, so
// the SDK's lines can be picked out of a run's log ("[VCore] ...").

#include <string_view>

namespace makeover {

class CoreLogger {
 public:
  /// The channel's colour, as rich-text consoles show it.
  static constexpr std::string_view kColor = "#ecbd77";
  /// What each line starts with.
  static constexpr std::string_view kTag = "[VCore] ";

  static void Info(std::string_view message);
  static void Warning(std::string_view message);
  static void Error(std::string_view message);
  /// False when information lines are switched off (callers skip building costly lines).
  static bool InfoEnabled();
};

}  // namespace makeover
