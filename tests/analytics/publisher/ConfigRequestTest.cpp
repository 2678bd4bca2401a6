// The A/B-configuration request: its body and headers as the gateway sees them, a good reply filling
// the configuration store (and the typed objects read from it), and every kind of bad reply or failed
// request leaving the configuration exactly as it was.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include <filesystem>
#include <fstream>

#include "analytics/publisher/ReceiveConfig.h"
#include "collector_server.h"
#include "analytics/publisher/SendConfig.h"
#include "analytics/publisher/VelquinConfig.h"
#include "platform/core/log.h"

namespace makeover {
namespace {

using nlohmann::json;

// A gateway whose answer the test chooses, keeping what it was sent.
class FakeGateway {
 public:
  using Answer = std::function<void(const httplib::Request&, httplib::Response&)>;
  // The handler is registered and the port bound before the thread starts, so Host() gives a
  // usable address as soon as the constructor returns.
  explicit FakeGateway(Answer answer) : answer_(std::move(answer)) {
    server_.Post(SendConfig::kPath, [this](const httplib::Request& req, httplib::Response& res) {
      {
        // The lock covers only the recording and is released before answer_ runs. An answer may
        // block for seconds, as in the time-out test, and Body, Headers and Requests must stay
        // callable meanwhile.
        std::lock_guard lock(mutex_);
        body_ = req.body;
        headers_ = req.headers;
        ++requests_;
      }
      answer_(req, res);
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  // stop() makes the listening call return so that the join can finish; destroying a thread that
  // was not joined would end the whole process.
  ~FakeGateway() {
    server_.stop();
    thread_.join();
  }
  std::string Host() const { return "http://127.0.0.1:" + std::to_string(port_); }
  // Returns a copy made under the lock, because the server's threads may be writing the original.
  std::string Body() {
    std::lock_guard lock(mutex_);
    return body_;
  }
  httplib::Headers Headers() {
    std::lock_guard lock(mutex_);
    return headers_;
  }
  int Requests() {
    std::lock_guard lock(mutex_);
    return requests_;
  }

 private:
  Answer answer_;
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  // Guards body_, headers_ and requests_, which the server's threads write and the test's thread
  // reads.
  std::mutex mutex_;
  std::string body_;
  httplib::Headers headers_;
  int requests_ = 0;
};

struct UpdateFields : VelquinConfig {
  // Differs from the "1.0.0" that the fixture puts into the store, so a test can tell a field
  // filled from the store from one left at its default.
  std::string version = "packaged";
  std::string url;
  // Pairs each configuration name with a pointer to the member that takes its value, so those
  // pointers are good only while this object lives.
  std::vector<std::pair<std::string_view, std::string*>> Fields() override {
    return {{"forceUpdateVersion", &version}, {"forceUpdateUrl", &url}};
  }
};

// The numbers are chosen for what the request derives from them: 2 + 5 gives the 7 videos, and the
// 999 milliseconds at the end show whether the creation date is cut or rounded to seconds.
SendConfig::Player APlayer() {
  SendConfig::Player p;
  p.interstitialCount = 2;
  p.rewardCount = 5;
  p.maxPassedLevel = 14;
  p.firstLoginMillis = 1798000000999;
  p.deviceName = "test-box";
  p.platform = "Linux";
  p.appVersion = "1.4.0";
  p.runningAbTesting = "exp_6";
  p.abTestingConfigs = {{"cashMultiplier", "3"}};
  return p;
}

GatewayTarget TargetOf(const std::string& host) {
  GatewayTarget t;
  t.host = host;
  t.gameId = "makeover-test";
  t.timeoutSeconds = 2;
  t.userAgent = "makeover/1.4.0";
  return t;
}

class ConfigRequestTest : public ::testing::Test {
 protected:
  // The store is one object for the whole process, so values left by another test are dropped
  // first. One known value is then applied, which the tests use to see whether anything changed.
  void SetUp() override {
    VelquinConfigStore::Instance().ResetForTests();
    VelquinConfigStore::Instance().Apply({{"forceUpdateVersion", "1.0.0"}});
  }
  void TearDown() override { VelquinConfigStore::Instance().ResetForTests(); }
};

TEST_F(ConfigRequestTest, TheBodyDescribesThePlayerInItsOrderAndNamesTheGame) {
  // An empty text and an empty list are enough for Connect to report success, so this test depends
  // only on what was sent.
  FakeGateway gateway([](const httplib::Request&, httplib::Response& res) {
    res.set_content(R"({"RunningAbTesting":"","Configs":[]})", "application/json");
  });
  engine::LogCapture log;
  const SendConfig request(APlayer());
  ASSERT_TRUE(request.Connect(TargetOf(gateway.Host())));
  // Compared as text, so member order and spacing count too. 1798000000999 milliseconds become
  // 1798000000 seconds, cut and not rounded up, and the video count 7 appears once as a number and
  // once as the text "7" among the properties.
  const std::string expected =
      R"({"NumberOfVideo":7,"Level":14,"CreatedDate":1798000000,"RunningAbTesting":"exp_6",)"
      R"("Properties":[{"Name":"deviceName","Value":"test-box"},{"Name":"numberOfVideos","Value":"7"},)"
      R"({"Name":"platform","Value":"Linux"},{"Name":"appversion","Value":"1.4.0"},{"Name":"level","Value":"14"}],)"
      R"("AbTestingConfigs":[{"Name":"cashMultiplier","Value":"3"}]})";
  EXPECT_EQ(gateway.Body(), expected);
  const auto headers = gateway.Headers();
  ASSERT_EQ(headers.count("Game-Id"), 1u);
  EXPECT_EQ(headers.find("Game-Id")->second, "makeover-test");
  EXPECT_EQ(headers.find("Content-Type")->second, "application/json");
  EXPECT_EQ(headers.find("User-Agent")->second, "makeover/1.4.0");
  // The body and the reply are both logged.
  EXPECT_TRUE(log.Contains("Velquin A/B request: " + expected));
  EXPECT_TRUE(log.Contains(R"(Velquin A/B reply (200): {"RunningAbTesting":"","Configs":[]})"));
}

TEST_F(ConfigRequestTest, AGoodReplyFillsTheStoreAndTheObjectsReadFromIt) {
  FakeGateway gateway([](const httplib::Request&, httplib::Response& res) {
    res.set_content(R"({"RunningAbTesting":"exp_7","Configs":[)"
                    R"({"Name":"forceUpdateVersion","Value":"2.0.0","AbTesting":"exp_7"},)"
                    R"({"Name":"forceUpdateUrl","Value":"https://store.invalid/makeover","AbTesting":null}]})",
                    "application/json");
  });
  VelquinConfigStore& store = VelquinConfigStore::Instance();
  // Fetched before the request and kept as a reference, so the checks after ApplyTo show that an
  // object already handed out is filled again, not just one fetched later.
  UpdateFields& update = store.Get<UpdateFields>();
  ASSERT_EQ(update.version, "1.0.0");
  const auto reply = SendConfig(APlayer()).Connect(TargetOf(gateway.Host()));
  ASSERT_TRUE(reply);
  // Connect hands back the parsed reply, and this call carries it into the store.
  reply->ApplyTo(store);
  EXPECT_EQ(update.version, "2.0.0");
  EXPECT_EQ(update.url, "https://store.invalid/makeover");
  EXPECT_EQ(store.RunningAbTesting(), "exp_7");
  // Only the entry whose AbTesting names an experiment is listed; forceUpdateUrl came with null
  // and is left out although its value was applied.
  EXPECT_EQ(store.AbTestingConfigs(), (std::vector<std::pair<std::string, std::string>>{{"forceUpdateVersion", "2.0.0"}}));
}

// Binding to port 0 makes the system pick a free port and getsockname tells which one. Closing the
// socket leaves a number on which a connection is refused at once, so the caller need not wait for
// a time-out.
int DeadPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(fd);  // nobody listens there now
  return ntohs(addr.sin_port);
}

TEST_F(ConfigRequestTest, ABadReplyOrAFailedRequestLeavesTheConfigurationAsItWas) {
  struct Case {
    std::string name;
    int status;
    std::string body;
    std::string logged;
  };
  // Two cases matter most. In "a value that is not text" the first entry is good and the second is
  // not, so the whole reply must be dropped and not applied halfway. In "a server error" the body
  // would be accepted, so the status alone has to refuse it.
  const std::vector<Case> cases = {
      {"garbage", 200, "<html>oops</html>", "the reply is not JSON"},
      {"not an object", 200, R"([{"Name":"forceUpdateVersion","Value":"9"}])", "not a JSON object"},
      {"no configs", 200, R"({"RunningAbTesting":"exp_9"})", "no Configs list"},
      {"a value that is not text", 200,
       R"({"RunningAbTesting":"exp_9","Configs":[{"Name":"forceUpdateUrl","Value":"u"},{"Name":"forceUpdateVersion","Value":9}]})",
       "the Value of forceUpdateVersion is not text"},
      {"an entry without a name", 200, R"({"RunningAbTesting":"exp_9","Configs":[{"Value":"9"}]})", "has no Name"},
      {"a server error", 500, R"({"RunningAbTesting":"exp_9","Configs":[{"Name":"forceUpdateVersion","Value":"9"}]})",
       "HTTP status 500"},
      {"an empty reply", 200, "", "the reply is not JSON"},
  };
  VelquinConfigStore& store = VelquinConfigStore::Instance();
  UpdateFields& update = store.Get<UpdateFields>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own gateway, destroyed at the end of the round, so the reference to c
    // stays valid for as long as the handler can run.
    FakeGateway gateway([&c](const httplib::Request&, httplib::Response& res) {
      res.status = c.status;
      res.set_content(c.body, "application/json");
    });
    engine::LogCapture log;
    EXPECT_FALSE(SendConfig(APlayer()).Connect(TargetOf(gateway.Host())));
    // Exactly one request: a bad reply is not answered by trying again.
    EXPECT_EQ(gateway.Requests(), 1);
    EXPECT_TRUE(log.Contains(c.logged)) << log.Text();
    EXPECT_TRUE(log.Contains("the configuration is kept")) << log.Text();
    EXPECT_EQ(update.version, "1.0.0");
    EXPECT_EQ(update.url, "");
    // Still just the value from SetUp, so the good forceUpdateUrl entry of the half-bad reply did
    // not get in.
    EXPECT_EQ(store.Values().size(), 1u);
    EXPECT_EQ(store.RunningAbTesting(), "");
  }
  {
    SCOPED_TRACE("nobody listening");
    engine::LogCapture log;
    // No reply exists here to complain about, so the log speaks of a failed request instead.
    EXPECT_FALSE(SendConfig(APlayer()).Connect(TargetOf("http://127.0.0.1:" + std::to_string(DeadPort()))));
    EXPECT_TRUE(log.Contains("Velquin A/B request failed")) << log.Text();
    EXPECT_EQ(update.version, "1.0.0");
  }
  {
    SCOPED_TRACE("no host configured");
    engine::LogCapture log;
    EXPECT_FALSE(SendConfig(APlayer()).Connect(TargetOf("")));
    EXPECT_TRUE(log.Contains("no publisher host is configured")) << log.Text();
  }
}

TEST_F(ConfigRequestTest, AGatewayThatNeverAnswersIsGivenUpAfterTheTimeOut) {
  // These three are declared before the gateway because its handler uses them by reference: the
  // gateway is destroyed first, and its thread has ended by the time they go.
  std::mutex m;
  std::condition_variable cv;
  bool release = false;
  FakeGateway gateway([&](const httplib::Request&, httplib::Response& res) {
    std::unique_lock lock(m);
    // Holds the answer back until the test releases it, or for 5 seconds at most, far beyond the
    // 0.3 seconds the client is given. The condition is checked again on each wake-up, so a stray
    // one does not let the answer out early.
    cv.wait_for(lock, std::chrono::seconds(5), [&] { return release; });
    res.set_content(R"({"RunningAbTesting":"","Configs":[{"Name":"forceUpdateVersion","Value":"late"}]})",
                    "application/json");
  });
  GatewayTarget target = TargetOf(gateway.Host());
  target.timeoutSeconds = 0.3;
  engine::LogCapture log;
  EXPECT_FALSE(SendConfig(APlayer()).Connect(target));
  {
    std::lock_guard lock(m);
    // Set only after Connect has given up. It lets the waiting handler finish, so the gateway's
    // destructor does not have to sit out the rest of the 5 seconds.
    release = true;
  }
  cv.notify_all();
  EXPECT_TRUE(log.Contains("Velquin A/B request failed")) << log.Text();
  // The value "late" from the delayed answer must not appear.
  EXPECT_EQ(VelquinConfigStore::Instance().Value("forceUpdateVersion"), "1.0.0");
}

// The real collector over HTTPS with a self-signed certificate: refused until that certificate is the
// trusted one, then its configs arrive.
TEST_F(ConfigRequestTest, AGatewayOverTlsIsTrustedOnlyWithItsCertificateConfigured) {
  const std::string fixtures = std::string(MO_TEST_FIXTURES) + "/publisher/";
  const auto dir = std::filesystem::temp_directory_path() / ("mo_config_tls_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "configs.json")
      << R"({"RunningAbTesting":"tls","Configs":[{"Name":"forceUpdateVersion","Value":"3.1.0","AbTesting":"tls"}]})";
  collector::CollectorSettings settings;
  settings.dbPath = (dir / "records.sqlite").string();
  settings.configsPath = (dir / "configs.json").string();
  settings.tlsCert = fixtures + "collector-cert.pem";
  settings.tlsKey = fixtures + "collector-key.pem";
  {
    // Lives in an inner block so that the server is gone before the directory with its database is
    // removed.
    collector::CollectorServer server(settings);
    ASSERT_TRUE(server.Start()) << server.Error();
    GatewayTarget target = TargetOf("https://127.0.0.1:" + std::to_string(server.Port()));
    {
      engine::LogCapture log;
      // No caFile is set yet, and a self-signed certificate has no known issuer behind it, so the
      // handshake fails and no reply is read.
      EXPECT_FALSE(SendConfig(APlayer()).Connect(target));
      EXPECT_TRUE(log.Contains("Velquin A/B request failed")) << log.Text();
      EXPECT_EQ(VelquinConfigStore::Instance().Value("forceUpdateVersion"), "1.0.0");
    }
    // A self-signed certificate is its own issuer, so naming the server's certificate as the
    // trusted one is enough for the same target to be accepted.
    target.caFile = settings.tlsCert;
    const auto reply = SendConfig(APlayer()).Connect(target);
    ASSERT_TRUE(reply);
    reply->ApplyTo(VelquinConfigStore::Instance());
    EXPECT_EQ(VelquinConfigStore::Instance().Value("forceUpdateVersion"), "3.1.0");
    EXPECT_EQ(VelquinConfigStore::Instance().RunningAbTesting(), "tls");
  }
  std::filesystem::remove_all(dir);
}

TEST(ReceiveConfigRead, OversizedAndDeeplyNestedRepliesAreRefusedUnparsed) {
  std::string why;
  // The filler alone is as long as the limit, so the members around it push the reply over. It is
  // otherwise a well-formed reply, which leaves its size as the only ground for refusal.
  std::string big = R"({"RunningAbTesting":")" + std::string(ReceiveConfig::kMaxReplyBytes, 'x') + R"(","Configs":[]})";
  EXPECT_FALSE(ReceiveConfig::Read(big, &why));
  EXPECT_NE(why.find("larger than"), std::string::npos);
  // The brackets are balanced and the text is valid JSON, so only the depth can be at fault: 40
  // arrays inside one object make 41 levels.
  std::string deep = R"({"Configs":)" + std::string(40, '[') + std::string(40, ']') + "}";
  EXPECT_FALSE(ReceiveConfig::Read(deep, &why));
  EXPECT_NE(why.find("nested deeper"), std::string::npos);
  // Brackets inside texts are not nesting.
  auto ok = ReceiveConfig::Read(R"({"RunningAbTesting":"[[[[[[[[[[[[[[[[[[[[","Configs":[{"Name":"a\"[{","Value":"]"}]})");
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->RunningAbTesting, std::string(20, '['));
  EXPECT_EQ(ok->Configs.at(0).Name, "a\"[{");
}

}  // namespace
}  // namespace makeover
