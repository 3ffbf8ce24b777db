// List areas: the select bar, one-line scrolling of a page driven the way the lists drive it,
// and a grid whose bar the arrow keys move (the pop-up calendar's).
#include <gtest/gtest.h>

#include "ui/keys.h"
#include "ui/scripted_backend.h"
#include "storage/date_time.h"
#include "ui/storage_date_time_codec.h"
#include "ui/ui.h"
#include "ui/window.h"

namespace tav::ui {
namespace {

struct Fixture {
  ScriptedBackend backend;
  StorageDateTimeCodec codec;
  Ui ui{backend, codec};
};

constexpr uint8_t kList = attr(kLightCyan, kBlue);
constexpr int kRows = 3;

// A list of ten names paged three at a time, as a procedure keeps its page.
struct Pager {
  Window& w;
  int first = 1;  // item on row 1
  void draw() {
    for (int r = 1; r <= kRows; ++r) w.show_cell(1, r, "Name " + std::to_string(first + r - 1));
  }
  // Down on the bottom row scrolls one line; Up on the top row the other way.
  void key(int k) {
    int bar = w.bar(1);
    if (k == kDown) {
      if (bar < kRows) return w.set_bar(1, bar + 1);
      if (first + kRows > 10) return;
      ++first;
      w.scroll_list(1, 1);
      w.show_cell(1, kRows, "Name " + std::to_string(first + kRows - 1));
    } else if (k == kUp) {
      if (bar > 1) return w.set_bar(1, bar - 1);
      if (first == 1) return;
      --first;
      w.scroll_list(1, -1);
      w.show_cell(1, 1, "Name " + std::to_string(first));
    }
  }
};

WindowDesc list_window() {
  WindowDesc s;
  s.rows = 7;
  s.cols = 20;
  s.row = 2;
  s.col = 2;
  s.color = kList;
  s.boxes = {frame(1, 1, 6, 18)};
  s.fields = {list(2, 3, kRows, 12), stop(6, 2)};
  return s;
}

TEST(ListArea, BarMovesAndThePageScrollsOneLine) {
  Fixture f;
  Window w(f.ui, list_window());
  Pager p{w};
  p.draw();
  EXPECT_EQ(w.bar(1), 1);
  EXPECT_EQ(w.attr_at(2, 3), reverse(kList));
  // Every key ends the input in a list; the procedure moves the bar and pages.
  f.backend.add({"Down", "Down", "Down", "Down", "Up"});
  std::vector<int> seen;
  for (int i = 0; i < 5; ++i) {
    w.accept();
    EXPECT_EQ(w.field(), 1);
    seen.push_back(w.key());
    p.key(w.key());
  }
  EXPECT_EQ(seen, (std::vector<int>{kDown, kDown, kDown, kDown, kUp}));
  // Four Downs: the bar to row 3, then two scrolls; Up moves the bar back to row 2.
  EXPECT_EQ(p.first, 3);
  EXPECT_EQ(w.bar(1), 2);
  EXPECT_EQ(w.text_at(2, 3, 12), "Name 3      ");
  EXPECT_EQ(w.text_at(3, 3, 12), "Name 4      ");
  EXPECT_EQ(w.text_at(4, 3, 12), "Name 5      ");
  for (int r = 2; r <= 4; ++r) {
    EXPECT_EQ(w.attr_at(r, 3), r == 3 ? reverse(kList) : kList) << r;
    EXPECT_EQ(w.attr_at(r, 14), r == 3 ? reverse(kList) : kList) << r;  // bar width 12
  }
  EXPECT_EQ(w.attr_at(3, 15), kList);
  EXPECT_EQ(w.text_at(1, 1, 1), "\xC9");  // the scroll stays inside the list area
  EXPECT_EQ(w.text_at(5, 3, 12), std::string(12, ' '));
}

TEST(ListArea, ACellKeepsItsOwnColoursOffTheBar) {
  Fixture f;
  Window w(f.ui, list_window());
  constexpr uint8_t kRed = attr(kLightRed, kBlue);
  w.show_cell(1, 1, "Name 1");
  w.show_cell(1, 2, "Name 2", kRed);
  w.show_cell(1, 3, "Name 3");
  EXPECT_EQ(w.attr_at(3, 3), kRed);
  EXPECT_EQ(w.attr_at(4, 3), kList);
  w.set_bar(1, 2);  // under the bar it is the bar
  EXPECT_EQ(w.attr_at(3, 3), reverse(kList));
  w.set_bar(1, 3);  // and its own colours again once the bar has moved on
  EXPECT_EQ(w.attr_at(3, 3), kRed);
  EXPECT_EQ(w.attr_at(2, 3), kList);
  w.show_cell(1, 2, "Name 2", std::nullopt);  // back to the list's colours
  EXPECT_EQ(w.attr_at(3, 3), kList);
  EXPECT_EQ(w.attr_at(3, 14), kList);
}

TEST(ListArea, EscLeavesBackwardsAndBlankingEmptiesTheRows) {
  Fixture f;
  Window w(f.ui, list_window());
  Pager p{w};
  p.draw();
  f.backend.add({"Esc"});
  w.accept();
  EXPECT_EQ(w.key(), kEsc);
  EXPECT_EQ(w.selected(), 1);  // nowhere further back than the first field
  w.blank_list(1);
  for (int r = 2; r <= 4; ++r) EXPECT_EQ(w.text_at(r, 3, 12), std::string(12, ' '));
  EXPECT_EQ(w.attr_at(2, 3), reverse(kList));  // the bar stays on its row
}

TEST(ListArea, CursorStaysWhereTheProcedurePutIt) {
  Fixture f;
  Window w(f.ui, list_window());
  w.set_cursor(6, 9);  // after a locator's text
  f.backend.add({"j"});
  w.accept();
  EXPECT_EQ(w.key(), 'j');
  const ScreenImage& shown = f.backend.screen();
  EXPECT_TRUE(shown.cursor_visible);
  EXPECT_EQ(shown.cursor_row + 1, 2 + 5);
  EXPECT_EQ(shown.cursor_col + 1, 2 + 8);
}

TEST(ListArea, GridCellsAreNumberedDownEachColumnAndArrowsMoveTheBar) {
  Fixture f;
  WindowDesc s;
  s.rows = 11;
  s.cols = 26;
  s.color = attr(kWhite, kMagenta);
  s.boxes = {shadowed(1, 1, 10, 24, kCalendarBox)};
  s.fields = {grid(4, 3, 6, 7, 2, 3).moving_bar()};
  Window w(f.ui, s);
  for (int cell = 1; cell <= 42; ++cell) w.show_cell(1, cell, cell < 10 ? " " + std::to_string(cell) : std::to_string(cell));
  // Cell 7 is the last row of the first column, cell 8 the top of the second.
  EXPECT_EQ(w.text_at(9, 3, 2), " 6");
  EXPECT_EQ(w.text_at(4, 6, 2), " 7");
  EXPECT_EQ(w.text_at(4, 21, 2), "37");
  w.set_bar(1, 14);  // row 2, column 3
  f.backend.add({"Right", "Down", "Left", "Left", "Up", "Up", "Up"});
  w.accept();
  // Right to 20, Down to 21, Left to 15, Left to 9, Up to 8 and 7; the next Up leaves the top
  // row.
  EXPECT_EQ(w.key(), kUp);
  EXPECT_EQ(w.bar(1), 7);
  EXPECT_EQ(w.attr_at(4, 6), reverse(attr(kWhite, kMagenta)));
  EXPECT_EQ(w.attr_at(4, 8), attr(kWhite, kMagenta));  // the gap between cells
  f.backend.add({"Enter"});
  w.accept();
  EXPECT_EQ(w.key(), kEnter);
  EXPECT_EQ(w.bar(1), 7);
}

}  // namespace
}  // namespace tav::ui
