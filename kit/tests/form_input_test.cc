// The input round of a small window: Ctrl+Enter takes every value from the screen, or stops on
// the first that is not valid and says why.
#include <gtest/gtest.h>

#include <cstdint>

#include "kit/form_input.h"
#include "kit/tests/station_fixture.h"
#include "ui/display_format.h"
#include "ui/scripted_backend.h"
#include "ui/window.h"
#include "ui/window_desc.h"

namespace tav {
namespace {

using testing::ScriptedStation;

ui::WindowDesc two_numbers(int32_t& first, int32_t& second) {
  ui::WindowDesc d;
  d.rows = 6;
  d.cols = 30;
  d.fields = {ui::entry(2, 3, ui::fmt::number(4), ui::bind(first)),
              ui::entry(3, 3, ui::fmt::number(4), ui::bind(second)), ui::stop(4, 3)};
  return d;
}

int row_showing(const ScriptedStation& s, const std::string& text) {
  for (int row = 1; row <= 25; ++row) {
    if (s.line(row).find(text) != std::string::npos) return row;
  }
  return 0;
}

TEST(AcceptField, CtrlEnterStopsOnAnInvalidValueWithTheReason) {
  ScriptedStation s;
  int32_t first = 0, second = 7;
  ui::Window w(s.st.ui(), two_numbers(first, second));
  w.display();
  s.run_to_end({"12", "Enter", "3x", "Ctrl+Enter"}, [&] {
    while (accept_field(s.st, w)) {
    }
  });
  EXPECT_EQ(s.st.STATUS_MESSAGE, "Invalid number");
  EXPECT_NE(s.line(25).find("Invalid number"), std::string::npos);
  EXPECT_EQ(first, 12);
  EXPECT_EQ(second, 7);  // not taken
  // The field still shows what was typed, with the cursor on it.
  const int row = row_showing(s, "3x");
  ASSERT_NE(row, 0);
  EXPECT_EQ(s.screen().cursor_row + 1, row);
}

TEST(AcceptField, CtrlEnterTakesEveryValidValueAndRunsToTheCompletionPoint) {
  ScriptedStation s;
  int32_t first = 0, second = 7;
  ui::Window w(s.st.ui(), two_numbers(first, second));
  w.display();
  s.backend.add({"12", "Ctrl+Enter"});
  // The caller sees input end on each field in turn, then the completion point.
  int rounds = 0;
  while (accept_field(s.st, w) && w.field() != w.completion_field()) {
    ASSERT_TRUE(w.completing());
    ASSERT_LT(++rounds, 10);
  }
  EXPECT_EQ(w.field(), w.completion_field());
  EXPECT_EQ(first, 12);
  EXPECT_EQ(second, 7);
  EXPECT_EQ(s.st.STATUS_MESSAGE, "");
}

}  // namespace
}  // namespace tav
