#pragma once
// The SDK's resource counter: many small resource changes summed into one record per kind. The log
// facade's resource operation hands each change here (`Summarize`, any thread); every 5 s after the
// start-up, and at every game stop, each kind's total becomes one resource record on the sender's
// queue. Totals not yet flushed when the process is killed are lost (they are not stored).

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "analytics/publisher/DwhMessage.h"

namespace makeover {

class RepeatingAction;
class SdkScheduler;

/// One kind of resource change. Equal when all four parts are equal (texts compared byte by byte).
struct ResourceInfo {
  FlowType flowType = FlowType::Source;
  std::string itemType;
  std::string itemId;
  std::string currency;

  bool operator==(const ResourceInfo&) const = default;
  /// ((flowType × 397 ^ hash(itemType)) × 397 ^ hash(itemId)) × 397 ^ hash(currency), in 32 bits.
  std::int32_t HashCode() const;
};

struct ResourceInfoHash {
  std::size_t operator()(const ResourceInfo& info) const { return static_cast<std::uint32_t>(info.HashCode()); }
};

class ResourceCounter {
 public:
  static constexpr std::int64_t kFlushIntervalMs = 5'000;

  /// Subscribes to game stop and, once the start-up has completed, flushes every 5 s on `scheduler`.
  explicit ResourceCounter(SdkScheduler& scheduler);
  ~ResourceCounter();
  ResourceCounter(const ResourceCounter&) = delete;
  ResourceCounter& operator=(const ResourceCounter&) = delete;

  /// The running SDK's counter, or null.
  static ResourceCounter* Instance();
  static void SetInstance(ResourceCounter* counter);

  /// Adds `amount` to the total of its kind.
  void Summarize(FlowType flowType, std::string_view itemType, std::string_view itemId, std::string_view currency,
                 std::int64_t amount);
  /// Turns every kind's total into one resource record on the sender's queue; returns how many.
  int Flush();
  /// The totals not yet flushed (tests).
  std::vector<std::pair<ResourceInfo, std::int64_t>> Totals() const;

 private:
  SdkScheduler& scheduler_;
  mutable std::mutex mutex_;
  std::unordered_map<ResourceInfo, std::int64_t, ResourceInfoHash> countMap_;
  std::shared_ptr<RepeatingAction> flushing_;
  int initId_ = 0;
  int stopId_ = 0;
};

}  // namespace makeover
