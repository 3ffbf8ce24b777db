// The pop-up month calendar: shows one month as a grid, moves through days, months and years
// with the cursor keys and returns the chosen date.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace tav {

class Station;

// Logical cells (1..42, row by row, Sunday first) to the grid cells of the screen services
// (numbered down each column first).
extern const std::array<int, 42> kCalendarGridCell;

// The title: the month's name with its comma, a blank and the four-digit year, centred in 15.
std::string calendar_title(int month, int year);

// Opens on the month of `date` (today's month when 0) with the bar on that day. Returns the
// chosen date, or 0 when the user left with Esc.
int32_t CALENDAR(Station& st, int32_t date);

}  // namespace tav
