#include "analytics/publisher/VelquinMain.h"

#include <mutex>
#include <utility>
#include <vector>

#include "platform/core/game_object.h"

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
  int nextId = 1;
  bool initCompleted = false;
  bool stopped = false;
};

Hub& TheHub() {
  static Hub hub;
  return hub;
}

struct StartUpState {
  std::mutex mutex;
  VelquinStartUp startUp;
  std::vector<std::shared_ptr<IVInit>> participants;
};

StartUpState& TheStartUp() {
  static StartUpState state;
  return state;
}

int Subscribe(Channel channel, VelquinMain::Handler handler) {
  Hub& hub = TheHub();
  std::lock_guard lock(hub.mutex);
  int id = hub.nextId++;
  hub.subscribers.push_back({id, channel, std::move(handler)});
  return id;
}

// Handlers are copied out before they run, so one may subscribe or unsubscribe while it runs.
void Raise(Channel channel) {
  std::vector<VelquinMain::Handler> handlers;
  {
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

engine::Routine VelquinMain::StartUp() {
  std::vector<std::shared_ptr<IVInit>> participants;
  {
    StartUpState& state = TheStartUp();
    std::lock_guard lock(state.mutex);
    participants = state.participants;
  }
  for (const auto& participant : participants) co_await participant->Init();
  RaiseInitComplete();
}

void VelquinMain::OnDestroy() {
  if (instance == this) instance = nullptr;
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
  StartUpState& state = TheStartUp();
  std::lock_guard lock(state.mutex);
  state.participants.clear();
  state.startUp = {};
}

}  // namespace makeover
