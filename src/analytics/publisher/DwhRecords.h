/*
 * Declares the concrete records that the log facade's calls end up as, each pairing a type name
 * and an endpoint path with its own fields. A constructor hands both constants to DwhMessage,
 * which builds the address and the JSON around them and calls back into OwnJson for the members of
 * the derived type. The type names also identify records in the stored queue, so they outlive a
 * single run and must stay in step with IsDwhRecordType.
 */
#pragma once
// The publisher's record types. Each constructor checks its own fields in order (the string and
// number rules of DwhMessage) and keeps the bookkeeping its type needs in the SDK's data.

#include <cstdint>
#include <string>
#include <string_view>

#include "analytics/publisher/DwhMessage.h"

namespace makeover {

// An ad event, with or without revenue details; both forms produce the same set of JSON members.
class DwhAdLog : public DwhMessage {
 public:
  // The base keeps only views of the type name and path, so they must refer to text that outlives
  // the record, as these literals do. The name also needs its three-letter prefix, because
  // RecordName drops it.
  static constexpr std::string_view kType = "DwhAdLog";
  static constexpr std::string_view kPath = "/ads-log";
  std::string type;
  std::string adWhere;
  std::string adPrecision;
  std::string adCountry;
  double adRev = 0;
  std::string adNetwork;
  std::string adMediation;

  // Leaves the precision, country, network and mediation empty and the revenue at 0.
  DwhAdLog(AdType type, std::string_view adWhere, std::int64_t clientCreateDate);
  DwhAdLog(AdType type, std::string_view adWhere, std::string_view adPrecision, std::string_view adCountry, double adRev,
           std::string_view adNetwork, std::string_view adMediation, std::int64_t clientCreateDate);

 protected:
  void OwnJson(JsonWriter& json) const override;
};

// One step of a funnel. Building it records the step in the SDK's data, so making a second record
// for the same step logs an error.
class DwhFunnelLog : public DwhMessage {
 public:
  static constexpr std::string_view kType = "DwhFunnelLog";
  static constexpr std::string_view kPath = "/funnel-log";
  std::string action;
  std::string funnelName;
  int priority = 0;
  // The local date of the funnel's step 0, not of this step.
  std::string funnelDay;

  DwhFunnelLog(std::string_view funnelName, std::string_view action, int priority, std::int64_t clientCreateDate);

 protected:
  void OwnJson(JsonWriter& json) const override;
};

// The outcome of one played level. Building it writes the level's bookkeeping key, and a pass also
// raises the player's highest passed level.
class DwhLevelLog : public DwhMessage {
 public:
  static constexpr std::string_view kType = "DwhLevelLog";
  static constexpr std::string_view kPath = "/level-log";
  static constexpr std::string_view kAlreadyPassed = "Velquin Log detect error : Already passed the level before";
  // Hides the base field of the same name. Code that holds a DwhMessage reference reads the base
  // value, while the JSON gets this one through JsonLevel.
  int level = 0;
  int duration = 0;
  int wave = 0;
  std::string difficulty;
  std::string status;

  DwhLevelLog(int level, int duration, int wave, std::string_view difficulty, LevelStatus status,
              std::int64_t clientCreateDate);
  /// The key of the level's bookkeeping: "HasPassedLevel_" + level + "_Difficulty_" + difficulty.
  static std::string PassedKey(int level, std::string_view difficulty);

 protected:
  void OwnJson(JsonWriter& json) const override;
  int JsonLevel() const override { return level; }
};

// A named player property with a priority; the name and the value are each limited to 50
// characters.
class DwhPropertyLog : public DwhMessage {
 public:
  static constexpr std::string_view kType = "DwhPropertyLog";
  static constexpr std::string_view kPath = "/property-log";
  std::string pName;
  std::string pValue;
  int priority = 0;

  DwhPropertyLog(std::string_view name, std::string_view value, int priority, std::int64_t clientCreateDate);

 protected:
  void OwnJson(JsonWriter& json) const override;
};

// A gain or a spending of an item or currency. The amount is not negated for a Sink; flowType
// carries the direction.
class DwhResourceLog : public DwhMessage {
 public:
  static constexpr std::string_view kType = "DwhResourceLog";
  static constexpr std::string_view kPath = "/resource-log";
  std::int64_t amount = 0;
  std::string currency;
  std::string flowType;
  std::string itemId;
  std::string itemType;

  DwhResourceLog(FlowType flowType, std::string_view itemType, std::string_view itemId, std::string_view currency,
                 std::int64_t amount, std::int64_t clientCreateDate);

 protected:
  void OwnJson(JsonWriter& json) const override;
};

// A retention day together with the local date of a moment that the caller chooses, which may
// differ from the creation time.
class DwhRetentionLog : public DwhMessage {
 public:
  static constexpr std::string_view kType = "DwhRetentionLog";
  static constexpr std::string_view kPath = "/retention-log";
  int day = 0;
  std::string localDate;

  /// `localDateMs`: the moment whose local date is written ("yyyy-MM-dd").
  DwhRetentionLog(int day, std::int64_t localDateMs, std::int64_t clientCreateDate);

 protected:
  void OwnJson(JsonWriter& json) const override;
};

// The length and mode of a play session. The caller supplies those two, and the constructor adds
// the session number itself.
class DwhSessionLog : public DwhMessage {
 public:
  static constexpr std::string_view kType = "DwhSessionLog";
  static constexpr std::string_view kPath = "/session-log";
  std::string gameMode;
  int sessionId = 0;
  int sessionTime = 0;

  DwhSessionLog(int sessionTime, std::string_view gameMode, std::int64_t clientCreateDate);

 protected:
  void OwnJson(JsonWriter& json) const override;
};

/// A named player action; sent only when the publisher configuration switches action records on.
class DwhActionLog : public DwhMessage {
 public:
  static constexpr std::string_view kType = "DwhActionLog";
  static constexpr std::string_view kPath = "/action-log";
  std::string actionName;

  DwhActionLog(std::string_view actionName, std::int64_t clientCreateDate);

 protected:
  void OwnJson(JsonWriter& json) const override;
};

/// True for the eight record type names above.
bool IsDwhRecordType(std::string_view typeName);

}  // namespace makeover
