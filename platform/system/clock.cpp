/*
 * Reads and sets wall time, and converts between calendar fields, milliseconds since 1970 and
 * 100-ns units since 1601. Callers reach the time through clock(), which yields the installed
 * clock or else the one static system clock. Both clocks check a calendar time with
 * civil_to_filetime before setting anything, so they accept the same range. The fake clock keeps
 * one universal millisecond count under its mutex and derives local time from it and the zone.
 */
#include "platform/system/clock.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <thread>

namespace plat {

namespace {

constexpr int64_t kMsPerDay = 86400000LL;
constexpr int64_t kFileTimePerMs = 10000LL;
constexpr int64_t kFileTimePerSecond = 10000000LL;

// Rounds toward negative infinity, where plain division rounds toward zero: floor_div(-1, 1000) is
// -1, not 0. Times before 1970 depend on this.
int64_t floor_div(int64_t a, int64_t b) {
  int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// The month must already be 1-12, since it indexes the table.
int32_t days_in_month(int32_t year, int32_t month) {
  static const int32_t kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month == 2) {
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return leap ? 29 : 28;
  }
  return kDays[month - 1];
}

// Calendar date of a day count since 1970-01-01.
void civil_from_days(int64_t days, int32_t& year, int32_t& month, int32_t& day) {
  // Moves day 0 to 0000-03-01. With years starting in March the leap day comes last, and each
  // 400-year era has 146097 days. Day 0 (1970-01-01) gives era 4, doe 135080, yoe 369, doy 306 and
  // mp 10, so January 1st; January and February belong to the next calendar year, hence 1970.
  days += 719468;
  const int64_t era = floor_div(days, 146097);
  const int64_t doe = days - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  day = static_cast<int32_t>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int32_t>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int32_t>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

// Milliseconds since 1970 of a valid calendar time; false when a field is out of range.
bool unix_ms_from_civil(const CivilTime& t, int64_t& ms) {
  int64_t filetime = 0;
  if (!civil_to_filetime(t, filetime)) return false;
  // The division is exact, because the file time was built from whole milliseconds.
  ms = filetime / kFileTimePerMs - kFileTimeTo1970Seconds * 1000;
  return true;
}

CivilTime civil_from_tm(const struct tm& tm, long nanoseconds) {
  CivilTime t;
  t.year = tm.tm_year + 1900;
  t.month = tm.tm_mon + 1;
  t.day_of_week = tm.tm_wday;
  t.day = tm.tm_mday;
  t.hour = tm.tm_hour;
  t.minute = tm.tm_min;
  t.second = tm.tm_sec > 59 ? 59 : tm.tm_sec;  // a leap second reads as :59
  t.millisecond = static_cast<int32_t>(nanoseconds / 1000000);
  return t;
}

bool set_realtime(int64_t unix_ms) {
  struct timespec ts;
  // Flooring keeps tv_nsec within 0-999999999, as clock_settime demands: -1 ms becomes second -1
  // plus 999000000 ns.
  ts.tv_sec = static_cast<time_t>(floor_div(unix_ms, 1000));
  ts.tv_nsec = static_cast<long>((unix_ms - floor_div(unix_ms, 1000) * 1000) * 1000000);
  return clock_settime(CLOCK_REALTIME, &ts) == 0;
}

class SystemClock final : public Clock {
 public:
  CivilTime local_now() override {
    struct timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    struct tm tm;
    tzset();  // follow changes of TZ
    localtime_r(&ts.tv_sec, &tm);
    return civil_from_tm(tm, ts.tv_nsec);
  }

  CivilTime utc_now() override {
    struct timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    struct tm tm;
    gmtime_r(&ts.tv_sec, &tm);
    return civil_from_tm(tm, ts.tv_nsec);
  }

  uint32_t tick_ms() override {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    const uint64_t ms = static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
    // Dropping the high bits makes the tick wrap after about 49.7 days; unsigned subtraction of
    // two ticks still gives the right interval across one wrap.
    return static_cast<uint32_t>(ms);
  }

  TimeZoneInfo time_zone() override {
    tzset();
    const time_t now = time(nullptr);
    struct tm tm;
    localtime_r(&now, &tm);
    TimeZoneInfo zone;
    const int32_t total = static_cast<int32_t>(-tm.tm_gmtoff / 60);  // universal minus local
    if (tm.tm_isdst > 0) {
      zone.daylight_in_force = true;
      // ::timezone holds the standard offset in seconds west, so what remains of the total is the
      // daylight part. At UTC+2 in summer with UTC+1 as standard: total -120, bias -60, daylight
      // bias -60.
      zone.bias_minutes = static_cast<int32_t>(::timezone / 60);
      zone.daylight_bias_minutes = total - zone.bias_minutes;
    } else {
      zone.bias_minutes = total;
      // The current tm doesn't tell the daylight shift while standard time is in force, so one
      // hour is assumed for a zone that has daylight time.
      zone.daylight_bias_minutes = ::daylight ? -60 : 0;
    }
    return zone;
  }

  bool set_local(const CivilTime& local) override {
    // Only the validity matters here; the value goes unused. Without this check mktime would
    // normalise 30 February into March instead of refusing it.
    int64_t check = 0;
    if (!unix_ms_from_civil(local, check)) {
      errno = EINVAL;
      return false;
    }
    struct tm tm = {};
    tm.tm_year = local.year - 1900;
    tm.tm_mon = local.month - 1;
    tm.tm_mday = local.day;
    tm.tm_hour = local.hour;
    tm.tm_min = local.minute;
    tm.tm_sec = local.second;
    // Lets mktime decide from the zone's rules whether daylight time applies.
    tm.tm_isdst = -1;
    tzset();
    // -1 is also a valid result, one second before 1970, so only a changed errno marks it as a
    // failure.
    errno = 0;
    const time_t seconds = mktime(&tm);
    if (seconds == static_cast<time_t>(-1) && errno != 0) return false;
    return set_realtime(static_cast<int64_t>(seconds) * 1000 + local.millisecond);
  }

  bool set_utc(const CivilTime& utc) override {
    int64_t ms = 0;
    if (!unix_ms_from_civil(utc, ms)) {
      errno = EINVAL;
      return false;
    }
    return set_realtime(ms);
  }
};

std::atomic<Clock*> g_installed{nullptr};

}  // namespace

Clock::~Clock() = default;

// Slept here, not through thread.h: the MP plug-in builds this file alone.
void Clock::sleep(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

void clock_sleep(uint32_t ms) { clock().sleep(ms); }

// Time moves by the full ms, but the thread really sleeps 1 ms at most, letting other threads run.
// The mutex is already released by then.
void FakeClock::sleep(uint32_t ms) {
  advance_ms(ms);
  std::this_thread::sleep_for(std::chrono::milliseconds(ms > 0 ? 1 : 0));
}

Clock& system_clock() {
  static SystemClock instance;
  return instance;
}

Clock& clock() {
  Clock* installed = g_installed.load(std::memory_order_acquire);
  return installed ? *installed : system_clock();
}

Clock* install_clock(Clock* clock) {
  // Release here pairs with the acquire in clock(), so a thread that sees the new pointer also
  // sees the constructed object. Nested installations must be undone in reverse order.
  return g_installed.exchange(clock, std::memory_order_acq_rel);
}

// ---- calendar conversions

int64_t days_from_civil(int64_t year, int64_t month, int64_t day) {
  // Carries months outside 1-12 into the year: month 14 of 2006 becomes February 2007, and month 0
  // becomes December of the year before.
  year += floor_div(month - 1, 12);
  month = month - 1 - floor_div(month - 1, 12) * 12 + 1;
  year -= month <= 2 ? 1 : 0;
  const int64_t era = floor_div(year, 400);
  const int64_t yoe = year - era * 400;
  const int64_t mp = month > 2 ? month - 3 : month + 9;
  // Days before the month in a March-based year: mp 1 (April) gives 155 / 5 = 31.
  const int64_t doy = (153 * mp + 2) / 5;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468 + (day - 1);
}

bool civil_to_filetime(const CivilTime& t, int64_t& filetime) {
  // The month is tested before days_in_month uses it. The year limit keeps the result within
  // int64_t, which would overflow during 30828.
  if (t.year < 1601 || t.year > 30827 || t.month < 1 || t.month > 12 || t.day < 1 ||
      t.day > days_in_month(t.year, t.month) || t.hour < 0 || t.hour > 23 || t.minute < 0 ||
      t.minute > 59 || t.second < 0 || t.second > 59 || t.millisecond < 0 || t.millisecond > 999)
    return false;
  const int64_t days = days_from_civil(t.year, t.month, t.day) + kFileTimeTo1970Seconds / 86400;
  const int64_t seconds = days * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
  filetime = seconds * kFileTimePerSecond + static_cast<int64_t>(t.millisecond) * kFileTimePerMs;
  return true;
}

CivilTime civil_from_unix_ms(int64_t ms) {
  CivilTime t;
  // Flooring leaves rest within one day even before 1970: -1 ms is day -1 with rest 86399999, so
  // 23:59:59.999 on 1969-12-31.
  const int64_t days = floor_div(ms, kMsPerDay);
  int64_t rest = ms - days * kMsPerDay;
  civil_from_days(days, t.year, t.month, t.day);
  t.day_of_week = static_cast<int32_t>(days + 4 - floor_div(days + 4, 7) * 7);  // 1970-01-01 was a Thursday
  t.hour = static_cast<int32_t>(rest / 3600000);
  rest %= 3600000;
  t.minute = static_cast<int32_t>(rest / 60000);
  rest %= 60000;
  t.second = static_cast<int32_t>(rest / 1000);
  t.millisecond = static_cast<int32_t>(rest % 1000);
  return t;
}

// Units below a millisecond are dropped, and a refused value leaves time untouched.
bool filetime_to_civil(int64_t filetime, CivilTime& time) {
  if (filetime < 0) return false;
  time = civil_from_unix_ms(filetime / kFileTimePerMs - kFileTimeTo1970Seconds * 1000);
  return true;
}

// ---- fake clock

FakeClock::FakeClock(const CivilTime& utc) { set_now_utc(utc); }

// Must not lock mutex_ itself: it isn't recursive, and the callers already hold it.
int64_t FakeClock::zone_offset_ms() const {
  int64_t minutes = zone_.bias_minutes;
  if (zone_.daylight_in_force) minutes += zone_.daylight_bias_minutes;
  return minutes * 60000;
}

CivilTime FakeClock::local_now() {
  std::lock_guard<std::mutex> lock(mutex_);
  return civil_from_unix_ms(utc_ms_ - zone_offset_ms());
}

CivilTime FakeClock::utc_now() {
  std::lock_guard<std::mutex> lock(mutex_);
  return civil_from_unix_ms(utc_ms_);
}

uint32_t FakeClock::tick_ms() {
  std::lock_guard<std::mutex> lock(mutex_);
  return tick_;
}

TimeZoneInfo FakeClock::time_zone() {
  std::lock_guard<std::mutex> lock(mutex_);
  return zone_;
}

bool FakeClock::set_local(const CivilTime& local) {
  std::lock_guard<std::mutex> lock(mutex_);
  int64_t ms = 0;
  if (refuse_ || !unix_ms_from_civil(local, ms)) return false;
  // The inverse of local_now: with a bias of -60, local 10:00 is stored as 09:00 universal. The
  // tick stays put, as a monotonic counter does when wall time is set.
  utc_ms_ = ms + zone_offset_ms();
  last_set_ms_ = utc_ms_;
  ++set_count_;
  return true;
}

bool FakeClock::set_utc(const CivilTime& utc) {
  std::lock_guard<std::mutex> lock(mutex_);
  int64_t ms = 0;
  if (refuse_ || !unix_ms_from_civil(utc, ms)) return false;
  utc_ms_ = ms;
  last_set_ms_ = utc_ms_;
  ++set_count_;
  return true;
}

// Unlike set_utc, this ignores refuse_ and leaves set_count_ and last_set_ms_ alone, so test setup
// isn't counted as a set.
void FakeClock::set_now_utc(const CivilTime& utc) {
  std::lock_guard<std::mutex> lock(mutex_);
  int64_t ms = 0;
  if (unix_ms_from_civil(utc, ms)) utc_ms_ = ms;
}

void FakeClock::set_zone(const TimeZoneInfo& zone) {
  std::lock_guard<std::mutex> lock(mutex_);
  zone_ = zone;
}

void FakeClock::set_tick(uint32_t tick) {
  std::lock_guard<std::mutex> lock(mutex_);
  tick_ = tick;
}

void FakeClock::advance_ms(int64_t ms) {
  std::lock_guard<std::mutex> lock(mutex_);
  utc_ms_ += ms;
  // The cast works modulo 2^32, so the tick wraps without overflow.
  tick_ += static_cast<uint32_t>(ms);
}

void FakeClock::refuse_setting(bool refuse) {
  std::lock_guard<std::mutex> lock(mutex_);
  refuse_ = refuse;
}

int FakeClock::set_count() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return set_count_;
}

// Reads 1970-01-01 00:00 until a set succeeds; set_count() tells the two cases apart. Later
// advances don't alter it.
CivilTime FakeClock::last_set_utc() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return civil_from_unix_ms(last_set_ms_);
}

}  // namespace plat
