/*
 * Builds and tears down the one set of SDK parts the process may have. Start opens the data, makes
 * the player values and the scheduler, and puts them where Current() finds them before it builds
 * the sender. Current(), Host() and Settings() read that slot under one mutex. The pointers
 * Current() returns are borrowed, so they hold only until Shutdown destroys the run.
 */
#include "analytics/publisher/PublisherSdk.h"

#include <mutex>

#include "analytics/publisher/CoreLogger.h"
#include "analytics/publisher/DWHLog.h"
#include "analytics/publisher/MessageSender.h"
#include "analytics/publisher/PlayerParams.h"
#include "analytics/publisher/PublisherData.h"
#include "analytics/publisher/SdkScheduler.h"
#include "analytics/publisher/VelquinMain.h"

namespace makeover {
namespace {

// Members are destroyed in reverse order, so the sender goes before the scheduler and the data it
// borrows, and the player values before the data they were made from.
struct Run {
  PublisherSettings settings;
  std::shared_ptr<SdkClock> clock;
  std::unique_ptr<PublisherData> data;
  std::unique_ptr<PlayerParams> params;
  std::unique_ptr<SdkScheduler> scheduler;
  std::unique_ptr<MessageSender> sender;
  int stopId = 0;
  int continueId = 0;
};

std::mutex& RunMutex() {
  static std::mutex m;
  return m;
}
std::unique_ptr<Run>& TheRun() {
  static std::unique_ptr<Run> run;
  return run;
}

}  // namespace

bool PublisherSdk::Start(PublisherSettings settings) {
  {
    std::lock_guard lock(RunMutex());
    if (TheRun()) return true;
  }
  auto run = std::make_unique<Run>();
  run->clock = settings.clock ? settings.clock : SdkClock::Current();
  SdkClock::Set(run->clock);
  while (!settings.host.empty() && settings.host.back() == '/') settings.host.pop_back();
  run->settings = settings;
  std::string error;
  run->data = PublisherData::Open(settings.dataDir, &error);
  if (!run->data) {
    CoreLogger::Error("the publisher SDK cannot open its data (" + error + "); its records are held");
    return false;
  }
  run->params = std::make_unique<PlayerParams>(*run->data, settings.device, run->clock->NowMs());
  run->scheduler = std::make_unique<SdkScheduler>(run->clock);
  {
    // The sender's construction reads the stored queue; the parts it borrows must be findable.
    std::lock_guard lock(RunMutex());
    TheRun() = std::move(run);
  }
  Run& r = *TheRun();
  // Built with the mutex free: it is not recursive, so a Current() call made during construction
  // would otherwise lock it twice on one thread.
  auto sender = std::make_unique<MessageSender>(*r.data, *r.scheduler, r.settings);
  {
    std::lock_guard lock(RunMutex());
    r.sender = std::move(sender);
  }
  r.stopId = VelquinMain::SubscribeGameStop([] {
    if (MessageSender* s = MessageSender::Instance()) s->SaveQueue();
    if (PublisherData* d = Current().data) d->Commit();
  });
  r.continueId = VelquinMain::SubscribeGameContinue([] {
    if (MessageSender* s = MessageSender::Instance()) s->LoadQueue(/*atContinue=*/true);
  });
  // The thread starts after the sender is stored, so no action on it runs while Current() still
  // returns a null sender.
  if (r.settings.schedulerThread) r.scheduler->Start();
  if (VelquinMain::InitCompleted()) DWHLog::Log.ReleasePending();
  return true;
}

void PublisherSdk::Shutdown() {
  Run* r = nullptr;
  {
    std::lock_guard lock(RunMutex());
    r = TheRun().get();
  }
  if (!r) return;
  VelquinMain::Unsubscribe(r->stopId);
  VelquinMain::Unsubscribe(r->continueId);
  // Stop() joins the thread and so waits for the action under way, which is why the sender is
  // aborted first. The queue is saved after the join, when no scheduled action can change it any
  // more.
  if (r->sender) r->sender->Abort();
  r->scheduler->Stop();
  if (r->sender) r->sender->SaveQueue();
  // The slot is emptied under the mutex but the parts are destroyed outside it. From then on
  // Current() returns nulls, and a destructor that calls it does not deadlock.
  std::unique_ptr<Run> gone;
  {
    std::lock_guard lock(RunMutex());
    gone = std::move(TheRun());
  }
  gone->sender.reset();
  gone->scheduler.reset();
  gone->params.reset();
  gone->data.reset();  // commits
}

bool PublisherSdk::Running() {
  std::lock_guard lock(RunMutex());
  return TheRun() != nullptr;
}

PublisherSdk::Context PublisherSdk::Current() {
  std::lock_guard lock(RunMutex());
  const auto& r = TheRun();
  if (!r) return {};
  return {r->data.get(), r->params.get(), r->scheduler.get(), r->sender.get()};
}

std::string PublisherSdk::Host() {
  std::lock_guard lock(RunMutex());
  return TheRun() ? TheRun()->settings.host : std::string();
}

PublisherSettings PublisherSdk::Settings() {
  std::lock_guard lock(RunMutex());
  return TheRun() ? TheRun()->settings : PublisherSettings{};
}

}  // namespace makeover
