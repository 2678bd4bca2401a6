/*
 * Describes the player to the A/B gateway as JSON, posts it and reads the reply. The constructor
 * takes a snapshot of the player, ToJson renders it, and Connect makes one blocking libcurl
 * transfer whose body OnReply gathers. Each failure is logged and gives an empty result; only a
 * 2xx reply that ReceiveConfig::Read accepts is returned. Connect does not apply the reply, so
 * that is left to the caller.
 */
#include "analytics/publisher/SendConfig.h"

#include <curl/curl.h>

#include <mutex>
#include <nlohmann/json.hpp>

#include "platform/core/log.h"

namespace makeover {
namespace {

using nlohmann::ordered_json;

constexpr std::size_t kLoggedReply = 500;

// Numbers are sent as text here, because a ConfigObject's value is a string; the video count and
// level also travel as numbers at the top level of the request.
std::vector<ConfigObject> PropertiesOf(const SendConfig::Player& p, int numberOfVideo) {
  return {{"deviceName", p.deviceName},
          {"numberOfVideos", std::to_string(numberOfVideo)},
          {"platform", p.platform},
          {"appversion", p.appVersion},
          {"level", std::to_string(p.maxPassedLevel)}};
}

ordered_json ListJson(const std::vector<ConfigObject>& list) {
  ordered_json out = ordered_json::array();
  for (const ConfigObject& c : list) out.push_back({{"Name", c.Name}, {"Value", c.Value}});
  return out;
}

// Keeps a long reply from flooding the log: a text of 2000 bytes is cut to its first 500, followed
// by the full size.
std::string Shorten(const std::string& text) {
  if (text.size() <= kLoggedReply) return text;
  return text.substr(0, kLoggedReply) + "... (" + std::to_string(text.size()) + " bytes)";
}

struct ReplySink {
  std::string body;
  bool tooLarge = false;
};

// libcurl may deliver the body in many pieces, so the limit is checked against the running sum
// before each append. Returning 0 for a non-empty piece makes libcurl abort the transfer, and the
// flag tells Connect why.
std::size_t OnReply(char* data, std::size_t size, std::size_t count, void* user) {
  auto* sink = static_cast<ReplySink*>(user);
  const std::size_t n = size * count;
  if (sink->body.size() + n > ReceiveConfig::kMaxReplyBytes) {
    sink->tooLarge = true;
    return 0;
  }
  sink->body.append(data, n);
  return n;
}

}  // namespace

// Properties is computed from NumberOfVideo, so that member must stay declared before Properties:
// members are initialised in declaration order, whatever the order here. CreatedDate drops the
// milliseconds, so 1700000000999 becomes 1700000000.
SendConfig::SendConfig(const Player& player)
    : NumberOfVideo(player.interstitialCount + player.rewardCount),
      Level(player.maxPassedLevel),
      CreatedDate(player.firstLoginMillis / 1000),
      RunningAbTesting(player.runningAbTesting),
      Properties(PropertiesOf(player, NumberOfVideo)),
      AbTestingConfigs(player.abTestingConfigs) {}

// ordered_json writes the members in the order listed here, where the plain json type would sort
// them by name.
std::string SendConfig::ToJson() const {
  return ordered_json{{"NumberOfVideo", NumberOfVideo},
                      {"Level", Level},
                      {"CreatedDate", CreatedDate},
                      {"RunningAbTesting", RunningAbTesting},
                      {"Properties", ListJson(Properties)},
                      {"AbTestingConfigs", ListJson(AbTestingConfigs)}}
      .dump();
}

std::optional<ReceiveConfig> SendConfig::Connect(const GatewayTarget& target) const {
  const std::string body = ToJson();
  engine::Log::Info("Velquin A/B request: " + body);
  if (target.host.empty()) {
    engine::Log::Warning("Velquin A/B request not sent: no publisher host is configured");
    return std::nullopt;
  }
  static std::once_flag curlInit;
  // libcurl's global set-up is made once, before the first handle, even when several threads
  // connect at the same time.
  std::call_once(curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  CURL* curl = curl_easy_init();
  if (!curl) {
    engine::Log::Warning("Velquin A/B request failed: libcurl could not start a transfer");
    return std::nullopt;
  }
  // Trailing slashes go before kPath is added, so a host written with or without them gives the
  // same address.
  std::string url = target.host;
  while (!url.empty() && url.back() == '/') url.pop_back();
  url += kPath;
  const std::string gameId = "Game-Id: " + target.gameId;
  curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
  headers = curl_slist_append(headers, gameId.c_str());
  // No Expect: 100-continue wait on larger bodies.
  headers = curl_slist_append(headers, "Expect:");
  ReplySink sink;
  char errorText[CURL_ERROR_SIZE] = {0};
  // The limit is given in seconds and may have a fraction: 2.5 becomes 2500 ms. It covers the
  // whole transfer, connecting included.
  const long timeoutMs = static_cast<long>(target.timeoutSeconds * 1000);
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  // Keeps libcurl from using signals for its timeouts, which matters in a program with several
  // threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  // Replaces libcurl's default certificate file for this transfer; peer and host name checks stay
  // on.
  if (!target.caFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, target.caFile.c_str());
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  // libcurl keeps only the pointer, so `body` must outlive the transfer. Setting this option also
  // makes the request a POST.
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
  curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
  curl_easy_setopt(curl, CURLOPT_USERAGENT, target.userAgent.c_str());
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnReply);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
  const CURLcode code = curl_easy_perform(curl);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  // The handle still refers to the header list and the error buffer, so it is closed before the
  // list is freed.
  curl_easy_cleanup(curl);
  curl_slist_free_all(headers);

  // Tested before the transfer code, because the aborted write also makes the transfer fail and
  // would be logged as a general write error.
  if (sink.tooLarge) {
    engine::Log::Warning("Velquin A/B request failed: the reply is larger than " +
                         std::to_string(ReceiveConfig::kMaxReplyBytes) + " bytes; the configuration is kept");
    return std::nullopt;
  }
  if (code != CURLE_OK) {
    engine::Log::Warning("Velquin A/B request failed: " +
                         (errorText[0] ? std::string(errorText) : std::string(curl_easy_strerror(code))) +
                         "; the configuration is kept");
    return std::nullopt;
  }
  engine::Log::Info("Velquin A/B reply (" + std::to_string(status) + "): " + Shorten(sink.body));
  // libcurl counts a completed 404 or 500 as a successful transfer, so the status needs its own
  // check.
  if (status < 200 || status > 299) {
    engine::Log::Warning("Velquin A/B request failed: HTTP status " + std::to_string(status) +
                         "; the configuration is kept");
    return std::nullopt;
  }
  std::string why;
  std::optional<ReceiveConfig> reply = ReceiveConfig::Read(sink.body, &why);
  if (!reply) engine::Log::Warning("Velquin A/B reply refused: " + why + "; the configuration is kept");
  return reply;
}

}  // namespace makeover
