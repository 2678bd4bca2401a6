/*
 * Measures stretches of play and posts one record for each from a detached thread. Init has to run
 * first: it takes the start time and subscribes the two handlers. OnStop then builds the record
 * and hands it to a thread, and OnContinue restarts the clock. The threads and WaitForSends share
 * a count of sends under way, guarded by its own mutex.
 */
#include "analytics/publisher/PlayTimeCounter.h"

#include <chrono>
#include <exception>
#include <string>
#include <thread>

#include "analytics/publisher/CoreLogger.h"
#include "analytics/publisher/DwhRecords.h"
#include "analytics/publisher/PublisherHttp.h"
#include "analytics/publisher/PublisherSdk.h"
#include "analytics/publisher/SdkClock.h"
#include "analytics/publisher/VSdkException.h"
#include "analytics/publisher/VelquinMain.h"

namespace makeover {

PlayTimeCounter::PlayTimeCounter() = default;

PlayTimeCounter::~PlayTimeCounter() {
  // Zero stands for not subscribed, so a counter destroyed before Init ran has nothing to cancel.
  // The handlers capture this, so they must not stay subscribed after it is gone.
  if (stopId_) VelquinMain::Unsubscribe(stopId_);
  if (continueId_) VelquinMain::Unsubscribe(continueId_);
}

engine::Routine PlayTimeCounter::Init() {
  startTime_ = SdkClock::Current()->NowSeconds();
  SessionStartTime = startTime_;
  stopId_ = VelquinMain::SubscribeGameStop([this] { OnStop(); });
  continueId_ = VelquinMain::SubscribeGameContinue([this] { OnContinue(); });
  co_await engine::NextFrame{};
}

void PlayTimeCounter::OnStop() {
  // One clock reading serves both the length and the record. A start at 1000 s and a stop at
  // 1,090,500 ms give 1090 - 1000 = 90 s.
  const std::int64_t nowMs = SdkClock::Current()->NowMs();
  // Both as 32-bit numbers, as the record's field is.
  const int elapsed = static_cast<std::int32_t>(nowMs / 1000) - static_cast<std::int32_t>(startTime_);
  std::optional<DataWrapper> wrapper;
  try {
    wrapper = DwhSessionLog(elapsed, TotalTimeKey, nowMs).Wrap();
  } catch (const DwhMessageException& e) {
    CoreLogger::Error(std::string("session record dropped: ") + e.what());
  }
  if (wrapper) {
    // The abort flag is not set here, so these posts end by themselves or at the time-out.
    const PublisherSettings settings = PublisherSdk::Settings();
    PublisherHttpOptions options;
    options.timeoutSeconds = settings.timeoutSeconds;
    options.caFile = settings.caFile;
    options.maxReplyBytes = settings.maxReplyBytes;
    options.userAgent = settings.device.gameName + "/" + settings.device.appVersion + " VelquinSDK/" +
                        std::string(DwhMessage::kSdkVersion);
    {
      // Counted before the thread starts; otherwise a WaitForSends right after the stop could see
      // zero and return too early.
      std::lock_guard lock(sends_->mutex);
      ++sends_->underWay;
    }
    std::thread([sends = sends_, record = std::move(*wrapper), options = std::move(options), host = settings.host] {
      try {
        // Thrown inside the try, so a missing host is logged like a failed post and the count
        // below still goes down.
        if (host.empty()) throw DwhNetworkException("no data-warehouse host is configured");
        PublisherHttp http(options);
        record.Send(http, host);
      } catch (const std::exception& e) {
        CoreLogger::Warning(std::string("session record not sent: ") + e.what());
      }
      std::lock_guard lock(sends->mutex);
      --sends->underWay;
      sends->done.notify_all();
    }).detach();
  }
  CoreLogger::Info("Current session time : " + std::to_string(elapsed));
}

// SessionStartTime keeps the value from Init; just the current stretch starts again.
void PlayTimeCounter::OnContinue() { startTime_ = SdkClock::Current()->NowSeconds(); }

bool PlayTimeCounter::WaitForSends(std::int64_t timeoutMs) {
  std::unique_lock lock(sends_->mutex);
  return sends_->done.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return sends_->underWay == 0; });
}

}  // namespace makeover
