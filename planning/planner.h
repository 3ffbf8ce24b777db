// The multi-day planner: planned absences of whole days. The personal planner shows and keeps
// the signed-on user's own entries; the activity master, for the system manager, everybody's.
#pragma once

#include <string>

namespace tav {

class Station;

// The personal planner: the user's own entries, in start date order.
void VACATION_TBL(Station& st);
// The activity master: every entry, by person and start date; manager only.
void VAC_MSTR_TBL(Station& st);
// The planner forms: ACTION kAdd, kChange or kDelete on the planner record buffer. The personal
// form makes its entries the user's own; the master's takes any member of staff.
void VACATION_UPD(Station& st);
void VAC_MSTR_UPD(Station& st);

// A row of the planner lists, from the planner record buffer: the person, the start date and
// the ending date, as wide as the select bar.
std::string planner_row(Station& st);

}  // namespace tav
