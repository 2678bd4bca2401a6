/*
 * Passes texts from the game to one writer thread through a slot that holds a single job. Submit
 * starts the thread on first use and fills the slot; Run empties it and commits with the mutex
 * released, so a slow store does not hold up Submit. The mutex guards the slot and the flags, and
 * Flush sleeps until the slot is empty and no commit is running.
 */
#include "core/SaveWriter.h"

#include <system_error>
#include <utility>

#include "platform/core/log.h"
#include "platform/store/key_value_store.h"

namespace makeover {

SaveWriter::~SaveWriter() {
  {
    std::lock_guard lock(mutex_);
    // Set under the mutex, or Run could test stop_, miss the wake-up and then sleep forever.
    stop_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

bool SaveWriter::Commit(const Job& job) {
  job.store->SetString(job.key, job.text);
  return job.store->Save();
}

void SaveWriter::Submit(engine::KeyValueStore* store, std::string key, std::string text) {
  if (!store) return;
  Job job{store, std::move(key), std::move(text)};
  {
    std::unique_lock lock(mutex_);
    if (!thread_.joinable() && !noThread_) {
      try {
        thread_ = std::thread([this] { Run(); });
      } catch (const std::system_error& e) {
        noThread_ = true;
        engine::Log::Warning(std::string("saved record: cannot start the writer thread (") + e.what() +
                             "); the record is committed on the main thread");
      }
    }
    if (!noThread_) {
      waiting_ = std::move(job);
      lock.unlock();
      wake_.notify_one();
      return;
    }
  }
  const bool ok = Commit(job);
  if (!ok) failures_.fetch_add(1);
  commits_.fetch_add(1);
}

void SaveWriter::Flush() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return !waiting_ && !busy_; });
}

void SaveWriter::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || waiting_; });
    if (!waiting_) break;  // stopping with nothing left to commit
    Job job = std::move(*waiting_);
    waiting_.reset();
    // Raised before the mutex is released: the slot is already empty, and Flush would otherwise
    // return in mid-commit.
    busy_ = true;
    lock.unlock();
    const bool ok = Commit(job);
    if (!ok) failures_.fetch_add(1);
    commits_.fetch_add(1);
    lock.lock();
    busy_ = false;
    if (!waiting_) idle_.notify_all();
  }
  idle_.notify_all();
}

}  // namespace makeover
