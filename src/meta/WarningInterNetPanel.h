#pragma once
// The no-connection warning. The panel and the way to open it exist; no flow of the game opens it yet.

#include "meta/UIProperties.h"

namespace makeover {

class WarningInterNetPanel : public UIProperties {
 public:
  void OpenMe();
  void BtnClose();
};

}  // namespace makeover
