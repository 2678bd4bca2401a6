#pragma once
// The publisher tests' fixture: the SDK over a temporary data folder with a hand-moved clock and no
// scheduler thread (a test runs flushes itself), and a local collector (cpp-httplib on 127.0.0.1, an
// ephemeral port) whose answer a test chooses: the success reply, an error status, garbage, a reply cut
// off half-way, or none at all.

#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "analytics/publisher/DWHLog.h"
#include "analytics/publisher/DwhRecords.h"
#include "analytics/publisher/MessageSender.h"
#include "analytics/publisher/PlayerParams.h"
#include "analytics/publisher/PublisherData.h"
#include "analytics/publisher/PublisherSdk.h"
#include "analytics/publisher/SdkClock.h"
#include "analytics/publisher/SdkScheduler.h"
#include "analytics/publisher/VSdkException.h"
#include "analytics/publisher/VelquinMain.h"
#include "platform/core/log.h"

namespace makeover::testing {

/// One post the collector received.
struct Received {
  std::string path;
  nlohmann::ordered_json body;                          ///< the wrapper: MessageType, URL, Data
  nlohmann::ordered_json data;                          ///< the record (its Data, read)
  std::multimap<std::string, std::string> headers;  ///< the request's own headers
  std::string remotePort;
};

class TestCollector {
 public:
  /// Alternate: 500 for the first post, success for the next, and so on.
  enum class Answer { Success, LowerCaseCrLf, Status500, Garbage, CutOff, Huge, Alternate };

  explicit TestCollector(int port = 0, const char* certFile = nullptr, const char* keyFile = nullptr) {
    if (certFile) server_ = std::make_unique<httplib::SSLServer>(certFile, keyFile);
    else server_ = std::make_unique<httplib::Server>();
    // Headers and body go out in two writes: without no-delay the second waits for a delayed ACK.
    server_->set_tcp_nodelay(true);
    server_->set_keep_alive_max_count(1000);
    server_->Post(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) { Handle(req, res); });
    port_ = port ? (server_->bind_to_port("127.0.0.1", port) ? port : -1) : server_->bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    while (port_ > 0 && !server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~TestCollector() { Stop(); }

  void Stop() {
    if (thread_.joinable()) {
      server_->stop();
      thread_.join();
    }
  }
  int Port() const { return port_; }
  std::string Url(const char* scheme = "http") const { return std::string(scheme) + "://127.0.0.1:" + std::to_string(port_); }
  void SetAnswer(Answer a) { answer_ = a; }

  std::vector<Received> Posts() const {
    std::lock_guard lock(mutex_);
    return posts_;
  }
  std::size_t Count() const {
    std::lock_guard lock(mutex_);
    return posts_.size();
  }
  /// The records taken (answered with success), by type and apiId.
  std::set<std::pair<std::string, int>> Taken() const {
    std::lock_guard lock(mutex_);
    return taken_;
  }
  std::size_t TakenCount() const {
    std::lock_guard lock(mutex_);
    return takenCount_;
  }

 private:
  void Handle(const httplib::Request& req, httplib::Response& res) {
    Received r;
    r.path = req.path;
    r.body = nlohmann::ordered_json::parse(req.body, nullptr, false);
    if (r.body.is_object() && r.body.contains("Data") && r.body["Data"].is_string())
      r.data = nlohmann::ordered_json::parse(r.body["Data"].get<std::string>(), nullptr, false);
    for (const auto& [k, v] : req.headers) {
      if (k == "REMOTE_PORT") r.remotePort = v;
      if (k == "REMOTE_ADDR" || k == "REMOTE_PORT" || k == "LOCAL_ADDR" || k == "LOCAL_PORT") continue;
      r.headers.emplace(k, v);
    }
    Answer answer = answer_;
    {
      std::lock_guard lock(mutex_);
      if (answer == Answer::Alternate) answer = posts_.size() % 2 == 0 ? Answer::Status500 : Answer::Success;
      if (answer == Answer::Success || answer == Answer::LowerCaseCrLf) {
        ++takenCount_;
        if (r.data.is_object()) taken_.emplace(r.body.value("MessageType", ""), r.data.value("apiId", -1));
      }
      posts_.push_back(std::move(r));
    }
    switch (answer) {
      case Answer::Alternate:
      case Answer::Success: res.set_content("SS", "text/plain"); break;
      case Answer::LowerCaseCrLf: res.set_content("ss\r\n", "text/plain"); break;
      case Answer::Status500:
        res.status = 500;
        res.set_content("internal error", "text/plain");
        break;
      case Answer::Garbage: res.set_content("\x01<html>nope</html>\xff", "text/html"); break;
      case Answer::Huge: res.set_content(std::string(1 << 20, 'S'), "text/plain"); break;
      case Answer::CutOff:
        // Promises 1000 bytes, sends 10 and drops the connection.
        res.set_content_provider(1000, "text/plain", [](size_t offset, size_t, httplib::DataSink& sink) {
          if (offset == 0) sink.write("SSSSSSSSSS", 10);
          return offset == 0;
        });
        break;
    }
  }

  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = -1;
  std::atomic<Answer> answer_{Answer::Success};
  mutable std::mutex mutex_;
  std::vector<Received> posts_;
  std::set<std::pair<std::string, int>> taken_;
  std::size_t takenCount_ = 0;
};

/// A port with a listening socket that never accepts or answers: posts to it time out.
class SilentServer {
 public:
  SilentServer() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(fd_, 16);
    socklen_t len = sizeof addr;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
  }
  ~SilentServer() { ::close(fd_); }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  int fd_ = -1;
  int port_ = 0;
};

/// A port nothing listens on (bound and closed again).
inline int ClosedPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(fd);
  return ntohs(addr.sin_port);
}

class PublisherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("mo-publisher-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    clock_ = std::make_shared<ManualSdkClock>();
    SdkClock::Set(clock_);
    VelquinMain::ResetForTests();
    DWHLog::Log.ResetForTests();
    DataWrapper::_config.reset();
  }
  void TearDown() override {
    PublisherSdk::Shutdown();
    VelquinMain::ResetForTests();
    DWHLog::Log.ResetForTests();
    SdkClock::Set(nullptr);
    DataWrapper::_config.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  PublisherSettings Settings(const std::string& host) const {
    PublisherSettings s;
    s.dataDir = dir_ / "data";
    s.host = host;
    s.timeoutSeconds = 2;
    s.schedulerThread = false;
    s.clock = clock_;
    s.device.appVersion = "1.2.3";
    s.device.deviceId = "device-1";
    return s;
  }
  /// Starts the SDK (a new "run") and completes its start-up.
  void StartSdk(const std::string& host, double timeoutSeconds = 2) {
    PublisherSettings s = Settings(host);
    s.timeoutSeconds = timeoutSeconds;
    StartSdk(s);
  }
  void StartSdk(const PublisherSettings& s) {
    ASSERT_TRUE(PublisherSdk::Start(s));
    VelquinMain::RaiseInitComplete();
  }
  /// Ends the run as the app's exit does: a game stop, then the SDK's shutdown.
  void EndRun() {
    VelquinMain::RaiseGameStop();
    PublisherSdk::Shutdown();
    VelquinMain::ResetForTests();
    DWHLog::Log.ResetForTests();
  }
  MessageSender& Sender() { return *MessageSender::Instance(); }
  PublisherData& Data() { return *PublisherSdk::Current().data; }
  PlayerParams& Params() { return *PublisherSdk::Current().params; }
  SdkScheduler& Scheduler() { return *PublisherSdk::Current().scheduler; }
  void Flush() { Sender().FlushQueue(); }
  /// The records queued, read.
  std::vector<nlohmann::json> QueuedRecords() {
    std::vector<nlohmann::json> out;
    for (const DataWrapper& w : Sender().Queued()) out.push_back(nlohmann::json::parse(w.Data));
    return out;
  }

  std::filesystem::path dir_;
  std::shared_ptr<ManualSdkClock> clock_;
};

}  // namespace makeover::testing
