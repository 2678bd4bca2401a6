#pragma once
// The publisher SDK's parts for one run: its data, the player values, the scheduler and the sender.
// The SDK's start-up (VelquinMain) calls `Start` with the run's settings before it raises
// initialisation complete; records held by the log facade until then are made once both have
// happened. `Shutdown` stores the queue, stops the scheduler and closes the data (the app's exit, and
// tests between two "runs").
//
// Start and Shutdown run on the main thread; `Current()` may be read from any thread.

#include <memory>
#include <string>

#include "analytics/publisher/PublisherSettings.h"

namespace makeover {

class MessageSender;
class PlayerParams;
class PublisherData;
class SdkScheduler;

class PublisherSdk {
 public:
  /// Borrowed parts of the running SDK; all null when it does not run.
  struct Context {
    PublisherData* data = nullptr;
    PlayerParams* params = nullptr;
    SdkScheduler* scheduler = nullptr;
    MessageSender* sender = nullptr;
  };

  /// Opens the data, reads the stored queue and starts the flushes; false (logged) when the data
  /// file cannot be opened: records are then held, not lost. A second Start while running does nothing.
  static bool Start(PublisherSettings settings);
  static void Shutdown();
  static bool Running();
  static Context Current();
  /// The configured host without a trailing "/", or empty.
  static std::string Host();
  /// The running settings (a copy).
  static PublisherSettings Settings();
};

}  // namespace makeover
