#pragma once
// What the steps and their areas ask of the play scene's controller. The controller of the "Play"
// scene implements it and registers itself while it lives; without one (tools, tests of a lone level)
// the calls are skipped.

#include "platform/core/math.h"

namespace makeover {

class GamePlayHost {
 public:
  virtual ~GamePlayHost() = default;

  /// The host of the running "Play" scene, or null.
  static GamePlayHost* Current() { return current_; }
  static void SetCurrent(GamePlayHost* host) { current_ = host; }

  /// Shows the pointing hand at a world position, or hides it.
  virtual void ActiveHand(bool enable, engine::Vec2 posHand) = 0;
  /// Whether the HUD's next button is shown now.
  virtual bool IsNextButtonShown() const = 0;
  virtual void ShowNextButton() = 0;
  /// Starts the current step's choice effects at the character's bones.
  virtual void DisplayEffectForSelectOption() = 0;
  /// Plays effect clip `index` once; a negative index is silent.
  virtual void PlaySoundOther(int index) = 0;

 private:
  static inline GamePlayHost* current_ = nullptr;
};

}  // namespace makeover
