// The publisher SDK's costs. Enqueue: the main thread's cost of one ad record after the SDK's start-up
// (the player's counts, the record with its checks and sequence number, its JSON, the queue), with
// information lines off as in a release run. Flush100: 100 queued records posted to a local server
// answering "SS", on one kept-alive connection per flush and, for comparison in the same run, on a new
// connection per record, over plain HTTP and over HTTPS (the collector's test certificate, trusted by
// the settings); the figure is records per second.

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "analytics/publisher/DWHLog.h"
#include "analytics/publisher/MessageSender.h"
#include "analytics/publisher/PublisherSdk.h"
#include "analytics/publisher/VelquinMain.h"
#include "platform/core/log.h"

#ifndef MO_TEST_FIXTURES
#define MO_TEST_FIXTURES "tests/fixtures"
#endif

namespace {

using namespace makeover;

class RunningSdk {
 public:
  explicit RunningSdk(std::string host, bool keepAlive = true, std::string caFile = "") {
    std::random_device rd;
    dir_ = std::filesystem::temp_directory_path() / ("mo-bench-publisher-" + std::to_string(rd()));
    std::filesystem::create_directories(dir_);
    engine::Log::SetEnabled(false);
    VelquinMain::ResetForTests();
    DWHLog::Log.ResetForTests();
    PublisherSettings settings;
    settings.dataDir = dir_;
    settings.host = std::move(host);
    settings.schedulerThread = false;  // the benchmark flushes by hand
    settings.keepAlive = keepAlive;
    settings.caFile = std::move(caFile);
    settings.timeoutSeconds = 10;
    PublisherSdk::Start(settings);
    VelquinMain::RaiseInitComplete();
  }
  ~RunningSdk() {
    PublisherSdk::Shutdown();
    VelquinMain::ResetForTests();
    DWHLog::Log.ResetForTests();
    engine::Log::SetEnabled(true);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

 private:
  std::filesystem::path dir_;
};

const std::string kCert = std::string(MO_TEST_FIXTURES) + "/publisher/collector-cert.pem";
const std::string kKey = std::string(MO_TEST_FIXTURES) + "/publisher/collector-key.pem";

class SsServer {
 public:
  explicit SsServer(bool tls) : tls_(tls) {
    if (tls) server_ = std::make_unique<httplib::SSLServer>(kCert.c_str(), kKey.c_str());
    else server_ = std::make_unique<httplib::Server>();
    server_->set_tcp_nodelay(true);
    server_->set_keep_alive_max_count(100000);
    server_->Post(R"(/.*)", [](const httplib::Request&, httplib::Response& res) { res.set_content("SS", "text/plain"); });
    port_ = server_->bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~SsServer() {
    server_->stop();
    thread_.join();
  }
  std::string Url() const { return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_); }

 private:
  bool tls_;
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = 0;
};

void BM_Publisher_Enqueue(benchmark::State& state) {
  RunningSdk sdk("");
  MessageSender& sender = *MessageSender::Instance();
  std::int64_t n = 0;
  for (auto _ : state) {
    DWHLog::Log.AdsLog(AdType::Reward, "X3Cash");
    if ((++n & 63) == 0) {
      state.PauseTiming();
      sender.ClearQueue();
      state.ResumeTiming();
    }
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Publisher_Enqueue);

// First argument 1: one kept-alive connection per flush; 0: a new connection per record. Second: 1 for
// HTTPS.
void BM_Publisher_Flush100(benchmark::State& state) {
  const bool tls = state.range(1) != 0;
  SsServer server(tls);
  RunningSdk sdk(server.Url(), state.range(0) != 0, tls ? kCert : "");
  MessageSender& sender = *MessageSender::Instance();
  std::vector<DataWrapper> hundred;
  for (int i = 0; i < 100; ++i) DWHLog::Log.AdsLog(AdType::Reward, "X3Cash");
  hundred = sender.Queued();
  sender.ClearQueue();
  for (auto _ : state) {
    state.PauseTiming();
    for (const DataWrapper& w : hundred) sender.Add(w);
    state.ResumeTiming();
    sender.FlushQueue();
    if (sender.QueueSize() != 0) state.SkipWithError("records were not taken");
  }
  state.SetItemsProcessed(state.iterations() * 100);
  state.SetLabel(std::string(state.range(0) ? "keep-alive" : "connection per record") + (tls ? ", https" : ", http"));
}
BENCHMARK(BM_Publisher_Flush100)
    ->Args({1, 0})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Args({0, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
