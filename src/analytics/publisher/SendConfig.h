#pragma once
// The A/B-configuration request: a description of the player sent to the publisher's A/B gateway,
// which answers with the configuration values for this player (ReceiveConfig).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "analytics/publisher/ReceiveConfig.h"

namespace makeover {

struct ConfigObject {
  std::string Name;
  std::string Value;

  bool operator==(const ConfigObject&) const = default;
};

/// Where and how the request goes.
struct GatewayTarget {
  std::string host;             ///< "http(s)://host[:port]" (the gateway path is added)
  std::string gameId;           ///< sent as "Game-Id"
  double timeoutSeconds = 60;
  std::string caFile;           ///< the trusted certificates (PEM) instead of the system's; empty: the system's
  std::string userAgent = "makeover";
};

class SendConfig {
 public:
  static constexpr const char* kPath = "/kapigateway/abtestingservice/rmconfigs/getRemoteConfigsByFilters";

  /// What the body is made from.
  struct Player {
    int interstitialCount = 0;
    int rewardCount = 0;
    int maxPassedLevel = 0;
    std::int64_t firstLoginMillis = 0;
    std::string deviceName;
    std::string platform;
    std::string appVersion;
    std::string runningAbTesting;
    std::vector<ConfigObject> abTestingConfigs;
  };

  explicit SendConfig(const Player& player);

  const int NumberOfVideo;
  const int Level;
  const std::int64_t CreatedDate;  ///< seconds
  const std::string RunningAbTesting;
  const std::vector<ConfigObject> Properties;
  const std::vector<ConfigObject> AbTestingConfigs;

  /// The body, members in the order above.
  std::string ToJson() const;

  /// Posts the body to the gateway and reads its reply. Logs the body and the reply. Nothing (logged)
  /// when the request fails, the status is not 2xx or the reply is not a ReceiveConfig.
  std::optional<ReceiveConfig> Connect(const GatewayTarget& target) const;
};

}  // namespace makeover
