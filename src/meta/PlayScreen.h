#pragma once
// What the shared popups ask of the "Play" scene's screen (the game-play HUD, which implements it).
// A popup reaches it through the screen manager it was made under; in other scenes there is none.

namespace makeover {

class PlayScreen {
 public:
  virtual ~PlayScreen() = default;
  /// Game time stops (true) while a popup lies over the level, and runs again (false).
  virtual void ShowUI(bool show) = 0;
  /// The gameplay controller stops: its object goes inactive as the level is left.
  virtual void DeactivateGameController() = 0;
  /// Leaves the finished level: the next level, or the menu after the last one.
  virtual void NextScene() = 0;
};

}  // namespace makeover
