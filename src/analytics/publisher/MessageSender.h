#pragma once
// The sender: a thread-safe queue of wrapped records (at most 100; the oldest goes first), flushed
// every 5 s on the SDK's scheduler. A flush posts the oldest wrapper while there is one, until three
// posts in a row fail; a failed wrapper goes back to the end of the queue with one more failure. A
// flush that stopped on three failures slows every later flush to 30 s for the rest of the run.
//
// The queue is stored under "Request_Queue" in the SDK's data at every game stop and at shutdown, and
// read back at start (and at a continue, when something other than this run's own stop wrote it). A
// stored queue that cannot be read is kept aside under "Request_Queue.unreadable" and replaced by an
// empty one. With no host configured nothing is posted: the records wait, stored, and the log says so
// once.

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analytics/publisher/DataWrapper.h"
#include "analytics/publisher/PublisherHttp.h"
#include "analytics/publisher/PublisherSettings.h"

namespace makeover {

class DwhMessage;
class PublisherData;
class RepeatingAction;
class SdkScheduler;

class MessageSender {
 public:
  static constexpr const char* CachedRequestList = "Request_Queue";
  static constexpr const char* kUnreadableKey = "Request_Queue.unreadable";
  static constexpr std::size_t kQueueLimit = 100;
  static constexpr std::int64_t kFlushIntervalMs = 5'000;
  static constexpr std::int64_t kSlowFlushIntervalMs = 30'000;
  static constexpr int kFailuresInARow = 3;
  /// The longest stored queue read back (100 records are far below it).
  static constexpr std::size_t kMaxStoredBytes = 4 * 1024 * 1024;

  MessageSender(PublisherData& data, SdkScheduler& scheduler, const PublisherSettings& settings);
  ~MessageSender();
  MessageSender(const MessageSender&) = delete;
  MessageSender& operator=(const MessageSender&) = delete;

  /// The running SDK's sender, or null.
  static MessageSender* Instance();

  /// Wraps the record and queues the wrapper.
  void Enqueue(const DwhMessage& record);
  /// Queues a wrapper (the oldest is dropped when the queue is full).
  void Add(DataWrapper wrapper);

  /// One flush (the scheduler runs it every interval).
  void FlushQueue();
  /// Stores the queue (and the post under way) under "Request_Queue", durably.
  void SaveQueue();
  /// Reads the stored queue back in front of what is queued. At a continue, a stored queue this run
  /// wrote itself is not read again (its records are still queued, or already sent).
  void LoadQueue(bool atContinue);

  /// Posts one wrapper at once on a connection of its own, outside the queue (the session record is
  /// sent so, on a thread of its own). Throws what `DataWrapper::Send` throws.
  void SendNow(const DataWrapper& wrapper) const;
  /// How posts are made (address, time-out, trusted certificates, User-Agent).
  const PublisherHttpOptions& HttpOptions() const { return httpOptions_; }
  const std::string& Host() const { return host_; }

  /// Gives up the post under way and every later one (shutdown).
  void Abort() { abort_ = true; }

  std::size_t QueueSize() const;
  /// A copy of the queue, oldest first (tests, the benchmark).
  std::vector<DataWrapper> Queued() const;
  void ClearQueue();
  /// The flush interval now: 5 s, or 30 s after a flush that ended on failures.
  std::int64_t FlushIntervalMs() const;

  /// The stored form of wrappers, and its reader: nothing, with the reason, for a text that is not a
  /// list of at most 100 wrappers of the record types, or longer than kMaxStoredBytes.
  static std::string WriteStoredQueue(const std::vector<DataWrapper>& wrappers);
  static std::optional<std::vector<DataWrapper>> ReadStoredQueue(std::string_view text, std::string* why);

 private:
  std::optional<DataWrapper> TakeOldest();
  void AddLocked(DataWrapper wrapper);
  std::vector<DataWrapper> SnapshotLocked() const;

  PublisherData& data_;
  SdkScheduler& scheduler_;
  std::string host_;
  PublisherHttpOptions httpOptions_;
  std::shared_ptr<RepeatingAction> flushing_;

  mutable std::mutex mutex_;
  std::deque<DataWrapper> waitingQueue_;
  std::optional<DataWrapper> inFlight_;
  std::string lastSaved_;  // the text this run stored last
  std::size_t dropped_ = 0;
  bool toldNoHost_ = false;
  std::atomic<bool> abort_{false};
};

}  // namespace makeover
