// An office with a configuration naming BOSS as the system manager, a few members of staff, and
// stations on it for the manager and for someone else.
#pragma once

#include <string>

#include "kit/tests/office_fixture.h"
#include "storage/date_time.h"

namespace tav::testing {

inline void configure(Station& st, const std::string& manager) {
  st.TAV.CLEAR();
  st.TAV.MANAGER_ID = manager;
  st.TAV.ADD();
  ASSERT_EQ(st.engine().error_code(), 0);
}

struct ReferenceOffice : ::testing::Test {
  ReferenceOffice() {
    configure(boss.st, "BOSS");
    for (OfficeStation* s : {&jo, &boss}) {
      s->st.USER_NAME = s == &jo ? "jo" : "BOSS";
      s->st.TAV.GET(1);
    }
  }
  int cursor_row(const OfficeStation& s) const { return s.screen().cursor_row + 1; }

  Office office;
  OfficeStation jo{office, "jo"};
  OfficeStation boss{office, "BOSS"};
};

}  // namespace tav::testing
