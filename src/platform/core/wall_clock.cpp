/*
 * Keeps a date and time as one count of microseconds since 0001-01-01 and converts it to and from
 * calendar parts, text and day numbers. The count stays between 0 and kMaxMicros: FromParts
 * refuses bad parts and the arithmetic goes through Clamped, so plain division and remainder are
 * enough to split it. The clock half shares one mutex-guarded state, a pinned moment plus the
 * seconds advanced since, and falls back to the machine's local time when no moment is pinned.
 */
#include "platform/core/wall_clock.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace engine {
namespace {

constexpr std::int64_t kMicrosPerSecond = 1'000'000;
constexpr std::int64_t kMicrosPerDay = 86'400 * kMicrosPerSecond;

// Days from 1970-01-01 in the proleptic Gregorian calendar (H. Hinnant's civil-date algorithm).
constexpr std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // The year is counted from March, so January and February belong to the year before and a leap
  // day falls at its very end.
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Day of the March-based year: 1 March gives 0 and 1 January gives 306.
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // For 1970-01-01 the era is 4 and doe is 135080, so 584388 + 135080 - 719468 gives 0.
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// This is -719162; subtracting it makes 0001-01-01 day 0 of the stored count.
constexpr std::int64_t kEpochDays = DaysFromCivil(1, 1, 1);
// The last microsecond of 9999-12-31: one day past its start, less one.
constexpr std::int64_t kMaxMicros = (DaysFromCivil(9999, 12, 31) - kEpochDays + 1) * kMicrosPerDay - 1;

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
int DaysInMonth(int y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month must already be 1 to 12, since it indexes the table; FromParts checks it first.
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

// Reads exactly `width` decimal digits at `pos`.
std::optional<int> Digits(std::string_view text, std::size_t pos, std::size_t width) {
  if (pos + width > text.size()) return std::nullopt;
  int value = 0;
  for (std::size_t i = pos; i < pos + width; ++i) {
    const char c = text[i];
    // Signs and spaces are refused too, so " 7" or "+7" is not read as a number.
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

// The mutex guards both fields. `advanced` counts from `set`, so whatever replaces or clears `set`
// must also zero it.
struct ClockState {
  std::mutex mutex;
  std::optional<DateTime> set;
  // Kept apart from `set` so that many small frame steps add up without rounding at each one.
  double advanced = 0;
};
ClockState& State() {
  static ClockState state;
  return state;
}

DateTime SystemNow() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  // The calendar parts stop at whole seconds, so the fraction is taken from the same reading of
  // the clock and added at the end.
  const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count() %
                      kMicrosPerSecond;
  auto moment = DateTime::FromParts(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                                    local.tm_min, local.tm_sec);
  // A leap second (tm_sec 60) is the only way the parts can be refused; the minute's end serves.
  if (!moment)
    moment = DateTime::FromParts(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                                 local.tm_min, 59);
  return moment.value_or(DateTime{}).AddSeconds(static_cast<double>(micros < 0 ? 0 : micros) / 1e6);
}

}  // namespace

std::optional<DateTime> DateTime::FromParts(int year, int month, int day, int hour, int minute, int second) {
  if (year < 1 || year > 9999 || month < 1 || month > 12) return std::nullopt;
  if (day < 1 || day > DaysInMonth(year, month)) return std::nullopt;
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return std::nullopt;
  const std::int64_t days =
      DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) - kEpochDays;
  const std::int64_t seconds = hour * 3600 + minute * 60 + second;
  return DateTime(days * kMicrosPerDay + seconds * kMicrosPerSecond);
}

// The length test comes first and keeps the fixed-position reads inside the text. Digits checks
// the form of each field and FromParts its range, so 02/30/2024 is well formed but still gives
// nothing.
std::optional<DateTime> DateTime::ParseGeneral(std::string_view text) {
  // MM/dd/yyyy HH:mm:ss
  if (text.size() != 19 || text[2] != '/' || text[5] != '/' || text[10] != ' ' || text[13] != ':' ||
      text[16] != ':') {
    return std::nullopt;
  }
  const auto mo = Digits(text, 0, 2), d = Digits(text, 3, 2), y = Digits(text, 6, 4);
  const auto h = Digits(text, 11, 2), mi = Digits(text, 14, 2), s = Digits(text, 17, 2);
  if (!mo || !d || !y || !h || !mi || !s) return std::nullopt;
  return FromParts(*y, *mo, *d, *h, *mi, *s);
}

std::optional<DateTime> DateTime::ParseIso(std::string_view text) {
  // YYYY-MM-DDTHH:MM:SS
  if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
      text[16] != ':') {
    return std::nullopt;
  }
  const auto y = Digits(text, 0, 4), mo = Digits(text, 5, 2), d = Digits(text, 8, 2);
  const auto h = Digits(text, 11, 2), mi = Digits(text, 14, 2), s = Digits(text, 17, 2);
  if (!mo || !d || !y || !h || !mi || !s) return std::nullopt;
  return FromParts(*y, *mo, *d, *h, *mi, *s);
}

// Reverses DaysFromCivil. For a count of 0, z is 306, which gives year 0, day 306 and mp 10; that
// becomes January 1, and the year goes up to 1.
DateTime::Civil DateTime::ToCivil() const {
  std::int64_t z = micros_ / kMicrosPerDay + kEpochDays + 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes out the leap days before dividing by 365, so the last day of a leap year does not spill
  // into the next year.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  // January and February were counted with the year before, so they get the year back here.
  return {static_cast<int>(y + (m <= 2)), static_cast<int>(m), static_cast<int>(d)};
}

int DateTime::year() const { return ToCivil().year; }
int DateTime::month() const { return ToCivil().month; }
int DateTime::day() const { return ToCivil().day; }
int DateTime::hour() const { return static_cast<int>(micros_ % kMicrosPerDay / (3600 * kMicrosPerSecond)); }
int DateTime::minute() const {
  return static_cast<int>(micros_ % (3600 * kMicrosPerSecond) / (60 * kMicrosPerSecond));
}
int DateTime::second() const {
  return static_cast<int>(micros_ % (60 * kMicrosPerSecond) / kMicrosPerSecond);
}

// The fraction of a second is not written, so reading the text back gives the same moment as
// WholeSeconds().
std::string DateTime::ToGeneral() const {
  const Civil c = ToCivil();
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d/%02d/%04d %02d:%02d:%02d", c.month, c.day, c.year, hour(), minute(),
                second());
  return buf;
}

std::string DateTime::ToIso() const {
  const Civil c = ToCivil();
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", c.year, c.month, c.day, hour(), minute(),
                second());
  return buf;
}

DateTime DateTime::Date() const { return DateTime(micros_ - micros_ % kMicrosPerDay); }

DateTime DateTime::WholeSeconds() const { return DateTime(micros_ - micros_ % kMicrosPerSecond); }

// The limits are tested before the cast because converting an out-of-range floating value to an
// integer is undefined.
DateTime DateTime::Clamped(long double micros) {
  if (!(micros > 0)) return DateTime(0);  // also catches NaN
  if (micros >= static_cast<long double>(kMaxMicros)) return DateTime(kMaxMicros);
  return DateTime(static_cast<std::int64_t>(micros));
}

DateTime DateTime::AddDays(std::int64_t days) const {
  // The product is formed in floating point, so a huge day count ends at a limit instead of
  // overflowing the integer.
  return Clamped(static_cast<long double>(micros_) + static_cast<long double>(days) * kMicrosPerDay);
}

DateTime DateTime::AddSeconds(double seconds) const {
  // Without this test NaN would reach Clamped and turn the date into year 1.
  if (std::isnan(seconds)) return *this;
  return Clamped(static_cast<long double>(micros_) +
                 std::round(static_cast<long double>(seconds) * kMicrosPerSecond));
}

std::int64_t DateTime::DaysBetween(DateTime from, DateTime to) {
  // Each side is cut to its day number before subtracting, so 23:59 to 00:01 the next day counts
  // as 1.
  return to.micros_ / kMicrosPerDay - from.micros_ / kMicrosPerDay;
}

double DateTime::SecondsBetween(DateTime from, DateTime to) {
  return static_cast<double>(to.micros_ - from.micros_) / static_cast<double>(kMicrosPerSecond);
}

DateTime WallClock::Now() {
  {
    std::lock_guard lock(State().mutex);
    // The total is added to the pinned moment on each read and never stored back, so it is rounded
    // only once.
    if (State().set) return State().set->AddSeconds(State().advanced);
  }
  return SystemNow();
}

void WallClock::Set(DateTime now) {
  std::lock_guard lock(State().mutex);
  State().set = now;
  State().advanced = 0;
}

void WallClock::UseSystem() {
  std::lock_guard lock(State().mutex);
  State().set.reset();
  State().advanced = 0;
}

void WallClock::Advance(double seconds) {
  if (!(seconds > 0)) return;
  std::lock_guard lock(State().mutex);
  // SystemNow takes no lock. Calling Now here would lock the same mutex twice.
  if (!State().set) State().set = SystemNow();
  State().advanced += seconds;
}

bool WallClock::IsSet() {
  std::lock_guard lock(State().mutex);
  return State().set.has_value();
}

}  // namespace engine
