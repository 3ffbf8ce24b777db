// The pick-list helper: the list runs with the pick request, and the caller gets its own request
// code back whether or not something was picked.
#include "kit/request.h"

#include <gtest/gtest.h>

#include "kit/tests/station_fixture.h"

namespace tav {
namespace {

using testing::ScriptedStation;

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

}  // namespace
}  // namespace tav
