#include "ui/tools/printer_text.h"

#include <gtest/gtest.h>

namespace tav::ui {
namespace {

TEST(PrinterText, OverstrikeFormFeedsAndCodePage) {
  const std::string stream =
      "Name      Due\r"          // CR without LF: the next text prints over this line
      "____   x  ___\r\n"        // underscores underline; other characters replace
      "B\bBob  \xC9\xCD\xBB\r\n"  // backspace overstrike, box characters
      "\r\n"
      "x\f"                       // form feed ends the page
      "\x1b" "E\x1b(s3B\x1b!\x08" "Page two\x0f\r\n\f";  // printer controls vanish
  EXPECT_EQ(printer_stream_to_text(stream),
            "----- page 1 -----\n"
            "Name   x  Due\n"
            "Bob  ╔═╗\n"
            "\n"
            "x\n"
            "----- page 2 -----\n"
            "Page two\n");
}

TEST(PrinterText, BlanksDoNotEraseAndEmptyPagesCount) {
  EXPECT_EQ(printer_stream_to_text("abc\r  \rx"), "----- page 1 -----\nxbc\n");
  EXPECT_EQ(printer_stream_to_text("a\f\fb"),
            "----- page 1 -----\na\n----- page 2 -----\n----- page 3 -----\nb\n");
  EXPECT_EQ(printer_stream_to_text("a  \r___"), "----- page 1 -----\na__\n");
  EXPECT_EQ(printer_stream_to_text(""), "");
  EXPECT_EQ(printer_stream_to_text("\tx"), "----- page 1 -----\n        x\n");
}

}  // namespace
}  // namespace tav::ui
