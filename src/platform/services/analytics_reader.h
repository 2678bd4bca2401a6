#pragma once
// Reading the receiver files back: what a play session sent, merged in time order. The reader tool
// (makeover-events) and the tests use it.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/analytics_file.h"

namespace engine {

/// One line of one receiver file.
struct ReceivedEvent {
  std::string receiver;  ///< "primary", "secondary" or "attribution"
  AnalyticsLine line;
};

struct ReadReport {
  int badLines = 0;                 ///< lines that were not events (a line cut short by a crash, ...)
  std::vector<std::string> notes;   ///< one per file with bad lines, and per missing file
};

class AnalyticsReader {
 public:
  /// The receivers, in the order the merge breaks ties of the same time and sequence number.
  static const std::vector<std::string>& Receivers();
  /// <folder>/<receiver>.jsonl.
  static std::filesystem::path FileOf(const std::filesystem::path& folder, std::string_view receiver);

  /// Every event of one receiver's file, in file order; a missing file reads as none.
  static std::vector<AnalyticsLine> ReadFile(const std::filesystem::path& file, ReadReport* report = nullptr);

  /// The events of the receivers named in `receivers` (empty: all), whose name contains `nameFilter`
  /// (empty: all), merged by time, then sequence number, then receiver.
  static std::vector<ReceivedEvent> Merged(const std::filesystem::path& folder,
                                           const std::vector<std::string>& receivers = {},
                                           std::string_view nameFilter = {}, ReadReport* report = nullptr);

  /// One event as a line of text: "<time>  <receiver>  <name>  key=value (type) ...".
  static std::string Format(const ReceivedEvent& event);
};

}  // namespace engine
