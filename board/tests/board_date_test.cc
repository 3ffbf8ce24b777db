// The date-change form: a typed date, an emptied date and the calendar, and the ways out.
#include "board/board_date.h"

#include <gtest/gtest.h>

#include "kit/tests/station_fixture.h"
#include "storage/date_time.h"

namespace tav {
namespace {

using storage::make_date;
using testing::ScriptedStation;

// A code the form does not know: it must come back untouched when the form is left.
constexpr Request kGiven{7};

struct Case {
  const char* what;
  std::initializer_list<std::string> keys;
  int32_t board_date;
  Request action;  // kDone when the form was completed, else the code it was given
};

TEST(NewDateFrm, Keys) {
  const int32_t start = make_date(4, 1, 2026);
  const Case cases[] = {
      {"typed date and Enter", {"03/20/2026", "Enter"}, make_date(3, 20, 2026), Request::kDone},
      {"Ctrl+Enter takes the typed date", {"03/20/2026", "Ctrl+Enter"}, make_date(3, 20, 2026), Request::kDone},
      {"Esc drops what was typed", {"03/20/2026", "Esc"}, start, kGiven},
      {"Ctrl+Esc drops what was typed", {"03/20/2026", "Ctrl+Esc"}, start, kGiven},
      {"a completed date stays when the form is left", {"03/20/2026", "Up", "Esc"}, make_date(3, 20, 2026), kGiven},
      // Today is 14 March 2026: the calendar opens there; Left picks the 13th, and the date
      // field is entered again.
      {"an emptied date opens the calendar on today", {"Space", "Enter", "Left", "Enter", "Enter"},
       make_date(3, 13, 2026), Request::kDone},
      {"Esc in the calendar leaves the date empty", {"Space", "Enter", "Esc", "Ctrl+Esc"}, 0, kGiven},
      {"Esc after the calendar leaves the form", {"Space", "Enter", "Esc", "Esc"}, 0, kGiven},
      // An invalid date is refused and offers the calendar; Esc there goes on editing.
      {"an invalid date is refused", {"13/45/2026", "Enter", "Esc", "Esc"}, start, kGiven},
      {"a one-character date is refused, and ends nothing", {"6", "Enter", "Esc", "Esc"}, start, kGiven},
      {"a half-typed date is refused", {"12/", "Enter", "Esc", "Esc"}, start, kGiven},
      {"the calendar offered for an invalid date picks one", {"02/30/2026", "Enter", "Left", "Enter"},
       make_date(3, 13, 2026), Request::kDone},
      {"Ctrl+Enter stops on an invalid date", {"02/30/2026", "Ctrl+Enter", "Esc"}, start, kGiven},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedStation s;
    s.st.BOARD_DATE = start;
    s.st.ACTION = kGiven;
    s.backend.add(c.keys);
    NEW_DATE_FRM(s.st);
    EXPECT_EQ(s.st.BOARD_DATE, c.board_date);
    EXPECT_EQ(s.st.ACTION, c.action);
    EXPECT_EQ(s.backend.keys_left(), 0u);
  }
}

TEST(NewDateFrm, Window) {
  ScriptedStation s;
  s.st.BOARD_DATE = make_date(4, 1, 2026);
  s.run_to_end({}, [&] { NEW_DATE_FRM(s.st); });
  // 7 rows by 46 columns, centred: from screen row 10, column 18.
  EXPECT_EQ(s.text(11, 34, 11), "Date Change");
  EXPECT_EQ(s.text(13, 21, 25), "Display the Schedule for:");
  EXPECT_EQ(s.text(13, 47, 10), "04/01/2026");
  EXPECT_EQ(s.text(12, 18, 42), "+" + std::string(40, '-') + "+");
  EXPECT_EQ(s.attr(11, 34), ui::attr(ui::kBlue, ui::kCyan));
}

}  // namespace
}  // namespace tav
