// Windows described as data: size and place, colour, help id, boxes, dividers, painted areas,
// fixed texts, and the fields with their positions, display formats and variables. Positions
// inside a window are rows and columns counted from 1.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ui/display_format.h"
#include "ui/screen.h"
#include "ui/var.h"

namespace tav::ui {

struct BoxDesc {
  int top = 1, left = 1, bottom = 1, right = 1;
  BoxStyle style = kDoubleBox;
  std::optional<uint8_t> attr;  // the window's colour when absent
  bool shadow = false;          // the standard drop shadow
};

// A line across box `box` (index into WindowDesc::boxes) on `row`, joined to its sides.
struct DividerDesc {
  int row = 1;
  Line line = Line::Double;
  int box = 0;
};

// Colours laid over an area; the characters stay.
struct PaintDesc {
  int row = 1, col = 1, rows = 1, cols = 1;
  uint8_t attr = kNormalAttr;
};

// A fixed text, repeated `across` times along the row and the whole repeated `down` rows.
// Without attr it takes the colours already there (the box or a painted area).
struct TextDesc {
  int row = 1, col = 1;
  std::string text;
  std::optional<uint8_t> attr;
  int down = 1, across = 1;
};

enum class FieldKind {
  kEntry,    // typed value in a display format
  kDisplay,  // shown only
  kStop,     // the cursor waits there for one key
  kChoice,   // one of a group of texts; stores the chosen text cut or padded to the variable
  kMenu,     // a list of entries with a highlight; Enter chooses
  kTextBox,  // several lines of text
  kList,     // a list area of rows (or a grid of cells) with a select bar
};

// An entry of a choice group or a menu.
struct Item {
  int row = 1, col = 1;
  std::string text;
  std::optional<uint8_t> attr;
};

struct FieldDesc {
  FieldKind kind = FieldKind::kEntry;
  int row = 1, col = 1;  // the value (entry, display, choice), the stop, the text box's or
                         // the list's top-left cell
  Format format;         // entry, display, choice value
  VarPtr var;            // entry, display, choice, menu (optional), text box
  std::optional<uint8_t> attr;  // the colours on screen at row, col when absent
  std::vector<Item> items;      // choice, menu
  int rows = 1;                 // text box lines, list rows
  int width = 0;                // text box line, menu highlight, list cell
  int columns = 1;              // list: cells across; cells are numbered down each column first
  int column_step = 0;          // list: columns from one cell to the next across
  std::optional<uint8_t> bar_attr;  // menu and list; the reverse of their colours when absent
  bool bar_moves = false;  // list: arrow keys move the bar inside; leaving the top or bottom row
                           // ends the input with Up or Down

  FieldDesc& with_attr(uint8_t a) { attr = a; return *this; }
  FieldDesc& with_bar(uint8_t a) { bar_attr = a; return *this; }
  FieldDesc& moving_bar() { bar_moves = true; return *this; }
};

// Builders, so that descs read as lists without naming every member.
inline BoxDesc frame(int top, int left, int bottom, int right, BoxStyle style = kDoubleBox,
                     bool shadow = false) {
  BoxDesc b;
  b.top = top, b.left = left, b.bottom = bottom, b.right = right, b.style = style;
  b.shadow = shadow;
  return b;
}
// A box with the standard drop shadow.
inline BoxDesc shadowed(int top, int left, int bottom, int right, BoxStyle style = kDoubleBox) {
  return frame(top, left, bottom, right, style, true);
}
inline DividerDesc divider(int row, Line line = Line::Double, int box = 0) {
  DividerDesc d;
  d.row = row, d.line = line, d.box = box;
  return d;
}
inline PaintDesc painted(int row, int col, int rows, int cols, uint8_t a) {
  PaintDesc p;
  p.row = row, p.col = col, p.rows = rows, p.cols = cols, p.attr = a;
  return p;
}
inline TextDesc label(int row, int col, std::string text, std::optional<uint8_t> a = {}) {
  TextDesc t;
  t.row = row, t.col = col, t.text = std::move(text), t.attr = a;
  return t;
}
inline TextDesc repeated(int row, int col, std::string text, int across, int down = 1,
                         std::optional<uint8_t> a = {}) {
  TextDesc t = label(row, col, std::move(text), a);
  t.across = across, t.down = down;
  return t;
}

FieldDesc entry(int row, int col, Format f, VarPtr v);
FieldDesc display(int row, int col, Format f, VarPtr v);
FieldDesc stop(int row, int col);
FieldDesc choice(int row, int col, Format value_format, VarPtr v, std::vector<Item> items);
FieldDesc menu(std::vector<Item> items, int width, VarPtr v = nullptr);
FieldDesc text_box(int row, int col, int lines, int width, VarPtr v);
FieldDesc list(int row, int col, int rows, int width);
FieldDesc grid(int row, int col, int rows, int columns, int width, int column_step);

struct WindowDesc {
  int rows = 25, cols = 80;
  std::optional<int> row, col;  // fixed top-left screen position; centred when absent
  uint8_t color = kNormalAttr;  // fills the boxes, or the whole window when it has none
  std::string help;             // help topic for F1
  std::vector<BoxDesc> boxes;
  std::vector<DividerDesc> dividers;
  std::vector<PaintDesc> paints;
  std::vector<TextDesc> texts;
  std::vector<FieldDesc> fields;    // input fields, numbered from 1 in input order
  std::vector<FieldDesc> displays;  // display-only fields
};

}  // namespace tav::ui
