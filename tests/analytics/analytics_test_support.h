#pragma once
// The analytics tests' fixture: the data holder and the analytics manager in a headless engine over a
// temporary data folder (core_test_support.h), with ways to wait for the work the manager starts on
// other threads (the primary receiver's check, the remote configuration fetch) and to read what each
// receiver got, line by line, in a compact form.

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "../core/core_test_support.h"
#include "analytics/publisher/DWHLog.h"
#include "analytics/publisher/MessageSender.h"
#include "analytics/publisher/PublisherSdk.h"
#include "analytics/publisher/VelquinMain.h"
#include "core/EventManager.h"
#include "platform/core/scene_manager.h"
#include "platform/services/analytics_file.h"
#include "platform/services/crash_reporting_service.h"
#include "platform/services/primary_analytics.h"
#include "platform/services/remote_config_service.h"
#include "support/analytics.h"

namespace makeover::testing {

/// A line as "name" or "name{key:type:value,...}", types int, double and text.
inline std::string Compact(const engine::AnalyticsLine& line) {
  std::string out = line.name;
  if (line.params.empty()) return out;
  out += "{";
  for (std::size_t i = 0; i < line.params.size(); ++i) {
    const auto& p = line.params[i];
    if (i) out += ",";
    out += p.key + ":";
    if (const auto* n = std::get_if<std::int64_t>(&p.value)) out += "int:" + std::to_string(*n);
    else if (const auto* d = std::get_if<double>(&p.value)) out += "double:" + std::to_string(*d);
    else out += "text:" + std::get<std::string>(p.value);
  }
  return out + "}";
}

class AnalyticsTest : public HolderTest {
 protected:
  void SetUp() override {
    HolderTest::SetUp();
    StartPublisher();
    engine::RemoteConfigService::SetAddress("");
    engine::RemoteConfigService::SetTimeoutSeconds(5);
    engine::SceneManager::Register("Menu", [] {});
    engine::SceneManager::Register("Play", [] {});
    engine::SceneManager::Register("Loading", [] {});
  }
  void TearDown() override {
    StopPublisher();
    HolderTest::TearDown();
    engine::RemoteConfigService::SetAddress("");
  }

  /// The publisher SDK over the test's data folder, started and with no host, so every record the
  /// game makes waits in the sender's queue, where the tests read it.
  void StartPublisher() {
    VelquinMain::ResetForTests();
    DWHLog::Log.ResetForTests();
    PublisherSettings settings;
    settings.dataDir = dir_ / "publisher";
    settings.schedulerThread = false;
    ASSERT_TRUE(PublisherSdk::Start(settings));
    VelquinMain::RaiseInitComplete();
  }
  void StopPublisher() {
    PublisherSdk::Shutdown();
    VelquinMain::ResetForTests();
    DWHLog::Log.ResetForTests();
  }
  /// The records queued for the publisher, oldest first: their type and JSON.
  std::vector<std::pair<std::string, nlohmann::json>> PublisherRecords() const {
    std::vector<std::pair<std::string, nlohmann::json>> out;
    if (MessageSender* sender = MessageSender::Instance())
      for (const DataWrapper& w : sender->Queued()) out.emplace_back(w.MessageType(), nlohmann::json::parse(w.Data));
    return out;
  }
  void ClearPublisherRecords() {
    if (MessageSender* sender = MessageSender::Instance()) sender->ClearQueue();
  }

  void WriteAsset(const std::string& relative, const std::string& text) {
    const auto file = dir_ / "assets" / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }

  /// Steps frames (a millisecond of real time apart) until `done` holds; false after `seconds` of real time.
  bool RunUntil(const std::function<bool()>& done, double seconds = 10) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      eng_->Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  /// Boots the holder and the manager and waits until the primary receiver is ready (and the calls its
  /// start-up posted to the main thread have run).
  DataManager* BootReady(ContentTables tables = MakeTables(3, {}, {6})) {
    DataManager* holder = Boot(std::move(tables));
    engine::PrimaryAnalytics::WaitForCheck();
    EXPECT_TRUE(EventManager::primaryInitDone) << "the primary receiver's check did not succeed";
    eng_->Step();
    return holder;
  }

  /// True once remote configuration has started or skipped the consent step.
  bool RemoteConfigDone() const {
    return DataManager::instance &&
           DataManager::instance->ConsentStepsStarted() + DataManager::instance->ConsentStepsSkipped() > 0;
  }

  std::vector<std::string> Lines(const std::string& receiver) const {
    std::vector<std::string> out;
    for (const auto& line : ReceivedLines(dir_, receiver)) out.push_back(Compact(line));
    return out;
  }
  /// The lines of `receiver` whose name begins with `prefix`.
  std::vector<std::string> LinesStartingWith(const std::string& receiver, const std::string& prefix) const {
    std::vector<std::string> out;
    for (auto& l : Lines(receiver))
      if (l.rfind(prefix, 0) == 0) out.push_back(l);
    return out;
  }
};

}  // namespace makeover::testing
