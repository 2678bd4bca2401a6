#pragma once
// The SDK's retention counter: one retention record for each day of play, counted from the first
// login (day 0 is the install day). It looks at the start-up and at every game continue, so a game
// left open over midnight counts the new day when the player comes back to it.

#include <cstdint>

#include "analytics/publisher/IVInit.h"

namespace makeover {

class RetentionCounter : public IVInit {
 public:
  /// The last retention day a record was made for, in the SDK's data.
  static constexpr const char* kLastDayKey = "Retention_Last_Logged_Day";

  RetentionCounter() = default;
  ~RetentionCounter() override;
  RetentionCounter(const RetentionCounter&) = delete;
  RetentionCounter& operator=(const RetentionCounter&) = delete;

  engine::Routine Init() override;
  /// Makes the record of today's retention day unless one was made; true when it did.
  static bool Count();

 private:
  int continueId_ = 0;
};

}  // namespace makeover
