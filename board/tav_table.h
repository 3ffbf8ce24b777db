// The board: who is out on the board date, since when, why and until when. Identifies the user,
// sets up a new office, prepares the day's entries and shows them until the user leaves.
#pragma once

#include <string_view>

namespace tav {

class Station;

// Enter or Ctrl+Enter on someone else's entry, by a user who is not the system manager.
constexpr std::string_view kNotYourEntry = "Not your entry: manager only";

// Returns when the user quits (Esc or Ctrl+Esc); the program then ends.
void TAV_TABLE(Station& st);

// The user's nickname is on the staff list, or the staff list is empty.
bool on_the_staff_list(Station& st);

// The first run in a new office: the configuration record (with this user as the system
// manager), then the staff form for the user and the configuration form.
void first_run_setup(Station& st);

}  // namespace tav
