#pragma once
// The camera flash of the end-of-level picture: shown white and fading out, its animation ends by
// starting the capture (the picture is taken on the first frame drawn without it).

#include "platform/core/component.h"
#include "platform/tween/tween.h"

namespace makeover {

class FlashPanel : public engine::Component {
 public:
  /// Seconds the flash takes to fade.
  static constexpr float kSeconds = 0.35f;

  /// Shows the flash and plays its animation.
  void Play();
  /// The end of the flash's animation: the gameplay controller captures the picture.
  void EventEndFlash();

  void OnDisable() override;

 private:
  engine::Tween fade_;
};

}  // namespace makeover
