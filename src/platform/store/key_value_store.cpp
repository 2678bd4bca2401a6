#include "platform/store/key_value_store.h"

#include <sqlite3.h>

#include <cerrno>
#include <climits>
#include <cstring>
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

// Opens the file and sets it up for durable commits. The connection is closed again on failure.
OpenResult OpenDatabase(const std::filesystem::path& file) {
  OpenResult result;
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc == SQLITE_OK) {
    sqlite3_extended_result_codes(db, 1);
    // Only this process writes the file; a long wait would only freeze the frame that saves.
    sqlite3_busy_timeout(db, 250);
    std::string mode = PragmaValue(db, "PRAGMA journal_mode=WAL", &result.reason, &rc);
    if (rc == SQLITE_OK && mode != "wal") {
      Log::Warning("key-value store " + file.string() + ": journal mode is '" + mode + "', not WAL");
    }
  }
  if (rc == SQLITE_OK) RunConstant(db, "PRAGMA synchronous=FULL", &result.reason, &rc);
  if (rc == SQLITE_OK) {
    RunConstant(db, "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)",
                &result.reason, &rc);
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

// Moves a damaged store and its write-ahead log out of the way. The log must go with it: left
// behind, SQLite could replay its frames into the fresh file.
bool MoveAside(const std::filesystem::path& file, std::string* reason) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path damaged = file;
  damaged += KeyValueStore::kDamagedSuffix;
  fs::rename(file, damaged, ec);
  if (ec) {
    *reason = "cannot move it to " + damaged.string() + ": " + ec.message();
    return false;
  }
  fs::path wal = file;
  wal += "-wal";
  if (fs::exists(wal, ec)) {
    fs::path damagedWal = damaged;
    damagedWal += "-wal";
    fs::rename(wal, damagedWal, ec);
    if (ec) fs::remove(wal, ec);
  }
  fs::path shm = file;
  shm += "-shm";
  fs::remove(shm, ec);
  return true;
}

}  // namespace

std::unique_ptr<KeyValueStore> KeyValueStore::Open(const std::filesystem::path& file, std::string* error) {
  auto fail = [&](const std::string& reason) -> std::unique_ptr<KeyValueStore> {
    if (error) *error = "cannot open key-value store " + file.string() + ": " + reason;
    return nullptr;
  };
  OpenResult opened = OpenDatabase(file);
  if (!opened.db && opened.damaged) {
    std::string moveReason;
    if (!MoveAside(file, &moveReason)) return fail(opened.reason + "; " + moveReason);
    Log::Error("key-value store " + file.string() + " is damaged (" + opened.reason + "); moved it to " +
               file.string() + kDamagedSuffix + " and started an empty store");
    opened = OpenDatabase(file);
  }
  if (!opened.db) return fail(opened.reason);

  if (sqlite3_db_readonly(opened.db, "main") == 1) {
    Log::Error("key-value store " + file.string() + " can only be read; saves will fail");
  }
  std::unique_ptr<KeyValueStore> store(new KeyValueStore(file, opened.db));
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
      Log::Error("key-value store " + file_.string() + ": cannot write key '" + key + "': value too large");
      return false;
    }
    int rc = sqlite3_step(stmt);
    if (rc != SQLITE_DONE) {
      Log::Error("key-value store " + file_.string() + ": cannot write key '" + key +
                 "': " + Reason(db_, rc));
      return false;
    }
  }
  return true;
}

bool KeyValueStore::Save() {
  std::lock_guard lock(mutex_);
  if (pending_.empty()) return true;
  {
    ResetOnExit reset(begin_);
    int rc = sqlite3_step(begin_);
    if (rc != SQLITE_DONE) {
      Log::Error("key-value store " + file_.string() + ": cannot start a save: " + Reason(db_, rc));
      return false;
    }
  }
  bool ok = RunPending();
  if (ok) {
    ResetOnExit reset(commit_);
    int rc = sqlite3_step(commit_);
    if (rc != SQLITE_DONE) {
      Log::Error("key-value store " + file_.string() + ": cannot commit a save: " + Reason(db_, rc));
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
  return true;
}

}  // namespace engine
