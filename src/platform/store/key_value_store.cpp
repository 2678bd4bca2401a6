#include "platform/store/key_value_store.h"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>
#include <system_error>
#include <utility>

#include "platform/core/log.h"

namespace engine {
namespace {

constexpr const char* kSelectSql = "SELECT value FROM prefs WHERE key = ?1";
constexpr const char* kUpsertSql =
    "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value";
constexpr const char* kDeleteSql = "DELETE FROM prefs WHERE key = ?1";

// The reason SQLite gives, with the operating system's own words when it has them: "unable to open
// database file" alone does not tell a missing folder from a permission problem.
std::string Reason(sqlite3* db, int rc) {
  if (!db) return sqlite3_errstr(rc);
  std::string reason = sqlite3_errmsg(db);
  int sysErr = sqlite3_system_errno(db);
  if (sysErr != 0 && (rc & 0xff) == SQLITE_CANTOPEN)
    reason += std::string(" (") + std::strerror(sysErr) + ")";
  return reason;
}

bool IsDamage(int rc) { return (rc & 0xff) == SQLITE_NOTADB || (rc & 0xff) == SQLITE_CORRUPT; }

// Runs one constant statement to its end. `rc` receives SQLite's code of the failure.
bool RunConstant(sqlite3* db, const char* sql, std::string* reason, int* rc) {
  sqlite3_stmt* stmt = nullptr;
  *rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (*rc == SQLITE_OK) {
    while ((*rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    if (*rc == SQLITE_DONE) *rc = SQLITE_OK;
  }
  if (*rc != SQLITE_OK) *reason = Reason(db, *rc);
  sqlite3_finalize(stmt);
  return *rc == SQLITE_OK;
}

// The text of the single row a pragma answers with, or empty.
std::string PragmaValue(sqlite3* db, const char* sql, std::string* reason, int* rc) {
  sqlite3_stmt* stmt = nullptr;
  std::string value;
  *rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (*rc == SQLITE_OK) {
    *rc = sqlite3_step(stmt);
    if (*rc == SQLITE_ROW) {
      const unsigned char* text = sqlite3_column_text(stmt, 0);
      if (text) value = reinterpret_cast<const char*>(text);
      *rc = SQLITE_OK;
    } else if (*rc == SQLITE_DONE) {
      *rc = SQLITE_OK;
    }
  }
  if (*rc != SQLITE_OK) *reason = Reason(db, *rc);
  sqlite3_finalize(stmt);
  return value;
}

// Binds text without a copy. An empty view may carry a null pointer, which SQLite would bind as
// NULL rather than as the empty text, so it gets a real empty string instead.
bool BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
  if (text.size() > static_cast<size_t>(INT_MAX)) return false;
  const char* data = text.data() ? text.data() : "";
  return sqlite3_bind_text(stmt, index, data, static_cast<int>(text.size()), SQLITE_STATIC) == SQLITE_OK;
}

// Leaves a shared statement ready for its next use whichever way the caller returns.
class ResetOnExit {
 public:
  explicit ResetOnExit(sqlite3_stmt* stmt) : stmt_(stmt) {}
  ~ResetOnExit() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
  ResetOnExit(const ResetOnExit&) = delete;
  ResetOnExit& operator=(const ResetOnExit&) = delete;

 private:
  sqlite3_stmt* stmt_;
};

struct OpenResult {
  sqlite3* db = nullptr;
  std::string reason;
  bool damaged = false;
};

enum class OpenMode {
  kReadWrite,
  /// Read-only, with the write-ahead log read as usual (needs its shared-memory file or a folder
  /// where one can be made).
  kReadOnly,
  /// Read-only from the main file alone: for a folder where nothing can be made, and only when no
  /// write-ahead log holds frames the main file lacks.
  kImmutable,
};

// A file URI for SQLite: the characters that end or escape a path in a URI are percent-encoded.
std::string FileUri(const std::filesystem::path& file, OpenMode mode) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string uri = "file:";
  for (unsigned char c : file.string()) {
    if (c == '%' || c == '?' || c == '#') {
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 0xF];
    } else {
      uri += static_cast<char>(c);
    }
  }
  uri += mode == OpenMode::kImmutable ? "?immutable=1" : "?mode=ro";
  return uri;
}

// Empty when `prefs` is the store's own table (a text key that is the primary key, and a value);
// otherwise what it is instead. Another program's file that happens to hold a `prefs` table must not
// have its rows read as the game's or be written over.
std::string ForeignShape(sqlite3* db, std::string* reason, int* rc) {
  std::string type = PragmaValue(db, "SELECT type FROM sqlite_master WHERE name = 'prefs'", reason, rc);
  if (*rc != SQLITE_OK) return {};
  if (type != "table") return "its 'prefs' is a " + (type.empty() ? std::string("missing table") : type);
  sqlite3_stmt* stmt = nullptr;
  *rc = sqlite3_prepare_v2(db, "PRAGMA table_info(prefs)", -1, &stmt, nullptr);
  std::vector<std::string> columns;
  bool keyIsPrimary = false;
  while (*rc == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW) {
    const unsigned char* name = sqlite3_column_text(stmt, 1);
    columns.emplace_back(name ? reinterpret_cast<const char*>(name) : "");
    if (columns.back() == "key" && sqlite3_column_int(stmt, 5) == 1) keyIsPrimary = true;
  }
  sqlite3_finalize(stmt);
  if (*rc != SQLITE_OK) {
    *reason = Reason(db, *rc);
    return {};
  }
  const bool own = columns.size() == 2 && keyIsPrimary &&
                   std::find(columns.begin(), columns.end(), "value") != columns.end();
  if (own) return {};
  std::string list;
  for (const std::string& c : columns) list += (list.empty() ? "" : ", ") + c;
  return "its 'prefs' table has the columns (" + list + "), not (key primary key, value)";
}

// Opens the file and sets it up for durable commits. The connection is closed again on failure.
OpenResult OpenDatabase(const std::filesystem::path& file, OpenMode mode) {
  OpenResult result;
  sqlite3* db = nullptr;
  const bool writable = mode == OpenMode::kReadWrite;
  int rc = writable ? sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
                    : sqlite3_open_v2(FileUri(file, mode).c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                                      nullptr);
  if (rc == SQLITE_OK) {
    sqlite3_extended_result_codes(db, 1);
    // Only this process writes the file; a long wait would only freeze the frame that saves.
    sqlite3_busy_timeout(db, 250);
  }
  if (rc == SQLITE_OK && writable) {
    std::string mode = PragmaValue(db, "PRAGMA journal_mode=WAL", &result.reason, &rc);
    if (rc == SQLITE_OK && mode != "wal") {
      Log::Warning("key-value store " + file.string() + ": journal mode is '" + mode + "', not WAL");
    }
  }
  if (rc == SQLITE_OK && writable) RunConstant(db, "PRAGMA synchronous=FULL", &result.reason, &rc);
  if (rc == SQLITE_OK && writable && sqlite3_db_readonly(db, "main") != 1) {
    RunConstant(db, "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)",
                &result.reason, &rc);
  }
  std::string foreign;
  if (rc == SQLITE_OK) {
    const std::string exists =
        PragmaValue(db, "SELECT count(*) FROM sqlite_master WHERE name = 'prefs'", &result.reason, &rc);
    if (rc == SQLITE_OK && exists == "0" && (!writable || sqlite3_db_readonly(db, "main") == 1)) {
      // A store that was never written and cannot be: it reads as empty.
      RunConstant(db, "CREATE TEMP TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)",
                  &result.reason, &rc);
    } else if (rc == SQLITE_OK) {
      foreign = ForeignShape(db, &result.reason, &rc);
    }
  }
  if (rc == SQLITE_OK && !foreign.empty()) {
    result.reason = foreign;
    result.damaged = true;
    sqlite3_close_v2(db);
    return result;
  }
  // The schema alone can be intact while the table's own pages are not; one read of the table
  // (not of its key index) finds that here rather than at the first GetString.
  if (rc == SQLITE_OK) RunConstant(db, "SELECT value FROM prefs LIMIT 1", &result.reason, &rc);
  if (rc != SQLITE_OK) {
    if (result.reason.empty()) result.reason = Reason(db, rc);
    result.damaged = IsDamage(rc);
    sqlite3_close_v2(db);
    return result;
  }
  result.db = db;
  return result;
}

// The moved-aside copies of `file`, oldest first (their names end in a fixed-width UTC stamp). The
// single `<file>.damaged` of earlier versions has no stamp and is not one of them.
std::vector<std::filesystem::path> DamagedCopies(const std::filesystem::path& file) {
  namespace fs = std::filesystem;
  const std::string prefix = file.filename().string() + KeyValueStore::kDamagedSuffix + ".";
  std::vector<fs::path> copies;
  std::error_code ec;
  for (fs::directory_iterator it(file.parent_path().empty() ? fs::path(".") : file.parent_path(), ec), end;
       !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
        !name.ends_with("-wal")) {
      copies.push_back(it->path());
    }
  }
  std::sort(copies.begin(), copies.end());
  return copies;
}

void PruneDamagedCopies(const std::filesystem::path& file) {
  std::vector<std::filesystem::path> copies = DamagedCopies(file);
  const std::size_t keep = static_cast<std::size_t>(KeyValueStore::kKeptDamagedCopies);
  for (std::size_t i = 0; i + keep < copies.size(); ++i) {
    std::error_code ec;
    std::filesystem::remove(copies[i], ec);
    std::filesystem::path wal = copies[i];
    wal += "-wal";
    std::filesystem::remove(wal, ec);
    Log::Warning("key-value store " + file.string() + ": removed the oldest kept damaged copy " +
                 copies[i].filename().string() + " (the last " + std::to_string(keep) + " are kept)");
  }
}

// Moves a damaged store and its write-ahead log out of the way. The log must go with it: left
// behind, SQLite could replay its frames into the fresh file.
bool MoveAside(const std::filesystem::path& file, std::filesystem::path* damaged, std::string* reason) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const std::string base = file.string() + KeyValueStore::kDamagedSuffix + "." + KeyValueStore::UtcStamp();
  *damaged = base;
  for (int n = 1; fs::exists(*damaged, ec); ++n) *damaged = base + "-" + std::to_string(n);
  fs::rename(file, *damaged, ec);
  if (ec) {
    *reason = "cannot move it to " + damaged->string() + ": " + ec.message();
    return false;
  }
  fs::path wal = file;
  wal += "-wal";
  if (fs::exists(wal, ec)) {
    fs::path damagedWal = *damaged;
    damagedWal += "-wal";
    fs::rename(wal, damagedWal, ec);
    if (ec) fs::remove(wal, ec);
  }
  fs::path shm = file;
  shm += "-shm";
  fs::remove(shm, ec);
  return true;
}

// Why a store that opened only for reading cannot be written, in the operating system's words when
// it has them: SQLite alone says only that a file could not be opened.
std::string WhyNotWritable(const std::filesystem::path& file, const std::string& sqliteReason) {
  const std::filesystem::path folder = file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
  if (access(folder.c_str(), W_OK) != 0)
    return "its folder " + folder.string() + " cannot be written (" + std::strerror(errno) + ")";
  if (access(file.c_str(), W_OK) != 0) return std::string("the file cannot be written (") + std::strerror(errno) + ")";
  return "it cannot be opened for writing (" + sqliteReason + ")";
}

// True when a write-ahead log beside `file` may hold commits the main file does not have yet.
bool HasLogFrames(const std::filesystem::path& file) {
  std::filesystem::path wal = file;
  wal += "-wal";
  std::error_code ec;
  const auto size = std::filesystem::file_size(wal, ec);
  return !ec && size > 0;
}

}  // namespace

std::string KeyValueStore::UtcStamp() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto micros =
      std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count() % 1000000;
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[40];
  std::snprintf(text, sizeof text, "%04d%02d%02dT%02d%02d%02d.%06dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(micros));
  return text;
}

std::unique_ptr<KeyValueStore> KeyValueStore::Open(const std::filesystem::path& file, std::string* error) {
  auto fail = [&](const std::string& reason) -> std::unique_ptr<KeyValueStore> {
    if (error) *error = "cannot open key-value store " + file.string() + ": " + reason;
    return nullptr;
  };
  OpenResult opened = OpenDatabase(file, OpenMode::kReadWrite);
  if (!opened.db && opened.damaged) {
    std::string moveReason;
    std::filesystem::path damaged;
    if (!MoveAside(file, &damaged, &moveReason)) return fail(opened.reason + "; " + moveReason);
    Log::Error("key-value store " + file.string() + " is damaged (" + opened.reason + "); kept it as " +
               damaged.string() + " and started an empty store");
    PruneDamagedCopies(file);
    opened = OpenDatabase(file, OpenMode::kReadWrite);
  }
  std::string readOnly;
  if (!opened.db) {
    // A store that cannot be written may still be read: the player keeps their record for this run.
    const std::string writeReason = opened.reason;
    std::error_code ec;
    if (std::filesystem::exists(file, ec)) {
      opened = OpenDatabase(file, OpenMode::kReadOnly);
      if (!opened.db && !opened.damaged && !HasLogFrames(file)) opened = OpenDatabase(file, OpenMode::kImmutable);
    }
    if (!opened.db) return fail(writeReason);
    readOnly = WhyNotWritable(file, writeReason);
  } else if (sqlite3_db_readonly(opened.db, "main") == 1) {
    readOnly = "the file cannot be written";
  }
  std::unique_ptr<KeyValueStore> store(new KeyValueStore(file, opened.db));
  store->readOnlyReason_ = readOnly;
  if (store->ReadOnly()) {
    Log::Error("key-value store " + file.string() + " can only be read: " + readOnly +
               "; progress cannot be saved");
  }
  std::string reason;
  if (!store->Prepare(&reason)) return fail(reason);
  return store;
}

KeyValueStore::KeyValueStore(std::filesystem::path file, sqlite3* db) : file_(std::move(file)), db_(db) {}

KeyValueStore::~KeyValueStore() {
  if (!pending_.empty()) {
    Log::Warning("key-value store " + file_.string() + " closed with " + std::to_string(pending_.size()) +
                 " unsaved writes; they are dropped");
  }
  for (sqlite3_stmt* stmt : {select_, upsert_, delete_, begin_, commit_, rollback_}) sqlite3_finalize(stmt);
  sqlite3_close_v2(db_);
}

bool KeyValueStore::Prepare(std::string* error) {
  const std::pair<sqlite3_stmt**, const char*> statements[] = {
      {&select_, kSelectSql},       {&upsert_, kUpsertSql}, {&delete_, kDeleteSql},
      {&begin_, "BEGIN IMMEDIATE"}, {&commit_, "COMMIT"},   {&rollback_, "ROLLBACK"}};
  for (const auto& [stmt, sql] : statements) {
    int rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
    if (rc != SQLITE_OK) {
      *error = Reason(db_, rc);
      return false;
    }
  }
  return true;
}

bool KeyValueStore::HasPendingWrites() const {
  std::lock_guard lock(mutex_);
  return !pending_.empty();
}

std::optional<std::string> KeyValueStore::ReadStored(std::string_view key) const {
  ResetOnExit reset(select_);
  if (!BindText(select_, 1, key)) return std::nullopt;
  int rc = sqlite3_step(select_);
  if (rc == SQLITE_ROW) {
    const auto* text = static_cast<const char*>(static_cast<const void*>(sqlite3_column_text(select_, 0)));
    int size = sqlite3_column_bytes(select_, 0);
    return text ? std::string(text, static_cast<size_t>(size)) : std::string();
  }
  if (rc != SQLITE_DONE) {
    Log::Error("key-value store " + file_.string() + ": cannot read a value: " + Reason(db_, rc));
  }
  return std::nullopt;
}

std::string KeyValueStore::GetString(std::string_view key) const {
  std::lock_guard lock(mutex_);
  if (auto it = pending_.find(key); it != pending_.end()) return it->second.value_or(std::string());
  return ReadStored(key).value_or(std::string());
}

bool KeyValueStore::HasKey(std::string_view key) const {
  std::lock_guard lock(mutex_);
  if (auto it = pending_.find(key); it != pending_.end()) return it->second.has_value();
  return ReadStored(key).has_value();
}

void KeyValueStore::SetString(std::string_view key, std::string_view value) {
  std::lock_guard lock(mutex_);
  auto it = pending_.find(key);
  if (it == pending_.end()) {
    pending_.emplace(std::string(key), std::string(value));
  } else {
    it->second = std::string(value);
  }
}

void KeyValueStore::DeleteKey(std::string_view key) {
  std::lock_guard lock(mutex_);
  auto it = pending_.find(key);
  if (it == pending_.end()) {
    pending_.emplace(std::string(key), std::nullopt);
  } else {
    it->second.reset();
  }
}

bool KeyValueStore::RunPending() {
  for (const auto& [key, value] : pending_) {
    sqlite3_stmt* stmt = value ? upsert_ : delete_;
    ResetOnExit reset(stmt);
    if (!BindText(stmt, 1, key) || (value && !BindText(stmt, 2, *value))) {
      SaveFailed("cannot write key '" + key + "': value too large");
      return false;
    }
    int rc = sqlite3_step(stmt);
    if (rc != SQLITE_DONE) {
      SaveFailed("cannot write key '" + key + "': " + Reason(db_, rc));
      return false;
    }
  }
  return true;
}

void KeyValueStore::SaveFailed(std::string reason) {
  Log::Error("key-value store " + file_.string() + ": " + reason);
  lastError_ = std::move(reason);
}

std::string KeyValueStore::LastSaveError() const {
  std::lock_guard lock(mutex_);
  return lastError_;
}

std::vector<std::string> KeyValueStore::KeysWithPrefix(std::string_view prefix) const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> keys;
  sqlite3_stmt* stmt = nullptr;
  // Keys compare as text: a range scan from the prefix on the primary key, no LIKE escaping needed.
  if (sqlite3_prepare_v2(db_, "SELECT key FROM prefs WHERE key >= ?1 ORDER BY key", -1, &stmt, nullptr) ==
          SQLITE_OK &&
      BindText(stmt, 1, prefix)) {
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      const unsigned char* key = sqlite3_column_text(stmt, 0);
      const std::string_view k = key ? reinterpret_cast<const char*>(key) : "";
      if (!k.starts_with(prefix)) break;
      keys.emplace_back(k);
    }
  }
  sqlite3_finalize(stmt);
  for (const auto& [key, value] : pending_) {
    if (!std::string_view(key).starts_with(prefix)) continue;
    auto at = std::lower_bound(keys.begin(), keys.end(), key);
    const bool there = at != keys.end() && *at == key;
    if (value && !there) keys.insert(at, key);
    if (!value && there) keys.erase(at);
  }
  return keys;
}

bool KeyValueStore::Save() {
  std::lock_guard lock(mutex_);
  if (pending_.empty()) return true;
  if (ReadOnly()) {
    SaveFailed("cannot save, the store can only be read: " + readOnlyReason_);
    return false;
  }
  {
    ResetOnExit reset(begin_);
    int rc = sqlite3_step(begin_);
    if (rc != SQLITE_DONE) {
      SaveFailed("cannot start a save: " + Reason(db_, rc));
      return false;
    }
  }
  bool ok = RunPending();
  if (ok) {
    ResetOnExit reset(commit_);
    int rc = sqlite3_step(commit_);
    if (rc != SQLITE_DONE) {
      SaveFailed("cannot commit a save: " + Reason(db_, rc));
      ok = false;
    }
  }
  if (!ok) {
    // A failed COMMIT can leave the transaction open; close it so the next Save() starts clean.
    if (!sqlite3_get_autocommit(db_)) {
      ResetOnExit reset(rollback_);
      sqlite3_step(rollback_);
    }
    return false;
  }
  pending_.clear();
  lastError_.clear();
  return true;
}

}  // namespace engine
