#pragma once
// The option table: one group per part of the character whose look the player picks, each with its
// looks in order. A look's name is also the name of the skin that gives it.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/DataParamManager.h"

namespace makeover {

class OptionData {
 public:
  struct Info {
    std::string nameItem;
    DataParamManager::TYPERESOURCE typeUnlock = DataParamManager::TYPERESOURCE::NONE;
    /// Resource path of the look's icon.
    std::string sprite;
    /// Cash for CASH, a star count for STAR.
    float price = 0;
    /// The level from which the look may be owned; 0 or less: from the start.
    int level = 0;
    bool operator==(const Info&) const = default;
  };
  struct InfoItemSelectOption {
    std::string nameItem;
    std::vector<Info> infoOption;
    bool operator==(const InfoItemSelectOption&) const = default;
  };

  std::vector<InfoItemSelectOption> infoItemSelectOption;

  bool operator==(const OptionData&) const = default;

  /// Reads the table; members of the wrong kind keep their defaults and add a line to `problems`.
  static OptionData FromJson(const nlohmann::json& value, std::vector<std::string>* problems);
};

}  // namespace makeover
