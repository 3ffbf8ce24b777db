// A large office for the benchmarks of the board and its reports: 1,000 staff, 50,000 planner
// entries (fifty three-day absences per person, ten days apart, over about 500 days around
// today) and 5,000 open sign-outs of the last five days; one activity code; the supplied printer
// types with the plain one marked. Made once per process and removed at exit.
#pragma once

#include <cstdint>
#include <string>

#include "kit/station.h"

namespace tav::bench {

constexpr int kStaff = 1000;
constexpr int kPlannerEntries = 50000;
constexpr int kSignouts = 5000;
extern const int32_t kToday;  // Tuesday 17 March 2026

// A station set-up on the office at `dir`, for user S0001; `printer` is TAV_PRINTER when given.
StationSetup office_setup(const std::string& dir, const std::string& printer = "");
std::string nickname(int i);  // S0000 .. S0999

class LargeOffice {
 public:
  LargeOffice();
  ~LargeOffice();
  LargeOffice(const LargeOffice&) = delete;
  LargeOffice& operator=(const LargeOffice&) = delete;
  const std::string& dir() const { return dir_; }

 private:
  std::string dir_;
};

// The one office of the process.
LargeOffice& office();

}  // namespace tav::bench
