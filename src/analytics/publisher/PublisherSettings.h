#pragma once
// How the publisher SDK is set up for a run: where its data lives, where records go and how they
// travel. The app fills it at start-up (the data folder, `--publisher-url`, the app's version).

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>

#include "analytics/publisher/PlayerParams.h"
#include "analytics/publisher/SdkClock.h"

namespace makeover {

struct PublisherSettings {
  /// The folder of the SDK's data file (the app's data folder).
  std::filesystem::path dataDir;
  /// The data-warehouse host, "http(s)://host[:port]" (the record paths follow it); empty: records
  /// stay queued and stored.
  std::string host;
  /// A post's whole time limit, seconds.
  double timeoutSeconds = 60;
  /// PEM certificates to trust instead of the system's (a collector with its own certificate).
  std::string caFile;
  /// Longest reply read.
  std::size_t maxReplyBytes = 64 * 1024;
  /// One connection kept for every post of a flush (off only to compare, in the benchmark).
  bool keepAlive = true;
  /// Run the scheduler on its own thread; tests leave it off and run it by hand.
  bool schedulerThread = true;
  /// The SDK's clock; null: SdkClock::Current().
  std::shared_ptr<SdkClock> clock;
  DeviceInfo device;
};

}  // namespace makeover
