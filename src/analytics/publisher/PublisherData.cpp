/*
 * Answers reads from an in-memory map and lets a background thread carry changes to the store. A
 * write updates values_ for readers and unwritten_ for the disk under updateMutex_, then Written
 * wakes the writer. Commit swaps unwritten_ out and saves it under commitMutex_, so readers do not
 * wait for the disk. Where both are needed, commitMutex_ is taken before updateMutex_;
 * writerMutex_ guards the two flags and is not held during a commit.
 */
#include "analytics/publisher/PublisherData.h"

#include <charconv>
#include <chrono>
#include <limits>

#include "analytics/publisher/CoreLogger.h"
#include "platform/store/key_value_store.h"

namespace makeover {
namespace {

std::optional<std::int64_t> ParseLong(const std::string& text) {
  std::int64_t value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // The whole text must be the number: "12" gives 12, while "12a", " 12", an empty text or a value
  // beyond 64 bits gives nothing.
  if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
  return value;
}

}  // namespace

std::unique_ptr<PublisherData> PublisherData::Open(const std::filesystem::path& folder, std::string* error) {
  std::error_code ec;
  // The error-code form does not throw; whether the folder is usable shows when the store is
  // opened.
  std::filesystem::create_directories(folder, ec);
  auto store = engine::KeyValueStore::Open(folder / kFileName, error);
  if (!store) return nullptr;
  return std::unique_ptr<PublisherData>(new PublisherData(std::move(store)));
}

PublisherData::PublisherData(std::unique_ptr<engine::KeyValueStore> store) : store_(std::move(store)) {
  // The map is filled before the writer thread starts, so no lock is needed here.
  for (const std::string& key : store_->KeysWithPrefix("")) values_.emplace(key, store_->GetString(key));
  writer_ = std::thread([this] { WriterLoop(); });
}

PublisherData::~PublisherData() {
  {
    std::lock_guard lock(writerMutex_);
    // Set under the writer's mutex, so the writer cannot miss it between testing its condition and
    // going to sleep.
    closing_ = true;
  }
  writerWake_.notify_all();
  if (writer_.joinable()) writer_.join();
  // The writer leaves without committing once closing_ is set, so writes still waiting are saved
  // here, after the join.
  Commit();
}

const std::filesystem::path& PublisherData::File() const { return store_->File(); }

std::optional<std::string> PublisherData::GetLocked(std::string_view key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

// A deletion is kept in unwritten_ as nullopt, because Commit must still remove the key from the
// store. The last change to a key replaces earlier ones: setting 1, 2 and 3 between commits stores
// just 3.
void PublisherData::PutLocked(std::string_view key, std::optional<std::string> value) {
  if (value) {
    auto it = values_.find(key);
    if (it == values_.end()) values_.emplace(std::string(key), *value);
    else it->second = *value;
  } else if (auto it = values_.find(key); it != values_.end()) {
    values_.erase(it);
  }
  // The value is moved from here on, so this must come after values_ has taken its copy.
  auto u = unwritten_.find(key);
  if (u == unwritten_.end()) unwritten_.emplace(std::string(key), std::move(value));
  else u->second = std::move(value);
}

bool PublisherData::Has(std::string_view key) const {
  std::lock_guard lock(updateMutex_);
  return values_.find(key) != values_.end();
}

std::optional<std::string> PublisherData::GetString(std::string_view key) const {
  std::lock_guard lock(updateMutex_);
  return GetLocked(key);
}

std::optional<std::int64_t> PublisherData::GetLong(std::string_view key) const {
  auto text = GetString(key);
  if (!text) return std::nullopt;
  return ParseLong(*text);
}

std::optional<int> PublisherData::GetInt(std::string_view key) const {
  auto value = GetLong(key);
  // A number too large for an int, such as 3000000000, reads as absent instead of being cut.
  if (!value || *value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max())
    return std::nullopt;
  return static_cast<int>(*value);
}

void PublisherData::SetString(std::string_view key, std::string_view value) {
  {
    std::lock_guard lock(updateMutex_);
    PutLocked(key, std::string(value));
  }
  Written();
}

void PublisherData::SetLong(std::string_view key, std::int64_t value) { SetString(key, std::to_string(value)); }

void PublisherData::Delete(std::string_view key) {
  {
    std::lock_guard lock(updateMutex_);
    PutLocked(key, std::nullopt);
  }
  Written();
}

int PublisherData::NextSequence(std::string_view key) {
  int next = 0;
  {
    // Reading and storing under one lock keeps two callers from drawing the same number. A stored
    // 7 gives 8; a negative value or 2147483647 gives 0.
    std::lock_guard lock(updateMutex_);
    if (auto text = GetLocked(key)) {
      auto old = ParseLong(*text);
      if (!old) CoreLogger::Error("publisher data: the sequence under " + std::string(key) + " was unreadable; it starts again at 0");
      else if (*old < 0 || *old >= std::numeric_limits<int>::max()) next = 0;
      else next = static_cast<int>(*old) + 1;
    }
    PutLocked(key, std::to_string(next));
  }
  Written();
  return next;
}

int PublisherData::AddInt(std::string_view key, int amount) {
  int value = 0;
  {
    std::lock_guard lock(updateMutex_);
    auto text = GetLocked(key);
    // Added in 64 bits so that the sum of two ints can be clamped rather than overflow: 2147483647
    // + 1 stays 2147483647. An unreadable value counts as 0.
    std::int64_t sum = (text ? ParseLong(*text).value_or(0) : 0) + amount;
    if (sum > std::numeric_limits<int>::max()) sum = std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min()) sum = std::numeric_limits<int>::min();
    value = static_cast<int>(sum);
    PutLocked(key, std::to_string(value));
  }
  Written();
  return value;
}

int PublisherData::RaiseInt(std::string_view key, int value) {
  {
    std::lock_guard lock(updateMutex_);
    auto text = GetLocked(key);
    auto old = text ? ParseLong(*text) : std::nullopt;
    // Returning here skips Written, so an unchanged value costs no commit. A stored number above
    // the int range is replaced, since GetInt would read it as absent.
    if (old && *old >= value && *old <= std::numeric_limits<int>::max()) return static_cast<int>(*old);
    PutLocked(key, std::to_string(value));
  }
  Written();
  return value;
}

bool PublisherData::Commit() {
  // Held for the whole commit, so batches reach the store in the order they were taken and an
  // older value cannot overwrite a newer one.
  std::lock_guard commit(commitMutex_);
  std::map<std::string, std::optional<std::string>, std::less<>> writes;
  {
    std::lock_guard lock(updateMutex_);
    writes.swap(unwritten_);
  }
  for (auto& [key, value] : writes) {
    if (value) store_->SetString(key, *value);
    else store_->DeleteKey(key);
  }
  // Asking the store, not the batch, also catches writes left over from an earlier failed save.
  // With nothing pending there is no save at all.
  if (!store_->HasPendingWrites()) return true;
  // A failed save keeps its writes pending in the store; the next commit retries them.
  return store_->Save();
}

void PublisherData::Written() {
  bool wake = false;
  {
    std::lock_guard lock(writerMutex_);
    // Only the write that first sets dirty_ wakes the writer; those that follow join the same
    // round.
    wake = !dirty_;
    dirty_ = true;
  }
  if (wake) writerWake_.notify_one();
}

void PublisherData::WriterLoop() {
  std::unique_lock lock(writerMutex_);
  for (;;) {
    writerWake_.wait(lock, [this] { return dirty_ || closing_; });
    if (closing_) return;
    // Writes that come close together share one commit (and one sync of the disk).
    writerWake_.wait_for(lock, std::chrono::milliseconds(kCoalesceMs), [this] { return closing_; });
    if (closing_) return;
    // Cleared before the commit: a write that arrives during it sets the flag again and gets
    // another round. Cleared afterwards, that write could wait until some later one.
    dirty_ = false;
    lock.unlock();
    Commit();
    lock.lock();
  }
}

}  // namespace makeover
