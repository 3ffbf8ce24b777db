// The office holidays: the manager's list, in date order, and the holiday form. On a holiday the
// board's loader signs every member of staff out for the day with the holiday's name.
#pragma once

#include <string>

namespace tav {

class Station;

// "Holiday Dates", manager only, with HOLIDAY_UPD as its form.
void HOLIDAY_TBL(Station& st);
// The holiday form: ACTION kAdd, kChange, kDelete or kFillReserved on the holiday buffer.
void HOLIDAY_UPD(Station& st);

// A row of the holiday list, from the holiday buffer: the date and the name, as wide as the
// select bar.
std::string holiday_row(Station& st);

}  // namespace tav
