#pragma once
// The publisher SDK's main object and its three events: initialisation complete, game stop and game
// continue. The events are kept on the class, not the object, so a participant can subscribe at app
// load, before any scene (and before the SDK's object) exists. Handlers run on the thread that raises
// the event (the main thread, in the game).
//
// Game stop is raised at most once until game continue is raised (focus lost, paused or quitting all
// count as one stop); initialisation complete is raised once per run, and a handler subscribed after it
// runs at once.
//
// The start-up: the app configures the SDK (its version, data folder and publisher settings) and spawns
// the object; on the object's first frame every start-up participant (IVInit) runs its Init routine in
// turn, then initialisation complete is raised (which releases the records the log facade held), and
// the A/B-configuration request goes out on the SDK's scheduler. The object raises game stop when the
// app loses focus, is paused or quits, and game continue when it regains focus or resumes.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "analytics/publisher/IVInit.h"
#include "analytics/publisher/SdkClock.h"
#include "analytics/publisher/VelquinSettings.h"
#include "platform/core/component.h"

namespace makeover {

/// What the app tells the SDK before it starts.
struct VelquinStartUp {
  std::string appVersion;
  /// The folder of the SDK's data; empty: the SDK is not started (its records are held).
  std::filesystem::path dataDir;
  VelquinSettings settings;
  /// The scheduler's own thread (tests run the scheduler by hand).
  bool schedulerThread = true;
  /// The SDK's clock; null: the machine's.
  std::shared_ptr<SdkClock> clock;
  /// How long the end of the run waits for session records under way.
  std::int64_t quitSendWaitMs = 3'000;
};

class VelquinMain : public engine::Component {
 public:
  using Handler = std::function<void()>;

  /// Sets what the next start-up uses (the app calls it before Spawn()).
  static void Configure(VelquinStartUp startUp);
  static VelquinStartUp Configuration();
  /// Adds a start-up participant; they run in the order added, after the SDK's own.
  static void AddParticipant(std::shared_ptr<IVInit> participant);

  /// The live SDK object (kept across scenes), or null.
  static inline VelquinMain* instance = nullptr;

  /// Makes the SDK's object unless one lives already; returns the live one.
  static VelquinMain* Spawn();

  /// Subscriptions; the returned id unsubscribes. An init-complete handler subscribed after the
  /// start-up has completed runs at once (and is not kept).
  static int SubscribeInitComplete(Handler handler);
  static int SubscribeGameStop(Handler handler);
  static int SubscribeGameContinue(Handler handler);
  static void Unsubscribe(int id);

  static bool InitCompleted();

  /// Raised by the SDK's start-up when it has finished (once per run; later calls do nothing).
  static void RaiseInitComplete();
  /// Focus lost, pause or quit. Only the first stop after a continue (or since the start) is raised.
  static void RaiseGameStop();
  /// Focus regained or resumed after a stop; nothing if the game is not stopped.
  static void RaiseGameContinue();
  static bool GameStopped();

  /// Ends the SDK's run: waits (briefly) for session records under way, stops the counters, stores the
  /// queue and closes the SDK's data. The app calls it after its last frame; the object's destruction
  /// calls it too. Nothing when the SDK does not run.
  static void Shutdown();

  /// Sends the A/B-configuration request now and waits for the reply, on the calling thread (the
  /// start-up schedules it on the SDK's scheduler). A good reply is applied to the configuration store
  /// on the main thread, at the next frame, where the game reads its configuration objects; nothing is
  /// applied otherwise and the configuration stays as it was. False when no good reply came.
  static bool RequestAbConfigs();

  /// Forgets every handler and the start-up state (tests and a new run in one process).
  static void ResetForTests();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void OnApplicationFocus(bool focus) override;
  void OnApplicationPause(bool pause) override;

 private:
  engine::Routine StartUp();
};

}  // namespace makeover
