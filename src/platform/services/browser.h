#pragma once
// Opening a web or store address in the system's browser or store. Every request is logged and
// kept in a list for tests; only a window build hands the address to the desktop ("xdg-open"),
// and then as a single argument of a spawned program, never through a shell. Only http, https and
// market addresses of plain printable characters are accepted.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Browser {
 public:
  /// True when the address was accepted (and, in a window, the opener started).
  static bool OpenURL(std::string_view url);
  /// Whether OpenURL would accept the address; `why` gets the reason when not.
  static bool IsAllowed(std::string_view url, std::string* why = nullptr);

  /// Every address accepted in this run, oldest first.
  static const std::vector<std::string>& Opened();
  static void ClearOpened();

  /// Starts the opener with these arguments (argv[0] is the program). Tests replace it; an empty
  /// function restores the default, which spawns the program found on PATH.
  using Launcher = std::function<bool(const std::vector<std::string>& argv)>;
  static void SetLauncher(Launcher launcher);
};

}  // namespace engine
