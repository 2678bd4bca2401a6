/*
 * Takes JSON posts over HTTP or HTTPS, checks them against lists of expected fields and inserts
 * the good ones into SQLite. RecordTypes() drives the record side: Start makes a table, a prepared
 * insert and a route from each entry, and a request then runs through OnRecord, ParseRecord and
 * Store. Handlers run on httplib's worker threads, so they share the statements under dbMutex and
 * count in atomics. Start has the database, the gateway reply and the routes ready before it
 * listens, and Stop ends the serving before it closes the database.
 */
#include "collector_server.h"

#include <httplib.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "platform/core/log.h"

namespace makeover::collector {
namespace {

using nlohmann::json;

// Puts the shared fields first and drops an own field whose name is already there, so the base
// field's place and kind win. The level record gives five fields of its own, but `level` is
// already ninth in the base list, so it ends with 14 + 4 = 18.
std::vector<RecordField> WithBase(std::vector<RecordField> own) {
  std::vector<RecordField> fields = {
      {"abTestingValue", FieldKind::Text}, {"abTestingVariable", FieldKind::Text},
      {"accountId", FieldKind::Text},      {"appVersion", FieldKind::Text},
      {"deviceId", FieldKind::Text},       {"gameId", FieldKind::Text},
      {"gameName", FieldKind::Text},       {"installDay", FieldKind::Text},
      {"level", FieldKind::Integer},       {"platform", FieldKind::Text},
      {"retentionDay", FieldKind::Integer}, {"sdkVersion", FieldKind::Text},
      {"apiId", FieldKind::Integer},       {"clientCreateDate", FieldKind::Integer},
  };
  for (const RecordField& f : own) {
    // The level record's own `level` shares its name (and its one JSON member) with the base field.
    bool present = false;
    // A name let in twice would become two columns of the same name, and SQLite refuses such a
    // CREATE TABLE.
    for (const RecordField& b : fields) present = present || b.name == f.name;
    if (!present) fields.push_back(f);
  }
  return fields;
}

// 1,048,576 bytes. httplib turns a larger body away itself, before a handler runs, so such a
// request is not in the refused count.
constexpr std::size_t kMaxBody = 1 << 20;
constexpr std::size_t kLoggedBody = 200;

// Keeps a sender's text from flooding the log and the answer: 200 bytes or fewer stay whole, while
// 250 bytes become the first 200 followed by "... (250 bytes)".
std::string Shorten(std::string_view text) {
  if (text.size() <= kLoggedBody) return std::string(text);
  return std::string(text.substr(0, kLoggedBody)) + "... (" + std::to_string(text.size()) + " bytes)";
}

// Real takes whole numbers too, since a sender may write a revenue of 0 without a decimal point.
// Integer refuses 3.0, which the parser holds as a floating-point value, and null matches no kind.
bool KindMatches(const json& value, FieldKind kind) {
  switch (kind) {
    case FieldKind::Text: return value.is_string();
    case FieldKind::Integer: return value.is_number_integer();
    case FieldKind::Real: return value.is_number();
  }
  return false;
}

std::string_view KindName(FieldKind kind) {
  switch (kind) {
    case FieldKind::Text: return "text";
    case FieldKind::Integer: return "an integer";
    case FieldKind::Real: return "a number";
  }
  return "?";
}

// The wrapper's Data parsed, or why the body is refused.
std::string ParseRecord(const RecordType& type, std::string_view body, json& data, std::string& dataText) {
  // The last argument turns exceptions off: bad JSON comes back as a discarded value, which has to
  // be tested before any other use.
  json wrapper = json::parse(body.begin(), body.end(), nullptr, false);
  if (wrapper.is_discarded()) return "the body is not JSON";
  if (!wrapper.is_object()) return "the body is not a JSON object";
  for (const char* key : {"MessageType", "URL", "Data"}) {
    auto it = wrapper.find(key);
    if (it == wrapper.end()) return std::string("the wrapper has no ") + key;
    if (!it->is_string()) return std::string("the wrapper's ") + key + " is not text";
  }
  // The loop has found three different keys, so a size of 3 proves that there is nothing else.
  if (wrapper.size() != 3) return "the wrapper has members other than MessageType, URL and Data";
  const std::string& messageType = wrapper["MessageType"].get_ref<const std::string&>();
  if (messageType != type.typeName)
    return "MessageType \"" + Shorten(messageType) + "\" is not " + std::string(type.typeName);
  const std::string& url = wrapper["URL"].get_ref<const std::string&>();
  // Only the end of the URL counts, so any host or prefix passes. The length is tested first
  // because the unsigned subtraction would wrap: "/ads-log" has 8 characters, and a URL of 5 would
  // give a huge start position.
  if (url.size() < type.path.size() || url.compare(url.size() - type.path.size(), type.path.size(), type.path) != 0)
    return "URL \"" + Shorten(url) + "\" does not end with " + std::string(type.path);
  // Data is JSON inside a JSON string, hence the second parse. The unescaped text is moved out and
  // kept as well, because Store writes it to the json column as the sender formed it.
  dataText = std::move(wrapper["Data"].get_ref<std::string&>());
  data = json::parse(dataText, nullptr, false);
  if (data.is_discarded() || !data.is_object()) return "Data is not a JSON object";
  for (const RecordField& field : type.fields) {
    auto it = data.find(field.name);
    // Open fields excuse only an absent field; one that is present with the wrong kind is refused
    // for every type. Fields the type does not list pass unchecked and are kept only in the json
    // column.
    if (it == data.end()) {
      if (type.openFields) continue;
      return "Data has no field " + std::string(field.name);
    }
    if (!KindMatches(*it, field.kind))
      return "Data's " + std::string(field.name) + " is not " + std::string(KindName(field.kind));
  }
  return {};
}

// Wall clock time, so receivedAt can step back when the machine's clock is set.
std::int64_t NowMillis() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// The quotes let SQL keywords such as "action" serve as column names. A name must not hold a
// double quote itself; the callers pass the literals of RecordTypes().
std::string Quoted(std::string_view name) { return "\"" + std::string(name) + "\""; }

// The type sets the column's affinity: a whole number bound for a REAL column, say 3, is read back
// as 3.0.
std::string_view SqlType(FieldKind kind) {
  switch (kind) {
    case FieldKind::Text: return "TEXT";
    case FieldKind::Integer: return "INTEGER";
    case FieldKind::Real: return "REAL";
  }
  return "";
}

// The gateway's reply must itself be a ReceiveConfig, or a sender would be tested against a reply the
// real gateway never gives.
std::string CheckReceiveConfig(const json& reply) {
  // Members beyond the required ones are let through, and an empty Configs list or an empty
  // RunningAbTesting text is valid.
  if (!reply.is_object()) return "not a JSON object";
  auto running = reply.find("RunningAbTesting");
  if (running == reply.end() || !running->is_string()) return "no RunningAbTesting text";
  auto configs = reply.find("Configs");
  if (configs == reply.end() || !configs->is_array()) return "no Configs list";
  for (const json& c : *configs) {
    if (!c.is_object()) return "a Configs entry is not an object";
    for (const char* key : {"Name", "Value", "AbTesting"}) {
      auto it = c.find(key);
      if (it == c.end() || !it->is_string()) return std::string("a Configs entry has no ") + key + " text";
    }
  }
  return {};
}

}  // namespace

const std::vector<RecordType>& RecordTypes() {
  // Built once and never changed, so the route handlers can keep references to its entries and the
  // insert map can use their type names as keys.
  static const std::vector<RecordType> types = {
      {"/action-log", "DwhActionLog", WithBase({{"actionName", FieldKind::Text}}), true},
      {"/ads-log", "DwhAdLog",
       WithBase({{"type", FieldKind::Text},
                 {"adWhere", FieldKind::Text},
                 {"adPrecision", FieldKind::Text},
                 {"adCountry", FieldKind::Text},
                 {"adRev", FieldKind::Real},
                 {"adNetwork", FieldKind::Text},
                 {"adMediation", FieldKind::Text}})},
      {"/funnel-log", "DwhFunnelLog",
       WithBase({{"action", FieldKind::Text},
                 {"funnelName", FieldKind::Text},
                 {"priority", FieldKind::Integer},
                 {"funnelDay", FieldKind::Text}})},
      {"/level-log", "DwhLevelLog",
       WithBase({{"level", FieldKind::Integer},
                 {"duration", FieldKind::Integer},
                 {"wave", FieldKind::Integer},
                 {"difficulty", FieldKind::Text},
                 {"status", FieldKind::Text}})},
      {"/property-log", "DwhPropertyLog",
       WithBase({{"pName", FieldKind::Text}, {"pValue", FieldKind::Text}, {"priority", FieldKind::Integer}})},
      {"/resource-log", "DwhResourceLog",
       WithBase({{"amount", FieldKind::Integer},
                 {"currency", FieldKind::Text},
                 {"flowType", FieldKind::Text},
                 {"itemId", FieldKind::Text},
                 {"itemType", FieldKind::Text}})},
      {"/retention-log", "DwhRetentionLog", WithBase({{"day", FieldKind::Integer}, {"localDate", FieldKind::Text}})},
      {"/session-log", "DwhSessionLog",
       WithBase({{"gameMode", FieldKind::Text}, {"sessionId", FieldKind::Integer}, {"sessionTime", FieldKind::Integer}})},
  };
  return types;
}

// Runs the same parser as the server and drops the parsed data, so its text is the reason a 400
// answer would give.
std::string CheckRecordBody(const RecordType& type, std::string_view body) {
  json data;
  std::string text;
  return ParseRecord(type, body, data, text);
}

// What lives from Start to Stop. The two counters are references to members of CollectorServer,
// which is how the counts outlast this object.
struct CollectorServer::Impl {
  // Held by pointer because Start chooses between the plain server and httplib's SSLServer, which
  // derives from it.
  std::unique_ptr<httplib::Server> server;
  std::thread thread;
  sqlite3* db = nullptr;
  std::mutex dbMutex;
  std::map<std::string_view, sqlite3_stmt*> inserts;  // by type name
  sqlite3_stmt* abInsert = nullptr;
  std::string gatewayReply;
  std::atomic<std::uint64_t>& stored;
  std::atomic<std::uint64_t>& refused;

  Impl(std::atomic<std::uint64_t>& s, std::atomic<std::uint64_t>& r) : stored(s), refused(r) {}

  ~Impl() { Close(); }

  // Statements go first: sqlite3_close refuses to close a connection that still has unfinalized
  // ones. The cleared map and null pointers make a second call harmless, which matters because
  // Stop calls this and then the destructor does.
  void Close() {
    for (auto& [name, stmt] : inserts) sqlite3_finalize(stmt);
    inserts.clear();
    sqlite3_finalize(abInsert);
    abInsert = nullptr;
    if (db) sqlite3_close(db);
    db = nullptr;
  }

  // Gives an empty string on success. SQLite allocates the message, so it is copied before
  // sqlite3_free releases it.
  std::string Exec(const std::string& sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK) return {};
    std::string error = message ? message : sqlite3_errmsg(db);
    sqlite3_free(message);
    return error;
  }

  std::string Prepare(const std::string& sql, sqlite3_stmt** stmt) {
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, stmt, nullptr) == SQLITE_OK) return {};
    return sqlite3_errmsg(db);
  }

  std::string OpenDatabase(const std::string& path) {
    // A failed open normally still leaves a handle, which carries the error text and needs
    // closing; Close does that once Start drops the Impl. Only a lack of memory leaves it null.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK)
      return "cannot open " + path + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
    // Another process may hold the file's lock, for example someone with the sqlite3 shell open.
    // Statements wait up to two seconds for it before they fail.
    sqlite3_busy_timeout(db, 2000);
    // Every answered record is committed; the journal survives a killed process, and the file a
    // reader opens while the collector runs sees every record answered so far.
    if (std::string e = Exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"); !e.empty()) return e;
    for (const RecordType& type : RecordTypes()) {
      // Both statements grow in one loop, so the placeholders keep the order in which Store binds:
      // receivedAt, the fields, json. DwhRetentionLog has 14 + 2 fields and so 18 placeholders.
      std::string create = "CREATE TABLE IF NOT EXISTS " + Quoted(type.typeName) +
                           " (id INTEGER PRIMARY KEY, receivedAt INTEGER NOT NULL";
      std::string insert = "INSERT INTO " + Quoted(type.typeName) + " (receivedAt";
      std::string values = "?";
      for (const RecordField& f : type.fields) {
        create += ", " + Quoted(f.name) + " " + std::string(SqlType(f.kind));
        insert += ", " + Quoted(f.name);
        values += ", ?";
      }
      create += ", json TEXT NOT NULL)";
      insert += ", json) VALUES (" + values + ", ?)";
      if (std::string e = Exec(create); !e.empty()) return "cannot make table " + std::string(type.typeName) + ": " + e;
      sqlite3_stmt* stmt = nullptr;
      // An existing table is left as it was, so a database made with other columns shows up here,
      // when the insert names a column the table lacks, and not at the first record.
      if (std::string e = Prepare(insert, &stmt); !e.empty())
        return "table " + std::string(type.typeName) + " does not take its fields: " + e;
      inserts[type.typeName] = stmt;
    }
    if (std::string e = Exec("CREATE TABLE IF NOT EXISTS AbRequest (id INTEGER PRIMARY KEY, receivedAt INTEGER NOT "
                             "NULL, gameId TEXT NOT NULL, body TEXT NOT NULL)");
        !e.empty())
      return "cannot make table AbRequest: " + e;
    // Preparing compiles against the schema, so the table has to exist by now.
    return Prepare("INSERT INTO AbRequest (receivedAt, gameId, body) VALUES (?, ?, ?)", &abInsert);
  }

  // Binds and runs one insert; the statement's own transaction commits it.
  bool Store(const RecordType& type, const json& data, std::string_view text, std::string& error) {
    // Held through to the error text: the statement is shared by all workers, and sqlite3_errmsg
    // belongs to the connection, where another thread's call could replace it.
    std::lock_guard lock(dbMutex);
    sqlite3_stmt* stmt = inserts.at(type.typeName);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    // SQLite counts parameters from 1.
    int index = 1;
    sqlite3_bind_int64(stmt, index++, NowMillis());
    for (const RecordField& f : type.fields) {
      auto it = data.find(f.name);
      // ParseRecord lets an absent field through for open types only, so this is how an action
      // record leaves columns empty.
      if (it == data.end() || it->is_null()) {
        sqlite3_bind_null(stmt, index++);
      } else if (it->is_string()) {
        const std::string& s = it->get_ref<const std::string&>();
        // SQLITE_TRANSIENT makes SQLite take its own copy, so the text need not outlive the call.
        sqlite3_bind_text(stmt, index++, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
      } else if (it->is_number_integer()) {
        // The parser holds 5 as unsigned and -5 as signed, so both forms turn up here. This test
        // comes before is_number, which is true for integers as well.
        sqlite3_bind_int64(stmt, index++, it->is_number_unsigned()
                                              ? static_cast<sqlite3_int64>(it->get<std::uint64_t>())
                                              : it->get<sqlite3_int64>());
      } else if (it->is_number()) {
        sqlite3_bind_double(stmt, index++, it->get<double>());
      } else {
        std::string dumped = it->dump();
        sqlite3_bind_text(stmt, index++, dumped.data(), static_cast<int>(dumped.size()), SQLITE_TRANSIENT);
      }
    }
    sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    int rc = sqlite3_step(stmt);
    // Ends the statement's run so that it keeps no lock on the database between requests. After a
    // failed step the reset reports the same error again, so the message read below is still the
    // right one.
    sqlite3_reset(stmt);
    if (rc != SQLITE_DONE) {
      error = sqlite3_errmsg(db);
      return false;
    }
    return true;
  }

  // All three parameters are bound on every call, so no old binding can remain.
  bool StoreAbRequest(std::string_view gameId, std::string_view body, std::string& error) {
    std::lock_guard lock(dbMutex);
    sqlite3_reset(abInsert);
    sqlite3_bind_int64(abInsert, 1, NowMillis());
    sqlite3_bind_text(abInsert, 2, gameId.data(), static_cast<int>(gameId.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(abInsert, 3, body.data(), static_cast<int>(body.size()), SQLITE_TRANSIENT);
    int rc = sqlite3_step(abInsert);
    sqlite3_reset(abInsert);
    if (rc != SQLITE_DONE) {
      error = sqlite3_errmsg(db);
      return false;
    }
    return true;
  }

  // Also used for failed inserts and for the gateway, so the refused count covers 400 and 500
  // answers on every path.
  void Refuse(httplib::Response& res, int status, const std::string& path, const std::string& why) {
    ++refused;
    engine::Log::Warning("collector: " + path + " refused (" + std::to_string(status) + "): " + why);
    res.status = status;
    res.set_content(why + "\n", "text/plain");
  }

  // The status tells whose side failed: 400 for the body, 500 for the database. "SS" is sent only
  // after Store has returned true, so a sender that sees it can drop its record.
  void OnRecord(const RecordType& type, const httplib::Request& req, httplib::Response& res) {
    json data;
    std::string text;
    if (std::string why = ParseRecord(type, req.body, data, text); !why.empty()) {
      Refuse(res, 400, req.path, why);
      return;
    }
    std::string error;
    if (!Store(type, data, text, error)) {
      Refuse(res, 500, req.path, "not stored: " + error);
      return;
    }
    ++stored;
    res.set_content("SS", "text/plain");
  }

  // The request is stored before it is answered, and its content does not affect the reply.
  // gatewayReply is set before the server listens and only read afterwards, so it needs no lock.
  // Neither outcome changes the stored count, which is for records.
  void OnGateway(const httplib::Request& req, httplib::Response& res) {
    std::string gameId = req.get_header_value("Game-Id");
    if (!req.has_header("Game-Id") || gameId.empty()) {
      Refuse(res, 400, req.path, "no Game-Id header");
      return;
    }
    json body = json::parse(req.body, nullptr, false);
    if (body.is_discarded() || !body.is_object()) {
      Refuse(res, 400, req.path, "the request body is not a JSON object");
      return;
    }
    std::string error;
    if (!StoreAbRequest(gameId, req.body, error)) {
      Refuse(res, 500, req.path, "not stored: " + error);
      return;
    }
    res.set_content(gatewayReply, "application/json");
  }
};

CollectorServer::CollectorServer(CollectorSettings settings) : settings_(std::move(settings)) {}

CollectorServer::~CollectorServer() { Stop(); }

bool CollectorServer::Start() {
  // Dropping impl_ runs Impl::Close, so a step that fails after OpenDatabase still closes the
  // database and its statements.
  auto fail = [this](std::string why) {
    error_ = std::move(why);
    engine::Log::Error("collector: " + error_);
    impl_.reset();
    return false;
  };
  if (impl_) return fail("already started");
  stored_ = 0;
  refused_ = 0;
  impl_ = std::make_unique<Impl>(stored_, refused_);
  if (settings_.dbPath.empty()) return fail("no database file given");
  if (std::string e = impl_->OpenDatabase(settings_.dbPath); !e.empty()) return fail(e);

  json reply = {{"RunningAbTesting", ""}, {"Configs", json::array()}};
  if (!settings_.configsPath.empty()) {
    std::ifstream in(settings_.configsPath, std::ios::binary);
    if (!in) return fail("cannot read the configs file " + settings_.configsPath);
    std::stringstream text;
    text << in.rdbuf();
    reply = json::parse(text.str(), nullptr, false);
    if (reply.is_discarded()) return fail("the configs file " + settings_.configsPath + " is not JSON");
    if (std::string why = CheckReceiveConfig(reply); !why.empty())
      return fail("the configs file " + settings_.configsPath + " is not a ReceiveConfig: " + why);
  }
  // Parsed and written out again, so the reply has the file's values but not its layout: spaces
  // go, and keys are sorted, which puts Configs before RunningAbTesting.
  impl_->gatewayReply = reply.dump();

  // One of the two is enough to ask for TLS, so that forgetting the other gives an error and not a
  // plain HTTP server.
  bool tls = !settings_.tlsCert.empty() || !settings_.tlsKey.empty();
  if (tls) {
    if (settings_.tlsCert.empty() || settings_.tlsKey.empty()) return fail("--tls-cert and --tls-key go together");
    impl_->server = std::make_unique<httplib::SSLServer>(settings_.tlsCert.c_str(), settings_.tlsKey.c_str());
  } else {
    impl_->server = std::make_unique<httplib::Server>();
  }
  httplib::Server& server = *impl_->server;
  // A plain server is always valid; SSLServer is not when it could not load the certificate or
  // key.
  if (!server.is_valid()) return fail("cannot use the certificate " + settings_.tlsCert + " and key " + settings_.tlsKey);
  server.set_payload_max_length(kMaxBody);
  server.set_keep_alive_max_count(static_cast<std::size_t>(settings_.keepAliveMaxCount));
  // The head and the body of an answer are written apart; without this a kept-alive request could wait for
  // the client's delayed acknowledgement.
  server.set_tcp_nodelay(true);
  // The handlers keep this raw pointer. Stop joins the serving thread before it destroys the Impl,
  // so the pointer must not be used anywhere that outlives that thread.
  Impl* impl = impl_.get();
  for (const RecordType& type : RecordTypes())
    server.Post(std::string(type.path),
                [impl, &type](const httplib::Request& req, httplib::Response& res) { impl->OnRecord(type, req, res); });
  server.Post(std::string(kGatewayPath),
              [impl](const httplib::Request& req, httplib::Response& res) { impl->OnGateway(req, res); });

  // Binding is kept apart from listening so that the port is known, and a taken port reported,
  // before the thread starts. Both branches end with -1 on failure.
  if (settings_.port == 0) {
    port_ = server.bind_to_any_port(settings_.host.c_str());
  } else {
    port_ = server.bind_to_port(settings_.host.c_str(), settings_.port) ? settings_.port : -1;
  }
  if (port_ <= 0) return fail("cannot listen on " + settings_.host + ":" + std::to_string(settings_.port));
  impl_->thread = std::thread([impl] { impl->server->listen_after_bind(); });
  // A stop before the server's loop has begun would be lost (and the loop would never end): Start
  // returns once the loop runs.
  for (int i = 0; i < 2000 && !server.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  if (!server.is_running()) {
    Stop();
    return fail("the server did not start serving");
  }
  return true;
}

// The order matters: stop() ends the loop, the join waits for handlers under way, and only then
// does the database they write to close. A handler must not call this, as the join would wait for
// that same handler. Without an Impl it does nothing, so the destructor may follow an explicit
// Stop.
void CollectorServer::Stop() {
  if (!impl_) return;
  if (impl_->server) impl_->server->stop();
  if (impl_->thread.joinable()) impl_->thread.join();
  impl_->server.reset();
  {
    // The block ends the lock before impl_.reset() destroys the mutex; destroying a held mutex is
    // undefined behaviour.
    std::lock_guard lock(impl_->dbMutex);
    impl_->Close();
  }
  impl_.reset();
}

// Atomic reads, so another thread may ask while requests are being counted.
std::uint64_t CollectorServer::Stored() const { return stored_.load(); }
std::uint64_t CollectorServer::Refused() const { return refused_.load(); }

}  // namespace makeover::collector
