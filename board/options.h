// The options menu (F2 on the board): the calendars, the personal planner and the printer for
// everyone, and the update entries for the system manager alone.
#pragma once

#include <string>
#include <vector>

namespace tav {

class Station;

// One entry of the menu: its text, the procedure it opens (none while its screen is not part of
// the program: the entry then says "Not available") and whether only the manager may open it.
struct OptionEntry {
  std::string text;
  void (*procedure)(Station&) = nullptr;
  bool manager_only = false;
};

// The ten entries in menu order.
const std::vector<OptionEntry>& option_entries();

// Stays open until Esc or Ctrl+Esc; every entry returns to it.
void TAV_OPTIONS(Station& st);

}  // namespace tav
