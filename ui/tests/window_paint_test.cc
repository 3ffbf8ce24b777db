// Windows drawn over a filled screen: boxes, dividers, shadow and texts cell by cell, and the
// screen put back exactly when they close.
#include <gtest/gtest.h>

#include "ui/scripted_backend.h"
#include "storage/date_time.h"
#include "ui/storage_date_time_codec.h"
#include "ui/ui.h"
#include "ui/window.h"

namespace tav::ui {
namespace {

// The fixture's colour for every background cell; a cell still showing it was left alone by the
// window.
constexpr uint8_t kUnder = attr(kYellow, kBlue);

struct Fixture {
  ScriptedBackend backend;
  StorageDateTimeCodec codec;
  Ui ui{backend, codec};
  Fixture() {
    // A screen that shows what a window leaves alone: every cell different.
    for (int r = 1; r <= kScreenRows; ++r) {
      for (int c = 1; c <= kScreenCols; ++c) {
        // The letter steps by one per column and by seven per row, so a cell restored from the
        // wrong place shows a different letter.
        ui.screen().put(r, c, std::string(1, static_cast<char>('a' + (r * 7 + c) % 26)), kUnder);
      }
    }
  }
};

// The expected screen, worked out cell by cell from the rules for one box with a shadow.
ScreenImage expected_box(const ScreenImage& under, Rect b, uint8_t a, BoxStyle s,
                         std::vector<std::pair<int, Line>> dividers) {
  // The image is indexed from 0, while set and the box take screen rows and columns from 1.
  ScreenImage img = under;
  auto set = [&](int r, int c, uint8_t ch, uint8_t at) { img.at(r - 1, c - 1) = Cell{ch, at}; };
  uint8_t h_top = s.top == Line::Double ? 0xCD : 0xC4, h_bot = s.bottom == Line::Double ? 0xCD : 0xC4;
  uint8_t v_left = s.left == Line::Double ? 0xBA : 0xB3, v_right = s.right == Line::Double ? 0xBA : 0xB3;
  for (int r = b.top; r <= b.bottom; ++r) {
    for (int c = b.left; c <= b.right; ++c) {
      uint8_t ch = ' ';
      // The top and bottom rows take the horizontal line across their whole width, and the sides
      // are drawn only between them; the four corners overwrite these afterwards.
      if (r == b.top) ch = h_top;
      if (r == b.bottom) ch = h_bot;
      if (c == b.left && r != b.top && r != b.bottom) ch = v_left;
      if (c == b.right && r != b.top && r != b.bottom) ch = v_right;
      set(r, c, ch, a);
    }
  }
  set(b.top, b.left, box::top_left(s.top, s.left), a);
  set(b.top, b.right, box::top_right(s.top, s.right), a);
  set(b.bottom, b.left, box::bottom_left(s.bottom, s.left), a);
  set(b.bottom, b.right, box::bottom_right(s.bottom, s.right), a);
  for (auto [row, line] : dividers) {
    // Divider rows count from the box's top row: divider 3 of a box at row 7 lands on screen row
    // 9.
    int r = b.top + row - 1;
    // The line fills only the inside; the two ends get the tee characters chosen by the divider's
    // line style.
    for (int c = b.left + 1; c < b.right; ++c) set(r, c, line == Line::Double ? 0xCD : 0xC4, a);
    set(r, b.left, line == Line::Double ? 0xCC : 0xC7, a);
    set(r, b.right, line == Line::Double ? 0xB9 : 0xB6, a);
  }
  // The shadow: characters kept, dark grey on black.
  for (int r = b.top + 2; r <= b.bottom + 1; ++r) {
    // Two columns right of the box are shadowed from row top+2 down to bottom+1; the characters
    // beneath stay.
    for (int c : {b.right + 1, b.right + 2}) img.at(r - 1, c - 1).attr = kShadowAttr;
  }
  // Index b.bottom is 0-based, so this is screen row bottom+1, shadowed from column left+4 to
  // right+2.
  for (int c = b.left + 4; c <= b.right + 2; ++c) img.at(b.bottom, c - 1).attr = kShadowAttr;
  return img;
}

void expect_same(const ScreenImage& got, const ScreenImage& want) {
  for (int r = 0; r < kScreenRows; ++r) {
    for (int c = 0; c < kScreenCols; ++c) {
      // ASSERT stops at the first cell that differs, so only one failure is reported, with 1-based
      // row and column.
      ASSERT_EQ(got.at(r, c).ch, want.at(r, c).ch) << "char at row " << r + 1 << " col " << c + 1;
      ASSERT_EQ(got.at(r, c).attr, want.at(r, c).attr) << "attr at row " << r + 1 << " col " << c + 1;
    }
  }
}

// The sign-out form's frame: 12x52 centred, box rows 1-9 cols 1-48, double divider on row 3.
WindowDesc form_frame() {
  WindowDesc s;
  s.rows = 12;
  s.cols = 52;
  s.color = attr(kBlue, kLightGrey);
  // Box coordinates are relative to the window, rows 1-9 and columns 1-48 of its 12x52.
  s.boxes = {shadowed(1, 1, 9, 48)};
  s.dividers = {divider(3)};
  s.texts = {label(2, 19, "Tavelin"), label(4, 4, "Person   :")};
  return s;
}

TEST(WindowPaint, BoxDividerShadowAndTextsCellByCell) {
  Fixture f;
  ScreenImage under = f.ui.screen().image();
  Window w(f.ui, form_frame());
  // Centred on the 25x80 screen: row (25-12)/2+1 = 7 and column (80-52)/2+1 = 15; bottom 7+12-1 =
  // 18 and right 15+52-1 = 66.
  EXPECT_EQ(w.rect(), (Rect{7, 15, 18, 66}));

  // The box at window rows 1-9 and columns 1-48 becomes screen rows 7-15 and columns 15-62.
  ScreenImage want = expected_box(under, {7, 15, 15, 62}, attr(kBlue, kLightGrey), kDoubleBox,
                                  {{3, Line::Double}});
  auto text = [&](int r, int c, std::string_view t) {
    for (size_t i = 0; i < t.size(); ++i) want.at(r - 1, c - 1 + static_cast<int>(i)).ch = static_cast<uint8_t>(t[i]);
  };
  // Label (2, 19) is screen row 7+1 = 8 and column 15+18 = 33.
  text(8, 33, "Tavelin");
  text(10, 18, "Person   :");
  expect_same(f.ui.screen().image(), want);

  // Spot checks on the bytes themselves, independent of the expectation builder.
  const Screen& scr = f.ui.screen();
  EXPECT_EQ(scr.cell(7, 15).ch, 0xC9);
  EXPECT_EQ(scr.cell(9, 15).ch, 0xCC);
  EXPECT_EQ(scr.cell(9, 62).ch, 0xB9);
  EXPECT_EQ(scr.cell(15, 62).ch, 0xBC);
  EXPECT_EQ(scr.cell(8, 64).attr, kUnder);      // row top+1 is not shadowed
  EXPECT_EQ(scr.cell(9, 64).attr, kShadowAttr);  // from row top+2
  EXPECT_EQ(scr.cell(16, 18).attr, kUnder);     // bottom row of the shadow starts at left+4
  EXPECT_EQ(scr.cell(16, 19).attr, kShadowAttr);
  // The 0-based index (15, 18) is screen row 16, column 19: the shadow changes only the colour.
  EXPECT_EQ(scr.cell(16, 19).ch, under.at(15, 18).ch);
  // Row 17 lies inside the window's rectangle but below its box and shadow, so the screen beneath
  // shows through.
  EXPECT_EQ(scr.cell(17, 30).attr, kUnder);  // the window's own rows below: screen beneath
  w.close();
  // Closing puts back the whole screen saved when the window opened.
  expect_same(f.ui.screen().image(), under);
}

TEST(WindowPaint, NestedWindowsRestoreInOrder) {
  Fixture f;
  ScreenImage under = f.ui.screen().image();
  Window outer(f.ui, form_frame());
  ScreenImage with_outer = f.ui.screen().image();

  // The sign-in form's frame: a single divider has double-to-single tees.
  WindowDesc inner;
  inner.rows = 14;
  inner.cols = 52;
  inner.color = attr(kWhite, kMagenta);
  // Giving row and col places the window there instead of centring it; its box covers screen rows
  // 5-15 and columns 20-67.
  inner.row = 5;
  inner.col = 20;
  inner.boxes = {shadowed(1, 1, 11, 48)};
  inner.dividers = {divider(3), divider(9, Line::Single)};
  {
    Window w(f.ui, inner);
    // The inner window overlaps the outer one, so its expected screen is built on the screen with
    // the outer window drawn.
    ScreenImage want = expected_box(with_outer, {5, 20, 15, 67}, attr(kWhite, kMagenta), kDoubleBox,
                                    {{3, Line::Double}, {9, Line::Single}});
    expect_same(f.ui.screen().image(), want);
    // Divider 9 is screen row 5+8 = 13; a single divider gets single-line ends on both sides.
    EXPECT_EQ(f.ui.screen().cell(13, 20).ch, 0xC7);
    EXPECT_EQ(f.ui.screen().cell(13, 21).ch, 0xC4);
    EXPECT_EQ(f.ui.screen().cell(13, 67).ch, 0xB6);
    EXPECT_EQ(f.ui.top_window(), &w);
  }
  // Leaving the scope destroys the inner window, which restores the outer window's screen and
  // removes it from the window stack.
  expect_same(f.ui.screen().image(), with_outer);
  EXPECT_EQ(f.ui.top_window(), &outer);
  outer.close();
  expect_same(f.ui.screen().image(), under);
  EXPECT_EQ(f.ui.top_window(), nullptr);
}

TEST(WindowPaint, ClosingPutsTheCursorBackAsItWas) {
  Fixture f;
  f.ui.screen().set_cursor(3, 4);
  {
    Window w(f.ui, form_frame());
    // Window coordinates: row 7+4-1 = 10 and column 15+15-1 = 29 on the screen; the image stores
    // them from 0, hence the +1 below.
    w.set_cursor(4, 15);
    EXPECT_EQ(f.ui.screen().image().cursor_row + 1, 10);
    {
      Window inner(f.ui, form_frame());
      // The cursor is hidden only inside the inner window; closing it brings back the outer
      // window's visible cursor at its position.
      f.ui.screen().hide_cursor();
    }
    EXPECT_TRUE(f.ui.screen().image().cursor_visible);
    EXPECT_EQ(f.ui.screen().image().cursor_col + 1, 29);
  }
  // Closing the outer window puts back the cursor set before any window opened.
  EXPECT_EQ(f.ui.screen().image().cursor_row + 1, 3);
  EXPECT_EQ(f.ui.screen().image().cursor_col + 1, 4);
}

TEST(WindowPaint, CalendarBoxIsSingleTopLeftDoubleRightBottom) {
  Fixture f;
  ScreenImage under = f.ui.screen().image();
  WindowDesc cal;
  cal.rows = 11;
  cal.cols = 26;
  cal.color = attr(kWhite, kMagenta);
  // With no dividers, only the mixed line styles of this box differ from the other tests.
  cal.boxes = {shadowed(1, 1, 10, 24, kCalendarBox)};
  Window w(f.ui, cal);
  Rect b{8, 28, 17, 51};  // centred: (25-11)/2+1, (80-26)/2+1
  expect_same(f.ui.screen().image(), expected_box(under, b, attr(kWhite, kMagenta), kCalendarBox, {}));
  const Screen& s = f.ui.screen();
  EXPECT_EQ(s.cell(8, 28).ch, 0xDA);   // ┌
  EXPECT_EQ(s.cell(8, 29).ch, 0xC4);   // ─
  EXPECT_EQ(s.cell(8, 51).ch, 0xB7);   // ╖
  EXPECT_EQ(s.cell(9, 28).ch, 0xB3);   // │
  EXPECT_EQ(s.cell(9, 51).ch, 0xBA);   // ║
  EXPECT_EQ(s.cell(17, 28).ch, 0xD4);  // ╘
  EXPECT_EQ(s.cell(17, 29).ch, 0xCD);  // ═
  EXPECT_EQ(s.cell(17, 51).ch, 0xBC);  // ╝
}

TEST(WindowPaint, WindowWithoutBoxIsFilledAndPaintsAndRepeatsApply) {
  Fixture f;
  WindowDesc s;
  s.rows = 5;
  s.cols = 20;
  s.row = 2;
  s.col = 3;
  s.color = attr(kBlack, kCyan);
  // One row of five columns from window cell (2, 2): screen row 3, columns 4-8.
  s.paints = {painted(2, 2, 1, 5, attr(kRed, kCyan))};
  // The last repeat gives one '|' in each of five rows, at window column 20, screen column 22,
  // rows 2-6, as checked below.
  s.texts = {label(2, 2, "Upd"), repeated(4, 3, "\xC4", 4), repeated(1, 20, "|", 1, 5)};
  Window w(f.ui, s);
  const Screen& scr = f.ui.screen();
  EXPECT_EQ(scr.cell(2, 3).attr, attr(kBlack, kCyan));  // whole window filled
  EXPECT_EQ(scr.cell(6, 22).ch, '|');
  EXPECT_EQ(scr.text(3, 4, 5), "Upd  ");
  EXPECT_EQ(scr.cell(3, 4).attr, attr(kRed, kCyan));  // text takes the painted colours
  // Column 9 lies just past the five painted columns 4-8, so it keeps the window colour.
  EXPECT_EQ(scr.cell(3, 9).attr, attr(kBlack, kCyan));
  EXPECT_EQ(scr.text(5, 5, 5), "\xC4\xC4\xC4\xC4 ");
  for (int r = 2; r <= 6; ++r) EXPECT_EQ(scr.cell(r, 22).ch, '|');
}

TEST(WindowPaint, ScrollAndBlankARectangle) {
  Fixture f;
  Screen& s = f.ui.screen();
  for (int r = 1; r <= 4; ++r) s.put(r, 1, std::string(3, static_cast<char>('0' + r)), kNormalAttr);
  // Rectangle rows 1-4, columns 1-2 move up one row: row 1 gets "22" and keeps its own third
  // column, and the freed bottom row is blanked.
  s.scroll({1, 1, 4, 2}, 1, kNormalAttr);
  EXPECT_EQ(s.text(1, 1, 3), "221");
  EXPECT_EQ(s.text(3, 1, 3), "443");
  EXPECT_EQ(s.text(4, 1, 3), "  4");
  // A negative count scrolls down: old row 1 ("22") moves to row 3, and the two freed top rows are
  // blanked in white on blue.
  s.scroll({1, 1, 4, 2}, -2, attr(kWhite, kBlue));
  EXPECT_EQ(s.text(1, 1, 2), "  ");
  EXPECT_EQ(s.cell(2, 1).attr, attr(kWhite, kBlue));
  EXPECT_EQ(s.text(3, 1, 2), "22");
  // Only columns 1-2 of row 3 are blanked; column 3 outside the rectangle keeps its '3'.
  s.blank({3, 1, 3, 2}, kNormalAttr);
  EXPECT_EQ(s.text(3, 1, 3), "  3");
}

TEST(WindowPaint, PresentsOnlyWhenTheModelChanged) {
  Fixture f;
  f.ui.present();
  int n = f.backend.presents();
  // The model has not changed since the last present, so nothing is sent to the backend.
  f.ui.present();
  EXPECT_EQ(f.backend.presents(), n);
  f.ui.screen().put(1, 1, "x", kNormalAttr);
  f.ui.present();
  EXPECT_EQ(f.backend.presents(), n + 1);
  EXPECT_EQ(screen_line(f.backend.screen(), 1)[0], 'x');
}

}  // namespace
}  // namespace tav::ui
