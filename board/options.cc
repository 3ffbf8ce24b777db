/*
 * Runs the options menu: a window whose single menu lists option_entries in order, and a loop that
 * opens the chosen entry's procedure, or puts a refusal on the status line when a non-manager
 * picks a manager entry or the entry has no procedure. The loop ends only on Esc or Ctrl+Esc.
 */
#include "board/options.h"

#include "kit/manager.h"
#include "kit/station.h"
#include "kit/status_line.h"
#include "planning/activity_codes.h"
#include "planning/mon_cal.h"
#include "planning/planner.h"
#include "planning/planning_report.h"
#include "reference/configuration.h"
#include "reference/holidays.h"
#include "reference/printer_types.h"
#include "reference/staff.h"
#include "ui/keys.h"
#include "ui/window.h"

namespace tav {
namespace {

constexpr int kMenuField = 1;

ui::WindowDesc options_window(std::string& current) {
  const uint8_t color = ui::attr(ui::kBlue, ui::kLightGrey);
  const std::string rule(16, static_cast<char>(0xC4));
  ui::WindowDesc s;
  s.rows = 21;
  s.cols = 26;
  s.color = color;
  s.help = "opt_mnu";
  s.boxes = {ui::shadowed(2, 1, 18, 20)};
  s.dividers = {ui::divider(4)};
  s.texts = {ui::label(3, 7, "Options"), ui::label(10, 3, rule), ui::label(11, 4, "Update Options"),
             ui::label(12, 3, rule)};
  s.paints = {ui::painted(11, 4, 1, 15, ui::attr(ui::kRed, ui::kLightGrey))};
  std::vector<ui::Item> items;
  const auto& entries = option_entries();
  for (size_t i = 0; i < entries.size(); ++i) {
    // Entries 1 to 5 fill rows 5 to 9, above the Update Options heading on row 11; the rest start
    // at row 13, so index 5 lands on row 13 and index 9 on row 17.
    const int row = i < 5 ? 5 + static_cast<int>(i) : 13 + static_cast<int>(i) - 5;
    items.push_back({row, 3, entries[i].text, color});
  }
  // The selection is bound to the caller's 32-character string, so that string must live as long
  // as the window.
  s.fields = {ui::menu(std::move(items), 16, ui::bind_string(current, 32))};
  return s;
}

}  // namespace

const std::vector<OptionEntry>& option_entries() {
  // Built once on first call; its order is the menu order, since the menu's choice number indexes
  // it.
  static const std::vector<OptionEntry> entries = {
      {"Today's Calendar", TODAYS_CALENDAR, false}, {"Monthly Calendar", MON_CAL_PRT, false},
      {"Future Calendar", FUTURE_CALENDAR, false},  {"Personal Planner", VACATION_TBL, false},
      {"Select a Printer", PRT_PICK_TBL, false}, {"Staffing Updates", STAFFING_TBL, true},
      {"Activity Master", VAC_MSTR_TBL, true},   {"Activity Codes", ACTIVITY_TBL, true},
      {"Holiday Dates", HOLIDAY_TBL, true},      {"Configuration", TAV_CTRL_UPD, true},
  };
  return entries;
}

void TAV_OPTIONS(Station& st) {
  std::string current(32, ' ');
  ui::Window w(st.ui(), options_window(current));
  st.ui().screen().hide_cursor();
  for (;;) {
    w.clear_alerts();
    w.alert({ui::kCtrlEsc, ui::kCtrlEnter});
    w.accept();
    const int key = w.key();
    if (key == ui::kCtrlEsc || key == ui::kEsc) return;
    // Ctrl+Enter takes the field's value and moves to the completion point; the next round then
    // sees a field other than the menu and loops.
    if (key == ui::kCtrlEnter) {
      w.update();
      w.select_completion();
      continue;
    }
    if (w.field() != kMenuField) continue;  // the completion point: round again
    w.select(kMenuField);
    // choice is 1-based; at() throws std::out_of_range for a number outside the ten entries.
    const OptionEntry& entry = option_entries().at(static_cast<size_t>(w.choice(kMenuField) - 1));
    // The manager test comes first, so a non-manager gets the restriction message even for an
    // entry without a procedure.
    if (entry.manager_only && !is_system_manager(st)) {
      set_status(st, kRestrictedToManager);
      SHOW_STATUS(st);
    } else if (!entry.procedure) {
      set_status(st, kNotAvailable);
      SHOW_STATUS(st);
    } else {
      entry.procedure(st);
    }
  }
}

}  // namespace tav
