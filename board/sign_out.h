// The sign-out form: a new entry of the sign-out file (Ins on the board) or a change of one
// (Ctrl+Enter on the board). Only the system manager may sign out someone else.
#pragma once

#include <cstdint>
#include <string_view>

namespace tav {

class Station;

// Refusals of the sign-out form: an entry says when and why the person went.
constexpr std::string_view kTimeRequired = "Sign-out time required";
constexpr std::string_view kReasonRequired = "Reason required";

// ACTION kAdd with a cleared sign-out buffer holding the user and the board date, or kChange with the
// highlighted entry read. ACTION kDone on return when the entry was stored; the new entry is then
// the file's current record.
void TAV_UPDATE(Station& st);

// The default due time: one hour after the sign-out. Past midnight it is a time of the next
// day, so `due_date` moves on to the day after `out_date` when it is not later already.
void default_due(int32_t out_date, int32_t out_time, int32_t& due_date, int32_t& due_time);

}  // namespace tav
