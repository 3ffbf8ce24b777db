#include "planning/planning_report.h"

#include <string>

#include "data/planning_work.h"
#include "kit/calendar.h"
#include "kit/form_input.h"
#include "kit/station.h"
#include "kit/status_line.h"
#include "kit/wait.h"
#include "planning/report_status.h"
#include "planning/work_directory.h"
#include "storage/date_time.h"
#include "storage/errors.h"
#include "ui/display_format.h"
#include "ui/keys.h"
#include "ui/report.h"
#include "ui/window.h"

namespace tav {
namespace {

bool ok(Station& st) { return st.engine().error_code() == storage::kOk; }

// ---- The "Planning Dates" window ----

constexpr int kFromField = 1;
constexpr int kThroughField = 2;

ui::WindowDesc dates_window(PlanningPeriod& p) {
  ui::WindowDesc s;
  s.rows = 7;
  s.cols = 46;
  s.color = ui::attr(ui::kBlue, ui::kCyan);
  s.help = "date_sel";
  s.texts = {ui::label(2, 15, "Planning Dates"), ui::label(4, 3, "From :"), ui::label(4, 21, "through :")};
  s.fields = {ui::entry(4, 10, ui::fmt::mmddyyyy(), ui::bind(p.from)),
              ui::entry(4, 31, ui::fmt::mmddyyyy(), ui::bind(p.through))};
  return s;
}

bool is_backward_key(int key) { return key == ui::kEsc || key == ui::kUp || key == ui::kShiftTab; }

// ---- The work file ----

void add_work(Station& st, data::PlanningWorkFile& OUT, const std::string& person, int32_t start,
              int32_t ending, const std::string& category) {
  OUT.CLEAR();
  OUT.PERSON = person;
  OUT.START_DATE = start;
  OUT.ENDING_DATE = ending;
  OUT.CATEGORY = category;
  OUT.EXPIRED = 0;
  OUT.ADD();
  st.engine().clear_error();
}

bool in_period(int32_t d, const PlanningPeriod& p) { return d >= p.from && d <= p.through; }

void planner_pass(Station& st, data::PlanningWorkFile& OUT, const PlanningPeriod& p,
                  ReportStatus& status, int32_t& count) {
  auto& VAC = st.VAC;
  auto& MUL = st.MUL;
  VAC.SET();
  for (VAC.NEXT(); ok(st); VAC.NEXT()) {
    if (!in_period(VAC.START_DATE, p) && !in_period(VAC.ENDING_DATE, p)) continue;
    status.show(2, selected_text(++count));
    const std::string person = VAC.PERSON.str();
    const int32_t start = VAC.START_DATE, ending = VAC.ENDING_DATE;
    MUL.CODE = VAC.TYPE;
    MUL.GET(MUL.CODE_KEY);
    // An activity code that is not on file prints as a blank category.
    const std::string category = ok(st) ? MUL.ABBREVIATION.str() : std::string();
    add_work(st, OUT, person, start, ending, category);
  }
}

void signout_pass(Station& st, data::PlanningWorkFile& OUT, const PlanningPeriod& p,
                  ReportStatus& status, int32_t& count) {
  auto& SGN = st.SGN;
  SGN.SET();
  for (SGN.NEXT(); ok(st); SGN.NEXT()) {
    if (SGN.RETURN_DATE != 0) continue;
    if (!in_period(SGN.OUT_DATE, p) && !in_period(SGN.DUE_DATE, p)) continue;
    status.show(2, selected_text(++count));
    add_work(st, OUT, SGN.PERSON.str(), SGN.OUT_DATE, SGN.DUE_DATE, "Actual");
  }
}

// ---- The report ----

constexpr int kPageLength = 53;

std::string date_text(int32_t d) { return storage::format_mmddyyyy(d); }

ui::Band page_heading(const std::string& office, const PlanningPeriod& p) {
  std::string line1, line2;
  ui::put_at(line1, 25, ui::center(office, 30));
  ui::put_at(line2, 20, "Staff Planning for");
  ui::put_at(line2, 39, date_text(p.from));
  ui::put_at(line2, 50, "-");
  ui::put_at(line2, 52, date_text(p.through));
  return ui::Band(line1 + "\n\r" + line2 + "\n\n\n\r" +
                  "Name        Shift              Position            Type         Out Dates\r" +
                  "__________ ________ ______________________________ _______ _____________________" +
                  "\r\n\r");
}

ui::Band page_footing(const ui::Report& report) {
  ui::Band b(std::string("\n\r") + std::string(71, ' ') + "Page" + std::string(4, ' ') + "\r\n\r\f\r");
  b.field(2 + 76, 3, [&report] { return storage::format_number(report.page(), 3); });
  return b;
}

// The detail line of the work record in the buffer, with its person's shift and position.
std::string detail_line(Station& st, data::PlanningWorkFile& OUT) {
  auto& STF = st.STF;
  STF.CLEAR();
  STF.NICKNAME = OUT.PERSON;
  STF.GET(STF.NICKNAME_KEY);
  // Someone without a staff record prints with a blank shift and position.
  if (!ok(st)) STF.CLEAR();
  st.engine().clear_error();
  const std::string letter = std::string(STF.SHIFT.view());
  const std::string rest = letter == " " ? "" : letter == "D" ? "aytime" : letter == "N" ? "ights" : "venings";
  std::string line(80, ' ');
  ui::put_at(line, 0, OUT.PERSON.view());
  ui::put_at(line, 11, letter);
  ui::put_at(line, 12, ui::fit(rest, 7));
  ui::put_at(line, 20, STF.POSITION.view());
  ui::put_at(line, 51, OUT.CATEGORY.view());
  ui::put_at(line, 59, date_text(OUT.START_DATE));
  ui::put_at(line, 69, "-");
  ui::put_at(line, 70, date_text(OUT.ENDING_DATE));
  return line + "\r\n\r";
}

// Ctrl+Esc typed while printing ends the report; other keys typed meanwhile are dropped.
bool stop_asked(Station& st) {
  bool stop = false;
  while (st.ui().key_waiting()) stop = st.ui().read_key() == ui::kCtrlEsc || stop;
  return stop;
}

void print_report(Station& st, data::PlanningWorkFile& OUT, const PlanningPeriod& p, ReportStatus& status) {
  st.TAV.GET(1);
  const std::string office = ok(st) ? st.TAV.OFFICE_NAME.str() : std::string();
  st.engine().clear_error();

  ui::Report report(st.ui().printer(), st.ui().codec(), kPageLength);
  report.set_heading(page_heading(office, p));
  report.set_footing(page_footing(report));
  if (!open_report(st, report, status)) return;

  const ui::Band group_opening(std::string("\r"));
  const ui::Band group_separator(std::string("\r\n\r"));
  const ui::Band closing(std::string("\r"));
  auto print = [&](const ui::Band& b) {
    report.print(b);
    return !stop_asked(st);
  };

  OUT.SET(OUT.START_KEY);
  OUT.NEXT();
  bool waiting = ok(st);
  int32_t group = OUT.START_DATE;
  bool go_on = print(group_opening);
  while (go_on && waiting) {
    go_on = print(ui::Band(detail_line(st, OUT)));
    if (!go_on) break;
    OUT.NEXT();
    waiting = ok(st);
    if (waiting && OUT.START_DATE != group) {
      go_on = print(group_separator) && print(group_opening);
      group = OUT.START_DATE;
    }
  }
  if (go_on) go_on = print(group_separator) && print(closing);
  if (close_report(st, report, status) && !go_on) {
    set_status(st, "Report stopped");
    SHOW_STATUS(st);
  }
}

}  // namespace

void DATE_SELECT(Station& st, PlanningPeriod& p) {
  p.from = 0;
  p.through = 0;
  ui::Window w(st.ui(), dates_window(p));
  w.display();
  while (accept_field(st, w)) {
    const int key = w.key();
    switch (w.field()) {
      case kFromField:
        if (key == ui::kEsc) return;
        if (p.from == 0) {
          p.from = CALENDAR(st, st.clock().today());
          w.display(kFromField);
          w.select(kFromField);
        }
        break;
      case kThroughField:
        if (is_backward_key(key) && !w.completing()) break;
        if (p.through < p.from || p.through == 0) {
          p.through = CALENDAR(st, p.from);
          w.display(kThroughField);
          w.select(kThroughField);
        }
        break;
      default:
        st.ACTION = Request::kDone;
        return;
    }
  }
}

void print_planning_report(Station& st, const PlanningPeriod& p) {
  if (p.from == 0) return;
  ReportStatus status(st, {ui::label(2, 8, "Future Calendar/Planning Report")});
  status.show(1, "Creating the Report File");

  WorkDirectory dir(st);
  data::PlanningWorkFile OUT(st.engine(), dir.file("PLANNING"));
  if (!create_work_file(st, dir, OUT)) return;

  status.show(1, "Selecting Entries for Report");
  int32_t count = 0;
  planner_pass(st, OUT, p, status, count);
  status.show(2, "Adding Unplanned Entries");
  signout_pass(st, OUT, p, status, count);

  if (OUT.RECORDS() > 0) {
    status.show(1, "Data File Generation Complete");
    status.show(2, "Beginning Report Generation");
    print_report(st, OUT, p, status);
  } else {
    status.show(1, "Data File Generation Completed...");
    status.show(2, "No entries found... Press any key");
    WAIT(st);
  }
}

void MAKE_ROSTEL(Station& st, int mode) {
  PlanningPeriod p;
  if (mode == 1) {
    p.from = CALENDAR(st, 0);
    p.through = p.from;
  } else {
    DATE_SELECT(st, p);
  }
  print_planning_report(st, p);
}

void TODAYS_CALENDAR(Station& st) { MAKE_ROSTEL(st, 1); }
void FUTURE_CALENDAR(Station& st) { MAKE_ROSTEL(st, 2); }

}  // namespace tav
