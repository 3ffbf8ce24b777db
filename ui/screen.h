// The 80x25 screen model the procedures draw into: text, colours, boxes, dividers, shadows,
// blanking, scrolling and the cursor. All positions are 1-based screen rows and columns;
// whatever falls outside the screen is clipped. The model is shown on a Backend by Ui.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ui/backend.h"

namespace tav::ui {

enum Color : uint8_t {
  kBlack = 0, kBlue, kGreen, kCyan, kRed, kMagenta, kBrown, kLightGrey,
  kDarkGrey, kLightBlue, kLightGreen, kLightCyan, kLightRed, kLightMagenta, kYellow, kWhite,
};

// Foreground in bits 0-3, background in bits 4-6 (blink, bit 7, is not set here).
constexpr uint8_t attr(int fg, int bg) {
  return static_cast<uint8_t>((fg & 0x0F) | ((bg & 0x07) << 4));
}
// Reverse colours: the background becomes the foreground and the low three bits of the
// foreground the background.
constexpr uint8_t reverse(uint8_t a) {
  return static_cast<uint8_t>(((a >> 4) & 0x07) | ((a & 0x07) << 4));
}
constexpr uint8_t kNormalAttr = attr(kLightGrey, kBlack);
constexpr uint8_t kShadowAttr = attr(kDarkGrey, kBlack);

struct Rect {
  int top = 1, left = 1, bottom = 1, right = 1;  // inclusive
  int rows() const { return bottom - top + 1; }
  int cols() const { return right - left + 1; }
  bool operator==(const Rect&) const = default;
};

enum class Line : uint8_t { Single, Double };

// The line of each side of a box; corners follow from the sides that meet there.
struct BoxStyle {
  Line top = Line::Double, left = Line::Double, right = Line::Double, bottom = Line::Double;
};
constexpr BoxStyle kDoubleBox{};
constexpr BoxStyle kSingleBox{Line::Single, Line::Single, Line::Single, Line::Single};
// The pop-up calendar's box: single on the top and left, double on the right and bottom.
constexpr BoxStyle kCalendarBox{Line::Single, Line::Single, Line::Double, Line::Double};

// Code page 437 line-drawing bytes the painters use.
namespace box {
constexpr uint8_t kHorzSingle = 0xC4, kHorzDouble = 0xCD, kVertSingle = 0xB3, kVertDouble = 0xBA;
// Corner byte for the horizontal and vertical lines meeting there.
uint8_t top_left(Line horz, Line vert);
uint8_t top_right(Line horz, Line vert);
uint8_t bottom_left(Line horz, Line vert);
uint8_t bottom_right(Line horz, Line vert);
// Tee where a divider of line `divider` meets a side of line `side`.
uint8_t left_tee(Line side, Line divider);
uint8_t right_tee(Line side, Line divider);
}  // namespace box

class Screen {
 public:
  Screen();

  const ScreenImage& image() const { return image_; }
  Cell cell(int row, int col) const;  // a blank cell outside the screen

  // Text in one colour; the bytes are code page 437.
  void put(int row, int col, std::string_view text, uint8_t attr);
  // Text that takes the colours already on the screen there.
  void put_chars(int row, int col, std::string_view text);
  void fill(const Rect& r, uint8_t ch, uint8_t attr);
  void blank(const Rect& r, uint8_t attr) { fill(r, ' ', attr); }
  // Changes the colours only; the characters stay.
  void paint(const Rect& r, uint8_t attr);
  // A box with its inside blanked in the same colour.
  void box(const Rect& r, BoxStyle style, uint8_t attr);
  // A line across a box on `row` from column `left` to `right` (the box's own sides), with
  // tees matching the box's sides: double gives ╠═╣, single gives ╟─╢ on a double box.
  void divider(int row, int left, int right, Line divider, uint8_t attr,
               BoxStyle box_style = kDoubleBox);
  // The standard drop shadow of a box: columns right+1 and right+2 from row top+2 to
  // bottom+1, and row bottom+1 from column left+4 to right+2, turned dark grey on black with
  // the characters kept.
  void shadow(const Rect& box);
  // Moves the rows of r up by `lines` (down when negative); rows vacated become blanks in
  // `attr`.
  void scroll(const Rect& r, int lines, uint8_t attr);

  std::string text(int row, int col, int width) const;  // the characters, as bytes

  // What a window saves when it opens and puts back when it closes.
  std::vector<Cell> save(const Rect& r) const;
  void restore(const Rect& r, const std::vector<Cell>& cells);

  void set_cursor(int row, int col);
  void hide_cursor();

  // Changed since the last call of mark_shown.
  bool dirty() const { return dirty_; }
  void mark_shown() { dirty_ = false; }

  static Rect clip(const Rect& r);

 private:
  Cell* at(int row, int col);  // nullptr outside the screen
  ScreenImage image_;
  bool dirty_ = true;
};

}  // namespace tav::ui
