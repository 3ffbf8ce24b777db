#include "planning/report_status.h"

#include "kit/station.h"
#include "kit/status_line.h"
#include "storage/date_time.h"
#include "ui/display_format.h"

namespace tav {
namespace {

constexpr int kStatusWidth = 40;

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
  status.show(1, "The printer did not take the report:");
  status.show(2, error);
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
