// The printer types an office starts with, and what each of a type's sixty control strings is
// for. Every type keeps the same meaning for the same number; a blank string means the printer
// needs nothing sent for it (or cannot do it). Each string is at most 9 bytes; a report sends
// all nine characters, so a shorter string is followed by blanks on the paper line, which is
// harmless.
//
//   k   meaning
//   1   reset the printer to its power-on settings
//   2   eject the page (form feed)
//   3   10 characters per inch (pica)
//   4   12 characters per inch (elite)
//   5   bold on                          6   bold off
//   7   compressed print on: at least 132 columns on a letter-width line
//   8   compressed print off (back to 10 characters per inch)
//   9   underline on                     10  underline off
//   11  italic on                        12  italic off
//   13  double width on                  14  double width off
//   15  double strike on                 16  double strike off
//   17  superscript on                   18  subscript on
//   19  superscript and subscript off
//   20  draft quality                    21  letter quality
//   22  proportional spacing on          23  proportional spacing off
//   24  portrait                         25  landscape (page printers only)
//   26  6 lines per inch                 27  8 lines per inch
//   28 .. 40  free (blank)
//   41  wide report page set-up on: 8 lines per inch, and no skip over the page perforation
//       where the printer would skip on its own (the report sends its own form feed)
//   42  wide report page set-up off: 6 lines per inch, the perforation skip back as usual
//   43 .. 55  free (blank)
//   56  character set back to the printer's usual one
//   57  character set with the box-drawing characters of code page 437
//   58 .. 60  free (blank)
//
// The monthly calendar, 132 columns and up to 71 lines, sends 7, 57 and 41 before a month and
// 8, 56 and 42 after it: compressed print, the box-drawing characters and the tight line
// spacing for the grid, then everything back. A page printer (PCL) fits 132 columns of its
// 16.67-pitch font across a portrait letter page, so no landscape is needed; changing the
// orientation there would eject the page before the calendar's own form feed.
//
// The office starts with the plain-text type marked, so the calendar can be printed at once
// (to a file or a printer that needs no control codes); the manager marks the office's own
// printer type and may unmark the plain one.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "data/printers.h"

namespace tav::data {

// What control string k (1 .. 60) is for; "" for the free numbers.
std::string_view printer_control_meaning(int k);

struct PrinterType {
  std::string name;                                 // at most 30 characters
  int number = 0;                                   // PR1.NUMBER
  std::array<std::string, kPrinterControls> controls;  // [k - 1], each at most 9 bytes
  bool marked = false;
};

// The types PRINTER1.DAT is supplied with, the plain-text one first.
const std::vector<PrinterType>& supplied_printer_types();

// Adds every supplied type to an open printer types file.
void add_supplied_printer_types(PrinterFile& PR1);

}  // namespace tav::data
