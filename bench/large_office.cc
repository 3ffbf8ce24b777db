/*
 * Builds one large office in a new temporary directory for the benchmarks to share. It creates
 * each file of the station and closes it, then opens them all with G_OPENFILES. It then adds the
 * supplied printer types, one office record, the absence type "V", kStaff staff, the planner
 * entries and the open sign-outs, all dated around the fixed kToday. office() builds it on first
 * call, and the destructor removes the directory.
 */
#include "bench/large_office.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "data/printer_types.h"
#include "kit/open_files.h"
#include "storage/clock.h"
#include "storage/date_time.h"
#include "ui/scripted_backend.h"

namespace tav::bench {

const int32_t kToday = storage::make_date(3, 17, 2026);

StationSetup office_setup(const std::string& dir, const std::string& printer) {
  StationSetup s;
  // Any other name yields nothing, and so does TAV_PRINTER when `printer` is empty.
  s.environment = [printer](std::string_view name) -> std::optional<std::string> {
    if (name == "SNAME") return std::string("S0001");
    if (name == "TAV_PRINTER" && !printer.empty()) return printer;
    return std::nullopt;
  };
  s.directory = dir;
  return s;
}

std::string nickname(int i) {
  char name[12];
  // The number is zero-padded to four digits, so 7 gives "S0007".
  std::snprintf(name, sizeof name, "S%04d", i);
  return name;
}

LargeOffice::LargeOffice() {
  char tmpl[] = "/tmp/tav-board-bench.XXXXXX";
  if (!::mkdtemp(tmpl)) std::abort();
  dir_ = tmpl;
  storage::FakeClock clock(kToday, storage::make_time(9, 0));
  ui::ScriptedBackend backend;
  Station st(backend, clock, office_setup(dir_));
  // Files are created and closed one by one before G_OPENFILES opens them all together.
  for (const Station::OpenedFile& f : st.files_in_opening_order()) {
    f.file.create_for_installation();
    f.file.CLOSE();
  }
  G_OPENFILES(st);
  data::add_supplied_printer_types(st.PR1);
  st.TAV.CLEAR();
  st.TAV.MANAGER_ID = "S0000";
  st.TAV.OFFICE_NAME = "Bench Office";
  st.TAV.ADD();
  st.MUL.CLEAR();
  st.MUL.CODE = "V";
  st.MUL.DESCRIPTION = "Vacation";
  st.MUL.ABBREVIATION = "Vacat";
  st.MUL.ADD();
  for (int i = 0; i < kStaff; ++i) {
    st.STF.CLEAR();
    st.STF.NICKNAME = nickname(i);
    st.STF.FULL_NAME = "Staff member " + nickname(i);
    st.STF.POSITION = "Position " + std::to_string(i % 40);
    st.STF.SHIFT = i % 3 == 0 ? "D" : i % 3 == 1 ? "E" : "N";
    // Start hours cycle in eight steps: member 9 gets the same start as member 1, which is 8:00
    // plus 6000.
    st.STF.HOURS_FROM = storage::make_time(8, 0) + (i % 8) * 6000;
    st.STF.ADD();
  }
  // Fifty three-day absences per person, ten days apart: about three in ten people are away
  // on the day.
  const int per_person = kPlannerEntries / kStaff;
  for (int p = 0; p < kStaff; ++p) {
    for (int k = 0; k < per_person; ++k) {
      st.VAC.CLEAR();
      st.VAC.PERSON = nickname(p);
      // For example, p = 3 and k = 0 start 247 days before today. The p % 10 offset staggers
      // people, so their absences do not all begin on the same days.
      st.VAC.START_DATE = kToday - 250 + (p % 10) + 10 * k;
      st.VAC.ENDING_DATE = st.VAC.START_DATE + 2;
      st.VAC.TYPE = "V";
      st.VAC.ADD();
    }
  }
  // Open sign-outs of the last five days, due back in the coming days.
  for (int i = 0; i < kSignouts; ++i) {
    st.SGN.CLEAR();
    st.SGN.PERSON = nickname(i % kStaff);
    st.SGN.OUT_DATE = kToday - (i % 5);
    st.SGN.OUT_TIME = storage::make_time(7, 0) + i * 100;
    st.SGN.REASON = "Errand";
    st.SGN.DUE_DATE = kToday + 1 + (i % 3);
    st.SGN.DUE_TIME = storage::make_time(17, 0);
    st.SGN.ADD();
  }
}

LargeOffice::~LargeOffice() {
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

LargeOffice& office() {
  // It is built on the first call. It is destroyed at program exit, and its destructor then
  // removes the directory.
  static LargeOffice o;
  return o;
}

}  // namespace tav::bench
