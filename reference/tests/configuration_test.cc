// The configuration form: refused silently to anyone but the manager, the manager id checked
// against the staff, and a blank manager id that closes the update entries to everybody.
#include "reference/configuration.h"

#include <gtest/gtest.h>

#include "kit/manager.h"
#include "reference/tests/reference_fixture.h"

namespace tav {
namespace {

using storage::make_time;
using testing::add_staff;

struct ConfigurationTest : testing::ReferenceOffice {
  ConfigurationTest() {
    add_staff(boss.st, "BOSS", make_time(9, 0));
    add_staff(boss.st, "amy", make_time(9, 0));
  }
  std::string stored_manager() {
    jo.st.TAV.GET(1);
    return jo.st.TAV.MANAGER_ID.str();
  }
};

TEST_F(ConfigurationTest, RefusedSilentlyToOthers) {
  jo.st.ACTION = Request{7};
  jo.backend.add({"Esc"});
  TAV_CTRL_UPD(jo.st);
  EXPECT_EQ(jo.st.ACTION, Request::kChange);
  EXPECT_EQ(jo.st.STATUS_MESSAGE, "");
  EXPECT_EQ(jo.backend.keys_left(), 1u);
}

TEST_F(ConfigurationTest, ManagerEditsTheOffice) {
  boss.backend.add({"Enter", "Acme Works", "Enter", "1 Main St", "Ctrl+Enter"});
  TAV_CTRL_UPD(boss.st);
  EXPECT_EQ(boss.st.ACTION, Request::kDone);
  jo.st.TAV.GET(1);
  EXPECT_EQ(jo.st.TAV.OFFICE_NAME.str(), "Acme Works");
  EXPECT_EQ(jo.st.TAV.ADDRESS_1.str(), "1 Main St");
  EXPECT_EQ(jo.st.TAV.MANAGER_ID.str(), "BOSS");
  // Left without storing: 2.
  boss.backend.add({"Ctrl+Esc"});
  TAV_CTRL_UPD(boss.st);
  EXPECT_EQ(boss.st.ACTION, Request::kChange);
}

TEST_F(ConfigurationTest, ManagerIdMustBeStaff) {
  // Another letter case of a member stands as typed.
  boss.backend.add({"boss", "Ctrl+Enter"});
  TAV_CTRL_UPD(boss.st);
  EXPECT_EQ(stored_manager(), "boss");
  // Unknown: the staff pick list; Esc there keeps the cursor on the manager id.
  boss.run_to_end({"nobody", "Enter", "Esc"}, [&] { TAV_CTRL_UPD(boss.st); });
  EXPECT_EQ(cursor_row(boss), 3 + 10 - 1);
  boss.st.TAV.GET(1);  // that run was cut off inside the form
  // Left there, what was typed does not stay in the configuration record's buffer.
  boss.backend.add({"nobody", "Enter", "Esc", "Esc"});
  TAV_CTRL_UPD(boss.st);
  EXPECT_EQ(boss.st.TAV.MANAGER_ID.str(), "boss");
  // A pick copies the picked nickname.
  boss.backend.add({"nobody", "Enter", "Ctrl+PgUp", "Enter", "Ctrl+Enter"});
  TAV_CTRL_UPD(boss.st);
  EXPECT_EQ(boss.st.ACTION, Request::kDone);
  EXPECT_EQ(stored_manager(), "amy");
  // The new manager id takes effect at once on this station.
  EXPECT_FALSE(is_system_manager(boss.st));
}

TEST_F(ConfigurationTest, BlankManagerIdLocksEveryoneOut) {
  boss.backend.add({"Space", "Enter", "Ctrl+Enter"});
  TAV_CTRL_UPD(boss.st);
  ASSERT_EQ(boss.st.ACTION, Request::kDone);
  EXPECT_EQ(stored_manager(), "");
  EXPECT_FALSE(is_system_manager(boss.st));
  boss.backend.add({"Esc"});
  TAV_CTRL_UPD(boss.st);
  EXPECT_EQ(boss.backend.keys_left(), 1u);  // the form no longer opens
}

// A colleague's sign-in flips the change toggle in the configuration record: that is no change
// of the configuration. The manager's edits are stored, and the toggle stays as the colleague
// left it.
TEST_F(ConfigurationTest, ChangeToggleFlippedMeanwhileIsNoChange) {
  auto done = std::make_shared<bool>(false);
  boss.st.ui().set_idle([&, done] {
    if (*done) return;
    *done = true;
    jo.st.TAV.GET(1);
    jo.st.TAV.CHANGE_TOGGLE = 1;
    jo.st.TAV.PUT();
  });
  boss.backend.add({"Idle", "Enter", "Acme", "Ctrl+Enter"});
  TAV_CTRL_UPD(boss.st);
  EXPECT_EQ(boss.st.ACTION, Request::kDone);
  jo.st.TAV.GET(1);
  EXPECT_EQ(jo.st.TAV.OFFICE_NAME.str(), "Acme");
  EXPECT_EQ(jo.st.TAV.CHANGE_TOGGLE, 1);
}

}  // namespace
}  // namespace tav
