// The manager-only lists open their window, refuse anyone but the system manager on the status
// line at once and close without waiting for a key.
#include <gtest/gtest.h>

#include "reference/holidays.h"
#include "reference/staff.h"
#include "reference/tests/reference_fixture.h"

namespace tav {
namespace {

using storage::make_date;
using storage::make_time;

struct ManagerOnlyTest : testing::ReferenceOffice {};

TEST_F(ManagerOnlyTest, ListsRefuseAnyoneButTheManager) {
  testing::add_staff(jo.st, "jo", make_time(9, 0));
  testing::add_holiday(jo.st, make_date(12, 25, 2026), "Christmas");
  struct Case {
    const char* what;
    void (*list)(Station&);
  };
  for (const Case& c : {Case{"Staffing Updates", STAFFING_TBL}, Case{"Holiday Dates", HOLIDAY_TBL}}) {
    SCOPED_TRACE(c.what);
    jo.st.STATUS_MESSAGE.clear();
    jo.st.ACTION = Request::kDone;
    jo.backend.add({"Esc"});
    c.list(jo.st);
    EXPECT_EQ(jo.st.STATUS_MESSAGE, "Restricted to System Manager");
    EXPECT_EQ(jo.backend.keys_left(), 1u);  // closed without waiting for a key
    EXPECT_EQ(jo.st.ACTION, Request::kDone);
    jo.st.ui().present();
    EXPECT_EQ(jo.text(25, 32, 30), " Restricted to System Manager ");
    jo.st.ui().read_key();  // the Esc left over
  }
}

}  // namespace
}  // namespace tav
