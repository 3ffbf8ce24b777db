// Editing of one entry field and of a multi-line text box, independent of the screen: the
// text being typed, the cursor position and what each editing key does to them.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

namespace tav::ui {

class LineEditor {
 public:
  // A field entered fresh: the first printable key clears it before it is typed.
  LineEditor(std::string_view text, int width, bool upper);

  // Printable keys, Left, Right, Home, End, Backspace, Del; false for any other key.
  bool handle(int key, bool insert);

  const std::string& text() const { return text_; }
  // 0-based, always inside the field: after the last cell is typed the editing position is
  // past the end, and the cursor is shown on that last cell.
  int cursor() const { return std::max(std::min(pos_, static_cast<int>(text_.size()) - 1), 0); }
  bool fresh() const { return fresh_; }

 private:
  void type(char c, bool insert);
  std::string text_;
  int pos_ = 0;
  bool fresh_ = true;
  bool upper_ = false;
};

// Lines of equal width, as in a memo's note lines. Typing past the end of a line goes on at
// the start of the next one.
class TextBoxEditor {
 public:
  TextBoxEditor(std::string_view text, int lines, int width);

  // Printable keys, Left, Right, Home, End, Backspace, Del, and Up, Down and Enter while they
  // stay inside the box; false for any other key (and for Up on the first line, Down or Enter
  // on the last, which leave the box).
  bool handle(int key, bool insert);

  const std::string& text() const { return text_; }  // lines * width bytes
  int line() const { return line_; }                  // 0-based
  int column() const { return col_; }                 // 0-based

 private:
  char& at(int line, int col) { return text_[static_cast<size_t>(line * width_ + col)]; }
  std::string text_;
  int lines_, width_;
  int line_ = 0, col_ = 0;
};

}  // namespace tav::ui
