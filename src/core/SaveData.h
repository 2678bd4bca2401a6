#pragma once
// The player's saved record and its stored JSON form. Members are written in declared order and
// read by name in any order; a member missing from the text keeps its fresh value.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/wall_clock.h"

namespace makeover {

/// How far the content tables reach, for refusing stored values that would index past them.
struct SaveDataLimits {
  int rooms = 0;
  int dailyDays = 0;
};

class SaveData {
 public:
  /// The longest stored list read; a longer one takes its fresh value (no entries).
  static constexpr std::size_t kMaxListLength = 10000;

  /// The saved state of one option group.
  struct OptionSave {
    /// The group's name, copied from the option table at every start.
    std::string nameItem;
    /// One per look: 0 locked, 1 on trial, 2 owned.
    std::vector<int> unlock;
    /// Kept as long as `unlock`, every entry 0; nothing reads it.
    std::vector<int> numberToUnlock;
    bool operator==(const OptionSave&) const = default;
  };
  /// The saved state of one room.
  struct RoomSave {
    /// One per item: true when owned.
    std::vector<bool> unlockItems;
    /// 0 locked, 1 unlocked and not yet seen in the room list, 2 seen.
    int unlockRoom = 0;
    bool operator==(const RoomSave&) const = default;
  };
  /// The daily-reward claims, one per day of the daily table.
  struct DailySave {
    std::vector<bool> takeReward;
    bool operator==(const DailySave&) const = default;
  };

  bool offmusic = false;
  bool offsound = false;
  bool offvibra = false;
  bool rated = false;
  bool showGDPR = false;
  /// Starts of the game, the current one included.
  int session = 0;
  int countShowInter = 0;
  /// Rewarded videos started.
  int countShowVideo = 0;
  /// Menu tutorial stage, 0 to 3.
  int showTut = 0;
  int totalCash = 0;
  int totalStar = 0;
  /// Room shown on the menu.
  int currentRoomBG = 0;
  /// Today's daily reward, 0 to 6.
  int currentDay = 0;
  /// The calendar day (midnight) on which the game last saw a new day; fresh: the moment of creation.
  engine::DateTime oldDay = engine::WallClock::Now().WholeSeconds();
  /// Entry n-1 is true once the n-minute play-time milestone was reported.
  std::vector<bool> pushEventTimePlaying;
  bool pushEventTimePlayingmorethantwentyfive = false;
  /// One per level: 0 locked, 1 unlocked, 2 finished.
  std::vector<int> unlockLevel;
  /// One per level: its unlock animation has played in the level list.
  std::vector<bool> playAnimUnlockLevel;
  std::optional<std::string> typeUser;
  std::vector<OptionSave> optionSave;
  std::vector<RoomSave> roomSave;
  DailySave dailySave;
  double soundVolume = 1.0;
  double musicVolume = 1.0;

  bool operator==(const SaveData&) const = default;

  /// The stored form: compact JSON, members in declared order, doubles always with a point or an
  /// exponent, dates as "MM/dd/yyyy HH:mm:ss", absent text as null.
  std::string ToJsonText() const;

  /// Reads a stored text. Nothing when it is not JSON or not a JSON object (`error` says which).
  /// A member of the wrong kind keeps its fresh value and adds a line to `problems`.
  static std::optional<SaveData> FromJsonText(std::string_view text,
                                              std::vector<std::string>* problems = nullptr,
                                              std::string* error = nullptr);

  /// Puts back to their fresh values the stored values that lie outside what they can be: a negative
  /// cash or session, a volume outside 0..1, a list longer than kMaxListLength, and the values later
  /// code uses as table indices or codes outside what the tables allow (`currentRoomBG`,
  /// `currentDay`, `showTut`, the level and look codes). Lists longer than the tables (and no longer
  /// than kMaxListLength) are kept. Adds one line per field replaced.
  void ResetOutOfRange(const SaveDataLimits& limits, std::vector<std::string>* problems = nullptr);
};

}  // namespace makeover
