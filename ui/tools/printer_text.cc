#include "ui/tools/printer_text.h"

#include "ui/cp437.h"

namespace tav::ui {

namespace {

// Epson-style Esc commands that take one parameter byte (bold, underline, pitch, ...).
constexpr std::string_view kOneParameter = "!-WxSlQJ3AUwpNkq";

class Printout {
 public:
  void byte(uint8_t b) {
    switch (b) {
      case '\r': col_ = 0; return;
      case '\n': end_line(); return;
      case '\f': new_page(); return;
      case '\b': if (col_ > 0) --col_; return;
      case '\t': col_ = (col_ / 8 + 1) * 8; return;
      default: break;
    }
    if (b < 0x20) return;  // printer controls (condensed, double width, ...) show nothing
    if (line_.size() <= col_) line_.resize(col_ + 1, ' ');
    // Later characters win, but a blank leaves what is there and an underscore only
    // underlines it: the text stays readable.
    char& cell = line_[col_];
    if (b != ' ' && (b != '_' || cell == ' ')) cell = static_cast<char>(b);
    ++col_;
    touched_ = true;
  }

  std::string finish() {
    if (touched_ || !line_.empty()) end_line();
    return std::move(out_);
  }

 private:
  void end_line() {
    if (!page_started_) {
      out_ += "----- page " + std::to_string(page_) + " -----\n";
      page_started_ = true;
    }
    const size_t end = line_.find_last_not_of(' ');
    out_ += cp437_to_utf8(std::string_view(line_).substr(0, end == std::string::npos ? 0 : end + 1));
    out_ += '\n';
    line_.clear();
    col_ = 0;
    touched_ = false;
  }

  void new_page() {
    if (touched_ || !line_.empty()) end_line();
    if (!page_started_) {  // an empty page still counts
      out_ += "----- page " + std::to_string(page_) + " -----\n";
    }
    ++page_;
    page_started_ = false;
  }

  std::string out_;
  std::string line_;
  size_t col_ = 0;
  bool touched_ = false;  // something was printed on this line, blanks included
  int page_ = 1;
  bool page_started_ = false;
};

}  // namespace

std::string printer_stream_to_text(std::string_view stream) {
  Printout p;
  size_t i = 0;
  while (i < stream.size()) {
    const auto b = static_cast<uint8_t>(stream[i++]);
    if (b != 0x1B) {
      p.byte(b);
      continue;
    }
    if (i >= stream.size()) break;
    const auto cmd = static_cast<uint8_t>(stream[i++]);
    if (kOneParameter.find(static_cast<char>(cmd)) != std::string_view::npos) {
      ++i;
    } else if (cmd >= 0x22 && cmd <= 0x2F) {
      // Parameterised (PCL) sequence: runs to its upper-case final letter.
      size_t limit = i + 32;
      while (i < stream.size() && i < limit) {
        const auto c = static_cast<uint8_t>(stream[i++]);
        if (c >= 0x40 && c <= 0x5E) break;
      }
    }
  }
  return p.finish();
}

}  // namespace tav::ui
