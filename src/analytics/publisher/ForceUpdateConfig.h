#pragma once
// The publisher's force-update configuration: the store address and the minimum and target versions
// per platform. Filled by the configuration store from the values of the same names (the packaged
// publisher settings, then the A/B reply); every field is empty until a value arrives. The game reads
// the Android fields.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "analytics/publisher/VelquinConfig.h"

namespace makeover {

class ForceUpdateConfig : public VelquinConfig {
 public:
  std::string v_core_popupUpdate_url_store_android;
  std::string v_core_popupUpdate_url_store_ios;
  std::string v_core_popupUpdate_minVersion_android;
  std::string v_core_popupUpdate_minVersion_ios;
  std::string v_core_popupUpdate_targetVersion_android;
  std::string v_core_popupUpdate_targetVersion_ios;

  std::vector<std::pair<std::string_view, std::string*>> Fields() override {
    return {{"v_core_popupUpdate_url_store_android", &v_core_popupUpdate_url_store_android},
            {"v_core_popupUpdate_url_store_ios", &v_core_popupUpdate_url_store_ios},
            {"v_core_popupUpdate_minVersion_android", &v_core_popupUpdate_minVersion_android},
            {"v_core_popupUpdate_minVersion_ios", &v_core_popupUpdate_minVersion_ios},
            {"v_core_popupUpdate_targetVersion_android", &v_core_popupUpdate_targetVersion_android},
            {"v_core_popupUpdate_targetVersion_ios", &v_core_popupUpdate_targetVersion_ios}};
  }
};

}  // namespace makeover
