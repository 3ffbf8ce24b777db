// What the two calendar reports share while they run: the status window (7 rows by 46 at row
// 10, column 19, white on brown) with its title and two 40-character status lines, the count of
// selected entries, and the end of a report on the printer, where a printer that did not take
// the report is said so and never passes for a printed one.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ui/report.h"
#include "ui/window.h"

namespace tav {

class Station;

// On the status line when the printer did not take a report.
constexpr std::string_view kReportNotPrinted = "Report NOT printed";

// Line 2 while entries are selected: the count right-aligned in 5, then the words.
std::string selected_text(int32_t count);

class ReportStatus {
 public:
  // `title` holds the window's texts on its row 2.
  ReportStatus(Station& st, std::vector<ui::TextDesc> title);
  // Status line 1 or 2, centred in 40; shown at once.
  void show(int line, std::string_view text);

 private:
  Station& st_;
  ui::Window w_;
};

// Opens the report on the station's printer; when the printer cannot be opened, says so as
// report_failed does and gives false.
bool open_report(Station& st, ui::Report& report, ReportStatus& status);
// Closes the report; false, said as report_failed does, when the printer did not take it.
bool close_report(Station& st, ui::Report& report, ReportStatus& status);
// The printer's error in the status window and "Report NOT printed" on the status line, until
// a key is pressed.
void report_failed(Station& st, ReportStatus& status, const std::string& error);

}  // namespace tav
