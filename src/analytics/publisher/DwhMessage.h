#pragma once
// The base of every publisher record: the fields every record carries (device and game, the player's
// install day, level and A/B values, a per-type sequence number and the creation time), the string
// and number rules that check a record's own fields, and `Wrap`, which makes the record what the
// sender queues. A record is made only while the SDK runs (PublisherSdk); otherwise construction
// raises `DwhMessageException`.
//
// The JSON form lists the base fields in declaration order, then the record's own fields in theirs.
// The level record's own `level` takes the place of the base one (one "level" key: the level played).

#include <cstdint>
#include <string>
#include <string_view>

#include "analytics/publisher/DataWrapper.h"
#include "analytics/publisher/JsonWriter.h"

namespace makeover {

enum class AdType { Interstitial = 0, Reward = 1 };
enum class LevelStatus { Fail = 0, Pass = 1 };
enum class FlowType { Source = 0, Sink = 1 };
enum class AdStatus { Error = 0, Cancel = 1, Success = 2 };

std::string_view ToString(AdType type);
std::string_view ToString(LevelStatus status);
std::string_view ToString(FlowType type);
std::string_view ToString(AdStatus status);

class DwhMessage {
 public:
  static constexpr std::string_view kSdkVersion = "2.2.3";

  std::string abTestingValue;
  std::string abTestingVariable;
  std::string accountId;
  std::string appVersion;
  std::string deviceId;
  std::string gameId;
  std::string gameName;
  std::string installDay;
  int level = 0;
  std::string platform;
  int retentionDay = 0;
  std::string sdkVersion;
  int apiId = 0;
  std::int64_t clientCreateDate = 0;

  virtual ~DwhMessage() = default;

  /// The record type's endpoint address: the configured host + the type's path (the path alone when
  /// no host is configured yet; the sender puts the host in front when it posts).
  virtual std::string GetAPI() const;
  /// Logs the record and makes the wrapper the sender queues.
  virtual DataWrapper Wrap() const;

  /// The record's type name ("DwhAdLog").
  std::string_view TypeName() const { return typeName_; }
  /// The type name without its first three letters ("AdLog"), as the field errors name it.
  std::string_view RecordName() const { return typeName_.substr(3); }
  /// The endpoint path ("/ads-log").
  std::string_view Path() const { return path_; }
  /// The record's JSON: the base fields, then its own.
  std::string ToJsonText() const;

  /// The text, cut to `max` characters or empty, with the errors the string rule logs.
  std::string CheckStringLength(std::string_view text, std::string_view field, std::size_t max) const;
  void CheckNumberNonNegative(std::int64_t value, std::string_view field) const;
  void CheckNumberNonNegative(double value, std::string_view field) const;

 protected:
  /// Fills the base fields in their order; `typeName` and `path` name the record type.
  DwhMessage(std::string_view typeName, std::string_view path, std::int64_t clientCreateDate);
  DwhMessage(const DwhMessage&) = default;
  /// Adds the record's own fields, in order.
  virtual void OwnJson(JsonWriter& json) const = 0;
  /// The value written under "level" in the base's place (the level record writes its own level).
  virtual int JsonLevel() const { return level; }

 private:
  std::string_view typeName_;
  std::string_view path_;
};

/// The key of a record type's sequence in the SDK's data: its type name + "app_id".
std::string ApiIdKey(std::string_view typeName);

}  // namespace makeover
