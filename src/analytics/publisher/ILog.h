#pragma once
// The publisher's log facade: one operation per record the game (or the SDK itself) may ask for.
// Each takes its creation time when called and makes its record once the SDK has started.

#include <chrono>
#include <cstdint>
#include <string_view>

#include "analytics/publisher/DwhMessage.h"

namespace makeover {

class ILog {
 public:
  using Seconds = std::chrono::duration<double>;
  virtual ~ILog() = default;

  virtual void ActionLog(std::string_view actionName) = 0;
  virtual void AdsLog(int maxPassedLevel, AdType type, std::string_view adWhere) = 0;
  virtual void AdsLog(AdType type, std::string_view adWhere) = 0;
  virtual void AdsLog(AdType type, std::string_view adWhere, std::string_view adPrecision, std::string_view adCountry,
                      double adRev, std::string_view adNetwork, std::string_view adMediation) = 0;
  virtual void FunnelLog(int maxPassedLevel, std::string_view funnelName, std::string_view action, int priority) = 0;
  virtual void FunnelLog(std::string_view funnelName, std::string_view action, int priority) = 0;
  /// A purchase: a resource record of the bought item (flow Source, item type "InApp").
  virtual void InAppLog(int maxPassedLevel, std::string_view productId, std::string_view currency,
                        std::int64_t amount) = 0;
  virtual void InAppLog(std::string_view productId, std::string_view currency, std::int64_t amount) = 0;
  virtual void InAppLog(std::string_view productId, std::string_view itemType, std::string_view currency,
                        std::int64_t amount) = 0;
  virtual void LevelLog(int level, int durationSeconds, int wave, std::string_view difficulty, LevelStatus status) = 0;
  virtual void LevelLog(int level, Seconds duration, int wave, std::string_view difficulty, LevelStatus status) = 0;
  virtual void PropertyLog(int maxPassedLevel, std::string_view name, std::string_view value, int priority) = 0;
  virtual void PropertyLog(std::string_view name, std::string_view value, int priority) = 0;
  virtual void ResourceLog(int maxPassedLevel, FlowType flowType, std::string_view itemType, std::string_view itemId,
                           std::string_view currency, std::int64_t amount) = 0;
  virtual void ResourceLog(FlowType flowType, std::string_view itemType, std::string_view itemId,
                           std::string_view currency, std::int64_t amount) = 0;
  virtual void SessionLog(int maxPassedLevel, int sessionSeconds, std::string_view gameMode) = 0;
  virtual void SessionLog(int sessionSeconds, std::string_view gameMode) = 0;
  virtual void SessionLog(int maxPassedLevel, Seconds sessionTime, std::string_view gameMode) = 0;
  virtual void SessionLog(Seconds sessionTime, std::string_view gameMode) = 0;
};

}  // namespace makeover
