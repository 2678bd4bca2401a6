#pragma once
// The SDK's play-time counter: one session record for every stretch of play, from the start-up (or a
// game continue) to the next game stop, sent at once on a thread of its own rather than through the
// queue, so a stop never waits for the network. A session record that fails to send is logged as a
// warning and dropped.

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

#include "analytics/publisher/IVInit.h"

namespace makeover {

class PlayTimeCounter : public IVInit {
 public:
  static constexpr const char* TotalTimeKey = "USER_TOTAL_TIME";
  /// When this run's first stretch of play began, seconds since the epoch (set once by Init).
  static inline std::int64_t SessionStartTime = 0;

  PlayTimeCounter();
  ~PlayTimeCounter() override;
  PlayTimeCounter(const PlayTimeCounter&) = delete;
  PlayTimeCounter& operator=(const PlayTimeCounter&) = delete;

  /// Starts the first stretch and subscribes to game stop and continue; yields once.
  engine::Routine Init() override;

  /// Waits until every session record under way has been sent or failed, at most `timeoutMs`;
  /// false when some are still under way.
  bool WaitForSends(std::int64_t timeoutMs);
  /// The start of the stretch under way, seconds.
  std::int64_t StartTime() const { return startTime_; }

 private:
  struct Sends {
    std::mutex mutex;
    std::condition_variable done;
    int underWay = 0;
  };

  void OnStop();
  void OnContinue();

  std::int64_t startTime_ = 0;
  int stopId_ = 0;
  int continueId_ = 0;
  // Shared with the sending threads, which may outlive this counter at the very end of a run.
  std::shared_ptr<Sends> sends_ = std::make_shared<Sends>();
};

}  // namespace makeover
