// The planning report's printed bytes, compared with bytes built here from the report layout and
// the paging rules: a page of 53 lines opened by the five-line heading and closed by empty lines
// and the two-line footing with its form feed.
#include "planning/planning_report.h"

#include <gtest/gtest.h>

#include "planning/report_status.h"
#include "planning/tests/report_fixture.h"
#include "ui/keys.h"

namespace tav::testing {
namespace {

using storage::make_date;

std::string put(std::string line, size_t at, const std::string& text) {
  if (line.size() < at + text.size()) line.resize(at + text.size(), ' ');
  line.replace(at, text.size(), text);
  return line;
}

std::string date(int32_t d) { return storage::format_mmddyyyy(d); }

// The expected stream: bands with their line feeds, paged as the report platform does.
struct ExpectedReport {
  std::string office;
  int32_t from, through;
  std::string out;
  int line = 0, page = 0;
  bool started = false;

  std::string heading() const {
    const size_t left = (30 - office.size()) / 2;
    std::string l1 = put(std::string(55, ' '), 25 + left, office);
    std::string l2 = put(put(put(put(std::string(62, ' '), 20, "Staff Planning for"), 39, date(from)), 50, "-"), 52, date(through));
    return l1 + "\n\r" + l2 + "\n\n\n\r" +
           "Name        Shift              Position            Type         Out Dates\r" +
           std::string(10, '_') + " " + std::string(8, '_') + " " + std::string(30, '_') + " " +
           std::string(7, '_') + " " + std::string(21, '_') + "\r\n\r";
  }
  void end_page() {
    out += std::string(static_cast<size_t>(53 - line), '\n');
    std::string n = std::to_string(page);
    out += "\n\r" + std::string(71, ' ') + "Page" + " " + std::string(3 - n.size(), ' ') + n + "\r\n\r\f\r";
    started = false;
  }
  void band(const std::string& bytes, int feeds) {
    if (started && line + feeds > 53) end_page();
    if (!started) {
      ++page;
      out += heading();
      line = 5;
      started = true;
    }
    out += bytes;
    line += feeds;
  }
  void opening() { band("\r", 0); }
  void separator() { band("\r\n\r", 1); }
  void detail(const std::string& person, const std::string& shift, const std::string& position,
              const std::string& category, int32_t start, int32_t ending) {
    std::string l(80, ' ');
    l = put(l, 0, person);
    l = put(l, 11, shift);
    l = put(l, 20, position);
    l = put(l, 51, category);
    l = put(l, 59, date(start));
    l = put(l, 69, "-");
    l = put(l, 70, date(ending));
    band(l + "\r\n\r", 1);
  }
  std::string close() {
    if (started) end_page();
    return out;
  }
};

struct PlanningReport : ReportOffice {
  PlanningReport() : jo(station("jo")) {
    jo.st.TAV.CLEAR();
    jo.st.TAV.OFFICE_NAME = "Main Office";
    jo.st.TAV.ADD();
    add_code(jo.st, "V", "Vacat");
  }
  ReportStation& jo;
  const int32_t mon = make_date(3, 16, 2026), fri = make_date(3, 20, 2026);
};

TEST_F(PlanningReport, PagesGroupsAndShiftsPrintByteForByte) {
  Station& st = jo.st;
  const char* shifts[] = {"D", "E", "N"};
  const char* words[] = {"Daytime", "Evenings", "Nights"};
  // Five start days with ten entries each: more than a page.
  for (int day = 0; day < 5; ++day) {
    for (int i = 0; i < 10; ++i) {
      const std::string p = "s" + std::to_string(day) + std::to_string(i);
      add_person(st, p, shifts[i % 3], "Clerk " + p);
      add_vacation(st, p, mon + day, fri + 3, "V");
    }
  }
  add_vacation(st, "early", mon - 6, mon + 1, "V");     // starts before the period, ends inside
  add_vacation(st, "spanner", mon - 1, fri + 1, "V");  // over the whole period: not listed
  add_signout(st, "ghost", mon + 2, mon + 2, "Lunch");  // no staff record; an open sign-out
  add_signout(st, "back", mon + 2, mon + 2, "Lunch", mon + 2);  // signed back in: not listed

  print_planning_report(st, {mon, fri});

  // "ghost" sorts first in the third day's group.
  ExpectedReport w2{"Main Office", mon, fri, "", 0, 0, false};
  w2.opening();
  w2.detail("early", "", "", "Vacat", mon - 6, mon + 1);
  for (int day = 0; day < 5; ++day) {
    w2.separator();
    w2.opening();
    if (day == 2) w2.detail("ghost", "", "", "Actual", mon + 2, mon + 2);
    for (int i = 0; i < 10; ++i) {
      const std::string p = "s" + std::to_string(day) + std::to_string(i);
      w2.detail(p, words[i % 3], "Clerk " + p, "Vacat", mon + day, fri + 3);
    }
  }
  w2.separator();
  w2.band("\r", 0);
  const std::string got = printed();
  EXPECT_EQ(got, w2.close());
  EXPECT_EQ(w2.page, 2);
  EXPECT_EQ(entries_in(work()), 0);
}

TEST_F(PlanningReport, OneDaysSelection) {
  Station& st = jo.st;
  const int32_t wed = mon + 2;
  add_person(st, "ann", "D", "Nurse");
  add_vacation(st, "ann", wed, wed + 1, "V");        // starts on Wednesday
  add_vacation(st, "bob", wed - 3, wed, "V");        // ends on Wednesday
  add_vacation(st, "cy", mon, fri, "V");             // Monday to Friday: not listed
  add_vacation(st, "dee", wed, wed, "X");            // code not on file: blank category
  // Two open sign-outs of one person due back on the same day are both listed.
  add_signout(st, "eve", wed, wed, "Dentist");
  add_signout(st, "eve", wed, wed, "Bank");

  print_planning_report(st, {wed, wed});

  ExpectedReport want{"Main Office", wed, wed, "", 0, 0, false};
  want.opening();
  want.detail("bob", "", "", "Vacat", wed - 3, wed);
  want.separator();
  want.opening();
  want.detail("ann", "Daytime", "Nurse", "Vacat", wed, wed + 1);
  want.detail("dee", "", "", "", wed, wed);
  want.detail("eve", "", "", "Actual", wed, wed);
  want.detail("eve", "", "", "Actual", wed, wed);
  want.separator();
  want.band("\r", 0);
  EXPECT_EQ(printed(), want.close());
}

TEST_F(PlanningReport, CtrlEscStopsThePrintingAndLeavesNoWorkFile) {
  for (int i = 0; i < 30; ++i) add_vacation(jo.st, "p" + std::to_string(10 + i), mon, mon, "V");
  jo.backend.add({"Ctrl+Esc"});
  print_planning_report(jo.st, {mon, mon});
  ExpectedReport want{"Main Office", mon, mon, "", 0, 0, false};
  want.opening();
  EXPECT_EQ(printed(), want.close());
  EXPECT_EQ(jo.st.STATUS_MESSAGE, "Report stopped");
  EXPECT_EQ(entries_in(work()), 0);
}

// A printer that cannot be written is said in the status window with its own words, never
// passed off as a finished report.
TEST_F(PlanningReport, APrinterThatCannotBeWrittenIsReportedNotFinished) {
  add_vacation(jo.st, "ann", mon, fri, "V");
  for (const std::string& target : {scratch.path() + "/no/such/dir/printer.prn", std::string("|exit 3")}) {
    SCOPED_TRACE(target);
    ReportStation s(office, "kim", target, work());
    s.run_to_end({}, [&] { print_planning_report(s.st, {mon, fri}); });
    const std::string said = s.line(13) + s.line(14);
    EXPECT_TRUE(said.find("Cannot open printer file") != std::string::npos ||
                said.find("Printer command failed (exit 3)") != std::string::npos) << said;
    EXPECT_EQ(s.st.STATUS_MESSAGE, kReportNotPrinted);
    EXPECT_EQ(entries_in(work()), 0);
  }
}

TEST_F(PlanningReport, NothingInThePeriodSaysSoAndPrintsNothing) {
  add_vacation(jo.st, "ann", mon - 10, mon - 9, "V");
  jo.run_to_end({}, [&] { print_planning_report(jo.st, {mon, fri}); });
  EXPECT_NE(jo.line(14).find("No entries found... Press any key"), std::string::npos) << jo.line(14);
  EXPECT_FALSE(std::filesystem::exists(printer()));
  EXPECT_EQ(entries_in(work()), 0);
}

TEST_F(PlanningReport, NicknamesNeverReachTheOfficesFiles) {
  add_vacation(jo.st, "ann", mon, mon, "V");
  jo.st.engine().clear_error();
  const auto before = directory_bytes(office.dir.path());
  for (const std::string user : {"STAFF", "VACATION", "SIGNOUT", "CHRISTOPHE", "CHRISTOPHX", "a/b", "../up"}) {
    SCOPED_TRACE(user);
    ReportStation& s = station(user);
    std::filesystem::remove(printer());
    print_planning_report(s.st, {mon, mon});
    ExpectedReport want{"Main Office", mon, mon, "", 0, 0, false};
    want.opening();
    want.detail("ann", "", "", "Vacat", mon, mon);
    want.separator();
    want.band("\r", 0);
    EXPECT_EQ(printed(), want.close());
    EXPECT_EQ(directory_bytes(office.dir.path()), before);
    EXPECT_EQ(entries_in(work()), 0);
  }
}

TEST_F(PlanningReport, PlanningDatesWindow) {
  PlanningPeriod p{1, 1};
  jo.st.ACTION = Request::kChange;
  jo.backend.add({"03162026", "Enter", "03202026", "Enter"});
  DATE_SELECT(jo.st, p);
  EXPECT_EQ(jo.st.ACTION, Request::kDone);
  EXPECT_EQ(p.from, mon);
  EXPECT_EQ(p.through, fri);

  // A through date left blank opens the calendar on the from date; Enter takes that day.
  jo.st.ACTION = Request::kChange;
  jo.backend.add({"03162026", "Enter", "Enter", "Enter", "Enter"});
  DATE_SELECT(jo.st, p);
  EXPECT_EQ(jo.st.ACTION, Request::kDone);
  EXPECT_EQ(p.through, mon);

  // Esc on the first field leaves with the dates as they stand.
  jo.st.ACTION = Request::kChange;
  jo.backend.add({"Esc"});
  DATE_SELECT(jo.st, p);
  EXPECT_EQ(jo.st.ACTION, Request::kChange);
  EXPECT_EQ(p.from, 0);
}

}  // namespace
}  // namespace tav::testing
