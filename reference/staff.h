// The staff: the maintenance list of the options menu, the pick list other forms open when a
// nickname they were given is no member of staff, and the staff form.
#pragma once

#include <string>
#include <string_view>

namespace tav {

class Station;

// The questions before the staff form deletes the user's own record or the manager's.
constexpr std::string_view kDeleteOwnRecord = "Delete your own record? (Y/N)";
constexpr std::string_view kDeleteManagerRecord = "Delete manager's record? (Y/N)";

// The list with the staff form; manager only.
void STAFFING_TBL(Station& st);
// The pick list (ACTION kPick): ACTION kDone on return with the picked member in the staff buffer.
void STAFF_TBL(Station& st);
// The staff form: ACTION kAdd, kChange, kDelete or kFillReserved on the staff record buffer.
void STAFF_UPD(Station& st);

// A row of the staff lists, from the staff record buffer: the nickname and the telephone
// number, as wide as the select bar.
std::string staff_row(Station& st);

}  // namespace tav
