#pragma once
// What the local analytics receivers write: one JSON object a line, appended to the receiver's own
// file under <data-dir>/analytics/ and flushed after every line, so a crash loses at most the lines
// still queued. A line holds the wall-clock time, a sequence number (the order of sending within the
// run, for events of the same instant), the event name and its parameters in the order given, each
// with its type kept:
//
//   {"time":"2024-03-15T10:00:00.016","seq":7,"name":"done",
//    "params":[{"key":"nameLevel","int":1},{"key":"nameStep","text":"Wash_layer_0"}]}
//
// The main thread only queues a line; one writer thread formats and appends every line of every
// receiver in the order they were queued.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

/// One typed parameter of an event.
struct AnalyticsParam {
  std::string key;
  std::variant<std::int64_t, double, std::string> value;

  bool operator==(const AnalyticsParam&) const = default;
};

using AnalyticsParams = std::vector<AnalyticsParam>;

/// Text pairs, in the order given (the receivers whose parameters are all text).
using AnalyticsTextPairs = std::vector<std::pair<std::string, std::string>>;

AnalyticsParams ToParams(const AnalyticsTextPairs& pairs);

/// One line of a receiver file, as written and as read back.
struct AnalyticsLine {
  std::string time;  ///< "YYYY-MM-DDTHH:MM:SS.mmm", local wall-clock time
  std::uint64_t seq = 0;
  std::string name;
  AnalyticsParams params;

  nlohmann::ordered_json ToJson() const;
  /// Nothing when the text is not a line of this form (`why` gets the reason).
  static std::optional<AnalyticsLine> FromJsonText(std::string_view text, std::string* why = nullptr);
};

class AnalyticsWriter {
 public:
  /// <data-dir>/analytics.
  static std::filesystem::path Folder();

  /// Queues one line for `fileName` inside Folder() (the folder as it is now), stamped with the
  /// wall clock and the next sequence number. Safe from any thread; never blocks on the disk.
  static void Append(std::string_view fileName, std::string name, AnalyticsParams params);

  /// Blocks until every line queued so far is written (tests, the end of a run, a crash report).
  static void WaitIdle();
  /// Lines queued since the process started (for the benchmarks).
  static std::uint64_t Queued();
};

}  // namespace engine
