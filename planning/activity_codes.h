// Activity codes, the kinds of planned absence: the manager's list and form, and the pick list
// "Select Reason" that the planner form opens for a code that is not on file.
#pragma once

#include <string>

namespace tav {

class Station;

// The list of all codes with the code form; manager only.
void ACTIVITY_TBL(Station& st);
// The code form: ACTION kAdd, kChange or kDelete on the activity-code record buffer. The code is
// the description's first character.
void ACTIVITY_UPD(Station& st);
// "Select Reason": as a pick list (ACTION kPick) it starts at the code in the record buffer, or
// the next one after it; ACTION kDone on return with the picked code in the buffer.
void MULTIDAY_TBL(Station& st);

// The text every code list shows, from the activity-code record buffer: the code and its
// description as typed.
std::string activity_reason(Station& st);

}  // namespace tav
