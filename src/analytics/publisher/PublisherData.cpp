#include "analytics/publisher/PublisherData.h"

#include <charconv>
#include <limits>

#include "analytics/publisher/CoreLogger.h"
#include "platform/store/key_value_store.h"

namespace makeover {
namespace {

std::optional<std::int64_t> ParseLong(const std::string& text) {
  std::int64_t value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
  return value;
}

}  // namespace

std::unique_ptr<PublisherData> PublisherData::Open(const std::filesystem::path& folder, std::string* error) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  auto store = engine::KeyValueStore::Open(folder / kFileName, error);
  if (!store) return nullptr;
  return std::unique_ptr<PublisherData>(new PublisherData(std::move(store)));
}

PublisherData::PublisherData(std::unique_ptr<engine::KeyValueStore> store) : store_(std::move(store)) {
  writer_ = std::thread([this] { WriterLoop(); });
}

PublisherData::~PublisherData() {
  {
    std::lock_guard lock(writerMutex_);
    closing_ = true;
  }
  writerWake_.notify_all();
  if (writer_.joinable()) writer_.join();
  Commit();
}

const std::filesystem::path& PublisherData::File() const { return store_->File(); }

bool PublisherData::Has(std::string_view key) const { return store_->HasKey(key); }

std::optional<std::string> PublisherData::GetString(std::string_view key) const {
  std::lock_guard lock(updateMutex_);
  if (!store_->HasKey(key)) return std::nullopt;
  return store_->GetString(key);
}

std::optional<std::int64_t> PublisherData::GetLong(std::string_view key) const {
  auto text = GetString(key);
  if (!text) return std::nullopt;
  return ParseLong(*text);
}

std::optional<int> PublisherData::GetInt(std::string_view key) const {
  auto value = GetLong(key);
  if (!value || *value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max())
    return std::nullopt;
  return static_cast<int>(*value);
}

void PublisherData::SetString(std::string_view key, std::string_view value) {
  {
    std::lock_guard lock(updateMutex_);
    store_->SetString(key, value);
  }
  Written();
}

void PublisherData::SetLong(std::string_view key, std::int64_t value) { SetString(key, std::to_string(value)); }

void PublisherData::Delete(std::string_view key) {
  {
    std::lock_guard lock(updateMutex_);
    store_->DeleteKey(key);
  }
  Written();
}

int PublisherData::NextSequence(std::string_view key) {
  int next = 0;
  {
    std::lock_guard lock(updateMutex_);
    if (store_->HasKey(key)) {
      auto old = ParseLong(store_->GetString(key));
      if (!old) CoreLogger::Error("publisher data: the sequence under " + std::string(key) + " was unreadable; it starts again at 0");
      else if (*old >= std::numeric_limits<int>::max()) next = 0;
      else next = static_cast<int>(*old) + 1;
    }
    store_->SetString(key, std::to_string(next));
  }
  Written();
  return next;
}

int PublisherData::AddInt(std::string_view key, int amount) {
  int value = 0;
  {
    std::lock_guard lock(updateMutex_);
    auto old = ParseLong(store_->GetString(key)).value_or(0);
    std::int64_t sum = old + amount;
    if (sum > std::numeric_limits<int>::max()) sum = std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min()) sum = std::numeric_limits<int>::min();
    value = static_cast<int>(sum);
    store_->SetString(key, std::to_string(value));
  }
  Written();
  return value;
}

int PublisherData::RaiseInt(std::string_view key, int value) {
  {
    std::lock_guard lock(updateMutex_);
    auto old = store_->HasKey(key) ? ParseLong(store_->GetString(key)) : std::nullopt;
    if (old && *old >= value) return static_cast<int>(*old);
    store_->SetString(key, std::to_string(value));
  }
  Written();
  return value;
}

bool PublisherData::Commit() {
  if (!store_->HasPendingWrites()) return true;
  return store_->Save();
}

void PublisherData::Written() {
  {
    std::lock_guard lock(writerMutex_);
    dirty_ = true;
  }
  writerWake_.notify_one();
}

void PublisherData::WriterLoop() {
  std::unique_lock lock(writerMutex_);
  for (;;) {
    writerWake_.wait(lock, [this] { return dirty_ || closing_; });
    if (closing_) return;
    dirty_ = false;
    lock.unlock();
    Commit();
    lock.lock();
  }
}

}  // namespace makeover
