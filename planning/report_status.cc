/*
 * Shows the calendar reports' progress in a status window and turns a printer failure into a
 * message there plus a status-line notice. open_report and close_report both pass the printer's
 * error to report_failed, which waits for a key before the caller goes on.
 */
#include "planning/report_status.h"

#include "kit/station.h"
#include "kit/status_line.h"
#include "storage/date_time.h"
#include "ui/display_format.h"

namespace tav {
namespace {

constexpr size_t kStatusWidth = 40;

ui::WindowDesc status_window(std::vector<ui::TextDesc> title) {
  ui::WindowDesc s;
  s.rows = 7;
  s.cols = 46;
  s.row = 10;
  s.col = 19;
  s.color = ui::attr(ui::kWhite, ui::kBrown);
  s.texts = std::move(title);
  return s;
}

}  // namespace

std::string selected_text(int32_t count) {
  return storage::format_number(count, 5) + " Entries have been Selected";
}

ReportStatus::ReportStatus(Station& st, std::vector<ui::TextDesc> title)
    : st_(st), w_(st.ui(), status_window(std::move(title))) {
  st.ui().screen().hide_cursor();
}

void ReportStatus::show(int line, std::string_view text) {
  w_.put(3 + line, 3, ui::center(text, kStatusWidth));
  st_.ui().present();
}

void report_failed(Station& st, ReportStatus& status, const std::string& error) {
  // The reason on both lines when it needs them, cut between words.
  std::string first = "The printer did not take the report:", second = error;
  if (error.size() > kStatusWidth) {
    size_t cut = error.rfind(' ', kStatusWidth);
    if (cut == std::string::npos || cut == 0) cut = kStatusWidth;
    first = error.substr(0, cut);
    second = error.substr(error[cut] == ' ' ? cut + 1 : cut);
  }
  status.show(1, first);
  status.show(2, second);
  set_status(st, kReportNotPrinted);
  SHOW_STATUS(st);
  st.ui().read_key();  // time to read the reason
}

bool open_report(Station& st, ui::Report& report, ReportStatus& status) {
  if (report.open()) return true;
  report_failed(st, status, report.error());
  return false;
}

bool close_report(Station& st, ui::Report& report, ReportStatus& status) {
  if (report.close()) return true;
  report_failed(st, status, report.error());
  return false;
}

}  // namespace tav
