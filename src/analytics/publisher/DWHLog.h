#pragma once
// The publisher's log as the game calls it: `DWHLog::Log.AdsLog(...)`, `DWHLog::Log.LevelLog(...)`.
// Every operation takes its creation time when called; the record itself is made only once the SDK
// has started (VelquinMain's initialisation complete, and PublisherSdk running). Until then the
// operation is held, in order, with its creation time, and run when both have happened (on the thread
// that completes the start-up: the main thread in the game). A record error (DwhMessageException) is
// logged and the record dropped.

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>

#include "analytics/publisher/ILog.h"

namespace makeover {

class DWHLog : public ILog {
 public:
  /// The log the game writes to.
  static DWHLog Log;
  /// Operations held before the start-up beyond this are dropped, oldest first (one log line).
  static constexpr std::size_t kMaxHeld = 1000;

  using ResourceSink = std::function<void(FlowType, std::string_view itemType, std::string_view itemId,
                                          std::string_view currency, std::int64_t amount)>;

  void ActionLog(std::string_view actionName) override;
  void AdsLog(int maxPassedLevel, AdType type, std::string_view adWhere) override;
  void AdsLog(AdType type, std::string_view adWhere) override;
  void AdsLog(AdType type, std::string_view adWhere, std::string_view adPrecision, std::string_view adCountry,
              double adRev, std::string_view adNetwork, std::string_view adMediation) override;
  void FunnelLog(int maxPassedLevel, std::string_view funnelName, std::string_view action, int priority) override;
  void FunnelLog(std::string_view funnelName, std::string_view action, int priority) override;
  void InAppLog(int maxPassedLevel, std::string_view productId, std::string_view currency,
                std::int64_t amount) override;
  void InAppLog(std::string_view productId, std::string_view currency, std::int64_t amount) override;
  void InAppLog(std::string_view productId, std::string_view itemType, std::string_view currency,
                std::int64_t amount) override;
  void LevelLog(int level, int durationSeconds, int wave, std::string_view difficulty, LevelStatus status) override;
  void LevelLog(int level, Seconds duration, int wave, std::string_view difficulty, LevelStatus status) override;
  void PropertyLog(int maxPassedLevel, std::string_view name, std::string_view value, int priority) override;
  void PropertyLog(std::string_view name, std::string_view value, int priority) override;
  void ResourceLog(int maxPassedLevel, FlowType flowType, std::string_view itemType, std::string_view itemId,
                   std::string_view currency, std::int64_t amount) override;
  void ResourceLog(FlowType flowType, std::string_view itemType, std::string_view itemId, std::string_view currency,
                   std::int64_t amount) override;
  void SessionLog(int maxPassedLevel, int sessionSeconds, std::string_view gameMode) override;
  void SessionLog(int sessionSeconds, std::string_view gameMode) override;
  void SessionLog(int maxPassedLevel, Seconds sessionTime, std::string_view gameMode) override;
  void SessionLog(Seconds sessionTime, std::string_view gameMode) override;

  /// Where resource changes go (the SDK's resource counter sums them); unset: one record each.
  void SetResourceSink(ResourceSink sink);

  /// Runs every held operation if the SDK has started (PublisherSdk::Start and the init-complete
  /// event call it).
  void ReleasePending();
  /// Operations held now.
  std::size_t PendingCount() const;
  /// Forgets held operations and the resource sink (tests).
  void ResetForTests();

 private:
  using Op = std::function<void()>;
  /// Runs `make(creationMs)` now or holds it.
  void Submit(std::function<void(std::int64_t)> make);
  static bool SdkReady();
  static void RunGuarded(const Op& op);

  mutable std::mutex mutex_;
  std::deque<Op> pending_;
  bool releasing_ = false;
  int initSubscription_ = 0;
  bool toldDropped_ = false;
  ResourceSink resourceSink_;
};

/// Other names of the one log.
struct DwhLogCache {
  static DWHLog& Instance() { return DWHLog::Log; }
};
struct DwhSimplifyLog {
  static DWHLog& Instance() { return DWHLog::Log; }
};

}  // namespace makeover
