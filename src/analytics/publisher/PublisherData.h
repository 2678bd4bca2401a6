#pragma once
// The SDK's persistent key-value data: ints, longs and texts by key in an SQLite file of its own
// ("publisher.sqlite" in the data folder), apart from the game's store so neither can damage the
// other. Absent keys read as nothing (std::nullopt), so "never set" and "set to 0 / empty" differ.
//
// Every value is read into memory when the data opens; reads and writes work on that copy under a
// lock of their own, so a record made on the main thread never waits for the disk. Writes are handed
// to the engine's store and committed durably (WAL, synchronous=FULL, one transaction for everything
// written since the last commit) by the data's writer thread within kCoalesceMs. `Commit()` commits at once
// and waits (the game stop and shutdown call it). A file that is not a database is moved aside by the
// engine's store, which then starts empty.

#include <condition_variable>
#include <map>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace engine {
class KeyValueStore;
}

namespace makeover {

class PublisherData {
 public:
  static constexpr const char* kFileName = "publisher.sqlite";
  /// How long the writer thread gathers writes before it commits them.
  static constexpr int kCoalesceMs = 50;

  /// Opens (or creates) `<folder>/publisher.sqlite`; null with `error` set when it cannot.
  static std::unique_ptr<PublisherData> Open(const std::filesystem::path& folder, std::string* error);
  ~PublisherData();
  PublisherData(const PublisherData&) = delete;
  PublisherData& operator=(const PublisherData&) = delete;

  bool Has(std::string_view key) const;
  std::optional<std::string> GetString(std::string_view key) const;
  /// Nothing when absent or not a whole number in range (a damaged value reads as absent).
  std::optional<int> GetInt(std::string_view key) const;
  std::optional<std::int64_t> GetLong(std::string_view key) const;

  void SetString(std::string_view key, std::string_view value);
  void SetInt(std::string_view key, int value) { SetLong(key, value); }
  void SetLong(std::string_view key, std::int64_t value);
  void Delete(std::string_view key);

  /// 0 when `key` is absent, otherwise the stored value + 1; stores and returns it (atomically).
  int NextSequence(std::string_view key);
  /// Adds `amount` to the int under `key` (absent: 0) and returns the new value (atomically).
  int AddInt(std::string_view key, int amount);
  /// Raises the int under `key` to `value` if it is absent or lower; returns the value kept.
  int RaiseInt(std::string_view key, int value);

  /// Commits every write so far, durably; false (logged) when the disk refused.
  bool Commit();
  const std::filesystem::path& File() const;

 private:
  explicit PublisherData(std::unique_ptr<engine::KeyValueStore> store);
  void Written();
  void WriterLoop();

  /// Sets (or, with nullopt, deletes) a value in memory and marks it for the writer; lock held.
  void PutLocked(std::string_view key, std::optional<std::string> value);
  std::optional<std::string> GetLocked(std::string_view key) const;

  std::unique_ptr<engine::KeyValueStore> store_;
  // Guards the values and the writes not handed to the store yet.
  mutable std::mutex updateMutex_;
  std::map<std::string, std::string, std::less<>> values_;
  std::map<std::string, std::optional<std::string>, std::less<>> unwritten_;
  // One commit at a time (the writer thread, or a caller of Commit()).
  std::mutex commitMutex_;
  std::mutex writerMutex_;
  std::condition_variable writerWake_;
  bool dirty_ = false;
  bool closing_ = false;
  std::thread writer_;
};

}  // namespace makeover
