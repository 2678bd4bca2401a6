#pragma once
// The daily table: the seven daily rewards in order, each a cash amount and the looks given that day.

#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace makeover {

class DailyData {
 public:
  struct InfoDaily {
    struct Info {
      /// An option group's index.
      int typeOption = 0;
      /// A look's index within that group.
      int indexOption = 0;
      bool operator==(const Info&) const = default;
    };
    int cashReward = 0;
    std::vector<Info> info;
    bool operator==(const InfoDaily&) const = default;
  };

  std::vector<InfoDaily> infoDaily;

  bool operator==(const DailyData&) const = default;

  static DailyData FromJson(const nlohmann::json& value, std::vector<std::string>* problems);
};

}  // namespace makeover
