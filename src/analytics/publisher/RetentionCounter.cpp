/*
 * Makes at most one retention record per stored day number. Init counts once and then subscribes
 * Count to every game continue; Count compares today's day with the one last stored in the SDK's
 * data.
 */
#include "analytics/publisher/RetentionCounter.h"

#include <string>

#include "analytics/publisher/CoreLogger.h"
#include "analytics/publisher/DwhRecords.h"
#include "analytics/publisher/MessageSender.h"
#include "analytics/publisher/PlayerParams.h"
#include "analytics/publisher/PublisherData.h"
#include "analytics/publisher/PublisherSdk.h"
#include "analytics/publisher/VSdkException.h"
#include "analytics/publisher/VelquinMain.h"

namespace makeover {

RetentionCounter::~RetentionCounter() {
  if (continueId_) VelquinMain::Unsubscribe(continueId_);
}

engine::Routine RetentionCounter::Init() {
  Count();
  continueId_ = VelquinMain::SubscribeGameContinue([] { Count(); });
  co_return;
}

bool RetentionCounter::Count() {
  const PublisherSdk::Context sdk = PublisherSdk::Current();
  if (!sdk.data || !sdk.params || !sdk.sender) return false;
  const std::int64_t nowMs = SdkClock::Current()->NowMs();
  const int day = sdk.params->RetentionDay(nowMs);
  // With 3 stored, further calls on day 3 stop here and the first call on day 4 goes on.
  if (sdk.data->GetInt(kLastDayKey) == day) return false;
  try {
    sdk.sender->Enqueue(DwhRetentionLog(day, nowMs, nowMs));
  } catch (const DwhMessageException& e) {
    CoreLogger::Error(std::string("retention record dropped: ") + e.what());
    return false;
  }
  // Stored only after the record is queued, so a dropped record leaves the day open for the next
  // Count.
  sdk.data->SetInt(kLastDayKey, day);
  return true;
}

}  // namespace makeover
