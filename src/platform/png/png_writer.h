#pragma once
// Encodes pictures to PNG and writes them to disk on a thread of its own, so taking a picture costs the
// frame loop only the copy of its pixels.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include "platform/png/image.h"
#include "platform/png/png.h"

namespace engine {

class PngWriter {
 public:
  using Done = std::function<void(bool ok)>;

  explicit PngWriter(PngSpeed speed = PngSpeed::Fast);
  /// Writes every picture still queued before returning: a picture the player took is never dropped.
  /// Callbacks not yet delivered are discarded, since whatever they would touch may already be gone.
  ~PngWriter();
  PngWriter(const PngWriter&) = delete;
  PngWriter& operator=(const PngWriter&) = delete;

  /// Queues a picture. The worker encodes it and replaces `file` atomically (a temporary file beside it,
  /// then a rename), creating the folder if needed; `done` (may be empty) later reports whether the file
  /// was written. Jobs run in the order they were queued.
  void EncodeAndWrite(Image image, std::filesystem::path file, Done done);

  /// Calls the callbacks of the finished jobs, in queue order, on the calling thread. The frame loop
  /// calls this once a frame; the worker never calls a callback itself.
  void DeliverCompleted();

  /// Blocks until every queued job is written (their callbacks then wait for DeliverCompleted).
  /// For quitting and for tests; the frame loop must not wait on the writer.
  void WaitIdle();

  /// The writer the game uses. It lives until the process exits and writes what is left then; the frame
  /// loop's shutdown calls WaitIdle() and DeliverCompleted() so the last callbacks run too.
  static PngWriter& Default();

 private:
  struct Job {
    Image image;
    std::filesystem::path file;
    Done done;
  };
  struct Finished {
    Done done;
    bool ok;
  };

  void Run();
  bool Write(const Job& job) const;

  PngSpeed speed_;
  std::mutex mutex_;
  std::condition_variable wake_;  ///< the worker waits here for a job or for the stop
  std::condition_variable idle_;  ///< WaitIdle waits here for the queue to empty
  std::deque<Job> pending_;
  bool busy_ = false;  ///< the worker holds a job it took off `pending_`
  bool stopping_ = false;
  std::vector<Finished> finished_;
  std::thread worker_;  // last, so it starts after everything it uses exists
};

/// Writes `bytes` to `file` so that `file` holds either its old contents or all of the new ones, even if
/// the process dies midway: a temporary file beside it, flushed to disk, then renamed over it.
/// Logs and returns false on failure, leaving no temporary file behind.
bool WriteFileAtomically(const std::filesystem::path& file, std::span<const uint8_t> bytes);

}  // namespace engine
