// Where the system learns the date, the time of day and how long it has waited. Injected
// everywhere, so tests fix the day and run long waits in no time.
#pragma once

#include <atomic>
#include <cstdint>

namespace tav::storage {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual int32_t today() = 0;        // DATE day number
  virtual int32_t time_of_day() = 0;  // TIME value (1 + hundredths since midnight)
  virtual int64_t monotonic_ms() = 0;
  virtual void sleep_ms(int64_t ms) = 0;
};

// The machine's local date and time and a real monotonic clock.
class SystemClock final : public Clock {
 public:
  int32_t today() override;
  int32_t time_of_day() override;
  int64_t monotonic_ms() override;
  void sleep_ms(int64_t ms) override;
};

// A clock for tests: the date and time stay where they are set, and sleeping only moves the
// monotonic time forward.
class FakeClock final : public Clock {
 public:
  FakeClock(int32_t day = 0, int32_t time = 0) : day_(day), time_(time) {}
  int32_t today() override { return day_; }
  int32_t time_of_day() override { return time_; }
  int64_t monotonic_ms() override { return mono_ms_; }
  void sleep_ms(int64_t ms) override { mono_ms_ += ms > 0 ? ms : 0; }
  void set_today(int32_t day) { day_ = day; }
  void set_time_of_day(int32_t time) { time_ = time; }
  void advance_ms(int64_t ms) { mono_ms_ += ms; }

 private:
  // Atomic so that stations on several threads may share one fake clock.
  std::atomic<int32_t> day_;
  std::atomic<int32_t> time_;
  std::atomic<int64_t> mono_ms_{0};
};

SystemClock& system_clock();

}  // namespace tav::storage
