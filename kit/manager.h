// The System Manager test that guards the update entries of the options menu, the manager-only
// lists and forms, and the board's right to act on anyone's entry.
#pragma once

#include <string_view>

namespace tav {

class Station;

constexpr std::string_view kRestrictedToManager = "Restricted to System Manager";

// The user is the system manager when the nickname and the configuration's manager id are
// equal with the letters a to z taken as upper case.
bool is_system_manager(Station& st);

// The manager test of the manager-only lists: a user who fails it gets the refusal on the
// status line at once. True for the manager.
bool admit_system_manager(Station& st);

}  // namespace tav
