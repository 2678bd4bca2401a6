#pragma once
// The A/B gateway's reply: the running A/B test and the configuration values it gives this player.
// The reply comes from the network, so it is read strictly: anything that is not this shape is refused
// as a whole and the configuration stays as it was.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace makeover {

class VelquinConfigStore;

struct ReceiveConfigObject {
  std::string Name;
  std::string Value;
  std::string AbTesting;

  bool operator==(const ReceiveConfigObject&) const = default;
};

struct ReceiveConfig {
  std::string RunningAbTesting;
  std::vector<ReceiveConfigObject> Configs;

  /// Replies longer than this are refused unread.
  static constexpr std::size_t kMaxReplyBytes = 1 << 20;

  /// Reads a reply: a JSON object with "RunningAbTesting" (text; null or absent reads as empty) and
  /// "Configs" (a list of objects with a non-empty "Name" text, and "Value" and "AbTesting" texts,
  /// null or absent reading as empty). Members of other names are ignored. Nothing, and `why` says
  /// what is wrong, for anything else.
  static std::optional<ReceiveConfig> Read(std::string_view text, std::string* why = nullptr);

  /// Puts the reply into the configuration store: every config's value under its name (refilling the
  /// configuration objects), and the running A/B test with the configs that belong to one.
  void ApplyTo(VelquinConfigStore& store) const;

  bool operator==(const ReceiveConfig&) const = default;
};

}  // namespace makeover
