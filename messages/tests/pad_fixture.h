// An office with stations for jo and ann whose reports go to a file of the office, and ways to
// put telephone messages into it and read them back.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kit/open_files.h"
#include "kit/tests/office_fixture.h"
#include "storage/date_time.h"

namespace tav::testing {

inline StationSetup pad_setup(const Office& office, const std::string& user) {
  StationSetup s = office_setup(office, user);
  const std::string printer = office.dir.path() + "/printer.prn";
  s.environment = [user, printer](std::string_view name) -> std::optional<std::string> {
    if (name == "SNAME") return user;
    if (name == "TAV_PRINTER") return printer;
    return std::nullopt;
  };
  return s;
}

struct PadStation : ScriptedStation {
  PadStation(const Office& office, const std::string& user) : ScriptedStation(pad_setup(office, user)) {
    st.engine().set_retry_limit(60);
    G_OPENFILES(st);
    st.USER_NAME = user;
  }
  // The list as the board opens it (F4) or as the sign-in form does (F2), for `person`.
  void open_pad(const std::string& person, Request action) {
    st.SGN.CLEAR();
    st.SGN.PERSON = person;
    st.ACTION = action;
  }
};

struct Message {
  std::string person;
  int32_t number = 0;
  std::string caller = "Mr Brown";
  std::string action = "Please Call";
  std::string taken_by = "kim";
  int32_t area = 0, phone = 0;
  std::vector<std::string> lines = {"Call back today"};
};

inline void put_message(Station& st, const Message& m) {
  auto& NTE = st.NTE;
  NTE.CLEAR();
  NTE.PERSON = m.person;
  NTE.NUMBER = m.number;
  NTE.CALLER = m.caller;
  NTE.ACTION = m.action;
  NTE.TAKEN_BY = m.taken_by;
  NTE.PRIORITY = "Routine";
  NTE.DATE = storage::make_date(3, 4, 2026);
  NTE.TIME = storage::make_time(14, 5);
  NTE.AM_PM = "PM";
  NTE.AREA_CODE = m.area;
  NTE.PHONE_NUMBER = m.phone;
  for (size_t i = 0; i < m.lines.size(); ++i) NTE.NOTE_LINE[i] = m.lines[i];
  NTE.ADD();
  ASSERT_EQ(st.engine().error_code(), 0);
}

// The message numbers of `person`, in key order.
inline std::vector<int32_t> numbers_of(Station& st, const std::string& person) {
  std::vector<int32_t> out;
  auto& NTE = st.NTE;
  NTE.CLEAR(-1);
  NTE.PERSON = person;
  NTE.SET(NTE.PERSON_KEY, NTE.PERSON_KEY);
  for (NTE.NEXT(); st.engine().error_code() == 0 && NTE.PERSON == person; NTE.NEXT()) out.push_back(NTE.NUMBER);
  return out;
}

inline std::string read_whole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace tav::testing
