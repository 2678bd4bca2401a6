/*
 * Runs the SDK from start-up to shutdown and delivers its three events to subscribers. Start
 * launches the StartUp routine, which builds the counters, awaits the participants one after
 * another, raises init complete and then schedules the A/B request. Shutdown detaches the
 * counters, flushes what is left within a time limit and closes the SDK. Two function-local
 * singletons hold the shared state, each behind its own mutex: one has the subscribers and event
 * flags, the other the configuration, participants and counters. Neither mutex is held while a
 * handler, a participant or a wait runs.
 */
#include "analytics/publisher/VelquinMain.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <utility>
#include <vector>

#include "analytics/publisher/CoreLogger.h"
#include "analytics/publisher/DWHLog.h"
#include "analytics/publisher/MessageSender.h"
#include "analytics/publisher/PlayTimeCounter.h"
#include "analytics/publisher/PlayerParams.h"
#include "analytics/publisher/PublisherSdk.h"
#include "analytics/publisher/ResourceCounter.h"
#include "analytics/publisher/RetentionCounter.h"
#include "analytics/publisher/SdkScheduler.h"
#include "analytics/publisher/SendConfig.h"
#include "analytics/publisher/VAction.h"
#include "analytics/publisher/VelquinConfig.h"
#include "platform/core/game_object.h"
#include "platform/services/main_thread_calls.h"

namespace makeover {
namespace {

enum class Channel { InitComplete, GameStop, GameContinue };

struct Subscriber {
  int id;
  Channel channel;
  VelquinMain::Handler handler;
};

struct Hub {
  std::mutex mutex;
  std::vector<Subscriber> subscribers;
  // Ids start at 1, which leaves 0 for a handler that ran at once and was not stored.
  int nextId = 1;
  bool initCompleted = false;
  bool stopped = false;
};

// Built on first use, so code that subscribes during static initialisation still finds a
// constructed hub.
Hub& TheHub() {
  static Hub hub;
  return hub;
}

struct StartUpState {
  std::mutex mutex;
  VelquinStartUp startUp;
  std::vector<std::shared_ptr<IVInit>> participants;
  // The SDK's own parts for the run under way.
  std::shared_ptr<PlayTimeCounter> playTime;
  std::shared_ptr<RetentionCounter> retention;
  // The sole owner; ResourceCounter's instance is a bare pointer to the same object and must be
  // cleared before this is released.
  std::unique_ptr<ResourceCounter> resources;
  // The start-up started the SDK's run (and so its shutdown ends it).
  bool startedSdk = false;
};

StartUpState& TheStartUp() {
  static StartUpState state;
  return state;
}

int Subscribe(Channel channel, VelquinMain::Handler handler) {
  Hub& hub = TheHub();
  std::lock_guard lock(hub.mutex);
  // ResetForTests does not rewind nextId, so an id from before a reset does not match a handler
  // added after it.
  int id = hub.nextId++;
  hub.subscribers.push_back({id, channel, std::move(handler)});
  return id;
}

// Handlers are copied out before they run, so one may subscribe or unsubscribe while it runs.
void Raise(Channel channel) {
  std::vector<VelquinMain::Handler> handlers;
  {
    // The copy also fixes who is called: a handler removed by an earlier one in the same raise
    // still runs, and a stop or continue handler added meanwhile waits for the next raise.
    Hub& hub = TheHub();
    std::lock_guard lock(hub.mutex);
    for (const Subscriber& s : hub.subscribers)
      if (s.channel == channel) handlers.push_back(s.handler);
  }
  for (auto& h : handlers)
    if (h) h();
}

}  // namespace

void VelquinMain::Configure(VelquinStartUp startUp) {
  StartUpState& state = TheStartUp();
  std::lock_guard lock(state.mutex);
  state.startUp = std::move(startUp);
}

VelquinStartUp VelquinMain::Configuration() {
  StartUpState& state = TheStartUp();
  std::lock_guard lock(state.mutex);
  return state.startUp;
}

void VelquinMain::AddParticipant(std::shared_ptr<IVInit> participant) {
  StartUpState& state = TheStartUp();
  std::lock_guard lock(state.mutex);
  state.participants.push_back(std::move(participant));
}

VelquinMain* VelquinMain::Spawn() {
  if (instance) return instance;
  engine::GameObject* object = engine::GameObject::Create("VelquinMain");
  engine::GameObject::DontDestroyOnLoad(object);
  return object->AddComponent<VelquinMain>();
}

void VelquinMain::Awake() {
  // A second object destroys itself and leaves `instance` alone. Start and OnDestroy compare
  // against `instance` for the same reason: the duplicate must neither run the start-up again nor
  // shut down the live run.
  if (instance && instance != this) {
    engine::GameObject::Destroy(&gameObject());
    return;
  }
  instance = this;
  engine::GameObject::DontDestroyOnLoad(&gameObject());
}

void VelquinMain::Start() {
  if (instance != this) return;
  StartRoutine(StartUp());
}

namespace {

PublisherSettings PublisherSettingsOf(const VelquinStartUp& startUp) {
  PublisherSettings s;
  s.dataDir = startUp.dataDir;
  s.host = startUp.settings.publisherUrl;
  s.timeoutSeconds = startUp.settings.timeoutSeconds;
  s.caFile = startUp.settings.trustedCaFile;
  s.schedulerThread = startUp.schedulerThread;
  s.clock = startUp.clock;
  s.device.gameId = startUp.settings.gameId;
  // An empty version leaves whatever the device settings hold by default.
  if (!startUp.appVersion.empty()) s.device.appVersion = startUp.appVersion;
  return s;
}

// Starts the SDK's data, sender and counters; their participants go first in the start-up. Nothing
// when it was not configured or its data cannot be opened (the facade then holds its records).
std::vector<std::shared_ptr<IVInit>> StartSdk(const VelquinStartUp& startUp) {
  // An empty result does double duty: it adds no SDK participants, and it tells StartUp not to
  // schedule the A/B request.
  if (startUp.dataDir.empty()) {
    CoreLogger::Warning("the publisher SDK has no data folder configured; it does not start and its records are held");
    return {};
  }
  if (PublisherSdk::Running()) {
    CoreLogger::Warning("the publisher SDK was started before its start-up; its counters do not run");
    return {};
  }
  if (const std::string& ca = startUp.settings.trustedCaFile; !ca.empty()) {
    // The error code overload reports a failed lookup as false instead of throwing. The check only
    // logs; the start goes on either way.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(ca, ec))
      CoreLogger::Error("the publisher's trusted certificate file \"" + ca +
                        "\" cannot be read; every HTTPS connection to the host will be refused");
  }
  // This must succeed before the counters are made, because ResourceCounter takes the scheduler
  // that the running SDK provides.
  if (!PublisherSdk::Start(PublisherSettingsOf(startUp))) return {};
  StartUpState& state = TheStartUp();
  std::lock_guard lock(state.mutex);
  state.startedSdk = true;
  state.playTime = std::make_shared<PlayTimeCounter>();
  state.retention = std::make_shared<RetentionCounter>();
  state.resources = std::make_unique<ResourceCounter>(*PublisherSdk::Current().scheduler);
  ResourceCounter::SetInstance(state.resources.get());
  // The sink looks the counter up on each call instead of capturing it, so an amount logged after
  // the instance is cleared is ignored rather than sent to a destroyed counter.
  DWHLog::Log.SetResourceSink([](FlowType flowType, std::string_view itemType, std::string_view itemId,
                                 std::string_view currency, std::int64_t amount) {
    if (ResourceCounter* counter = ResourceCounter::Instance())
      counter->Summarize(flowType, itemType, itemId, currency, amount);
  });
  return {state.playTime, state.retention};
}

}  // namespace

engine::Routine VelquinMain::StartUp() {
  // A copy, so a Configure call made while the routine is suspended does not alter this run.
  const VelquinStartUp startUp = Configuration();
  std::vector<std::shared_ptr<IVInit>> participants = StartSdk(startUp);
  // Decided before the app's participants join the list; afterwards a non-empty list would no
  // longer show that the SDK started.
  const bool started = !participants.empty();
  {
    StartUpState& state = TheStartUp();
    std::lock_guard lock(state.mutex);
    // Copied under the lock, which is released before the first co_await: the routine can stay
    // suspended while other code calls AddParticipant. One added after this point is not run by
    // this start-up.
    participants.insert(participants.end(), state.participants.begin(), state.participants.end());
  }
  for (const auto& participant : participants) co_await participant->Init();
  RaiseInitComplete();
  // The A/B request waits for the network: it goes out on the SDK's scheduler, not this thread.
  SdkScheduler* scheduler = PublisherSdk::Current().scheduler;
  if (started && scheduler)
    scheduler->ScheduleNow(std::make_shared<CallbackAction>([] { RequestAbConfigs(); }));
}

bool VelquinMain::RequestAbConfigs() {
  const PublisherSdk::Context sdk = PublisherSdk::Current();
  // Without player parameters there is nothing to describe to the gateway, so no request is made.
  if (!sdk.params) return false;
  const PublisherSettings settings = PublisherSdk::Settings();
  VelquinConfigStore& store = VelquinConfigStore::Instance();
  SendConfig::Player player;
  player.interstitialCount = sdk.params->InterstitialAdCount();
  player.rewardCount = sdk.params->RewardAdCount();
  player.maxPassedLevel = sdk.params->MaxPassedLevel();
  player.firstLoginMillis = sdk.params->FirstLoginMs();
  player.deviceName = sdk.params->Device().deviceName;
  player.platform = sdk.params->Device().platform;
  player.appVersion = sdk.params->Device().appVersion;
  // The test and values saved from the last applied reply go back with this request.
  player.runningAbTesting = store.RunningAbTesting();
  for (auto& [name, value] : store.AbTestingConfigs()) player.abTestingConfigs.push_back({name, value});
  GatewayTarget target;
  target.host = settings.host;
  target.gameId = sdk.params->Device().gameId;
  target.timeoutSeconds = settings.timeoutSeconds;
  target.caFile = settings.caFile;
  // A game named "Demo" at version 1.2 gives "Demo/1.2 VelquinSDK/" followed by the SDK version.
  target.userAgent = settings.device.gameName + "/" + settings.device.appVersion + " VelquinSDK/" +
                     std::string(DwhMessage::kSdkVersion);
  std::optional<ReceiveConfig> reply = SendConfig(player).Connect(target);
  if (!reply) return false;
  // The configuration objects are read on the main thread without a lock: they change there too.
  engine::MainThreadCalls::Post([reply = std::move(*reply)] {
    reply.ApplyTo(VelquinConfigStore::Instance());
    CoreLogger::Info("A/B configuration applied: " + std::to_string(reply.Configs.size()) + " values, running \"" +
                     reply.RunningAbTesting + "\"");
  });
  // True means a good reply was queued for the main thread. The store may still hold the old
  // values when this returns, which is why the posted call owns the reply.
  return true;
}

namespace {

// One last flush at the end of the run, on the scheduler (behind a flush under way), so what the run
// logged reaches the host now rather than at the next start. Returns a wait for it.
std::function<bool(std::int64_t)> FinalFlush() {
  const PublisherSdk::Context sdk = PublisherSdk::Current();
  // With no way to send or nothing queued, the returned wait succeeds at once and the shutdown is
  // not delayed.
  if (!sdk.scheduler || !sdk.sender || !sdk.scheduler->Running() || PublisherSdk::Host().empty() ||
      sdk.sender->QueueSize() == 0)
    return [](std::int64_t) { return true; };
  struct Done {
    std::mutex mutex;
    std::condition_variable cv;
    bool done = false;
  };
  // Shared by the scheduled action and the returned wait, since the wait can time out and go away
  // before the action signals.
  auto done = std::make_shared<Done>();
  sdk.scheduler->ScheduleNow(std::make_shared<CallbackAction>([done] {
    if (MessageSender* sender = MessageSender::Instance()) sender->FlushQueue();
    std::lock_guard lock(done->mutex);
    done->done = true;
    done->cv.notify_all();
  }));
  return [done](std::int64_t ms) {
    std::unique_lock lock(done->mutex);
    // The predicate covers a flush that finished before the wait began, and with 0 ms left it
    // still reports whether the flush is done.
    return done->cv.wait_for(lock, std::chrono::milliseconds(ms), [&] { return done->done; });
  };
}

}  // namespace

void VelquinMain::Shutdown() {
  std::shared_ptr<PlayTimeCounter> playTime;
  std::shared_ptr<RetentionCounter> retention;
  std::unique_ptr<ResourceCounter> resources;
  std::int64_t waitMs = 0;
  {
    // Everything is moved out and startedSdk cleared in one locked step, so a second call, such as
    // the object's destruction after the app's own call, returns early. The waits below then run
    // without the lock.
    StartUpState& state = TheStartUp();
    std::lock_guard lock(state.mutex);
    if (!state.startedSdk) return;
    state.startedSdk = false;
    playTime = std::move(state.playTime);
    retention = std::move(state.retention);
    resources = std::move(state.resources);
    waitMs = state.startUp.quitSendWaitMs;
  }
  // New amounts are cut off first, so the flush below covers the counter's final totals.
  DWHLog::Log.SetResourceSink(nullptr);
  ResourceCounter::SetInstance(nullptr);
  // Totals not flushed yet go on the queue, which the last flush sends and the shutdown stores.
  if (resources && PublisherSdk::Running()) resources->Flush();
  // The session record of the quit and the last flush travel side by side, within one wait.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  // Both waits draw on one deadline: of 3000 ms, a session wait of 1200 ms leaves the flush 1800
  // ms. Past the deadline the result is held at 0 rather than going negative.
  auto left = [&] {
    return std::max<std::int64_t>(0, std::chrono::duration_cast<std::chrono::milliseconds>(
                                         deadline - std::chrono::steady_clock::now())
                                         .count());
  };
  // Scheduled after the totals are queued, because it checks the queue size, and before the
  // session wait, so that the two overlap.
  const auto flushed = FinalFlush();
  if (playTime && !playTime->WaitForSends(left()))
    CoreLogger::Warning("a session record was still being sent when the run ended; it is dropped");
  if (!flushed(left()))
    CoreLogger::Warning("the last flush did not finish when the run ended; what it did not send is stored");
  // Comes after both waits, since the flush needs the scheduler and sender that this stops.
  PublisherSdk::Shutdown();
  // Only now: a periodic flush of the counter may have been under way on the scheduler until its stop.
  resources.reset();
}

void VelquinMain::OnDestroy() {
  if (instance != this) return;
  instance = nullptr;
  Shutdown();
}

// Losing the focus, being paused and quitting are one stop until the app is back.
void VelquinMain::OnApplicationFocus(bool focus) {
  if (focus) RaiseGameContinue();
  else RaiseGameStop();
}

void VelquinMain::OnApplicationPause(bool pause) {
  if (pause) RaiseGameStop();
  else RaiseGameContinue();
}

int VelquinMain::SubscribeInitComplete(Handler handler) {
  {
    Hub& hub = TheHub();
    std::unique_lock lock(hub.mutex);
    if (hub.initCompleted) {
      // Released before the call, because the handler may use the hub itself and the mutex is not
      // recursive.
      lock.unlock();
      if (handler) handler();
      return 0;
    }
  }
  return Subscribe(Channel::InitComplete, std::move(handler));
}

int VelquinMain::SubscribeGameStop(Handler handler) { return Subscribe(Channel::GameStop, std::move(handler)); }

int VelquinMain::SubscribeGameContinue(Handler handler) {
  return Subscribe(Channel::GameContinue, std::move(handler));
}

void VelquinMain::Unsubscribe(int id) {
  Hub& hub = TheHub();
  std::lock_guard lock(hub.mutex);
  // An unknown id, 0 included, matches nothing and is ignored.
  std::erase_if(hub.subscribers, [id](const Subscriber& s) { return s.id == id; });
}

bool VelquinMain::InitCompleted() {
  Hub& hub = TheHub();
  std::lock_guard lock(hub.mutex);
  return hub.initCompleted;
}

bool VelquinMain::GameStopped() {
  Hub& hub = TheHub();
  std::lock_guard lock(hub.mutex);
  return hub.stopped;
}

void VelquinMain::RaiseInitComplete() {
  {
    Hub& hub = TheHub();
    std::lock_guard lock(hub.mutex);
    if (hub.initCompleted) return;
    // Set before the handlers run, so one that subscribes another init-complete handler has it
    // called at once instead of stored and then erased below.
    hub.initCompleted = true;
  }
  Raise(Channel::InitComplete);
  // One-shot: the start-up completes once a run.
  Hub& hub = TheHub();
  std::lock_guard lock(hub.mutex);
  std::erase_if(hub.subscribers, [](const Subscriber& s) { return s.channel == Channel::InitComplete; });
}

void VelquinMain::RaiseGameStop() {
  {
    Hub& hub = TheHub();
    std::lock_guard lock(hub.mutex);
    // The flag is tested and changed under one lock, so overlapping signals collapse: focus lost,
    // pause, resume, focus regained gives one stop and one continue.
    if (hub.stopped) return;
    hub.stopped = true;
  }
  Raise(Channel::GameStop);
}

void VelquinMain::RaiseGameContinue() {
  {
    Hub& hub = TheHub();
    std::lock_guard lock(hub.mutex);
    if (!hub.stopped) return;
    hub.stopped = false;
  }
  Raise(Channel::GameContinue);
}

void VelquinMain::ResetForTests() {
  {
    Hub& hub = TheHub();
    std::lock_guard lock(hub.mutex);
    hub.subscribers.clear();
    hub.initCompleted = false;
    hub.stopped = false;
  }
  // Runs before the configuration is cleared, because it reads the wait limit from there, and
  // after the hub lock is released.
  Shutdown();
  StartUpState& state = TheStartUp();
  std::lock_guard lock(state.mutex);
  state.participants.clear();
  state.startUp = {};
}

}  // namespace makeover
