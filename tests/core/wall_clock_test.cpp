/*
 * Checks calendar arithmetic, text forms and a process-wide clock against fixed dates. At builds
 * the valid times used as inputs and expected values, so most checks compare whole times rather
 * than single fields. The clock tests pin the clock, advance it and read it back. The pinned time
 * is static state that outlives a test, so their fixture returns to the machine clock after each
 * one.
 */
#include "platform/core/wall_clock.h"

#include <gtest/gtest.h>

namespace {

using engine::DateTime;
using engine::WallClock;

// Parts that are refused record a failure here and the test goes on with a default DateTime, so an
// empty optional is never read.
DateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  auto t = DateTime::FromParts(y, mo, d, h, mi, s);
  EXPECT_TRUE(t.has_value());
  return t.value_or(DateTime{});
}

TEST(DateTime, PartsRoundTripAcrossTheCalendar) {
  struct Case {
    int y, mo, d, h, mi, s;
  };
  for (const Case c :
       {Case{1, 1, 1, 0, 0, 0}, Case{1970, 1, 1, 0, 0, 0}, Case{2000, 2, 29, 23, 59, 59},
        Case{2024, 3, 15, 12, 30, 5}, Case{2100, 12, 31, 1, 2, 3}, Case{9999, 12, 31, 23, 59, 59}}) {
    const DateTime t = At(c.y, c.mo, c.d, c.h, c.mi, c.s);
    EXPECT_EQ(t.year(), c.y);
    EXPECT_EQ(t.month(), c.mo);
    EXPECT_EQ(t.day(), c.d);
    EXPECT_EQ(t.hour(), c.h);
    EXPECT_EQ(t.minute(), c.mi);
    EXPECT_EQ(t.second(), c.s);
  }
}

TEST(DateTime, RefusesPartsOutOfRange) {
  EXPECT_FALSE(DateTime::FromParts(2023, 2, 29));
  // 1900 divides by 100 but not by 400, so it has no 29 February, while 2000 in the round trip
  // above does.
  EXPECT_FALSE(DateTime::FromParts(1900, 2, 29));
  EXPECT_FALSE(DateTime::FromParts(2024, 13, 1));
  EXPECT_FALSE(DateTime::FromParts(2024, 4, 31));
  EXPECT_FALSE(DateTime::FromParts(0, 1, 1));
  EXPECT_FALSE(DateTime::FromParts(10000, 1, 1));
  EXPECT_FALSE(DateTime::FromParts(2024, 1, 1, 24, 0, 0));
  EXPECT_FALSE(DateTime::FromParts(2024, 1, 1, 0, 60, 0));
  EXPECT_FALSE(DateTime::FromParts(2024, 1, 1, 0, 0, 60));
}

TEST(DateTime, GeneralFormIsMonthFirstWithTwoDigitFields) {
  EXPECT_EQ(At(2024, 3, 15).ToGeneral(), "03/15/2024 00:00:00");
  EXPECT_EQ(At(987, 11, 5, 7, 8, 9).ToGeneral(), "11/05/0987 07:08:09");
  EXPECT_EQ(DateTime::ParseGeneral("03/15/2024 21:04:59"), At(2024, 3, 15, 21, 4, 59));
  EXPECT_EQ(At(2024, 3, 15, 21, 4, 59).ToIso(), "2024-03-15T21:04:59");
}

TEST(DateTime, ParsersRefuseOtherShapes) {
  for (const char* text :
       {"", "3/15/2024 00:00:00", "03/15/2024 0:00:00", "03/15/2024T00:00:00", "15/03/2024 00:00:00",
        "02/30/2024 00:00:00", "03/15/2024 00:00:00 ", "0x/15/2024 00:00:00", "03/15/-024 00:00:00"}) {
    EXPECT_FALSE(DateTime::ParseGeneral(text)) << text;
  }
  EXPECT_EQ(DateTime::ParseIso("2024-03-15T08:00:00"), At(2024, 3, 15, 8));
  for (const char* text :
       {"2024-03-15 08:00:00", "2024-3-15T08:00:00", "2024-03-15T08:00", "2024-02-30T00:00:00"}) {
    EXPECT_FALSE(DateTime::ParseIso(text)) << text;
  }
}

TEST(DateTime, DayArithmetic) {
  const DateTime t = At(2024, 2, 28, 22, 15, 0);
  EXPECT_EQ(t.Date(), At(2024, 2, 28));
  EXPECT_EQ(t.AddDays(1).Date(), At(2024, 2, 29));
  EXPECT_EQ(t.AddDays(2), At(2024, 3, 1, 22, 15, 0));
  EXPECT_EQ(t.AddDays(-366), At(2023, 2, 27, 22, 15, 0));
  EXPECT_EQ(t.AddSeconds(7200), At(2024, 2, 29, 0, 15, 0));
  // Counts calendar dates, not full days: 28 February 22:15 to 1 March 00:00:01 is under 26 hours
  // and still gives 2.
  EXPECT_EQ(DateTime::DaysBetween(t, At(2024, 3, 1, 0, 0, 1)), 2);
  EXPECT_EQ(DateTime::DaysBetween(At(2024, 3, 1), t), -2);
  EXPECT_DOUBLE_EQ(DateTime::SecondsBetween(t, t.AddSeconds(90.5)), 90.5);
  // 90.75 s reaches 22:16:30.75, and the fraction is dropped, not rounded up.
  EXPECT_EQ(t.AddSeconds(90.75).WholeSeconds(), At(2024, 2, 28, 22, 16, 30));
  // Far moves stay within the calendar instead of wrapping.
  EXPECT_EQ(t.AddDays(1'000'000'000).year(), 9999);
  EXPECT_EQ(t.AddSeconds(-1e300), DateTime{});
}

class WallClockTest : public ::testing::Test {
 protected:
  void TearDown() override { WallClock::UseSystem(); }
};

TEST_F(WallClockTest, SetClockMovesOnlyWithAdvance) {
  WallClock::Set(At(2024, 3, 15, 23, 59, 0));
  EXPECT_EQ(WallClock::Now(), At(2024, 3, 15, 23, 59, 0));
  // 3600 steps of 1/60 s make 60 s, which carries 23:59:00 over midnight into the next date.
  for (int i = 0; i < 3600; ++i) WallClock::Advance(1.0 / 60.0);
  // Many frame steps add up exactly to the minute.
  EXPECT_EQ(WallClock::Now(), At(2024, 3, 16, 0, 0, 0));
  EXPECT_EQ(WallClock::Today(), At(2024, 3, 16));
  WallClock::Advance(-30);
  // A negative advance is ignored: the clock does not run backwards.
  EXPECT_EQ(WallClock::Now(), At(2024, 3, 16, 0, 0, 0));
}

TEST_F(WallClockTest, AdvancingTheMachineClockPinsItFirst) {
  WallClock::UseSystem();
  EXPECT_FALSE(WallClock::IsSet());
  const DateTime before = WallClock::Now();
  WallClock::Advance(3 * 86400.0);
  EXPECT_TRUE(WallClock::IsSet());
  // At least 3 rather than exactly 3, because the machine clock may pass midnight between reading
  // `before` and the pin.
  EXPECT_GE(DateTime::DaysBetween(before, WallClock::Now()), 3);
}

}  // namespace
