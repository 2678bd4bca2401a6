#pragma once
// The publisher's data-warehouse log as the event catalogue calls it: `DWHLog::Log.AdsLog(...)` and
// `DWHLog::Log.LevelLog(...)`. The publisher SDK (records, sender, counters) is built behind these
// operations; until it is, this object keeps every record it is given, in order, and logs it, so a
// run and its tests can see exactly what the publisher would have received.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace makeover {

enum class DwhAdType { Reward, Interstitial, Banner };
enum class DwhLevelStatus { Start, Pass, Fail };

std::string_view ToString(DwhAdType type);
std::string_view ToString(DwhLevelStatus status);

/// One record given to the log.
struct DwhRecord {
  enum class Kind { Ads, Level } kind = Kind::Ads;
  std::optional<int> level;  ///< the level number (an ad record without one was shown outside a level)
  DwhAdType adType = DwhAdType::Reward;
  std::string placement;
  std::chrono::duration<double> duration{0};  ///< level records: how long the level took
  int wave = 0;
  std::string difficulty;
  DwhLevelStatus status = DwhLevelStatus::Pass;

  bool operator==(const DwhRecord&) const = default;
};

class DWHLog {
 public:
  /// The log the game writes to.
  static DWHLog Log;

  void AdsLog(int level, DwhAdType adType, std::string_view placement);
  void AdsLog(DwhAdType adType, std::string_view placement);
  void LevelLog(int level, std::chrono::duration<double> duration, int wave, std::string_view difficulty,
                DwhLevelStatus status);

  /// Every record given so far, oldest first.
  const std::vector<DwhRecord>& Records() const { return records_; }
  void Clear() { records_.clear(); }

 private:
  void Keep(DwhRecord record);
  std::vector<DwhRecord> records_;
};

}  // namespace makeover
