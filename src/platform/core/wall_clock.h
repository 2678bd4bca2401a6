#pragma once
// The wall clock: the local date and time that daily rewards and play-time milestones read.
// It is one replaceable clock so that tests and headless runs can start it at a chosen moment and
// move it with game time instead of the machine's clock.

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// A local calendar date and time (years 1 to 9999) to the microsecond, with no time zone.
class DateTime {
 public:
  /// 0001-01-01 00:00:00.
  constexpr DateTime() = default;

  /// A valid date and time, or nothing when a part is out of range (month 13, 30 February, ...).
  static std::optional<DateTime> FromParts(int year, int month, int day, int hour = 0, int minute = 0,
                                           int second = 0);
  /// Reads "MM/dd/yyyy HH:mm:ss" (every field two digits, the year four, a 24-hour clock).
  static std::optional<DateTime> ParseGeneral(std::string_view text);
  /// Reads "YYYY-MM-DDTHH:MM:SS".
  static std::optional<DateTime> ParseIso(std::string_view text);

  /// "MM/dd/yyyy HH:mm:ss", the form the saved record keeps.
  std::string ToGeneral() const;
  /// "YYYY-MM-DDTHH:MM:SS".
  std::string ToIso() const;

  int year() const;
  int month() const;
  int day() const;
  int hour() const;
  int minute() const;
  int second() const;

  /// The same day at midnight.
  DateTime Date() const;
  /// Without the fraction of a second (what the saved forms keep).
  DateTime WholeSeconds() const;
  /// Moves by whole days; the result is held within years 1 to 9999.
  DateTime AddDays(std::int64_t days) const;
  /// Moves by seconds (fractions kept to the microsecond); held within years 1 to 9999.
  DateTime AddSeconds(double seconds) const;

  /// Calendar days from `from`'s date to `to`'s date (negative when `to` is earlier).
  static std::int64_t DaysBetween(DateTime from, DateTime to);
  /// Seconds from `from` to `to` (negative when `to` is earlier).
  static double SecondsBetween(DateTime from, DateTime to);

  auto operator<=>(const DateTime&) const = default;

 private:
  explicit constexpr DateTime(std::int64_t micros) : micros_(micros) {}
  static DateTime Clamped(long double micros);
  struct Civil {
    int year, month, day;
  };
  Civil ToCivil() const;

  std::int64_t micros_ = 0;  // since 0001-01-01 00:00:00
};

/// The game's source of "now". Reads the machine's local clock until a moment is set or the clock is
/// advanced; from then on it only moves through Advance (the frame loop calls it with game time when
/// headless, so a headless run's days and minutes follow game time, not the machine).
class WallClock {
 public:
  static DateTime Now();
  /// Today at midnight.
  static DateTime Today() { return Now().Date(); }
  /// Stops following the machine and starts at `now`.
  static void Set(DateTime now);
  /// Follows the machine's local clock again.
  static void UseSystem();
  /// Moves the clock on by game time; a clock that followed the machine is pinned at the machine's
  /// "now" first. A step that is not positive does nothing.
  static void Advance(double seconds);
  /// True while a set clock is in use.
  static bool IsSet();
};

}  // namespace engine
