/*
 * Checks calendar arithmetic, the conversion between civil times and file times, a settable fake
 * clock and the real system clock. The calendar tests run tables of dates through the plat
 * functions, including days outside their month and both ends of the accepted years. The fake
 * clock tests move time and zone by hand and follow the change from UTC to local time. The system
 * clock tests fix TZ with ScopedTz first, then compare clock readings with time() and with each
 * other, leaving two seconds for time passing between reads.
 */
#include "platform/system/clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace {

using plat::CivilTime;

// Milliseconds are dropped and no zone is applied. Given a local time, the count is therefore
// shifted by the zone's offset, which the system clock tests measure by subtracting two such
// counts.
int64_t Seconds1970(const CivilTime& t) {
  return plat::days_from_civil(t.year, t.month, t.day) * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
}

// Sets TZ for one test and restores the previous value.
class ScopedTz {
 public:
  explicit ScopedTz(const char* tz) {
    const char* old = std::getenv("TZ");
    had_ = old != nullptr;
    // Copied before setenv, which may invalidate the text that getenv points to.
    if (had_) old_ = old;
    setenv("TZ", tz, 1);
    // The C library picks up the new TZ here; the destructor does the same after putting the old
    // value back.
    tzset();
  }
  ~ScopedTz() {
    // An unset TZ and an empty one mean different zones, so had_ keeps them apart.
    if (had_)
      setenv("TZ", old_.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  bool had_ = false;
  std::string old_;
};

TEST(ClockCalendar, DaysFromCivil) {
  struct Case {
    // Months and days outside their range carry over: month 13 of 1970 is January 1971 (365),
    // month 0 is December 1969 (-31), 32 January is 1 February (31) and 0 March is 28 February
    // (58).
    int64_t y, m, d, days;
  } cases[] = {
      {1970, 1, 1, 0},        {1969, 12, 31, -1},     {2000, 3, 1, 11017},   {2000, 2, 29, 11016},
      {1601, 1, 1, -134774},  {2100, 3, 1, 47541},    {2100, 2, 28, 47540},  // 2100 has no 29 Feb
      {1970, 13, 1, 365},     {1970, 0, 1, -31},      {1970, 1, 32, 31},     {1970, 3, 0, 58},
  };
  for (const Case& c : cases)
    EXPECT_EQ(plat::days_from_civil(c.y, c.m, c.d), c.days) << c.y << "-" << c.m << "-" << c.d;
}

TEST(ClockCalendar, FileTimeRejectsWhatThePlatformRejects) {
  // Unlike days_from_civil, this conversion refuses fields out of range instead of carrying them.
  // The years accepted run from 1601 to 30827, both included, and 1900 has no 29 February while
  // 2000 has one.
  struct Case {
    CivilTime t;
    bool ok;
  } cases[] = {
      {{2007, 1, 5, 13, 4, 9, 500}, true},   {{2000, 2, 29, 0, 0, 0, 0}, true},
      {{1900, 2, 29, 0, 0, 0, 0}, false},    {{2007, 4, 31, 0, 0, 0, 0}, false},
      {{2007, 13, 1, 0, 0, 0, 0}, false},    {{2007, 1, 0, 0, 0, 0, 0}, false},
      {{2007, 1, 1, 24, 0, 0, 0}, false},    {{2007, 1, 1, 0, 60, 0, 0}, false},
      {{2007, 1, 1, 0, 0, 60, 0}, false},    {{2007, 1, 1, 0, 0, 0, 1000}, false},
      {{1601, 1, 1, 0, 0, 0, 0}, true},      {{1600, 12, 31, 23, 59, 59, 999}, false},
      {{30827, 12, 31, 23, 59, 59, 999}, true}, {{30828, 1, 1, 0, 0, 0, 0}, false},
  };
  for (const Case& c : cases) {
    int64_t ft = -1;
    EXPECT_EQ(plat::civil_to_filetime(c.t, ft), c.ok) << c.t.year << "-" << c.t.month << "-" << c.t.day << " "
                                                       << c.t.hour << ":" << c.t.minute << ":" << c.t.second;
  }
  int64_t ft = 0;
  ASSERT_TRUE(plat::civil_to_filetime({1601, 1, 1, 0, 0, 0, 0}, ft));
  EXPECT_EQ(ft, 0);
  ASSERT_TRUE(plat::civil_to_filetime({1970, 1, 1, 0, 0, 0, 1}, ft));
  // File time counts 100 ns steps from 1601. The 134774 days up to 1970 are 11644473600 s, and the
  // extra millisecond adds 10000 steps.
  EXPECT_EQ(ft, 11644473600LL * 10000000 + 10000);
}

TEST(ClockCalendar, FileTimeRoundTripWithWeekday) {
  struct Case {
    CivilTime t;
    // Counted from Sunday as 0, so Thursday 1 January 1970 is 4. The input leaves the weekday out,
    // so the value compared below comes from filetime_to_civil.
    int weekday;
  } cases[] = {
      {{1601, 1, 1, 0, 0, 0, 0}, 1},       {{1969, 12, 31, 23, 59, 59, 999}, 3},
      {{1970, 1, 1, 0, 0, 0, 0}, 4},       {{2000, 2, 29, 12, 30, 0, 250}, 2},
      {{2007, 1, 5, 13, 4, 9, 500}, 5},    {{2038, 1, 19, 3, 14, 8, 0}, 2},
      {{2100, 12, 31, 23, 59, 59, 999}, 5},
  };
  for (const Case& c : cases) {
    int64_t ft = 0;
    ASSERT_TRUE(plat::civil_to_filetime(c.t, ft));
    CivilTime back;
    ASSERT_TRUE(plat::filetime_to_civil(ft, back));
    EXPECT_EQ(back.year, c.t.year);
    EXPECT_EQ(back.month, c.t.month);
    EXPECT_EQ(back.day, c.t.day);
    EXPECT_EQ(back.hour, c.t.hour);
    EXPECT_EQ(back.minute, c.t.minute);
    EXPECT_EQ(back.second, c.t.second);
    EXPECT_EQ(back.millisecond, c.t.millisecond);
    EXPECT_EQ(back.day_of_week, c.weekday) << c.t.year;
  }
  CivilTime unused;
  EXPECT_FALSE(plat::filetime_to_civil(-1, unused));

  // One millisecond before 1970 must round down to 23:59:59.999 of the day before; rounding toward
  // zero would leave a negative millisecond.
  const CivilTime before = plat::civil_from_unix_ms(-1);
  EXPECT_EQ(before.year, 1969);
  EXPECT_EQ(before.second, 59);
  EXPECT_EQ(before.millisecond, 999);
}

TEST(FakeClock, LocalTimeFollowsTheZone) {
  plat::FakeClock fake({2007, 12, 31, 23, 30, 0, 0});
  // One hour east of UTC with one more hour of daylight time: local = UTC + 2 h.
  fake.set_zone({-60, -60, true});
  // 23:30 plus two hours is 01:30, which carries through day, month and year.
  CivilTime local = fake.local_now();
  EXPECT_EQ(local.year, 2008);
  EXPECT_EQ(local.month, 1);
  EXPECT_EQ(local.day, 1);
  EXPECT_EQ(local.hour, 1);
  EXPECT_EQ(local.minute, 30);
  fake.set_zone({300, -60, false});  // five hours west, no daylight time
  // With the daylight flag false the -60 is left out: 23:30 less 300 minutes is 18:30. UTC itself
  // does not move when the zone changes.
  local = fake.local_now();
  EXPECT_EQ(local.day, 31);
  EXPECT_EQ(local.hour, 18);
  EXPECT_EQ(fake.utc_now().hour, 23);
}

TEST(FakeClock, TickWrapsAndSettingMovesTime) {
  plat::FakeClock fake;
  fake.set_tick(0xFFFFFF00u);
  // 0xFFFFFF00 + 0x200 is 0x100000100, and the 32-bit tick keeps 0x100.
  fake.advance_ms(0x200);
  EXPECT_EQ(fake.tick_ms(), 0x100u);

  fake.set_zone({-60, 0, false});
  // Local noon in a zone one hour east is stored as 11:00 UTC; setting UTC noon below reads back
  // as 13:00 local.
  ASSERT_TRUE(fake.set_local({2010, 6, 1, 12, 0, 0, 0}));
  EXPECT_EQ(fake.utc_now().hour, 11);
  EXPECT_EQ(fake.last_set_utc().hour, 11);
  ASSERT_TRUE(fake.set_utc({2010, 6, 1, 12, 0, 0, 0}));
  EXPECT_EQ(fake.local_now().hour, 13);
  EXPECT_EQ(fake.set_count(), 2);

  // A date that does not exist and a refused setting both return false, and neither raises the
  // count nor moves the time.
  EXPECT_FALSE(fake.set_utc({2010, 2, 30, 0, 0, 0, 0}));
  fake.refuse_setting(true);
  EXPECT_FALSE(fake.set_utc({2011, 1, 1, 0, 0, 0, 0}));
  EXPECT_EQ(fake.set_count(), 2);
  EXPECT_EQ(fake.utc_now().year, 2010);
}

TEST(FakeClock, InstallationIsScoped) {
  plat::FakeClock outer({2001, 1, 1, 0, 0, 0, 0});
  plat::FakeClock inner({2002, 1, 1, 0, 0, 0, 0});
  EXPECT_EQ(&plat::clock(), &plat::system_clock());
  {
    plat::ScopedClock a(outer);
    EXPECT_EQ(plat::clock().utc_now().year, 2001);
    {
      plat::ScopedClock b(inner);
      EXPECT_EQ(plat::clock().utc_now().year, 2002);
    }
    // The end of the inner scope brings back the clock that was installed before it, not the
    // system clock.
    EXPECT_EQ(plat::clock().utc_now().year, 2001);
  }
  EXPECT_EQ(&plat::clock(), &plat::system_clock());
}

// The system clock is only read here: setting it would change the machine's time.
TEST(SystemClock, ReadsTheProcessZone) {
  ScopedTz tz("XST+3");  // three hours west of UTC, no daylight time
  plat::Clock& c = plat::system_clock();
  const CivilTime utc = c.utc_now();
  const CivilTime local = c.local_now();
  const int64_t now = static_cast<int64_t>(time(nullptr));
  EXPECT_LE(std::llabs(Seconds1970(utc) - now), 2);
  // UTC less local is 10800 s for a zone three hours west.
  EXPECT_LE(std::llabs(Seconds1970(utc) - Seconds1970(local) - 3 * 3600), 2);

  const plat::TimeZoneInfo zone = c.time_zone();
  EXPECT_EQ(zone.bias_minutes, 180);
  EXPECT_FALSE(zone.daylight_in_force);
}

TEST(SystemClock, ZoneWithDaylightTime) {
  // Daylight time from the first to the last moment of every year: always in force.
  ScopedTz tz("XST+3XDT,J1/0,J365/25");
  // The daylight end, 25:00 on day 365 in daylight time, is midnight in standard time, just when
  // the next year's daylight time starts, so no gap is left.
  plat::Clock& c = plat::system_clock();
  const plat::TimeZoneInfo zone = c.time_zone();
  EXPECT_TRUE(zone.daylight_in_force);
  EXPECT_EQ(zone.bias_minutes, 180);
  EXPECT_EQ(zone.daylight_bias_minutes, -60);
  // The zone's 180 minutes and the daylight -60 add up to 120, two hours west.
  const int64_t offset = Seconds1970(c.utc_now()) - Seconds1970(c.local_now());
  EXPECT_LE(std::llabs(offset - 2 * 3600), 2);
}

TEST(SystemClock, TickDoesNotGoBack) {
  plat::Clock& c = plat::system_clock();
  const uint32_t a = c.tick_ms();
  const uint32_t b = c.tick_ms();
  // The unsigned difference stays right across a wrap (0x10 - 0xFFFFFFF0 is 0x20), while a tick
  // that went back would give a huge number.
  EXPECT_LT(static_cast<uint32_t>(b - a), 1000u);
}

}  // namespace
