// A new, empty office in a scratch directory, stations on it, and ways to put records into its
// files and read them back.
#pragma once

#include <string>
#include <vector>

#include "kit/open_files.h"
#include "kit/tests/station_fixture.h"
#include "storage/tests/scratch_dir.h"

namespace tav::testing {

// The eight files of a new office, empty.
struct Office {
  // Scratch directory holding the office's files; its path is what office_setup gives every
  // station.
  storage::testing::ScratchDir dir;
  // A throwaway station on a fake clock and scripted screen is built only to list the office's
  // files in its opening order; each is created for installation and closed, so later stations
  // open them empty.
  Office() {
    storage::Engine engine;
    storage::FakeClock clock(default_today(), default_time());
    ui::ScriptedBackend backend;
    Station st(backend, clock, StationSetup{{}, "", dir.path()});
    for (const Station::OpenedFile& f : st.files_in_opening_order()) {
      f.file.create_for_installation();
      f.file.CLOSE();
    }
  }
};

// The environment answers only SNAME, and only when sname is not empty; with sname "" every lookup
// gives no value.
inline StationSetup office_setup(const Office& office, const std::string& sname, const std::string& tail = "") {
  StationSetup s;
  s.environment = [sname](std::string_view name) -> std::optional<std::string> {
    if (name == "SNAME" && !sname.empty()) return sname;
    return std::nullopt;
  };
  s.command_tail = tail;
  s.directory = office.dir.path();
  return s;
}

// A station on the office with its files open.
struct OfficeStation : ScriptedStation {
  // The user name becomes the station's SNAME through office_setup.
  explicit OfficeStation(const Office& office, const std::string& user = "jo",
                         int32_t today = default_today(), int32_t time = default_time())
      : ScriptedStation(office_setup(office, user), today, time) {
    st.engine().set_retry_limit(60);
    G_OPENFILES(st);
  }
};

// The shift is eight hours long: hours_from 9 * kOneHour gives HOURS_THRU 17 * kOneHour, and
// nickname "jo" gets FULL_NAME "jo Smith".
inline void add_staff(Station& st, const std::string& nickname, int32_t hours_from) {
  st.STF.CLEAR();
  st.STF.NICKNAME = nickname;
  st.STF.FULL_NAME = nickname + " Smith";
  st.STF.HOURS_FROM = hours_from;
  st.STF.HOURS_THRU = hours_from + 8 * storage::kOneHour;
  st.STF.ADD();
  // A failed ASSERT here returns only from this helper; the calling test goes on, with the failure
  // recorded.
  ASSERT_EQ(st.engine().error_code(), 0);
}

inline void add_vacation(Station& st, const std::string& person, int32_t start, int32_t ending, const std::string& type) {
  // Clearing first leaves every field not set below blank.
  st.VAC.CLEAR();
  st.VAC.PERSON = person;
  st.VAC.START_DATE = start;
  st.VAC.ENDING_DATE = ending;
  st.VAC.TYPE = type;
  st.VAC.ADD();
  ASSERT_EQ(st.engine().error_code(), 0);
}

inline void add_code(Station& st, const std::string& code, const std::string& description) {
  st.MUL.CLEAR();
  st.MUL.CODE = code;
  st.MUL.DESCRIPTION = description;
  st.MUL.ADD();
  ASSERT_EQ(st.engine().error_code(), 0);
}

inline void add_holiday(Station& st, int32_t date, const std::string& name) {
  st.HOL.CLEAR();
  st.HOL.DATE = date;
  st.HOL.NAME = name;
  st.HOL.ADD();
  ASSERT_EQ(st.engine().error_code(), 0);
}

inline void add_message(Station& st, const std::string& person, int32_t number) {
  st.NTE.CLEAR();
  st.NTE.PERSON = person;
  st.NTE.NUMBER = number;
  st.NTE.ADD();
  ASSERT_EQ(st.engine().error_code(), 0);
}

}  // namespace tav::testing
