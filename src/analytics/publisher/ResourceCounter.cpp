#include "analytics/publisher/ResourceCounter.h"

#include <atomic>
#include <exception>

#include "analytics/publisher/CoreLogger.h"
#include "analytics/publisher/DwhRecords.h"
#include "analytics/publisher/MessageSender.h"
#include "analytics/publisher/SdkScheduler.h"
#include "analytics/publisher/VSdkException.h"
#include "analytics/publisher/VelquinMain.h"

namespace makeover {
namespace {

std::atomic<ResourceCounter*> theCounter{nullptr};

std::uint32_t TextHash(const std::string& text) {
  // An absent text is the empty text; its hash is 0 as the absent one's would be.
  return text.empty() ? 0u : static_cast<std::uint32_t>(std::hash<std::string>{}(text));
}

}  // namespace

std::int32_t ResourceInfo::HashCode() const {
  std::uint32_t h = static_cast<std::uint32_t>(flowType);
  h = (h * 397u) ^ TextHash(itemType);
  h = (h * 397u) ^ TextHash(itemId);
  h = (h * 397u) ^ TextHash(currency);
  return static_cast<std::int32_t>(h);
}

ResourceCounter::ResourceCounter(SdkScheduler& scheduler) : scheduler_(scheduler) {
  stopId_ = VelquinMain::SubscribeGameStop([this] {
    // The sender stored its queue when the stop began; what this flush adds is stored with it.
    if (Flush() > 0)
      if (MessageSender* sender = MessageSender::Instance()) sender->SaveQueue();
  });
  initId_ = VelquinMain::SubscribeInitComplete([this] {
    std::lock_guard lock(mutex_);
    if (!flushing_) flushing_ = scheduler_.Every(kFlushIntervalMs, [this] { Flush(); });
  });
}

ResourceCounter::~ResourceCounter() {
  VelquinMain::Unsubscribe(stopId_);
  if (initId_) VelquinMain::Unsubscribe(initId_);
  std::lock_guard lock(mutex_);
  if (flushing_) flushing_->Cancel();
  if (theCounter.load() == this) theCounter = nullptr;
}

ResourceCounter* ResourceCounter::Instance() { return theCounter.load(); }
void ResourceCounter::SetInstance(ResourceCounter* counter) { theCounter = counter; }

void ResourceCounter::Summarize(FlowType flowType, std::string_view itemType, std::string_view itemId,
                                std::string_view currency, std::int64_t amount) {
  ResourceInfo info{flowType, std::string(itemType), std::string(itemId), std::string(currency)};
  std::lock_guard lock(mutex_);
  countMap_[std::move(info)] += amount;
}

int ResourceCounter::Flush() {
  const std::int64_t createdMs = SdkClock::Current()->NowMs();
  std::unordered_map<ResourceInfo, std::int64_t, ResourceInfoHash> totals;
  {
    // Taking the whole map at once is the snapshot of its kinds with each one removed: a change
    // summed meanwhile starts the next period's total.
    std::lock_guard lock(mutex_);
    totals.swap(countMap_);
  }
  MessageSender* sender = MessageSender::Instance();
  int made = 0;
  for (const auto& [info, amount] : totals) {
    try {
      DwhResourceLog record(info.flowType, info.itemType, info.itemId, info.currency, amount, createdMs);
      if (sender) sender->Enqueue(record);
      ++made;
    } catch (const DwhMessageException& e) {
      CoreLogger::Error(std::string("resource record dropped: ") + e.what());
    }
  }
  return made;
}

std::vector<std::pair<ResourceInfo, std::int64_t>> ResourceCounter::Totals() const {
  std::lock_guard lock(mutex_);
  return {countMap_.begin(), countMap_.end()};
}

}  // namespace makeover
