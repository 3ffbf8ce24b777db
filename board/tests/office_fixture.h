// The office of the kit's tests with sign-out entries: ways to put them into SIGNOUT.DAT and
// read them back.
#pragma once

#include <string>
#include <vector>

#include "board/board_page.h"
#include "board/signout_order.h"
#include "kit/tests/office_fixture.h"

namespace tav::testing {

inline void add_signout(Station& st, const SignoutEntry& e) {
  auto& SGN = st.SGN;
  SGN.CLEAR();
  SGN.PERSON = e.person;
  SGN.OUT_DATE = e.out_date;
  SGN.OUT_TIME = e.out_time;
  SGN.REASON = e.reason;
  SGN.DUE_DATE = e.due_date;
  SGN.DUE_TIME = e.due_time;
  SGN.RETURN_DATE = e.return_date;
  SGN.SINCE_DATE = e.since_date;
  SGN.SINCE_TIME = e.since_time;
  SGN.ADD();
  ASSERT_EQ(st.engine().error_code(), 0);
}

inline SignoutEntry signout(const std::string& person, int32_t out_date, int32_t out_time, int32_t due_date,
                            int32_t due_time = 0, const std::string& reason = "Errand") {
  SignoutEntry e;
  e.person = person;
  e.out_date = out_date;
  e.out_time = out_time;
  e.due_date = due_date;
  e.due_time = due_time;
  e.reason = reason;
  return e;
}

// Every sign-out record, in record order.
inline std::vector<SignoutEntry> signouts(Station& st) {
  std::vector<SignoutEntry> out;
  auto& SGN = st.SGN;
  SGN.SET();
  for (SGN.NEXT(); st.engine().error_code() == 0; SGN.NEXT()) out.push_back(signout_entry(st));
  return out;
}

}  // namespace tav::testing
