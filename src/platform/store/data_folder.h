#pragma once
// The app's persistent data folder: the key-value store, the level pictures and the event log
// live here. `--data-dir` sets it; otherwise it follows the XDG base directory rules.

#include <filesystem>
#include <string>

namespace engine {

class DataFolder {
 public:
  /// $XDG_DATA_HOME/makeover, or $HOME/.local/share/makeover when XDG_DATA_HOME is unset, empty
  /// or relative (relative values are invalid by the XDG rules). Without a usable HOME: ./.makeover.
  static std::filesystem::path Default();

  /// Replaces the folder for the rest of the run (the command line's `--data-dir`); an empty path
  /// goes back to Default().
  static void Set(std::filesystem::path folder);
  /// The folder set last, or Default() when none was set.
  static const std::filesystem::path& Get();

  /// Creates the folder and its parents if needed. False, with the path and the reason in `error`,
  /// when it cannot be made or is not a folder.
  static bool Ensure(std::string* error);
};

}  // namespace engine
