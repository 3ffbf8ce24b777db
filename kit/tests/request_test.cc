// The pick-list helper: the list runs with the pick request, and the caller gets its own request
// code back whether or not something was picked.
#include "kit/request.h"

#include <gtest/gtest.h>

#include "kit/tests/office_fixture.h"
#include "kit/tests/station_fixture.h"

namespace tav {
namespace {

using testing::ScriptedStation;

// Each case sets ACTION to a caller's code and runs run_pick_list with a list that records the
// code it was given. The list sets kDone only when it picks. The test expects the list to see
// kPick, the result to be true only when the list set kDone, and the caller's code to be back in
// ACTION either way.
TEST(RunPickList, RunsTheListAsAPickAndRestoresTheCallersCode) {
  struct Case {
    const char* what;
    Request caller;
    bool list_picks;
  };
  const Case cases[] = {
      {"picked from an add", Request::kAdd, true},
      {"left from a change", Request::kChange, false},
      {"picked from a filled reservation", Request::kFillReserved, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedStation s;
    s.st.ACTION = c.caller;
    // Starts at kDone so that a list that never ran fails the kPick check.
    Request seen = Request::kDone;
    const bool picked = run_pick_list(s.st, [&](Station& st) {
      seen = st.ACTION;
      if (c.list_picks) st.ACTION = Request::kDone;
    });
    EXPECT_EQ(seen, Request::kPick);
    EXPECT_EQ(picked, c.list_picks);
    EXPECT_EQ(s.st.ACTION, c.caller);
  }
}

// Only "amy" is on the staff. "AMY" is expected to be found without the list running. "bob" runs
// the list, which must start with NICKNAME still holding "bob". The result is kPicked when the
// list sets kDone and kNone otherwise.
TEST(FindOrPick, FallsBackOnThePickListStartingAtTheValueAsked) {
  testing::Office office;
  testing::OfficeStation s(office);
  testing::add_staff(s.st, "amy", storage::make_time(9, 0));
  struct Case {
    const char* asked;
    bool list_picks;
    Lookup expected;
    bool list_runs;
  };
  for (const Case& c : {Case{"AMY", true, Lookup::kFound, false}, Case{"bob", true, Lookup::kPicked, true},
                        Case{"bob", false, Lookup::kNone, true}}) {
    SCOPED_TRACE(c.asked);
    // Cleared before each case so that nothing from the previous case stays in the buffer.
    s.st.STF.CLEAR();
    s.st.STF.NICKNAME = c.asked;
    bool ran = false;
    const Lookup got = find_or_pick(s.st, s.st.STF, s.st.STF.NICKNAME_KEY, [&](Station& st) {
      ran = true;
      EXPECT_EQ(st.STF.NICKNAME.str(), c.asked);  // where the list starts
      if (c.list_picks) st.ACTION = Request::kDone;
    });
    EXPECT_EQ(got, c.expected);
    EXPECT_EQ(ran, c.list_runs);
  }
}

}  // namespace
}  // namespace tav
