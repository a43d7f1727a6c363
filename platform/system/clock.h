// The clock seam: local and universal wall time, the millisecond tick, the
// time zone and setting the system clock. The system's code reads time only
// through plat::clock(), so tests can install a fake clock.
#pragma once
#include <cstdint>
#include <mutex>

namespace plat {

// A broken-down calendar time with milliseconds.
struct CivilTime {
  int32_t year = 0;
  int32_t month = 0;  // 1-12
  int32_t day = 0;    // 1-31
  int32_t hour = 0;
  int32_t minute = 0;
  int32_t second = 0;
  int32_t millisecond = 0;
  int32_t day_of_week = 0;  // 0 = Sunday; filled on reading, ignored on conversion
};

// The local zone, as universal time minus local time.
struct TimeZoneInfo {
  int32_t bias_minutes = 0;           // standard time
  int32_t daylight_bias_minutes = 0;  // added to the bias while daylight time is in force
  bool daylight_in_force = false;
};

class Clock {
 public:
  virtual ~Clock();
  virtual CivilTime local_now() = 0;
  virtual CivilTime utc_now() = 0;
  // Milliseconds of a monotonic counter; wraps at 2^32.
  virtual uint32_t tick_ms() = 0;
  virtual TimeZoneInfo time_zone() = 0;
  // Set the system clock; false when the time is not a valid calendar time
  // or the process may not set the clock.
  virtual bool set_local(const CivilTime& local) = 0;
  virtual bool set_utc(const CivilTime& utc) = 0;
  // A pause of the system's code: the system clock sleeps; a fake clock
  // moves its time on and yields, so tests run long pauses at once.
  virtual void sleep(uint32_t ms);
};

// A pause through the clock in use.
void clock_sleep(uint32_t ms);

// The clock in use: the installed one, else the system clock.
Clock& clock();

// Installs a clock (nullptr: back to the system clock); returns the previous
// one installed (nullptr when it was the system clock). The clock must outlive
// its installation.
Clock* install_clock(Clock* clock);

// The system clock itself (clock_gettime, the process's TZ, clock_settime).
Clock& system_clock();

// Installs a clock for the lifetime of the object, then restores the previous one.
class ScopedClock {
 public:
  explicit ScopedClock(Clock& clock) : previous_(install_clock(&clock)) {}
  ~ScopedClock() { install_clock(previous_); }
  ScopedClock(const ScopedClock&) = delete;
  ScopedClock& operator=(const ScopedClock&) = delete;

 private:
  Clock* previous_;
};

// A clock that stands still until told otherwise. Its universal time is kept
// as milliseconds since 1970; local time is universal time minus the zone's
// bias (plus the daylight bias when in force). Setting the clock succeeds
// unless refused, and moves the fake time.
class FakeClock : public Clock {
 public:
  // Starts at the given universal time (ignored when not a valid calendar
  // time, as in set_now_utc), tick 0, zone UTC.
  explicit FakeClock(const CivilTime& utc = CivilTime{2007, 1, 5, 13, 4, 9, 500});

  CivilTime local_now() override;
  CivilTime utc_now() override;
  uint32_t tick_ms() override;
  TimeZoneInfo time_zone() override;
  bool set_local(const CivilTime& local) override;
  bool set_utc(const CivilTime& utc) override;
  // Advances the fake time by ms, then yields for a millisecond.
  void sleep(uint32_t ms) override;

  // An invalid calendar time leaves the fake time unchanged.
  void set_now_utc(const CivilTime& utc);
  void set_zone(const TimeZoneInfo& zone);
  void set_tick(uint32_t tick);
  // Moves wall time and tick forward (the tick wraps like a real one).
  void advance_ms(int64_t ms);
  // Makes set_local/set_utc fail as for a process without the right to set the clock.
  void refuse_setting(bool refuse);

  // How often the clock was set successfully, and the last universal time set.
  int set_count() const;
  CivilTime last_set_utc() const;

 private:
  int64_t zone_offset_ms() const;  // universal minus local, caller holds the lock

  mutable std::mutex mutex_;
  int64_t utc_ms_ = 0;
  uint32_t tick_ = 0;
  TimeZoneInfo zone_{};
  bool refuse_ = false;
  int set_count_ = 0;
  int64_t last_set_ms_ = 0;
};

// Calendar conversions of the platform, proleptic Gregorian.
// 100-nanosecond units between 1601-01-01 and 1970-01-01 are this many seconds.
constexpr int64_t kFileTimeTo1970Seconds = 11644473600LL;

// Days from 1970-01-01 to the given date; any month and day are accepted
// (months outside 1-12 move the year, days count on from the 1st).
int64_t days_from_civil(int64_t year, int64_t month, int64_t day);

// Calendar time of milliseconds since 1970-01-01 00:00 (negative before),
// day_of_week filled.
CivilTime civil_from_unix_ms(int64_t ms);

// Calendar time to 100-ns units since 1601-01-01; false when a field is out of
// its range (year 1601-30827, month 1-12, day within the month, hour 0-23,
// minute 0-59, second 0-59, millisecond 0-999).
bool civil_to_filetime(const CivilTime& time, int64_t& filetime);

// 100-ns units since 1601-01-01 to calendar time (day_of_week filled);
// false for a negative value.
bool filetime_to_civil(int64_t filetime, CivilTime& time);

}  // namespace plat
