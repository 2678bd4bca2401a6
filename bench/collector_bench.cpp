// The local collector taking a flush of 100 ad records, the way the SDK's sender posts them: one
// kept-alive connection for the whole flush, against a new connection for every record (the ratio the
// sender's keep-alive is worth). Every record is parsed, checked and committed to the SQLite file
// before its "SS" goes back, so this is also the collector's own storing rate.

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <random>
#include <string>

#include "collector_server.h"
#include "platform/core/log.h"

namespace {

using nlohmann::ordered_json;

// The record is dumped to text first and that text becomes the "Data" string, so a reader parses
// the body and then the string inside it.
std::string AdWrapper(const std::string& url, int apiId) {
  const ordered_json data = {
      {"abTestingValue", ""}, {"abTestingVariable", ""}, {"accountId", "a"},       {"appVersion", "1.0"},
      {"deviceId", "d"},      {"gameId", "makeover"},    {"gameName", "Makeover"}, {"installDay", "2026-12-01"},
      {"level", 3},           {"platform", "Linux"},     {"retentionDay", 0},      {"sdkVersion", "2.2.3"},
      {"apiId", apiId},       {"clientCreateDate", 1798000000000}, {"type", "Reward"}, {"adWhere", "triple_cash"},
      {"adPrecision", ""},    {"adCountry", ""},         {"adRev", 0.0},           {"adNetwork", ""},
      {"adMediation", ""}};
  return ordered_json{{"MessageType", "DwhAdLog"}, {"URL", url}, {"Data", data.dump()}}.dump();
}

// libcurl may hand over one reply in several pieces, so each is appended. Returning anything but
// size * n would make it abort the transfer.
size_t Keep(char* data, size_t size, size_t n, void* user) {
  static_cast<std::string*>(user)->append(data, size * n);
  return size * n;
}

// Both benchmarks run this same code with one curl handle for the whole run; `reuse` decides only
// whether its connection survives a transfer.
void PostFlush(benchmark::State& state, bool reuse) {
  engine::Log::SetEnabled(false);
  std::random_device rd;
  const auto dir = std::filesystem::temp_directory_path() / ("mo-bench-collector-" + std::to_string(rd()));
  std::filesystem::create_directories(dir);
  {
    // The inner block ends the server's lifetime before the folder holding its database is
    // removed.
    makeover::collector::CollectorSettings settings;
    settings.dbPath = (dir / "records.sqlite").string();
    makeover::collector::CollectorServer server(settings);
    if (!server.Start()) {
      state.SkipWithError(server.Error().c_str());
      return;
    }
    const std::string url = "http://127.0.0.1:" + std::to_string(server.Port()) + "/ads-log";
    std::vector<std::string> bodies;
    // Built before the clock starts, so the JSON dumping is not measured. The index goes in as
    // apiId, 0 to 99, so the bodies of one flush differ.
    for (int i = 0; i < 100; ++i) bodies.push_back(AdWrapper(url, i));
    CURL* curl = curl_easy_init();
    std::string reply;
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Keep);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply);
    // With 1 libcurl closes the connection after each transfer, so the next record has to connect
    // again.
    curl_easy_setopt(curl, CURLOPT_FORBID_REUSE, reuse ? 0L : 1L);
    long failed = 0;
    for (auto _ : state) {
      for (const std::string& body : bodies) {
        // Keep only appends: without this the second reply would read "SSSS" and count as failed.
        reply.clear();
        // libcurl keeps the pointer without copying the text, so the body must outlive the
        // transfer; `bodies` does.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
        // Failures are only counted here and reported after the loop, so the clean-up below still
        // runs.
        if (curl_easy_perform(curl) != CURLE_OK || reply != "SS") ++failed;
      }
    }
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    server.Stop();
    if (failed) state.SkipWithError("a record was not stored");
    // One iteration posts 100 records, so the items rate is records per second.
    state.SetItemsProcessed(state.iterations() * 100);
  }
  std::filesystem::remove_all(dir);
}

void BM_Collector_Flush100_KeptAlive(benchmark::State& state) { PostFlush(state, true); }
void BM_Collector_Flush100_ConnectionEach(benchmark::State& state) { PostFlush(state, false); }

// Wall time is used because the calling thread spends part of each post waiting for the reply.
BENCHMARK(BM_Collector_Flush100_KeptAlive)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Collector_Flush100_ConnectionEach)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
