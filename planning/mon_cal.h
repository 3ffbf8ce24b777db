// The printed monthly calendar: MON_YR_PICK, the month window, and MON_CAL_PRT, which builds a
// work file with one record per day of the month from the planner and the open sign-outs and
// prints the month as a 132-column grid of day boxes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace tav {

class Station;

// What the month window leaves: the month number (1..12), its name and the year as typed
// (a year below 100 is taken as 1900 + year for the dates, while the title shows it as typed).
struct MonthYear {
  int month = 0;
  std::string name;
  int year = 0;
};

// The picker of a printer type (PICK_A_PRT in the program): called with ACTION kPick, it leaves ACTION kDone with the picked
// type in the PR1 record buffer.
using PrinterPick = std::function<void(Station&)>;

// On the status line when no printer type is marked in use.
constexpr const char* kNoPrinterMarked = "Mark one in Select a Printer";

// "January" .. "December"; "" for a number outside 1..12.
std::string month_name(int month);

// The month window. ACTION is kDone when a month was accepted; `m` then holds it.
void MON_YR_PICK(Station& st, MonthYear& m);

// Prints the calendar of `m` (all that follows the month window): the work file, both passes, the
// printer type from `pick`, the grid. The work file is gone when it returns, whatever way.
void print_monthly_calendar(Station& st, const MonthYear& m, const PrinterPick& pick);

// The options menu's "Monthly Calendar", with the given printer type picker.
void MON_CAL_PRT(Station& st, const PrinterPick& pick);
void MON_CAL_PRT(Station& st);

}  // namespace tav
