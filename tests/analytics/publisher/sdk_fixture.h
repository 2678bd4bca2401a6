#pragma once
// The publisher SDK as the game starts it (VelquinMain on the real frame loop, over a temporary data
// folder), against the real collector in-process, with the SDK's clock moved by hand and its scheduler
// run by the test: "5 s later" is a clock advance and a RunDue, not a wait.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "analytics/publisher/DWHLog.h"
#include "analytics/publisher/MessageSender.h"
#include "analytics/publisher/PublisherData.h"
#include "analytics/publisher/PublisherSdk.h"
#include "analytics/publisher/SdkClock.h"
#include "analytics/publisher/SdkScheduler.h"
#include "analytics/publisher/VelquinConfig.h"
#include "analytics/publisher/VelquinMain.h"
#include "collector_server.h"
#include "platform/loop/engine.h"

namespace makeover::testing {

/// Rows of a query on an SQLite file, each column as text ("" for NULL).
inline std::vector<std::vector<std::string>> QueryDb(const std::filesystem::path& db, const std::string& sql) {
  std::vector<std::vector<std::string>> rows;
  sqlite3* handle = nullptr;
  if (sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close(handle);
    ADD_FAILURE() << "cannot open " << db;
    return rows;
  }
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(handle, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK) {
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      std::vector<std::string> row;
      for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
        const unsigned char* text = sqlite3_column_text(stmt, c);
        row.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
      }
      rows.push_back(std::move(row));
    }
  } else {
    ADD_FAILURE() << sql << ": " << sqlite3_errmsg(handle);
  }
  sqlite3_finalize(stmt);
  sqlite3_close(handle);
  return rows;
}

class SdkTest : public ::testing::Test {
 protected:
  static constexpr std::int64_t kStartMs = 1'798'000'000'000;

  void SetUp() override {
    std::random_device rd;
    dir_ = std::filesystem::temp_directory_path() / ("mo-sdk-" + std::to_string(rd()) + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    VelquinMain::ResetForTests();
    DWHLog::Log.ResetForTests();
    VelquinConfigStore::Instance().ResetForTests();
    clock_ = std::make_shared<ManualSdkClock>(kStartMs);
    SdkClock::Set(clock_);  // creation times taken before the start-up read it too
    eng_.emplace(engine::EngineConfig{});
  }

  void TearDown() override {
    VelquinMain::Shutdown();
    eng_.reset();
    VelquinMain::ResetForTests();
    DWHLog::Log.ResetForTests();
    VelquinConfigStore::Instance().ResetForTests();
    SdkClock::Set(nullptr);
    collector_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  /// The in-process collector; `configs`, when given, is its gateway's reply.
  void StartCollector(const std::string& configs = "") {
    collector::CollectorSettings settings;
    settings.dbPath = (dir_ / "collector.sqlite").string();
    if (!configs.empty()) {
      std::ofstream(dir_ / "configs.json") << configs;
      settings.configsPath = (dir_ / "configs.json").string();
    }
    collector_ = std::make_unique<collector::CollectorServer>(settings);
    ASSERT_TRUE(collector_->Start()) << collector_->Error();
  }
  std::string CollectorUrl() const { return "http://127.0.0.1:" + std::to_string(collector_->Port()); }

  /// Configures the SDK for `host` and runs the game's loop until its start-up has completed.
  void StartSdk(const std::string& host) {
    VelquinStartUp startUp;
    startUp.appVersion = "1.4.0";
    startUp.dataDir = dir_ / "data";
    startUp.settings.publisherUrl = host;
    startUp.settings.gameId = "makeover-test";
    startUp.settings.timeoutSeconds = 2;
    startUp.schedulerThread = false;
    startUp.clock = clock_;
    VelquinMain::Configure(startUp);
    ASSERT_NE(VelquinMain::Spawn(), nullptr);
    for (int i = 0; i < 30 && !VelquinMain::InitCompleted(); ++i) eng_->Step();
    ASSERT_TRUE(VelquinMain::InitCompleted());
    ASSERT_TRUE(PublisherSdk::Running());
  }

  /// Moves the SDK's clock on and runs what became due on the scheduler.
  int Advance(std::int64_t ms) {
    clock_->Advance(ms);
    return PublisherSdk::Current().scheduler->RunDue();
  }

  std::vector<std::pair<std::string, nlohmann::json>> Queued() const {
    std::vector<std::pair<std::string, nlohmann::json>> out;
    if (MessageSender* sender = MessageSender::Instance())
      for (const DataWrapper& w : sender->Queued()) out.emplace_back(w.MessageType(), nlohmann::json::parse(w.Data));
    return out;
  }

  std::vector<std::vector<std::string>> Received(const std::string& sql) const {
    return QueryDb(dir_ / "collector.sqlite", sql);
  }

  /// Waits (bounded) until the collector has stored `count` records.
  bool WaitForStored(std::uint64_t count) const {
    for (int i = 0; i < 500 && collector_->Stored() < count; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return collector_->Stored() >= count;
  }

  std::filesystem::path dir_;
  std::shared_ptr<ManualSdkClock> clock_;
  std::optional<engine::Engine> eng_;
  std::unique_ptr<collector::CollectorServer> collector_;
};

}  // namespace makeover::testing
