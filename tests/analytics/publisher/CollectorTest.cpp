// makeover-collector: every record type lands in its own table with its fields as columns, bodies of
// the wrong shape are refused and leave nothing behind, the gateway answers from its configs file,
// connections are kept alive, and a SIGTERM leaves every answered record committed.
#include <curl/curl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "collector_server.h"
#include "platform/core/log.h"

// Tests a collector server over real loopback HTTP, then opens its SQLite file directly to see
// what was kept. Most tests run the server inside the test process: the fixture's Start brings up
// server and client, the test posts bodies usually built with Wrapper, and Stop comes before Query
// or Count read the file. Samples supplies both the records to send and the column texts expected
// back, so the storing test and the SIGTERM test share one table. Where MO_COLLECTOR_BIN is
// defined, two more tests spawn the tool as a child process, handing it this environment, and also
// check its exit status.
extern char** environ;

namespace makeover {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;
namespace fs = std::filesystem;
using collector::CollectorServer;
using collector::CollectorSettings;

// The process id keeps test processes running side by side apart: name "X" in process 42 gives
// mo_collector_X_42. Whatever an earlier process with the same id left there is removed first, so
// a test starts with an empty directory.
fs::path TempDir(const std::string& name) {
  fs::path dir = fs::temp_directory_path() / ("mo_collector_" + name + "_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// The base fields every record carries, in the record's order.
ordered_json Base() {
  // clientCreateDate does not fit in 32 bits, so a column or parser that narrowed it would show up
  // in the comparison.
  return {{"abTestingValue", "B"},       {"abTestingVariable", "color"}, {"accountId", "acc-1"},
          {"appVersion", "1.4.0"},       {"deviceId", "dev-9"},          {"gameId", "makeover"},
          {"gameName", "Makeover"},      {"installDay", "2026-12-01"},   {"level", 7},
          {"platform", "Linux"},         {"retentionDay", 3},            {"sdkVersion", "2.2.3"},
          {"apiId", 4},                  {"clientCreateDate", 1798000000123}};
}

// A key that Base already has is overwritten in place and a new one goes to the end. For the level
// record, level changes from 7 to 12 where it stands, and duration, wave, difficulty and status
// follow clientCreateDate.
ordered_json With(ordered_json own) {
  ordered_json record = Base();
  for (auto& [k, v] : own.items()) record[k] = v;
  return record;
}

// The record is serialised twice: data.dump() makes it a text, and the outer dump escapes that
// text as the value of Data. Sending the object itself is refused, which the "Data as an object"
// case below checks.
std::string Wrapper(std::string_view type, std::string_view url, const ordered_json& data) {
  return ordered_json{{"MessageType", type}, {"URL", url}, {"Data", data.dump()}}.dump();
}

struct Sample {
  std::string path, type;
  ordered_json data;
  // Numbers are written here as text because Query returns each column that way, so 95 is expected
  // as "95".
  std::vector<std::pair<std::string, std::string>> columns;  // own columns and the text sqlite gives back
};

// The values are picked to expose storage mistakes. The amount 5000000000 is too large for 32
// bits, 0.25 has an exact binary form and so comes back as "0.25", and the zeros in wave and
// sessionTime must come back as "0", which Query keeps distinct from the "" it gives for NULL.
std::vector<Sample> Samples() {
  return {
      {"/ads-log", "DwhAdLog",
       With({{"type", "Reward"}, {"adWhere", "triple_cash"}, {"adPrecision", "exact"}, {"adCountry", "VN"},
             {"adRev", 0.25}, {"adNetwork", "house"}, {"adMediation", "local"}}),
       {{"type", "Reward"}, {"adWhere", "triple_cash"}, {"adCountry", "VN"}, {"adRev", "0.25"}, {"level", "7"}}},
      {"/funnel-log", "DwhFunnelLog",
       With({{"action", "open"}, {"funnelName", "tutorial"}, {"priority", 2}, {"funnelDay", "2026-12-02"}}),
       {{"action", "open"}, {"funnelName", "tutorial"}, {"priority", "2"}, {"funnelDay", "2026-12-02"}}},
      {"/level-log", "DwhLevelLog",
       With({{"level", 12}, {"duration", 95}, {"wave", 0}, {"difficulty", "normal"}, {"status", "Pass"}}),
       {{"level", "12"}, {"duration", "95"}, {"wave", "0"}, {"difficulty", "normal"}, {"status", "Pass"}}},
      {"/property-log", "DwhPropertyLog", With({{"pName", "music"}, {"pValue", "off"}, {"priority", 1}}),
       {{"pName", "music"}, {"pValue", "off"}, {"priority", "1"}}},
      {"/resource-log", "DwhResourceLog",
       With({{"amount", 5000000000LL}, {"currency", "cash"}, {"flowType", "Sink"}, {"itemId", "sofa"},
             {"itemType", "room_item"}}),
       {{"amount", "5000000000"}, {"currency", "cash"}, {"flowType", "Sink"}, {"itemId", "sofa"},
        {"itemType", "room_item"}}},
      {"/retention-log", "DwhRetentionLog", With({{"day", 3}, {"localDate", "2026-12-04"}}),
       {{"day", "3"}, {"localDate", "2026-12-04"}}},
      {"/session-log", "DwhSessionLog", With({{"gameMode", "USER_TOTAL_TIME"}, {"sessionId", 8}, {"sessionTime", 0}}),
       {{"gameMode", "USER_TOTAL_TIME"}, {"sessionId", "8"}, {"sessionTime", "0"}}},
      {"/action-log", "DwhActionLog", With({{"actionName", "open_gallery"}}), {{"actionName", "open_gallery"}}},
  };
}

// Rows of a query, each column as sqlite's text of it ("" for NULL).
std::vector<std::vector<std::string>> Query(const fs::path& db, const std::string& sql) {
  std::vector<std::vector<std::string>> rows;
  sqlite3* handle = nullptr;
  // Read-only mode does not create a missing file, so a database that was not written is reported
  // as a failure instead of being opened as an empty one.
  if (sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    ADD_FAILURE() << "cannot open " << db;
    // SQLite can hand back a handle even when opening fails, so it is closed on this path too;
    // closing a null handle does nothing.
    sqlite3_close(handle);
    return rows;
  }
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(handle, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
    ADD_FAILURE() << sql << ": " << sqlite3_errmsg(handle);
    sqlite3_close(handle);
    return rows;
  }
  while (sqlite3_step(stmt) == SQLITE_ROW) {
    std::vector<std::string> row;
    for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
      // The pointer belongs to SQLite and holds only until the next step or the finalize, so the
      // text is copied into the row at once.
      const unsigned char* text = sqlite3_column_text(stmt, c);
      row.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
    }
    rows.push_back(std::move(row));
  }
  // The statement has to go before the connection, because sqlite3_close refuses to close while a
  // statement is still open.
  sqlite3_finalize(stmt);
  sqlite3_close(handle);
  return rows;
}

// COUNT(*) gives one row even for an empty table, so no row means the query itself failed. That is
// returned as -1, which keeps a missing table from passing a check for 0.
long Count(const fs::path& db, const std::string& table) {
  auto rows = Query(db, "SELECT COUNT(*) FROM \"" + table + "\"");
  return rows.empty() ? -1 : std::stol(rows[0][0]);
}

class CollectorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = TempDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
    // This is only a path; nothing creates the file until a server is started on it.
    db_ = dir_ / "records.sqlite";
  }
  void TearDown() override {
    // The server is destroyed before its directory is deleted, so the database file is not pulled
    // from under it. For a test that did not call Start this is a no-op.
    server_.reset();
    fs::remove_all(dir_);
  }

  // The caller's settings are kept except for dbPath, which is forced into the test's own
  // directory. The client is made last because the port is asked of the server once it has
  // started.
  void Start(CollectorSettings settings = {}) {
    settings.dbPath = db_.string();
    server_ = std::make_unique<CollectorServer>(settings);
    ASSERT_TRUE(server_->Start()) << server_->Error();
    client_ = std::make_unique<httplib::Client>("127.0.0.1", server_->Port());
    // Both limits turn a server that hangs into a failed request instead of a test run that stands
    // still.
    client_->set_connection_timeout(2);
    client_->set_read_timeout(5);
  }

  // Needs a started server, since the port is part of the address. The result goes into the URL
  // member of a body, whose ending the collector compares with the path posted to.
  std::string Url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(server_->Port()) + std::string(path);
  }

  fs::path dir_, db_;
  std::unique_ptr<CollectorServer> server_;
  std::unique_ptr<httplib::Client> client_;
};

// Works in two passes: first every sample is posted over the one client, then, with the server
// stopped, each table is read back. Finding exactly one row per table also shows that no record
// landed in another type's table.
TEST_F(CollectorTest, EveryRecordTypeIsStoredInItsTableWithItsFields) {
  Start();
  for (const Sample& s : Samples()) {
    SCOPED_TRACE(s.path);
    auto res = client_->Post(s.path, Wrapper(s.type, Url(s.path), s.data), "application/json");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->body, "SS");
  }
  server_->Stop();
  EXPECT_EQ(server_->Stored(), Samples().size());
  for (const Sample& s : Samples()) {
    SCOPED_TRACE(s.type);
    // The base fields have columns of their own in every table.
    std::string sql = "SELECT gameId, appVersion, installDay, retentionDay, apiId, clientCreateDate, sdkVersion, json";
    // The sample's own columns follow the eight fixed ones, so s.columns[0] is read from row[8].
    // SQLite may take a quoted name that matches no column as a plain text; a missing column would
    // then return its own name and fail the comparison, as none of the expected values equals its
    // column name.
    for (const auto& [column, value] : s.columns) sql += ", \"" + column + "\"";
    auto rows = Query(db_, sql + " FROM \"" + s.type + "\"");
    ASSERT_EQ(rows.size(), 1u);
    const auto& row = rows[0];
    EXPECT_EQ(row[0], "makeover");
    EXPECT_EQ(row[1], "1.4.0");
    EXPECT_EQ(row[2], "2026-12-01");
    EXPECT_EQ(row[3], "3");
    EXPECT_EQ(row[4], "4");
    EXPECT_EQ(row[5], "1798000000123");
    EXPECT_EQ(row[6], "2.2.3");
    // Both sides are parsed into plain json, which sorts its keys, so this compares the whole
    // record by content and not by member order or spacing.
    EXPECT_EQ(json::parse(row[7]), json::parse(s.data.dump()));
    for (std::size_t i = 0; i < s.columns.size(); ++i) EXPECT_EQ(row[8 + i], s.columns[i].second) << s.columns[i].first;
  }
}

// Each case starts from a level record that would be accepted and spoils one thing about it, so
// the refusal can be tied to that one rule. The reason must reach both the sender, in the 400
// body, and the log.
TEST_F(CollectorTest, BodiesOfTheWrongShapeAreRefusedLoggedAndNotStored) {
  Start();
  const ordered_json level =
      With({{"level", 12}, {"duration", 95}, {"wave", 0}, {"difficulty", "normal"}, {"status", "Pass"}});
  // Both helpers change a copy, so level stays valid for the cases built after it.
  auto without = [&](const std::string& key) {
    ordered_json d = level;
    d.erase(key);
    return d;
  };
  auto replaced = [&](const std::string& key, ordered_json value) {
    ordered_json d = level;
    d[key] = value;
    return d;
  };
  const std::string url = Url("/level-log");
  struct Case {
    std::string name, body, why;
  };
  // "Data not an object" carries the text "[1]", which is valid JSON of the wrong kind, while
  // "{oops" does not parse at all; both are expected to give the same reason. The type and address
  // cases send a good level record under another record's name, so they fail on the mismatch
  // alone.
  const std::vector<Case> cases = {
      {"not JSON", "{\"MessageType\":", "not JSON"},
      {"an array", "[1,2]", "not a JSON object"},
      {"no Data", ordered_json{{"MessageType", "DwhLevelLog"}, {"URL", url}}.dump(), "no Data"},
      {"Data as an object", ordered_json{{"MessageType", "DwhLevelLog"}, {"URL", url}, {"Data", level}}.dump(),
       "Data is not text"},
      {"an extra member",
       ordered_json{{"MessageType", "DwhLevelLog"}, {"URL", url}, {"Data", level.dump()}, {"failCount", 0}}.dump(),
       "other than"},
      {"Data not an object", Wrapper("DwhLevelLog", url, ordered_json::array({1})), "Data is not a JSON object"},
      {"Data not JSON", ordered_json{{"MessageType", "DwhLevelLog"}, {"URL", url}, {"Data", "{oops"}}.dump(),
       "Data is not a JSON object"},
      {"another record's type", Wrapper("DwhAdLog", url, level), "is not DwhLevelLog"},
      {"another record's address", Wrapper("DwhLevelLog", Url("/ads-log"), level), "does not end with /level-log"},
      {"a missing field", Wrapper("DwhLevelLog", url, without("difficulty")), "no field difficulty"},
      {"a missing base field", Wrapper("DwhLevelLog", url, without("apiId")), "no field apiId"},
      {"a number as text", Wrapper("DwhLevelLog", url, replaced("duration", "95")), "duration is not an integer"},
      {"a fraction for an int", Wrapper("DwhLevelLog", url, replaced("wave", 1.5)), "wave is not an integer"},
      {"text as a number", Wrapper("DwhLevelLog", url, replaced("status", 1)), "status is not text"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh capture for each case keeps a line logged by an earlier one from satisfying the
    // checks below.
    engine::LogCapture log;
    auto res = client_->Post("/level-log", c.body, "application/json");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 400);
    EXPECT_NE(res->body.find(c.why), std::string::npos) << res->body;
    EXPECT_TRUE(log.Contains("collector: /level-log refused (400)")) << log.Text();
    EXPECT_TRUE(log.Contains(c.why)) << log.Text();
  }
  // An ad record's revenue is any number; the action record's own fields are its sender's.
  const ordered_json ad = With({{"type", "Reward"}, {"adWhere", ""}, {"adPrecision", ""}, {"adCountry", ""},
                                {"adRev", 1}, {"adNetwork", ""}, {"adMediation", ""}});
  EXPECT_EQ(client_->Post("/ads-log", Wrapper("DwhAdLog", Url("/ads-log"), ad), "application/json")->status, 200);
  ordered_json adRevText = ad;
  adRevText["adRev"] = "1";
  EXPECT_EQ(client_->Post("/ads-log", Wrapper("DwhAdLog", Url("/ads-log"), adRevText), "application/json")->status,
            400);
  // The record {"x":1} lacks even the base fields that a level record cannot leave out, and it is
  // still accepted and stored.
  EXPECT_EQ(client_->Post("/action-log", Wrapper("DwhActionLog", Url("/action-log"), ordered_json{{"x", 1}}),
                          "application/json")
                ->status,
            200);
  server_->Stop();
  // The extra one is the ad record with its revenue as text: 14 cases plus 1 gives 15.
  EXPECT_EQ(server_->Refused(), cases.size() + 1);
  // Expecting 0 and not -1 also shows that the table exists although nothing was put into it.
  EXPECT_EQ(Count(db_, "DwhLevelLog"), 0);
  EXPECT_EQ(Count(db_, "DwhAdLog"), 1);
  EXPECT_EQ(Count(db_, "DwhActionLog"), 1);
}

// Sends three requests: one without the header, one with the header but a body that is not JSON,
// and one with both right. Only the last may be answered with 200 and leave a row.
TEST_F(CollectorTest, TheGatewayNeedsAGameIdAndAnswersFromItsConfigsFile) {
  const ordered_json configs = {
      {"RunningAbTesting", "exp_7"},
      {"Configs", {{{"Name", "forceUpdateVersion"}, {"Value", "2.0.0"}, {"AbTesting", "exp_7"}}}}};
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before Start has the server read it.
  std::ofstream(dir_ / "configs.json") << configs.dump(2);
  CollectorSettings settings;
  settings.configsPath = (dir_ / "configs.json").string();
  Start(settings);
  const std::string body = R"({"NumberOfVideo":3,"Level":2})";
  {
    engine::LogCapture log;
    auto res = client_->Post(std::string(collector::kGatewayPath), body, "application/json");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 400);
    EXPECT_TRUE(log.Contains("no Game-Id header"));
  }
  auto bad = client_->Post(std::string(collector::kGatewayPath), {{"Game-Id", "makeover"}}, "not json",
                           "application/json");
  ASSERT_TRUE(bad);
  EXPECT_EQ(bad->status, 400);
  auto res = client_->Post(std::string(collector::kGatewayPath), {{"Game-Id", "makeover"}}, body, "application/json");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  // The file was written with indentation, so the reply is compared as parsed JSON and its spacing
  // does not matter.
  EXPECT_EQ(json::parse(res->body), json::parse(configs.dump()));
  server_->Stop();
  auto rows = Query(db_, "SELECT gameId, body FROM AbRequest");
  // One row for three requests: the two refused ones were not recorded.
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][0], "makeover");
  // The request body is compared as text, so it has to be stored exactly as it was sent.
  EXPECT_EQ(rows[0][1], body);
}

// configsPath is left at its default here. The reply must still carry both members, an empty text
// and an empty list, which is a shape the request test accepts as a good reply.
TEST_F(CollectorTest, WithoutConfigsTheGatewayAnswersAnEmptyReply) {
  Start();
  auto res = client_->Post(std::string(collector::kGatewayPath), {{"Game-Id", "g"}}, "{}", "application/json");
  ASSERT_TRUE(res);
  EXPECT_EQ(json::parse(res->body), json::parse(R"({"RunningAbTesting":"","Configs":[]})"));
}

// Builds its own server for each text instead of using the fixture's Start, which asserts that
// starting succeeds.
TEST_F(CollectorTest, AConfigsFileThatIsNotAReceiveConfigStopsTheStart) {
  const std::vector<std::pair<std::string, std::string>> files = {
      {"{oops", "is not JSON"},
      {"[]", "not a JSON object"},
      {R"({"Configs":[]})", "no RunningAbTesting"},
      {R"({"RunningAbTesting":"a","Configs":[{"Name":"x","Value":1,"AbTesting":""}]})", "no Value text"},
  };
  for (const auto& [text, why] : files) {
    SCOPED_TRACE(text);
    // Every round writes to the same path, so the previous text is cut off first; the file is
    // closed again at the end of this statement.
    std::ofstream(dir_ / "configs.json", std::ios::trunc) << text;
    CollectorSettings settings;
    settings.configsPath = (dir_ / "configs.json").string();
    settings.dbPath = db_.string();
    CollectorServer server(settings);
    // Set up before Start is called, so that the reason logged during the failed start is
    // captured.
    engine::LogCapture log;
    EXPECT_FALSE(server.Start());
    EXPECT_NE(server.Error().find(why), std::string::npos) << server.Error();
    EXPECT_TRUE(log.Contains(why));
  }
}

// libcurl treats a return value other than the number of bytes offered as a write error and aborts
// the transfer. Without a callback it would print the replies to standard output.
size_t Discard(char*, size_t size, size_t n, void*) { return size * n; }

// Uses one libcurl handle for all requests, because a handle keeps its connection open for the
// next transfer as long as the server allows it.
TEST_F(CollectorTest, OneConnectionCarriesManyRecords) {
  Start();
  const Sample s = Samples()[0];
  const std::string body = Wrapper(s.type, Url(s.path), s.data);
  const std::string url = Url(s.path);
  CURL* curl = curl_easy_init();
  ASSERT_NE(curl, nullptr);
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  // libcurl keeps this pointer and does not copy the text, so body must live until the last
  // transfer is done. Setting it also turns the request into a POST.
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Discard);
  // Keeps libcurl from using signals for its time-outs, which do not go well with the server's
  // threads in this process.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, 5L);
  long connects = 0;
  for (int i = 0; i < 20; ++i) {
    ASSERT_EQ(curl_easy_perform(curl), CURLE_OK);
    long n = 0;
    // This counts the new connections of the last transfer only: 1 for the first request and 0 for
    // each that reuses it, so the sum stays 1. A server closing after every answer would bring it
    // to 20.
    curl_easy_getinfo(curl, CURLINFO_NUM_CONNECTS, &n);
    connects += n;
  }
  // Closes the kept-alive connection before the server is told to stop.
  curl_easy_cleanup(curl);
  EXPECT_EQ(connects, 1);
  server_->Stop();
  // The twenty bodies are identical, so this also shows that repeated records are kept as separate
  // rows.
  EXPECT_EQ(Count(db_, "DwhAdLog"), 20);
}

#ifdef MO_COLLECTOR_BIN
// The tool itself, as a person runs it: it prints its port, and SIGTERM ends it with every answered
// record in the file.
TEST_F(CollectorTest, SigtermEndsTheToolWithEveryAnsweredRecordCommitted) {
  int out[2];
  ASSERT_EQ(::pipe(out), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child's standard output becomes the write end of the pipe, and its copy of the read end is
  // closed because only the parent reads.
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  const std::string db = db_.string();
  // Port 0 lets the system choose a free port, which is why the tool's first line has to be read
  // before a client can be made. The list ends with a null pointer, as posix_spawn requires.
  std::vector<const char*> args = {MO_COLLECTOR_BIN, "--port", "0", "--db", db.c_str(), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, MO_COLLECTOR_BIN, &actions, nullptr, const_cast<char**>(args.data()), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  // Reads one byte at a time up to the line break. The parent has already closed its own write
  // end, so a child that exits without printing gives end of file and an empty line here instead
  // of blocking the test.
  std::string line;
  char c = 0;
  while (::read(out[0], &c, 1) == 1 && c != '\n') line += c;
  ::close(out[0]);
  ASSERT_FALSE(line.empty()) << "the collector printed no port";
  const int port = std::stoi(line);
  ASSERT_GT(port, 0);

  httplib::Client client("127.0.0.1", port);
  client.set_read_timeout(5);
  const auto samples = Samples();
  // 25 rounds over 8 samples make 200 records, 25 for each table.
  const int rounds = 25;
  for (int r = 0; r < rounds; ++r)
    for (const Sample& s : samples) {
      auto res = client.Post(s.path, Wrapper(s.type, "http://127.0.0.1:" + line + s.path, s.data), "application/json");
      ASSERT_TRUE(res);
      ASSERT_EQ(res->body, "SS");
    }
  // Sent straight after the last answer, so records that were answered but still waiting to be
  // committed would be missing from the counts below.
  ASSERT_EQ(::kill(pid, SIGTERM), 0);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  // True only if the process ended by itself. Without a handler SIGTERM would kill it, and this
  // check would fail.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  for (const Sample& s : samples) EXPECT_EQ(Count(db_, s.type), rounds) << s.type;
}

// The three command lines leave out --db, add an unknown option, and give a port above 65535. Each
// must end the process with status 2.
TEST_F(CollectorTest, TheToolRefusesUnknownOptionsAndAMissingDatabase) {
  for (std::vector<const char*> args : {std::vector<const char*>{MO_COLLECTOR_BIN, "--port", "0", nullptr},
                                        std::vector<const char*>{MO_COLLECTOR_BIN, "--db", "x", "--bogus", nullptr},
                                        std::vector<const char*>{MO_COLLECTOR_BIN, "--port", "70000", "--db", "x",
                                                                 nullptr}}) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Sends the child's error output to /dev/null, so the complaints expected here do not clutter
    // the test log.
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, MO_COLLECTOR_BIN, &actions, nullptr, const_cast<char**>(args.data()), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << args[1] << " " << args[2];
  }
}
#endif

}  // namespace
}  // namespace makeover
