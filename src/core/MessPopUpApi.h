#pragma once
// What the data holder asks of the message popup (made from "PrefabManager/PanelManager/MessPopUp");
// the popup's component implements it.

#include <string_view>

namespace makeover {

class MessPopUpApi {
 public:
  virtual ~MessPopUpApi() = default;
  /// Shows the popup with this text.
  virtual void OpenMe(std::string_view value) = 0;
};

}  // namespace makeover
