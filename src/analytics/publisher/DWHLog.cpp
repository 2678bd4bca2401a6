/*
 * Turns log calls into closures that own copies of their arguments, and gives them to Submit,
 * which runs each at once or queues it. A closure makes its record and enqueues it with the
 * message sender, or, for resource changes, may call a sink instead. ReleasePending drains the
 * queue in order, and while it does so new calls join the back, so a later operation does not
 * overtake a held one. The mutex guards the queue, its flags and the sink, and is released before
 * an operation runs.
 */
#include "analytics/publisher/DWHLog.h"

#include <cmath>

#include "analytics/publisher/CoreLogger.h"
#include "analytics/publisher/DwhRecords.h"
#include "analytics/publisher/MessageSender.h"
#include "analytics/publisher/PlayerParams.h"
#include "analytics/publisher/PublisherSdk.h"
#include "analytics/publisher/SdkClock.h"
#include "analytics/publisher/VSdkException.h"
#include "analytics/publisher/VelquinMain.h"

namespace makeover {
namespace {

template <class Record, class... Args>
void Send(Args&&... args) {
  // The record is built before the sender is looked up, so an exception from its constructor
  // leaves here with nothing enqueued. Without a sender the finished record is discarded.
  Record record(std::forward<Args>(args)...);
  if (MessageSender* sender = MessageSender::Instance()) sender->Enqueue(record);
}

void RaiseMax(int level) {
  if (PlayerParams* params = PublisherSdk::Current().params) params->RaiseMaxPassedLevel(level);
}

// Drops the fraction toward zero and clamps to the range of int, since casting an out-of-range
// double is undefined: 12.9 gives 12, 3e9 gives 2147483647. The comparisons are negated so that
// NaN, which fails every comparison, takes the first return instead of reaching the cast.
int WholeSeconds(ILog::Seconds d) {
  const double s = std::trunc(d.count());
  if (!(s > -2147483648.0)) return std::numeric_limits<int>::min();
  if (!(s < 2147483647.0)) return std::numeric_limits<int>::max();
  return static_cast<int>(s);
}

}  // namespace

DWHLog DWHLog::Log;

bool DWHLog::SdkReady() { return VelquinMain::InitCompleted() && PublisherSdk::Running(); }

// Stops a record error at this operation: during a release the loop goes on to the next one, and
// on a direct call the game does not see the exception. Other exception types pass through.
void DWHLog::RunGuarded(const Op& op) {
  try {
    op();
  } catch (const DwhMessageException& e) {
    CoreLogger::Error(std::string("Dwh record dropped: ") + e.what());
  }
}

void DWHLog::Submit(std::function<void(std::int64_t)> make) {
  // Taken before any waiting and bound into the operation, so a record released later still
  // carries the time of the call.
  const std::int64_t created = SdkClock::Current()->NowMs();
  Op op = [make = std::move(make), created] { make(created); };
  bool subscribe = false;
  bool release = false;
  bool held = false;
  {
    std::lock_guard lock(mutex_);
    const bool ready = SdkReady();
    // Being ready is not enough to run at once. If a release is under way or older operations
    // still wait, this one must queue behind them or the order would break.
    if (!ready || releasing_ || !pending_.empty()) {
      if (pending_.size() >= kMaxHeld) {
        // Makes room by dropping the oldest: with 1000 held, the next call removes the first and
        // the count stays 1000. The flag keeps the warning to one line.
        pending_.pop_front();
        if (!toldDropped_) {
          toldDropped_ = true;
          CoreLogger::Warning("the publisher SDK has not started: records held beyond " + std::to_string(kMaxHeld) +
                              " are dropped, oldest first");
        }
      }
      pending_.push_back(std::move(op));
      held = true;
      subscribe = !initSubscription_ && !VelquinMain::InitCompleted();
      // The marker -1 claims the subscription while the lock is held, so another thread submitting
      // now does not subscribe a second time.
      if (subscribe) initSubscription_ = -1;  // taken; the id follows
      // Ready, with older operations waiting and nobody draining them: this call has to start the
      // release itself.
      release = ready && !releasing_;
    }
  }
  if (subscribe) {
    // Subscribed without the lock, because the callback runs ReleasePending, which takes the same
    // non-recursive mutex.
    const int id = VelquinMain::SubscribeInitComplete([this] { ReleasePending(); });
    std::lock_guard lock(mutex_);
    // The id is stored only if the marker is still there. If the callback has already run, it has
    // set the field to 0, and writing the id would bring back a finished subscription.
    if (initSubscription_ == -1) initSubscription_ = id ? id : 0;
    return;
  }
  if (release) {
    ReleasePending();
    return;
  }
  if (!held) RunGuarded(op);
}

void DWHLog::ReleasePending() {
  {
    std::lock_guard lock(mutex_);
    initSubscription_ = 0;
    // Only one thread drains at a time; a second caller leaves, and the running loop picks up
    // whatever was queued meanwhile.
    if (releasing_ || !SdkReady()) return;
    releasing_ = true;
  }
  for (;;) {
    Op op;
    {
      std::lock_guard lock(mutex_);
      if (pending_.empty()) {
        // Cleared under the same lock that found the queue empty. Otherwise a call could queue
        // behind a release that had already decided to stop, and its operation would be left
        // waiting.
        releasing_ = false;
        return;
      }
      op = std::move(pending_.front());
      pending_.pop_front();
    }
    // Run unlocked: a resource operation takes the mutex itself, and an operation that logs would
    // come back into Submit.
    RunGuarded(op);
  }
}

std::size_t DWHLog::PendingCount() const {
  std::lock_guard lock(mutex_);
  return pending_.size();
}

void DWHLog::ResetForTests() {
  std::lock_guard lock(mutex_);
  pending_.clear();
  releasing_ = false;
  initSubscription_ = 0;
  toldDropped_ = false;
  resourceSink_ = nullptr;
}

void DWHLog::SetResourceSink(ResourceSink sink) {
  std::lock_guard lock(mutex_);
  resourceSink_ = std::move(sink);
}

// ---- operations ----

void DWHLog::ActionLog(std::string_view actionName) {
  Submit([name = std::string(actionName)](std::int64_t t) { Send<DwhActionLog>(name, t); });
}

void DWHLog::AdsLog(int maxPassedLevel, AdType type, std::string_view adWhere) {
  // The level is raised by an operation of its own, submitted first, so the record made next reads
  // the raised maximum. Each such overload therefore takes two of the held places.
  Submit([maxPassedLevel](std::int64_t) { RaiseMax(maxPassedLevel); });
  AdsLog(type, adWhere);
}

void DWHLog::AdsLog(AdType type, std::string_view adWhere) {
  Submit([type, where = std::string(adWhere)](std::int64_t t) {
    // The ad is counted when the operation runs, not when the game calls, because the player
    // parameters are reached through the SDK context. Types other than Interstitial count as
    // reward ads.
    if (PlayerParams* params = PublisherSdk::Current().params) {
      if (type == AdType::Interstitial) params->CountInterstitialAd();
      else params->CountRewardAd();
    }
    Send<DwhAdLog>(type, where, t);
  });
}

void DWHLog::AdsLog(AdType type, std::string_view adWhere, std::string_view adPrecision, std::string_view adCountry,
                    double adRev, std::string_view adNetwork, std::string_view adMediation) {
  Submit([type, where = std::string(adWhere), precision = std::string(adPrecision), country = std::string(adCountry),
          adRev, network = std::string(adNetwork), mediation = std::string(adMediation)](std::int64_t t) {
    if (PlayerParams* params = PublisherSdk::Current().params) {
      if (type == AdType::Interstitial) params->CountInterstitialAd();
      else params->CountRewardAd();
    }
    Send<DwhAdLog>(type, where, precision, country, adRev, network, mediation, t);
  });
}

void DWHLog::FunnelLog(int maxPassedLevel, std::string_view funnelName, std::string_view action, int priority) {
  Submit([maxPassedLevel](std::int64_t) { RaiseMax(maxPassedLevel); });
  FunnelLog(funnelName, action, priority);
}

void DWHLog::FunnelLog(std::string_view funnelName, std::string_view action, int priority) {
  Submit([name = std::string(funnelName), act = std::string(action), priority](std::int64_t t) {
    Send<DwhFunnelLog>(name, act, priority, t);
  });
}

void DWHLog::InAppLog(int maxPassedLevel, std::string_view productId, std::string_view currency, std::int64_t amount) {
  Submit([maxPassedLevel](std::int64_t) { RaiseMax(maxPassedLevel); });
  InAppLog(productId, currency, amount);
}

void DWHLog::InAppLog(std::string_view productId, std::string_view currency, std::int64_t amount) {
  InAppLog(productId, "InApp", currency, amount);
}

void DWHLog::InAppLog(std::string_view productId, std::string_view itemType, std::string_view currency,
                      std::int64_t amount) {
  // Purchases are written as resource records flowing in (Source), and they are sent directly,
  // without passing the resource sink.
  Submit([id = std::string(productId), type = std::string(itemType), cur = std::string(currency),
          amount](std::int64_t t) { Send<DwhResourceLog>(FlowType::Source, type, id, cur, amount, t); });
}

void DWHLog::LevelLog(int level, int durationSeconds, int wave, std::string_view difficulty, LevelStatus status) {
  Submit([level, durationSeconds, wave, diff = std::string(difficulty), status](std::int64_t t) {
    Send<DwhLevelLog>(level, durationSeconds, wave, diff, status, t);
  });
}

void DWHLog::LevelLog(int level, Seconds duration, int wave, std::string_view difficulty, LevelStatus status) {
  LevelLog(level, WholeSeconds(duration), wave, difficulty, status);
}

void DWHLog::PropertyLog(int maxPassedLevel, std::string_view name, std::string_view value, int priority) {
  Submit([maxPassedLevel](std::int64_t) { RaiseMax(maxPassedLevel); });
  PropertyLog(name, value, priority);
}

void DWHLog::PropertyLog(std::string_view name, std::string_view value, int priority) {
  Submit([n = std::string(name), v = std::string(value), priority](std::int64_t t) {
    Send<DwhPropertyLog>(n, v, priority, t);
  });
}

void DWHLog::ResourceLog(int maxPassedLevel, FlowType flowType, std::string_view itemType, std::string_view itemId,
                         std::string_view currency, std::int64_t amount) {
  Submit([maxPassedLevel](std::int64_t) { RaiseMax(maxPassedLevel); });
  ResourceLog(flowType, itemType, itemId, currency, amount);
}

void DWHLog::ResourceLog(FlowType flowType, std::string_view itemType, std::string_view itemId,
                         std::string_view currency, std::int64_t amount) {
  Submit([this, flowType, type = std::string(itemType), id = std::string(itemId), cur = std::string(currency),
          amount](std::int64_t t) {
    // The sink is looked up when the operation runs, so changes held during start-up go to a sink
    // set in the meantime. It is copied under the lock and called after it, which lets a sink log
    // or replace itself without deadlock. The creation time is not passed to it.
    ResourceSink sink;
    {
      std::lock_guard lock(mutex_);
      sink = resourceSink_;
    }
    if (sink) sink(flowType, type, id, cur, amount);
    else Send<DwhResourceLog>(flowType, type, id, cur, amount, t);
  });
}

void DWHLog::SessionLog(int maxPassedLevel, int sessionSeconds, std::string_view gameMode) {
  Submit([maxPassedLevel](std::int64_t) { RaiseMax(maxPassedLevel); });
  SessionLog(sessionSeconds, gameMode);
}

void DWHLog::SessionLog(int sessionSeconds, std::string_view gameMode) {
  Submit([sessionSeconds, mode = std::string(gameMode)](std::int64_t t) {
    Send<DwhSessionLog>(sessionSeconds, mode, t);
  });
}

void DWHLog::SessionLog(int maxPassedLevel, Seconds sessionTime, std::string_view gameMode) {
  SessionLog(maxPassedLevel, WholeSeconds(sessionTime), gameMode);
}

void DWHLog::SessionLog(Seconds sessionTime, std::string_view gameMode) {
  SessionLog(WholeSeconds(sessionTime), gameMode);
}

}  // namespace makeover
