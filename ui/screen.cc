/*
 * Implements the screen model. Every painter writes cells through at(), which maps 1-based
 * positions to the 0-based image, returns nullptr off the screen, and sets dirty_ so the Ui knows
 * to show the image again. Rectangle operations clip first and then index freely, while
 * single-cell writers skip each off-screen cell. The box helpers choose code page 437 corner and
 * tee bytes from the line styles that meet there.
 */
#include "ui/screen.h"

#include <algorithm>

namespace tav::ui {

namespace box {

uint8_t top_left(Line h, Line v) {
  // The horizontal line picks the pair, then the vertical line picks within it; a double top with
  // a single left gives 0xD5.
  if (h == Line::Double) return v == Line::Double ? 0xC9 : 0xD5;  // ╔ ╒
  return v == Line::Double ? 0xD6 : 0xDA;                         // ╓ ┌
}
uint8_t top_right(Line h, Line v) {
  if (h == Line::Double) return v == Line::Double ? 0xBB : 0xB8;  // ╗ ╕
  return v == Line::Double ? 0xB7 : 0xBF;                         // ╖ ┐
}
uint8_t bottom_left(Line h, Line v) {
  if (h == Line::Double) return v == Line::Double ? 0xC8 : 0xD4;  // ╚ ╘
  return v == Line::Double ? 0xD3 : 0xC0;                         // ╙ └
}
uint8_t bottom_right(Line h, Line v) {
  if (h == Line::Double) return v == Line::Double ? 0xBC : 0xBE;  // ╝ ╛
  return v == Line::Double ? 0xBD : 0xD9;                         // ╜ ┘
}
uint8_t left_tee(Line side, Line divider) {
  // The side picks the pair and the divider's line the byte; a double side with a single divider
  // gives 0xC7.
  if (side == Line::Double) return divider == Line::Double ? 0xCC : 0xC7;  // ╠ ╟
  return divider == Line::Double ? 0xC6 : 0xC3;                            // ╞ ├
}
uint8_t right_tee(Line side, Line divider) {
  if (side == Line::Double) return divider == Line::Double ? 0xB9 : 0xB6;  // ╣ ╢
  return divider == Line::Double ? 0xB5 : 0xB4;                            // ╡ ┤
}

}  // namespace box

namespace {
uint8_t horizontal(Line l) { return l == Line::Double ? box::kHorzDouble : box::kHorzSingle; }
uint8_t vertical(Line l) { return l == Line::Double ? box::kVertDouble : box::kVertSingle; }
}  // namespace

Screen::Screen() {
  // Starts as blanks in light grey on black; dirty_ starts true so the first frame is shown.
  image_.cells.fill(Cell{' ', kNormalAttr});
}

Rect Screen::clip(const Rect& r) {
  // Clipping can leave bottom below top or right left of left; the loops that use the result then
  // run no rows or columns.
  return {std::max(r.top, 1), std::max(r.left, 1), std::min(r.bottom, kScreenRows),
          std::min(r.right, kScreenCols)};
}

Cell* Screen::at(int row, int col) {
  if (row < 1 || row > kScreenRows || col < 1 || col > kScreenCols) return nullptr;
  return &image_.at(row - 1, col - 1);
}

Cell Screen::cell(int row, int col) const {
  // Reads off the screen give a default Cell instead of failing, so text() over the edge still
  // returns width bytes.
  if (row < 1 || row > kScreenRows || col < 1 || col > kScreenCols) return Cell{};
  return image_.at(row - 1, col - 1);
}

void Screen::put(int row, int col, std::string_view text, uint8_t a) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (Cell* c = at(row, col + static_cast<int>(i))) {
      *c = Cell{static_cast<uint8_t>(text[i]), a};
      dirty_ = true;
    }
  }
}

void Screen::put_chars(int row, int col, std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (Cell* c = at(row, col + static_cast<int>(i))) {
      c->ch = static_cast<uint8_t>(text[i]);
      dirty_ = true;
    }
  }
}

void Screen::fill(const Rect& r, uint8_t ch, uint8_t a) {
  Rect c = clip(r);
  for (int row = c.top; row <= c.bottom; ++row) {
    // at() is used without a null check, since clip keeps each position on the screen.
    for (int col = c.left; col <= c.right; ++col) *at(row, col) = Cell{ch, a};
  }
  // dirty_ is set even when the rect lies wholly off the screen and nothing changed.
  dirty_ = true;
}

void Screen::paint(const Rect& r, uint8_t a) {
  Rect c = clip(r);
  for (int row = c.top; row <= c.bottom; ++row) {
    for (int col = c.left; col <= c.right; ++col) at(row, col)->attr = a;
  }
  dirty_ = true;
}

void Screen::box(const Rect& r, BoxStyle s, uint8_t a) {
  fill(r, ' ', a);
  // A box under 2 by 2 stays a plain blank area. r is not clipped, so the sides go through set,
  // which skips off-screen cells.
  if (r.rows() < 2 || r.cols() < 2) return;
  auto set = [&](int row, int col, uint8_t ch) {
    if (Cell* c = at(row, col)) *c = Cell{ch, a};
  };
  // The sides run between the corners, which are set last with bytes matching the two lines that
  // meet there.
  for (int col = r.left + 1; col < r.right; ++col) {
    set(r.top, col, horizontal(s.top));
    set(r.bottom, col, horizontal(s.bottom));
  }
  for (int row = r.top + 1; row < r.bottom; ++row) {
    set(row, r.left, vertical(s.left));
    set(row, r.right, vertical(s.right));
  }
  set(r.top, r.left, box::top_left(s.top, s.left));
  set(r.top, r.right, box::top_right(s.top, s.right));
  set(r.bottom, r.left, box::bottom_left(s.bottom, s.left));
  set(r.bottom, r.right, box::bottom_right(s.bottom, s.right));
}

void Screen::divider(int row, int left, int right, Line d, uint8_t a, BoxStyle s) {
  // A divider needs at least two columns, one for each tee.
  if (right <= left) return;
  auto set = [&](int col, uint8_t ch) {
    if (Cell* c = at(row, col)) *c = Cell{ch, a};
  };
  set(left, box::left_tee(s.left, d));
  for (int col = left + 1; col < right; ++col) set(col, horizontal(d));
  set(right, box::right_tee(s.right, d));
  dirty_ = true;
}

void Screen::shadow(const Rect& b) {
  // Only colours change, so the shadowed characters stay readable. A box on rows 5 to 10, columns
  // 20 to 40, darkens columns 41 to 42 on rows 7 to 11, and row 11 from column 24 to 42.
  paint({b.top + 2, b.right + 1, b.bottom + 1, b.right + 2}, kShadowAttr);
  paint({b.bottom + 1, b.left + 4, b.bottom + 1, b.right + 2}, kShadowAttr);
}

void Screen::scroll(const Rect& r, int lines, uint8_t a) {
  Rect c = clip(r);
  int n = c.rows();
  if (lines == 0 || n <= 0 || c.cols() <= 0) return;
  // Scrolling by the whole height or more just blanks the area.
  if (lines >= n || -lines >= n) {
    fill(c, ' ', a);
    return;
  }
  auto copy_row = [&](int to, int from) {
    for (int col = c.left; col <= c.right; ++col) *at(to, col) = *at(from, col);
  };
  if (lines > 0) {
    // Copying runs top row first, so each source row is read before it is overwritten. Rows 1 to 5
    // by 2 copy 3 to 1, 4 to 2 and 5 to 3, then blank 4 and 5.
    for (int row = c.top; row + lines <= c.bottom; ++row) copy_row(row, row + lines);
    fill({c.bottom - lines + 1, c.left, c.bottom, c.right}, ' ', a);
  } else {
    int down = -lines;
    // Downward, the copy runs from the bottom so that no source row is overwritten before it is
    // read.
    for (int row = c.bottom; row - down >= c.top; --row) copy_row(row, row - down);
    fill({c.top, c.left, c.top + down - 1, c.right}, ' ', a);
  }
  dirty_ = true;
}

std::string Screen::text(int row, int col, int width) const {
  std::string s;
  // Off-screen columns read as the default Cell's character.
  for (int i = 0; i < width; ++i) s.push_back(static_cast<char>(cell(row, col + i).ch));
  return s;
}

std::vector<Cell> Screen::save(const Rect& r) const {
  Rect c = clip(r);
  std::vector<Cell> out;
  for (int row = c.top; row <= c.bottom; ++row) {
    // Cells go row by row, left to right, over the clipped rect only; restore must get the same
    // rect so they line up.
    for (int col = c.left; col <= c.right; ++col) out.push_back(cell(row, col));
  }
  return out;
}

void Screen::restore(const Rect& r, const std::vector<Cell>& cells) {
  Rect c = clip(r);
  size_t i = 0;
  for (int row = c.top; row <= c.bottom; ++row) {
    // Stops when the cells run out, leaving the rest unchanged; extra cells are ignored.
    for (int col = c.left; col <= c.right && i < cells.size(); ++col) *at(row, col) = cells[i++];
  }
  dirty_ = true;
}

void Screen::set_cursor(int row, int col) {
  // An off-screen position puts the cursor at the nearest edge instead of being dropped; the image
  // holds it 0-based.
  image_.cursor_row = std::clamp(row, 1, kScreenRows) - 1;
  image_.cursor_col = std::clamp(col, 1, kScreenCols) - 1;
  image_.cursor_visible = true;
  dirty_ = true;
}

void Screen::hide_cursor() {
  // Marks dirty only when the cursor was showing, so repeated calls cause no redraw.
  if (image_.cursor_visible) dirty_ = true;
  image_.cursor_visible = false;
}

}  // namespace tav::ui
