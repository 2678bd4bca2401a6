#pragma once
// The data holder's authored switches, read from "Data/DataManagerSettings.json" of the packaged
// resources; the command line can switch `hack` and `debug` on for one run.

#include <filesystem>

namespace makeover {

struct DataManagerSettings {
  /// The engine's log output is on.
  bool debug = false;
  /// The game-play screen hides its interface (start value).
  bool anUI = false;
  /// Rewarded videos are granted at once without a video (start value).
  bool anAds = false;
  /// Developer switch: every level finished at start, the HUD's developer panel.
  bool hack = false;
  /// The sharing step after the end-of-level picture is offered.
  bool shareFbfunc = true;

  /// Reads the file; a missing or broken file (or member) is logged and keeps the defaults above.
  static DataManagerSettings LoadFromFile(const std::filesystem::path& file);
};

/// Switches given on the command line ("--hack", "--debug"); they only ever switch on.
struct BootOptions {
  bool hack = false;
  bool debug = false;
  /// The shortest real time between two commits of the changed record, on top of the commit interval
  /// of game time. A headless run's clock goes hundreds of times faster than the real one; without
  /// this its writer would commit back to back and crowd the disk (the level pictures wait for it).
  double commitRealSpacing = 0;
};

}  // namespace makeover
