// How rostel's lines reach a person at a terminal. The records hold code page 437 bytes, and the
// list written to a pipe or a file stays exactly those bytes with each line ended by LF CR, as
// scripts that read it expect. A terminal gets text in its own character set with an ordinary
// line end, and never a control character: a reason holding ESC [ 2 J must not clear the screen.
#pragma once

#include <string>
#include <string_view>

namespace tav {

class LineText {
 public:
  // The exact stream: the bytes as stored, each line ended by LF CR.
  static LineText exact() { return LineText(false, {}); }
  // Text for a terminal whose character set is `codeset`, as nl_langinfo(CODESET) names it
  // ("UTF-8", "ISO-8859-1", "ANSI_X3.4-1968" ...).
  static LineText terminal(std::string codeset) { return LineText(true, std::move(codeset)); }

  // One line as written, its ending included.
  std::string line(std::string_view cp437) const;
  bool for_terminal() const { return terminal_; }

 private:
  LineText(bool terminal, std::string codeset) : terminal_(terminal), codeset_(std::move(codeset)) {}
  bool terminal_;
  std::string codeset_;
};

// Code page 437 bytes as text in `codeset`: every byte as the code page's picture of it (the
// control bytes included: ESC is shown as a left arrow), a picture the character set lacks as
// '?'. A character set the system cannot convert to is taken as ASCII.
std::string terminal_text(std::string_view cp437, const std::string& codeset);

}  // namespace tav
