#pragma once
// Commits the saved record's text to the key-value store on a thread of its own, so no frame waits
// for the disk. Only the newest text matters: a text handed over while an older one is being
// committed replaces any text still waiting, so a slow disk costs commits, never frames.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace engine {
class KeyValueStore;
}

namespace makeover {

class SaveWriter {
 public:
  SaveWriter() = default;
  /// Commits the text still waiting, then stops the thread.
  ~SaveWriter();
  SaveWriter(const SaveWriter&) = delete;
  SaveWriter& operator=(const SaveWriter&) = delete;

  /// Hands `text` over to be stored under `key` in `store` (borrowed: it must outlive the commit; Flush
  /// or destroy the writer before closing it) and committed durably. Returns at once. Without a thread
  /// (none could be started) the commit runs here.
  void Submit(engine::KeyValueStore* store, std::string key, std::string text);
  /// Waits until every text handed over has been committed or has failed.
  void Flush();

  /// Commits finished, and those of them that failed (the store logs each reason).
  std::uint64_t Commits() const { return commits_.load(); }
  std::uint64_t Failures() const { return failures_.load(); }

 private:
  struct Job {
    engine::KeyValueStore* store = nullptr;
    std::string key;
    std::string text;
  };
  void Run();
  static bool Commit(const Job& job);

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::optional<Job> waiting_;
  bool busy_ = false;
  bool stop_ = false;
  bool noThread_ = false;
  std::thread thread_;
  std::atomic<std::uint64_t> commits_{0};
  std::atomic<std::uint64_t> failures_{0};
};

}  // namespace makeover
