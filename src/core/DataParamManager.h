#pragma once
// Run-time values that several parts of the game share and that are never saved: the state of the
// level being played, the level index, menu flags, the two redraw notifications, the shared waits
// and the level catalogue. Everything is process-wide; nothing makes an instance.

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/CreateLevel.h"
#include "platform/core/notification.h"
#include "platform/core/routine.h"
#include "platform/core/wall_clock.h"

namespace makeover {

class DataParamManager {
 public:
  DataParamManager() = delete;

  /// State of the level being played; game-play input acts only in PLAY.
  enum class STATEGAMEPLAY : int { BEGIN = 0, PLAY = 1, WAIT = 2, RESULT = 3, MOVEOLDDRAGOBJ = 4 };
  /// How a look or an item is had.
  enum class TYPERESOURCE : int { NONE = 0, VIDEO = 1, CASH = 2, IAP = 3, STAR = 4 };

  /// Key of the saved record in the key-value store.
  static constexpr const char* SAVEDATA = "savedata";

  /// The player may drag the menu camera; menu panels clear it while open.
  static inline bool moveCamDrag = false;
  /// The menu opens the daily-reward panel at its first start.
  static inline bool displayDailyReward = false;
  /// The advertising-consent flow runs at start (remote configuration may change it).
  static inline bool activeCMP = true;
  /// A delay remote configuration may deliver; nothing else reads it.
  static inline float timeDelayShowAds = 60;
  /// When the data holder started; play-time milestones are measured from it.
  static inline std::optional<engine::DateTime> timePlaying;
  /// Cash total just before the last AddCash; the reward fly counts up from it.
  static inline int totalCashBefore = 0;
  /// Redraws the cash labels; AddCash raises it; emptied at every scene change.
  static inline engine::Notification displayCashText;
  /// Redraws the visible option slots.
  static inline engine::Notification displayBouderSelectOption;
  /// Game-play input is blocked.
  static inline bool cannotAction = false;
  /// 0-based catalogue position of the level being (or about to be) played.
  static inline int currentLevel = 0;
  /// Number of unlocked levels as GetHighTestLevel last counted it.
  static inline int hightestLevel = 0;
  static inline float percentTakePicture = 0;
  static inline float percentDown = 0;
  static inline STATEGAMEPLAY state = STATEGAMEPLAY::BEGIN;
  /// The level catalogue in use.
  static inline CreateLevel createLevel;
  /// Catalogue text delivered by remote configuration.
  static inline std::optional<std::string> wwwLevel;

  // Working values of the catalogue loading.
  static inline std::optional<std::string> path;
  static inline std::optional<std::string> textAsset;
  static inline nlohmann::json json;
  /// The remote catalogue text failed to read; sticks for the run.
  static inline bool jsonError = false;

  // The shared waits, made once and handed to every routine that waits this long (scaled time).
  static inline const engine::WaitForSeconds GETTIME0_0_5S{0.05f};
  static inline const engine::WaitForSeconds GETTIME0_1S{0.1f};
  static inline const engine::WaitForSeconds GETTIME0_2S{0.2f};
  static inline const engine::WaitForSeconds GETTIME0_5S{0.5f};
  static inline const engine::WaitForSeconds GETTIME1S{1.0f};
  static inline const engine::WaitForSeconds GETTIME2S{2.0f};

  /// Loads the catalogue into `createLevel`: the remote text when it is usable, else the packaged
  /// resource "TextAssetManager/Level". A source that holds no catalogue leaves `createLevel` as it was.
  static void LoadInfoLevelFunc();

  /// Puts every value back to its start value (a fresh boot; tests).
  static void ResetToStartValues();

 private:
  static void ReadLevelFromLocal();
};

}  // namespace makeover
