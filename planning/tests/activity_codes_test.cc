// Activity codes: the code is the description's first character, a second description with the
// same first letter is refused by the key while the user stays in the form, and "Select Reason"
// starts at the code asked for and closes at once on an empty file.
#include "planning/activity_codes.h"

#include <gtest/gtest.h>

#include <fstream>

#include "planning/tests/planning_fixture.h"
#include "ui/help.h"

namespace tav {
namespace {

using testing::add_code;
using testing::kCodeListLeft;
using testing::kCodeListTop;
using testing::kSelectReasonLeft;
using testing::kSelectReasonTop;

struct ActivityCodesTest : testing::PlanningOffice {};

// The code form (5 x 45, centred) starts at screen row 11.
constexpr int kFormTop = 11;

TEST_F(ActivityCodesTest, TheFirstLetterIsTheCodeAndListsShowTheWholeText) {
  boss.st.ACTION = Request::kDone;
  boss.run_to_end({"Vacation", "Enter", "VAC", "Enter", "Enter"}, [&] { ACTIVITY_TBL(boss.st); });
  auto& MUL = boss.st.MUL;
  ASSERT_EQ(MUL.RECORDS(), 1);
  MUL.CODE = "V";
  MUL.GET(MUL.CODE_KEY);
  ASSERT_EQ(boss.st.engine().error_code(), 0);
  EXPECT_EQ(MUL.DESCRIPTION.str(), "acation");
  EXPECT_EQ(MUL.ABBREVIATION.str(), "VAC");
  // The list (opened at once on the empty file) shows the new code highlighted.
  EXPECT_EQ(boss.text(kCodeListTop + 3, kCodeListLeft + 2, 24), "Vacation                ");
}

TEST_F(ActivityCodesTest, SameFirstLetterIsRefusedByTheKeyAndTheUserStaysInTheForm) {
  add_code(boss.st, "V", "acation");
  boss.st.MUL.CLEAR();
  boss.st.ACTION = Request::kAdd;
  boss.run_to_end({"Visit", "Enter", "VIS", "Enter", "Enter"}, [&] { ACTIVITY_UPD(boss.st); });
  EXPECT_EQ(boss.st.STATUS_MESSAGE, "CREATES DUPLICATE KEY");
  EXPECT_EQ(cursor_row(boss), kFormTop + 1);
  EXPECT_EQ(boss.st.MUL.RECORDS(), 1);
  // Mended, it is stored.
  boss.backend.add({"Business trip", "Enter", "Enter", "Enter"});
  boss.st.MUL.CLEAR();
  boss.st.ACTION = Request::kAdd;
  ACTIVITY_UPD(boss.st);
  EXPECT_EQ(boss.st.ACTION, Request::kDone);
  EXPECT_EQ(boss.st.MUL.RECORDS(), 2);
}

// At the completion point only Enter stores: another key beeps and the form waits on.
TEST_F(ActivityCodesTest, TheCompletionPointTakesOnlyEnter) {
  boss.st.MUL.CLEAR();
  boss.st.ACTION = Request::kAdd;
  boss.backend.add({"Workshop", "Enter", "WKS", "Enter", "x", "Enter"});
  ACTIVITY_UPD(boss.st);
  EXPECT_EQ(boss.backend.keys_left(), 0u);
  EXPECT_EQ(boss.backend.beeps(), 1);
  EXPECT_EQ(boss.st.ACTION, Request::kDone);
  EXPECT_EQ(boss.st.MUL.RECORDS(), 1);
}

TEST_F(ActivityCodesTest, ADescriptionStartingWithABlankIsRefused) {
  // Its code would be blank, which the code key leaves out: the record could never be listed.
  boss.st.MUL.CLEAR();
  boss.st.ACTION = Request::kAdd;
  boss.run_to_end({" Leave", "Ctrl+Enter"}, [&] { ACTIVITY_UPD(boss.st); });
  EXPECT_EQ(boss.st.STATUS_MESSAGE, "DESCRIPTION STARTS WITH BLANK");
  EXPECT_EQ(boss.st.MUL.RECORDS(), 0);
}

TEST_F(ActivityCodesTest, SelectReasonStartsAtTheCodeOrTheNextOne) {
  for (const char* c : {"B", "C", "T", "V"}) add_code(boss.st, c, "x");
  struct Case {
    const char* code;
    int bar_row;  // 1-based row of the list
  };
  for (const Case& c : {Case{"C", 2}, Case{"D", 3}, Case{"", 1}}) {
    SCOPED_TRACE(c.code);
    jo.st.MUL.CLEAR();
    jo.st.MUL.CODE = c.code;
    jo.st.ACTION = Request::kPick;
    jo.backend.add({"Enter"});
    MULTIDAY_TBL(jo.st);
    EXPECT_EQ(jo.st.ACTION, Request::kDone);
    const char picked[] = {"BCTV"[c.bar_row - 1], 0};
    EXPECT_EQ(jo.st.MUL.CODE.str(), picked);
  }
  // Outside a pick Ins, Del and Enter change nothing; Esc leaves.
  jo.st.ACTION = Request::kDone;
  jo.backend.add({"Ins", "Del", "Enter", "Esc"});
  MULTIDAY_TBL(jo.st);
  EXPECT_EQ(jo.st.MUL.RECORDS(), 4);
  EXPECT_EQ(jo.backend.keys_left(), 0u);
  EXPECT_EQ(jo.text(kSelectReasonTop + 1, kSelectReasonLeft + 2, 2), "Bx");
}

TEST_F(ActivityCodesTest, SelectReasonOnAnEmptyFileClosesAtOnce) {
  jo.st.MUL.CLEAR();
  jo.st.ACTION = Request::kPick;
  EXPECT_NO_THROW(MULTIDAY_TBL(jo.st));
  EXPECT_EQ(jo.st.ACTION, Request::kPick);
}

TEST(PlanningHelp, EveryPlanningScreenHasATopic) {
  for (const char* id : {"vac_tbl", "vac_upd", "act_tbl", "act_upd", "mul_tbl"}) {
    SCOPED_TRACE(id);
    std::ifstream in(TAV_HELP_FILE);
    ASSERT_TRUE(in.good());
    auto topic = ui::find_help_topic(in, id);
    ASSERT_TRUE(topic.has_value());
    EXPECT_GE(topic->lines.size(), 5u);
  }
}

}  // namespace
}  // namespace tav
