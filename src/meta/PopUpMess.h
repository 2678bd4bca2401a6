#pragma once
// The message popup: a short text ("Ads Not Available", "Buy Success", "Need Complete Lv 1"...) in the
// player's language, on top of the screen until the player closes it. The data holder makes it on
// first use in each scene and opens it.

#include <string_view>

#include "core/MessPopUpApi.h"
#include "meta/UIProperties.h"

namespace engine {
class Text;
}

namespace makeover {

class PopUpMess : public UIProperties, public MessPopUpApi {
 public:
  /// The message label.
  engine::Text* desText = nullptr;

  void OpenMe(std::string_view value) override;
  void CloseMe();
  /// The OK button.
  void BtnClose();
};

}  // namespace makeover
