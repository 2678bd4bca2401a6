#pragma once
// The persistent key-value store: text values under text keys in one SQLite file
// ("prefs.sqlite" in the persistent data folder).
//
// Writes are held in memory until Save(), which commits all of them in one durable transaction
// (WAL journal, synchronous=FULL). Values set but never saved are lost when the store closes or the
// process dies, so the stored record always matches the last successful Save() as a whole.
// Safe to use from several threads: the game reads and writes it on the main thread and commits the
// saved record from a writer thread.
//
// A store that cannot be written (a read-only file or data folder) is opened read-only: every value
// reads as stored and every Save() fails, so a player still sees their progress. A file that is not a
// database, or whose `prefs` table is not the store's own shape, is moved aside to
// `<file>.damaged.<UTC stamp>` and an empty store starts in its place; the last five such copies are
// kept.

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class KeyValueStore {
 public:
  /// The file name of the store inside the persistent data folder.
  static constexpr const char* kFileName = "prefs.sqlite";
  /// Suffix of the copy a damaged store file is moved to before starting empty; a UTC stamp follows
  /// (".damaged.20240315T100000.123456Z").
  static constexpr const char* kDamagedSuffix = ".damaged";
  /// How many moved-aside copies of damaged stores are kept; older ones are removed.
  static constexpr int kKeptDamagedCopies = 5;

  /// Opens (or creates) the store in `file`; the parent folder must exist. A file that is not a
  /// database, or holds a foreign `prefs` table, is moved aside (one log line) and an empty store starts
  /// in its place. A store that cannot be written opens read-only (one log line; see ReadOnly()).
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

  /// Why the last Save() failed; empty after a successful one.
  std::string LastSaveError() const;
  /// True while writes are waiting for Save().
  bool HasPendingWrites() const;
  /// True when the store could only be opened for reading; ReadOnlyReason() says why.
  bool ReadOnly() const { return !readOnlyReason_.empty(); }
  const std::string& ReadOnlyReason() const { return readOnlyReason_; }
  /// Every key that starts with `prefix`, stored or pending (deleted ones left out), sorted.
  std::vector<std::string> KeysWithPrefix(std::string_view prefix) const;

  /// A UTC time stamp for the names of kept copies, fixed width so names sort by time:
  /// "20240315T100000.123456Z".
  static std::string UtcStamp();
  const std::filesystem::path& File() const { return file_; }

 private:
  KeyValueStore(std::filesystem::path file, sqlite3* db);
  bool Prepare(std::string* error);
  std::optional<std::string> ReadStored(std::string_view key) const;
  bool RunPending();
  void SaveFailed(std::string reason);

  std::filesystem::path file_;
  std::string readOnlyReason_;
  std::string lastError_;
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
