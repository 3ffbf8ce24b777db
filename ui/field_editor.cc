#include "ui/field_editor.h"

#include <algorithm>

#include "ui/keys.h"

namespace tav::ui {

namespace {
char upper_of(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

int last_used(const std::string& s, size_t from, size_t to) {  // index after the last non-blank
  size_t end = to;
  while (end > from && s[end - 1] == ' ') --end;
  return static_cast<int>(end - from);
}
}  // namespace

LineEditor::LineEditor(std::string_view text, int width, bool upper)
    : text_(text.substr(0, static_cast<size_t>(std::max(width, 0)))), upper_(upper) {
  text_.resize(static_cast<size_t>(std::max(width, 0)), ' ');
}

void LineEditor::type(char c, bool insert) {
  int w = static_cast<int>(text_.size());
  if (w == 0) return;
  if (fresh_) {
    text_.assign(text_.size(), ' ');
    pos_ = 0;
    fresh_ = false;
  }
  if (upper_) c = upper_of(c);
  // A full field keeps taking its last character, as a typewriter at the margin would.
  size_t at = static_cast<size_t>(std::min(pos_, w - 1));
  if (insert) {
    text_.insert(at, 1, c);
    text_.pop_back();
  } else {
    text_[at] = c;
  }
  pos_ = static_cast<int>(at) + 1;
}

bool LineEditor::handle(int key, bool insert) {
  int w = static_cast<int>(text_.size());
  if (is_printable(key)) {
    type(static_cast<char>(key), insert);
    return true;
  }
  switch (key) {
    case kLeft:
      pos_ = std::max(cursor() - 1, 0);
      break;
    case kRight:
      if (pos_ < w - 1) ++pos_;
      break;
    case kHome:
      pos_ = 0;
      break;
    case kEnd:
      pos_ = last_used(text_, 0, text_.size());
      break;
    case kBackspace:
      // From past the end of a full field this takes its last character, so that as many
      // Backspaces as characters typed leave the field empty. On a field just entered (after a
      // refusal too) the cursor stands at its start, where a Backspace would do nothing: it
      // takes the last character instead, as it would after End.
      if (fresh_) pos_ = last_used(text_, 0, text_.size());
      if (pos_ > 0) {
        --pos_;
        text_.erase(static_cast<size_t>(pos_), 1);
        text_.push_back(' ');
      }
      break;
    case kDel:
      if (w > 0) {
        pos_ = cursor();
        text_.erase(static_cast<size_t>(pos_), 1);
        text_.push_back(' ');
      }
      break;
    default:
      return false;
  }
  fresh_ = false;
  return true;
}

TextBoxEditor::TextBoxEditor(std::string_view text, int lines, int width)
    : text_(text.substr(0, static_cast<size_t>(std::max(lines * width, 0)))),
      lines_(std::max(lines, 1)),
      width_(std::max(width, 1)) {
  text_.resize(static_cast<size_t>(lines_ * width_), ' ');
}

bool TextBoxEditor::handle(int key, bool insert) {
  if (is_printable(key)) {
    char c = static_cast<char>(key);
    if (insert) {
      std::string row = text_.substr(static_cast<size_t>(line_ * width_), static_cast<size_t>(width_));
      row.insert(static_cast<size_t>(col_), 1, c);
      row.pop_back();
      text_.replace(static_cast<size_t>(line_ * width_), static_cast<size_t>(width_), row);
    } else {
      at(line_, col_) = c;
    }
    if (col_ < width_ - 1) {
      ++col_;
    } else if (line_ < lines_ - 1) {
      ++line_;
      col_ = 0;
    }
    return true;
  }
  switch (key) {
    case kLeft:
      if (col_ > 0) --col_;
      else if (line_ > 0) --line_, col_ = width_ - 1;
      return true;
    case kRight:
      if (col_ < width_ - 1) ++col_;
      else if (line_ < lines_ - 1) ++line_, col_ = 0;
      return true;
    case kHome:
      col_ = 0;
      return true;
    case kEnd: {
      size_t start = static_cast<size_t>(line_ * width_);
      col_ = std::min(last_used(text_, start, start + static_cast<size_t>(width_)), width_ - 1);
      return true;
    }
    case kBackspace:
    case kDel: {
      if (key == kBackspace) {
        if (col_ == 0) return true;
        --col_;
      }
      size_t start = static_cast<size_t>(line_ * width_);
      text_.erase(start + static_cast<size_t>(col_), 1);
      text_.insert(start + static_cast<size_t>(width_) - 1, 1, ' ');
      return true;
    }
    case kUp:
      if (line_ == 0) return false;
      --line_;
      return true;
    case kDown:
      if (line_ == lines_ - 1) return false;
      ++line_;
      return true;
    case kEnter:
      if (line_ == lines_ - 1) return false;
      ++line_;
      col_ = 0;
      return true;
    default:
      return false;
  }
}

}  // namespace tav::ui
