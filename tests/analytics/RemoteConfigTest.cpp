// Remote configuration at start-up against a real HTTP server on 127.0.0.1 (an ephemeral port): the
// three values read by position, the consent step started or skipped, the failure paths, the level
// catalogue it delivers, the values kept for a start without a network, and bad answers.

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "analytics_test_support.h"
#include "core/DataParamManager.h"
#include "platform/services/http_get.h"

namespace makeover::testing {
namespace {

// Its prefabs, 1 then 2, differ from those the tests let the server send, so the list that was
// played tells which catalogue was used.
constexpr const char* kPackagedCatalogue = R"({"info":[{"level":1,"prefab":1},{"level":2,"prefab":2}]})";

/// A configuration server: GET /rc answers `status` with `body` after `delayMs`.
class ConfigServer {
 public:
  // Binding happens on the calling thread, so the port is known before the listener starts. The
  // loop then holds the constructor until the server runs, and a test can fetch or stop it
  // straight away.
  ConfigServer() {
    server_.Get("/rc", [this](const httplib::Request&, httplib::Response& res) {
      // Counted before the delay, so a request the client gives up on is counted as well.
      ++requests_;
      // The delay is atomic and is slept off before the lock is taken, so a slow answer does not
      // block Answer() on the mutex.
      if (delayMs_ > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delayMs_.load()));
      std::lock_guard lock(mutex_);
      res.status = status_;
      res.set_content(body_, "application/json");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // The handler uses the members below, so the thread must be joined before they are destroyed;
  // destroying a joinable std::thread would also end the process.
  ~ConfigServer() { Stop(); }

  void Answer(std::string body, int status = 200, int delayMs = 0) {
    std::lock_guard lock(mutex_);
    body_ = std::move(body);
    status_ = status;
    delayMs_ = delayMs;
  }
  // May be called twice, by a test that takes the server down and again by the destructor; the
  // joinable() check makes the second join a no-op.
  void Stop() {
    server_.stop();
    if (thread_.joinable()) thread_.join();
  }
  std::string Address() const { return "http://127.0.0.1:" + std::to_string(port_) + "/rc"; }
  int requests() const { return requests_; }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::string body_ = "{}";
  int status_ = 200;
  std::atomic<int> delayMs_{0};
  std::atomic<int> requests_{0};
};

class RemoteConfigTest : public AnalyticsTest {
 protected:
  // The base SetUp clears the service's address, so this server's address has to be set after it.
  void SetUp() override {
    AnalyticsTest::SetUp();
    WriteAsset("TextAssetManager/Level.txt", kPackagedCatalogue);
    engine::RemoteConfigService::SetAddress(server_.Address());
  }

  /// One start-up: the holder, the manager, the fetch; true once the consent step was started or skipped.
  bool StartUp() {
    DataManagerSettings settings;
    settings.debug = true;  // the log on: what remote configuration says is part of what is checked
    Boot(MakeTables(2, {}, {6}), settings);
    // The fetch ends on another thread and its outcome is seen while frames are stepped. RunUntil
    // gives up after 10 s, longer than the 5 s fetch timeout, so a failed fetch can still end in
    // time.
    return RunUntil([this] { return RemoteConfigDone(); });
  }
  // Reads through DataManager::instance, so it may be called only once StartUp() has booted the
  // holder.
  int Started() const { return DataManager::instance->ConsentStepsStarted(); }
  int Skipped() const { return DataManager::instance->ConsentStepsSkipped(); }

  ConfigServer server_;
};

// ---- the consent switch (entry 2) ----

struct SwitchCase {
  const char* name;
  const char* activeCMP;
  bool consentStep;
};
void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.name; }

// RemoteConfigTest already derives from ::testing::Test, so the parameter comes from
// WithParamInterface; TestWithParam would bring in a second Test base.
class RemoteConsentSwitchTest : public RemoteConfigTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(RemoteConsentSwitchTest, OnlyExactlyOneStartsTheConsentStep) {
  const SwitchCase& c = GetParam();
  server_.Answer(nlohmann::json{{"timeDelayShowAds", "45.5"}, {"activeCMP", c.activeCMP}}.dump());
  engine::LogCapture log;
  ASSERT_TRUE(StartUp());
  EXPECT_EQ(DataParamManager::activeCMP, c.consentStep);
  EXPECT_EQ(Started(), c.consentStep ? 1 : 0);
  EXPECT_EQ(Skipped(), c.consentStep ? 0 : 1);
  EXPECT_TRUE(log.Contains(c.consentStep ? "==================================== bat CMP"
                                         : "==================================== tat CMP"));
  EXPECT_FLOAT_EQ(DataParamManager::timeDelayShowAds, 45.5f);
  // One start-up makes one request: the three values come from the same answer.
  EXPECT_EQ(server_.requests(), 1);
}

// The text is compared as it stands: "1 " is not trimmed and "true" is not read as a boolean, so
// both skip the step just as "0" does.
INSTANTIATE_TEST_SUITE_P(RemoteConfig, RemoteConsentSwitchTest,
                         ::testing::Values(SwitchCase{"One", "1", true}, SwitchCase{"Zero", "0", false},
                                           SwitchCase{"True", "true", false}, SwitchCase{"Empty", "", false},
                                           SwitchCase{"OneWithASpace", "1 ", false}),
                         [](const ::testing::TestParamInfo<SwitchCase>& info) { return info.param.name; });

// ---- failed fetches ----

struct FailureCase {
  const char* name;
  // Runs after SetUp has started the server and before StartUp() fetches, so it can change the
  // answer or stop the server.
  std::function<void(ConfigServer&)> arrange;
  const char* logged;  ///< a part of the line that says why
  double timeoutSeconds = 5;
};
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class RemoteFailureTest : public RemoteConfigTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(RemoteFailureTest, StartsTheConsentStepAndKeepsTheValues) {
  const FailureCase& c = GetParam();
  // Must come before StartUp(), which starts the fetch.
  engine::RemoteConfigService::SetTimeoutSeconds(c.timeoutSeconds);
  c.arrange(server_);
  engine::LogCapture log;
  ASSERT_TRUE(StartUp());
  EXPECT_EQ(Started(), 1);
  EXPECT_EQ(Skipped(), 0);
  // Several of the failing answers carry "activeCMP":"0". Had such a body been used, the step
  // would have been skipped, so true here proves that the default "1" stood.
  EXPECT_TRUE(DataParamManager::activeCMP);
  // No value at all, unlike a successful fetch that delivers an empty text: RemoteCatalogueTest's
  // "Empty" case expects "" here.
  EXPECT_FALSE(DataParamManager::wwwLevel.has_value());
  EXPECT_FLOAT_EQ(DataParamManager::timeDelayShowAds, 60.0f);
  EXPECT_EQ(engine::RemoteConfigService::Info().lastFetchStatus, engine::LastFetchStatus::Failure);
  EXPECT_TRUE(log.Contains("remote config: last fetch status Failure")) << log.Text();
  EXPECT_TRUE(log.Contains(c.logged)) << log.Text();
  // With no fetched text the level list falls back to kPackagedCatalogue, which has two entries.
  DataParamManager::LoadInfoLevelFunc();
  EXPECT_EQ(DataParamManager::createLevel.info.size(), 2u) << "the packaged catalogue";
}

// 10 * 1024 * 1024 is 10485760 bytes, well above the limit of 4194304 that the log line names.
const std::string kTenMegabytes(10 * 1024 * 1024, 'x');

// The cases fail at different stages: connecting, the status, the wait, parsing, the shape of the
// JSON and the size. "TimeOut" lets the server wait 2500 ms against a limit of 0.4 s; the others
// keep the default of 5 s.
INSTANTIATE_TEST_SUITE_P(
    RemoteConfig, RemoteFailureTest,
    ::testing::Values(
        FailureCase{"ServerDown", [](ConfigServer& s) { s.Stop(); }, "failed: "},
        FailureCase{"Status500", [](ConfigServer& s) { s.Answer("{\"activeCMP\":\"0\"}", 500); }, "HTTP status 500"},
        FailureCase{"TimeOut", [](ConfigServer& s) { s.Answer("{\"activeCMP\":\"0\"}", 200, 2500); }, "timed out", 0.4},
        FailureCase{"GarbageBody", [](ConfigServer& s) { s.Answer("<html>oops</html>"); }, "the answer is not JSON"},
        FailureCase{"NotAnObject", [](ConfigServer& s) { s.Answer(R"(["activeCMP","0"])"); },
                    "not a JSON object of key to text"},
        FailureCase{"HugeValue",
                    [](ConfigServer& s) { s.Answer(nlohmann::json{{"activeCMP", "0"}, {"wwwLevel", kTenMegabytes}}.dump()); },
                    "larger than 4194304 bytes"}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

TEST_F(RemoteConfigTest, WithoutAnAddressTheFetchFailsAndTheConsentStepStarts) {
  // Replaces the address the fixture set. This failure must end like the others, with the consent
  // step started, or start-up would wait for an answer that cannot come.
  engine::RemoteConfigService::SetAddress("");
  engine::LogCapture log;
  ASSERT_TRUE(StartUp());
  EXPECT_EQ(Started(), 1);
  EXPECT_TRUE(log.Contains("no remote configuration address is set"));
}

// ---- the level catalogue (entry 1) ----

struct CatalogueCase {
  const char* name;
  std::string wwwLevel;
  std::vector<int> prefabs;  ///< the catalogue the level list then plays
};
void PrintTo(const CatalogueCase& c, std::ostream* os) { *os << c.name; }

class RemoteCatalogueTest : public RemoteConfigTest, public ::testing::WithParamInterface<CatalogueCase> {};

TEST_P(RemoteCatalogueTest, TheLevelListPlaysTheFetchedCatalogueOrThePackagedOne) {
  const CatalogueCase& c = GetParam();
  server_.Answer(nlohmann::json{{"wwwLevel", c.wwwLevel}, {"activeCMP", "0"}}.dump());
  ASSERT_TRUE(StartUp());
  // The text is stored as received, even when malformed; the choice between it and the packaged
  // catalogue is made in LoadInfoLevelFunc.
  EXPECT_EQ(DataParamManager::wwwLevel, c.wwwLevel);
  DataParamManager::LoadInfoLevelFunc();
  std::vector<int> prefabs;
  for (const auto& e : DataParamManager::createLevel.info) prefabs.push_back(e.prefab);
  EXPECT_EQ(prefabs, c.prefabs);
}

// "Fetched" gives 3 then 1, in the order of the list. "BareList" is valid JSON but lacks the
// object with "info" around it, so it falls back to 1, 2 just like the broken text.
INSTANTIATE_TEST_SUITE_P(
    RemoteConfig, RemoteCatalogueTest,
    ::testing::Values(CatalogueCase{"Fetched", R"({"info":[{"level":1,"prefab":3},{"level":2,"prefab":1}]})", {3, 1}},
                      CatalogueCase{"Empty", "", {1, 2}}, CatalogueCase{"EmptyList", "[]", {1, 2}},
                      CatalogueCase{"Malformed", R"({"info":[{"level":1,"prefab":)", {1, 2}},
                      CatalogueCase{"BareList", R"([{"level":1,"prefab":3}])", {1, 2}}),
    [](const ::testing::TestParamInfo<CatalogueCase>& info) { return info.param.name; });

// ---- entry 0, other entries, bad values ----

TEST_F(RemoteConfigTest, ADelayThatIsNotANumberIsLoggedAndTheOtherTwoValuesAreStillRead) {
  const std::string catalogue = R"({"info":[{"level":1,"prefab":2}]})";
  server_.Answer(nlohmann::json{{"timeDelayShowAds", "soon"}, {"wwwLevel", catalogue}, {"activeCMP", "0"}}.dump());
  engine::LogCapture log;
  ASSERT_TRUE(StartUp());
  // A delay that cannot be parsed leaves the 60 s default in place instead of becoming 0.
  EXPECT_FLOAT_EQ(DataParamManager::timeDelayShowAds, 60.0f);
  EXPECT_TRUE(log.Contains("\"timeDelayShowAds\" is not a number (\"soon\")")) << log.Text();
  EXPECT_EQ(DataParamManager::wwwLevel, catalogue);
  EXPECT_FALSE(DataParamManager::activeCMP);
  EXPECT_EQ(Skipped(), 1) << "the consent switch was read and acted on";
}

TEST_F(RemoteConfigTest, AValueThatIsNotTextIsLoggedAndItsKeyKeepsItsDefault) {
  // Both values are JSON numbers, not text. They are dropped one by one and the answer as a whole
  // is still accepted, so the fetch does not count as failed.
  server_.Answer(R"({"timeDelayShowAds": 30, "activeCMP": 0})");
  engine::LogCapture log;
  ASSERT_TRUE(StartUp());
  EXPECT_TRUE(log.Contains("the value of \"activeCMP\" is not text; it is left out")) << log.Text();
  EXPECT_TRUE(DataParamManager::activeCMP) << "the default \"1\"";
  EXPECT_FLOAT_EQ(DataParamManager::timeDelayShowAds, 60.0f) << "the default \"60\"";
  EXPECT_EQ(Started(), 1);
}

TEST_F(RemoteConfigTest, EntriesPastTheThirdAreDefaultsOnly) {
  // The keys differ from the built-in ones on purpose. The first entry still serves as the delay,
  // the second as the catalogue and the third as the switch, so the order of this file matters and
  // its key names do not.
  WriteAsset("Data/RemoteDefaults.json", R"([{"key":"delay","value":"12"},{"key":"levels","value":""},
      {"key":"cmp","value":"0"},{"key":"bonusCash","value":"250"}])");
  server_.Answer(R"({"bonusCash":"999"})");
  ASSERT_TRUE(StartUp());
  // The three are read by position under the file's keys: the server sent none of them.
  EXPECT_FLOAT_EQ(DataParamManager::timeDelayShowAds, 12.0f);
  EXPECT_FALSE(DataParamManager::activeCMP);
  EXPECT_EQ(Skipped(), 1);
  // The fourth entry is not read into DataParamManager, but the service still serves the fetched
  // "999" over the default "250".
  EXPECT_EQ(engine::RemoteConfigService::GetValue("bonusCash").StringValue(), "999");
  EXPECT_EQ(engine::RemoteConfigService::GetValue("cmp").source, engine::ValueSource::Default);
}

TEST_F(RemoteConfigTest, AFileAddressIsFetchedToo) {
  const auto file = dir_ / "rc.json";
  std::ofstream(file) << R"({"activeCMP":"0","timeDelayShowAds":"5"})";
  for (const std::string& address : {"file://" + file.string(), "file:" + file.string()}) {
    SCOPED_TRACE(address);
    engine::RemoteConfigService::SetAddress(address);
    ASSERT_TRUE(StartUp());
    EXPECT_EQ(Skipped(), 1);
    EXPECT_FLOAT_EQ(DataParamManager::timeDelayShowAds, 5.0f);
    // Skipped() must be 1 again in the second pass, so the next address needs a fresh run.
    NextRun();
  }
}

TEST_F(RemoteConfigTest, TheActivatedValuesAreStoredForAStartWithoutANetwork) {
  server_.Answer(R"({"timeDelayShowAds":"30","activeCMP":"0"})");
  ASSERT_TRUE(StartUp());
  // The store file may still be being written when the consent step is settled, so the test waits
  // before reading it.
  engine::RemoteConfigService::WaitIdle();
  const auto stored = nlohmann::json::parse(ReadFile(dir_ / engine::RemoteConfigService::kStoreFile));
  // The server's two values are stored and nothing else: the defaults, such as the one for the
  // catalogue, are not mixed in.
  EXPECT_EQ(stored["values"], (nlohmann::json{{"activeCMP", "0"}, {"timeDelayShowAds", "30"}}));

  NextRun();
  server_.Stop();
  ASSERT_TRUE(StartUp());
  // The stored "activeCMP" is "0", yet the step starts: a failed fetch starts it whatever values
  // were kept.
  EXPECT_EQ(Started(), 1) << "the fetch failed";
  EXPECT_EQ(engine::RemoteConfigService::GetValue("timeDelayShowAds").StringValue(), "30");
  // A value kept from an earlier run still counts as Remote, not Default, although this run
  // fetched nothing.
  EXPECT_EQ(engine::RemoteConfigService::GetValue("timeDelayShowAds").source, engine::ValueSource::Remote);
}

TEST_F(RemoteConfigTest, AFetchYoungerThanTheCacheExpirationIsNotAskedAgainAndZeroAlwaysAsks) {
  server_.Answer(R"({"activeCMP":"0"})");
  ASSERT_TRUE(StartUp());
  ASSERT_EQ(server_.requests(), 1);
  // The callback comes for a fetch served from the cache too, as a completed task without a fault,
  // so callers need no separate path for it. The frames are stepped until it has arrived.
  auto fetch = [this](std::uint64_t expiration) {
    bool ended = false;
    engine::RemoteConfigService::FetchAsync(expiration, [&ended](const engine::FetchTask& t) {
      EXPECT_TRUE(t.isCompleted);
      EXPECT_FALSE(t.isFaulted) << t.error;
      ended = true;
    });
    EXPECT_TRUE(RunUntil([&ended] { return ended; }));
  };
  // Moves the engine's time on without a real wait. The last fetch is then 10 s old: younger than
  // 3600, so no request, but older than 5, so a second one. Zero asks again straight after that.
  eng_->StepSeconds(10);
  fetch(3600);
  EXPECT_EQ(server_.requests(), 1) << "the values of 10 s ago are young enough";
  fetch(5);
  EXPECT_EQ(server_.requests(), 2) << "older than 5 s: asked again";
  fetch(0);
  EXPECT_EQ(server_.requests(), 3);
  EXPECT_EQ(engine::RemoteConfigService::Info().lastFetchStatus, engine::LastFetchStatus::Success);
}

TEST_F(RemoteConfigTest, DamagedStoredValuesAreLoggedAndTheDefaultsServe) {
  // The JSON is cut short. With the server stopped as well, neither stored nor fetched values are
  // there to hide the defaults.
  std::ofstream(dir_ / engine::RemoteConfigService::kStoreFile) << "{\"values\": [1, 2";
  server_.Stop();
  engine::LogCapture log;
  ASSERT_TRUE(StartUp());
  EXPECT_TRUE(log.Contains("are unreadable")) << log.Text();
  EXPECT_EQ(engine::RemoteConfigService::GetValue("activeCMP").StringValue(), "1");
}

// ---- the reader of the defaults file and of the delay ----

struct DefaultsCase {
  const char* name;
  const char* text;
  bool builtIn;
};
void PrintTo(const DefaultsCase& c, std::ostream* os) { *os << c.name; }

class RemoteDefaultsTest : public ::testing::TestWithParam<DefaultsCase> {};

// One bad entry rejects the whole list. The built-in defaults then serve as a set, with one log
// line, so positions from the two sources are never mixed.
TEST_P(RemoteDefaultsTest, AnythingButAListOfAtLeastThreeTextPairsGivesTheBuiltInDefaults) {
  const DefaultsCase& c = GetParam();
  engine::LogCapture log;
  const auto read = EventManager::ReadRemoteDefaults(c.text, "test");
  if (c.builtIn) {
    EXPECT_EQ(read, EventManager::BuiltInRemoteDefaults());
    EXPECT_EQ(log.Lines(), 1) << log.Text();
  } else {
    EXPECT_NE(read, EventManager::BuiltInRemoteDefaults());
    EXPECT_EQ(log.Lines(), 0) << log.Text();
  }
}

// An empty value is allowed, as "b" in "Good" shows, but an empty key is not. "TwoEntries" fails
// because three values are read by position.
INSTANTIATE_TEST_SUITE_P(
    RemoteConfig, RemoteDefaultsTest,
    ::testing::Values(DefaultsCase{"Good", R"([{"key":"a","value":"1"},{"key":"b","value":""},{"key":"c","value":"0"}])", false},
                      DefaultsCase{"NotJson", "[{", true}, DefaultsCase{"AnObject", R"({"key":"a"})", true},
                      DefaultsCase{"TwoEntries", R"([{"key":"a","value":"1"},{"key":"b","value":""}])", true},
                      DefaultsCase{"ANumberValue", R"([{"key":"a","value":1},{"key":"b","value":""},{"key":"c","value":"0"}])", true},
                      DefaultsCase{"AnEmptyKey", R"([{"key":"","value":"1"},{"key":"b","value":""},{"key":"c","value":"0"}])", true}),
    [](const ::testing::TestParamInfo<DefaultsCase>& info) { return info.param.name; });

TEST(RemoteConfigDelay, ReadsDecimalNumbersWithAPointOnly) {
  // The result is optional: these comparisons hold only if a number was read, so a refusal cannot
  // pass for 0.
  EXPECT_EQ(EventManager::ParseDelay("60"), 60.0f);
  EXPECT_EQ(EventManager::ParseDelay(" 2.5 "), 2.5f);
  EXPECT_EQ(EventManager::ParseDelay("-1"), -1.0f);
  EXPECT_EQ(EventManager::ParseDelay("+3"), 3.0f);
  // The whole text must be a finite number. "1e999" is out of range, "60s" has a rest after the
  // digits, and "2,5" has a comma where a point is needed.
  for (const char* bad : {"", "2,5", "abc", "1e999", "nan", "inf", "60s", "0x10"}) {
    EXPECT_FALSE(EventManager::ParseDelay(bad)) << bad;
  }
}

TEST(RemoteConfigAddress, OnlyHttpHttpsAndFileAddressesAreFetched) {
  EXPECT_EQ(engine::NormalizeAddress("https://example.invalid/rc"), "https://example.invalid/rc");
  // The short form is rewritten with an empty host, so "file:/tmp/rc.json" gains two slashes and
  // both spellings end up the same.
  EXPECT_EQ(engine::NormalizeAddress("file:/tmp/rc.json"), "file:///tmp/rc.json");
  // An empty result means refused, the same value that stands for no address set.
  EXPECT_EQ(engine::NormalizeAddress("ftp://host/rc"), "");
  EXPECT_EQ(engine::NormalizeAddress("file:"), "");
  EXPECT_EQ(engine::NormalizeAddress("gopher://x"), "");
}

}  // namespace
}  // namespace makeover::testing
