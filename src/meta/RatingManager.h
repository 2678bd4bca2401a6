#pragma once
// The rating popup, opened once by the result panel: yes opens this app's store page, and either
// answer (or closing) leaves the finished level.

#include "meta/UIProperties.h"

namespace makeover {

class RatingManager : public UIProperties {
 public:
  void OpenMe();
  void BtnYes();
  void BtnNo();
  void BtnClose();
  /// The result panel leaves the level; then the popup hides.
  void CloseMe();
};

}  // namespace makeover
