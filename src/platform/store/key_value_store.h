#pragma once
// The persistent key-value store: text values under text keys in one SQLite file
// ("prefs.sqlite" in the persistent data folder).
//
// Writes are held in memory until Save(), which commits all of them in one durable transaction
// (WAL journal, synchronous=FULL). Values set but never saved are lost when the store closes or the
// process dies, so the stored record always matches the last successful Save() as a whole.
// Safe to use from several threads; the game itself uses it from the main thread.

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class KeyValueStore {
 public:
  /// The file name of the store inside the persistent data folder.
  static constexpr const char* kFileName = "prefs.sqlite";
  /// Suffix of the copy a damaged store file is moved to before starting empty.
  static constexpr const char* kDamagedSuffix = ".damaged";

  /// Opens (or creates) the store in `file`; the parent folder must exist. A file that is not a
  /// database is moved aside to `<file>.damaged` (one log line) and an empty store starts in its place.
  /// Returns null and sets `error` (naming the path and the reason) when the file cannot be opened.
  static std::unique_ptr<KeyValueStore> Open(const std::filesystem::path& file, std::string* error);

  ~KeyValueStore();
  KeyValueStore(const KeyValueStore&) = delete;
  KeyValueStore& operator=(const KeyValueStore&) = delete;

  /// The value under `key`, including writes not saved yet; a missing key reads as the empty text.
  std::string GetString(std::string_view key) const;
  bool HasKey(std::string_view key) const;
  void SetString(std::string_view key, std::string_view value);
  void DeleteKey(std::string_view key);

  /// Commits every write since the last Save() durably and at once. On failure nothing is
  /// committed, the writes stay pending (a later Save() retries them) and the reason is logged.
  bool Save();

  /// True while writes are waiting for Save().
  bool HasPendingWrites() const;
  const std::filesystem::path& File() const { return file_; }

 private:
  KeyValueStore(std::filesystem::path file, sqlite3* db);
  bool Prepare(std::string* error);
  std::optional<std::string> ReadStored(std::string_view key) const;
  bool RunPending();

  std::filesystem::path file_;
  // Guards the pending writes and the shared statements.
  mutable std::mutex mutex_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* select_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* commit_ = nullptr;
  sqlite3_stmt* rollback_ = nullptr;
  // Writes not saved yet: a value, or nullopt for a deleted key. Ordered so a Save() writes in
  // a stable order.
  std::map<std::string, std::optional<std::string>, std::less<>> pending_;
};

}  // namespace engine
