// The options menu (F2 on the board): the calendars, the personal planner and the printer for
// everyone, and the update entries for the system manager alone.
#pragma once

#include <string>
#include <vector>

namespace tav {

class Station;

// The ten entries in menu order.
const std::vector<std::string>& option_entries();

// Stays open until Esc or Ctrl+Esc; every entry returns to it.
void TAV_OPTIONS(Station& st);

}  // namespace tav
