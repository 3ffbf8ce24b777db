/*
 * Reads the machine's clocks through POSIX. The date and time of day come from the local wall
 * clock, and elapsed milliseconds come from the monotonic clock, which changes to the wall clock
 * do not move.
 */
#include "storage/clock.h"

#include <time.h>

#include "storage/date_time.h"

namespace tav::storage {

namespace {
struct tm local_now(long* nanos) {
  struct timespec ts {};
  clock_gettime(CLOCK_REALTIME, &ts);
  struct tm t {};
  localtime_r(&ts.tv_sec, &t);
  if (nanos) *nanos = ts.tv_nsec;
  return t;
}
}  // namespace

int32_t SystemClock::today() {
  struct tm t = local_now(nullptr);
  return make_date(t.tm_mon + 1, t.tm_mday, t.tm_year + 1900);
}

int32_t SystemClock::time_of_day() {
  long nanos = 0;
  struct tm t = local_now(&nanos);
  // Hundredths come from the nanoseconds: 456,789,000 ns / 10,000,000 gives 45.
  return make_time(t.tm_hour, t.tm_min, t.tm_sec, static_cast<int>(nanos / 10000000));
}

int64_t SystemClock::monotonic_ms() {
  struct timespec ts {};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

void SystemClock::sleep_ms(int64_t ms) {
  if (ms <= 0) return;
  struct timespec ts {};
  ts.tv_sec = ms / 1000;
  ts.tv_nsec = (ms % 1000) * 1000000;
  // nanosleep writes the time still to sleep back into ts, so an interrupted sleep resumes with
  // only the remainder.
  while (nanosleep(&ts, &ts) != 0) {
  }
}

SystemClock& system_clock() {
  static SystemClock clock;  // stateless
  return clock;
}

}  // namespace tav::storage
