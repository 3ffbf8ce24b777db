// The list as a person at a terminal sees it, in each kind of character set, beside the exact
// stream that pipes and files keep.
#include "rostel/terminal_text.h"

#include <gtest/gtest.h>

#include <vector>

namespace tav {
namespace {

TEST(TerminalText, EachCharacterSetGetsItsOwnTextAndNoControlBytes) {
  struct Case {
    const char* codeset;
    std::string cp437;
    std::string shown;
  };
  const std::string cafe = "Caf\x82 in Z\x81rich";  // code page 437 é and ü
  const std::string clear = "\x1b[2J\x1b[H gone";   // ESC [ 2 J ESC [ H
  const std::vector<Case> cases = {
      {"UTF-8", cafe, "Caf\xc3\xa9 in Z\xc3\xbcrich"},
      {"utf8", cafe, "Caf\xc3\xa9 in Z\xc3\xbcrich"},
      {"ISO-8859-1", cafe, "Caf\xe9 in Z\xfcrich"},
      {"ANSI_X3.4-1968", cafe, "Caf? in Z?rich"},
      {"NO-SUCH-SET", cafe, "Caf? in Z?rich"},
      {"UTF-8", clear, "\xe2\x86\x90[2J\xe2\x86\x90[H gone"},  // ← [2J
      {"ISO-8859-1", clear, "?[2J?[H gone"},
      {"ANSI_X3.4-1968", clear, "?[2J?[H gone"},
      {"UTF-8", std::string("a\rb\nc\x07\x7f", 7), "a\xe2\x99\xaa" "b\xe2\x97\x99" "c\xe2\x80\xa2\xe2\x8c\x82"},
      {"ISO-8859-1", std::string("\xab\xf8\xe1", 3), "\xbd\xb0\xdf"},  // ½ ° ß
      {"UTF-8", std::string(1, '\0'), " "},
      {"UTF-8", "", ""},
  };
  for (const Case& c : cases) {
    std::string shown = terminal_text(c.cp437, c.codeset);
    EXPECT_EQ(shown, c.shown) << c.codeset << " \"" << c.cp437 << '"';
    for (unsigned char b : shown) {
      EXPECT_FALSE(b < 0x20 || b == 0x7F) << c.codeset << ": control byte " << int(b);
    }
  }
}

TEST(TerminalText, TheExactStreamKeepsTheBytesAndTheLineEnd) {
  const std::string bytes = "ann out until 15:30 (\x1b[2J Caf\x82)";
  EXPECT_EQ(LineText::exact().line(bytes), bytes + "\n\r");
  EXPECT_EQ(LineText::terminal("UTF-8").line("ann (Caf\x82)"), "ann (Caf\xc3\xa9)\n");
}

}  // namespace
}  // namespace tav
