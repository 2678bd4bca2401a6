#pragma once
// Adapts a screen's interface scaling to the screen's shape and sets the size of the end-of-level
// picture. It runs once, when its object is made; each scene's screen manager carries one.

#include "platform/core/component.h"

namespace engine {
class CanvasScaler;
}

namespace makeover {

class CheckResolutionManager : public engine::Component {
 public:
  /// What the screen's shape gives, by the first row of the table that matches.
  struct Result {
    float match = 1;
    float percentTakePicture = 0;
    float percentDown = 3;
  };
  /// The table, in single precision: width ÷ height picks the canvas match and the picture's width
  /// and offset divisor.
  static Result For(int width, int height);

  /// The screen's width ÷ height.
  float checkResolution = 0;
  /// The scaler of its canvas (its own object's or its parent canvas's).
  engine::CanvasScaler* canvasScaler = nullptr;

  void Resolution();
  void Awake() override;
};

}  // namespace makeover
