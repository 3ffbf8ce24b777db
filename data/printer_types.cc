/*
 * Builds the printer types an office is supplied with, each as a name, a number, a marked flag and
 * sixty control strings. The control strings come from a few command-set builders, which return
 * maps from control number to bytes. make_type checks and copies each map into an array indexed by
 * number minus one, so unlisted numbers stay blank. The list is built once, on first use, and
 * add_supplied_printer_types writes it into an open printer file, record by record, in list order.
 */
#include "data/printer_types.h"

#include <map>
#include <stdexcept>

namespace tav::data {
namespace {

// Index k - 1 holds the meaning of control k. The free numbers are empty strings, so the array
// covers all sixty numbers.
constexpr std::string_view kMeanings[kPrinterControls] = {
    "reset the printer",                          // 1
    "eject the page",                             // 2
    "10 characters per inch",                     // 3
    "12 characters per inch",                     // 4
    "bold on",                                    // 5
    "bold off",                                   // 6
    "compressed print on (132 columns or more)",  // 7
    "compressed print off",                       // 8
    "underline on",                               // 9
    "underline off",                              // 10
    "italic on",                                  // 11
    "italic off",                                 // 12
    "double width on",                            // 13
    "double width off",                           // 14
    "double strike on",                           // 15
    "double strike off",                          // 16
    "superscript on",                             // 17
    "subscript on",                               // 18
    "superscript and subscript off",              // 19
    "draft quality",                              // 20
    "letter quality",                             // 21
    "proportional spacing on",                    // 22
    "proportional spacing off",                   // 23
    "portrait",                                   // 24
    "landscape",                                  // 25
    "6 lines per inch",                           // 26
    "8 lines per inch",                           // 27
    "", "", "", "", "", "", "", "", "", "", "", "", "",  // 28 .. 40
    "wide report page set-up on",                 // 41
    "wide report page set-up off",                // 42
    "", "", "", "", "", "", "", "", "", "", "", "", "",  // 43 .. 55
    "character set back to the usual one",        // 56
    "character set with box-drawing characters",  // 57
    "", "", "",                                   // 58 .. 60
};

constexpr char ESC = '\x1b';

// Every escape command is built by putting the escape byte in front of its text.
std::string esc(std::string_view rest) {
  std::string s(1, ESC);
  s.append(rest);
  return s;
}

// A number missing from controls keeps an empty string, which the file stores as a blank control.
PrinterType make_type(std::string name, int number, const std::map<int, std::string>& controls,
                      bool marked = false) {
  PrinterType t;
  t.name = std::move(name);
  t.number = number;
  t.marked = marked;
  for (const auto& [k, s] : controls) {
    // This rejects any number outside 1 to 60 and any string longer than the nine bytes a control
    // field holds. The exception names the number, so a wrong table entry fails as soon as the
    // list is first built.
    if (k < 1 || k > kPrinterControls || s.size() > 9) throw std::logic_error("printer control " + std::to_string(k));
    t.controls[static_cast<size_t>(k - 1)] = s;
  }
  return t;
}

// Epson ESC/P, the dot-matrix command set most printers understand.
std::map<int, std::string> escp_controls(bool letter_quality) {
  // Each entry pairs a control number with its bytes, and the meanings table gives the meaning of
  // each number. Numbers missing here stay blank for this type.
  std::map<int, std::string> c = {
      {1, esc("@")},        {2, "\x0c"},         {3, esc("P")},       {4, esc("M")},
      {5, esc("E")},        {6, esc("F")},       {7, "\x0f"},         {8, "\x12"},
      {9, esc("-1")},       {10, esc("-0")},     {11, esc("4")},      {12, esc("5")},
      {13, esc("W1")},      {14, esc("W0")},     {15, esc("G")},      {16, esc("H")},
      {17, esc("S0")},      {18, esc("S1")},     {19, esc("T")},      {22, esc("p1")},
      {23, esc("p0")},      {26, esc("2")},      {27, esc("0")},      {41, esc("0")},
      {42, esc("2")},       {57, esc("t\x01")},
  };
  // Only the letter-quality set gets controls 20 and 21. The 9-pin and Okidata types, built with
  // false, leave them blank.
  if (letter_quality) {
    c[20] = esc("x0");
    c[21] = esc("x1");
  }
  return c;
}

// IBM Proprinter: code page 437 is its own character set, so 56 and 57 stay blank.
std::map<int, std::string> proprinter_controls() {
  // This set has no entry for control 1, so that type sends nothing to reset. Controls 26 and 42
  // join two commands in one string, which still fits in nine bytes.
  return {
      {2, "\x0c"},          {3, "\x12"},         {4, esc(":")},       {5, esc("E")},
      {6, esc("F")},        {7, "\x0f"},         {8, "\x12"},         {9, esc("-1")},
      {10, esc("-0")},      {13, esc("W1")},     {14, esc("W0")},     {15, esc("G")},
      {16, esc("H")},       {17, esc("S0")},     {18, esc("S1")},     {19, esc("T")},
      {26, esc("A\x0c") + esc("2")},             {27, esc("0")},      {41, esc("0")},
      {42, esc("A\x0c") + esc("2")},
  };
}

// HP PCL. 132 columns fit a portrait page in the 16.67-pitch font; PC-8 is the symbol set with
// the box-drawing characters, Roman-8 the printers' usual one. The "&l" commands combine: 8 lines
// per inch with the perforation skip off, and back.
std::map<int, std::string> pcl_controls(bool laser) {
  // Control 7 is the longest string here: the escape byte plus eight characters, which is nine
  // bytes, the limit.
  std::map<int, std::string> c = {
      {1, esc("E")},         {2, "\x0c"},            {3, esc("(s10H")},     {4, esc("(s12H")},
      {5, esc("(s3B")},      {6, esc("(s0B")},       {7, esc("(s16.67H")}, {8, esc("(s10H")},
      {9, esc("&d0D")},      {10, esc("&d@")},       {11, esc("(s1S")},     {12, esc("(s0S")},
      {20, esc("(s1Q")},     {21, esc("(s2Q")},      {22, esc("(s1P")},     {23, esc("(s0P")},
      {24, esc("&l0O")},     {26, esc("&l6D")},      {27, esc("&l8D")},     {41, esc("&l8d0L")},
      {42, esc("&l6d1L")},   {56, esc("(8U")},       {57, esc("(10U")},
  };
  // Only the laser type gets control 25. For the other type, built with false, landscape stays
  // blank.
  if (laser) c[25] = esc("&l1O");
  return c;
}

// The numbers run from 1 to 7 in list order, and only the plain-text type, which is first, is
// marked.
std::vector<PrinterType> make_supplied() {
  return {
      make_type("Plain Text (no control codes)", 1, {}, true),
      make_type("Epson ESC/P 9-pin (FX, LX)", 2, escp_controls(false)),
      make_type("Epson ESC/P 24-pin (LQ)", 3, escp_controls(true)),
      make_type("IBM Proprinter", 4, proprinter_controls()),
      make_type("HP LaserJet (PCL 5)", 5, pcl_controls(true)),
      make_type("HP DeskJet (PCL 3)", 6, pcl_controls(false)),
      make_type("Okidata Microline (Epson mode)", 7, escp_controls(false)),
  };
}

}  // namespace

// A number out of range gives an empty view, the same as a free number.
std::string_view printer_control_meaning(int k) {
  if (k < 1 || k > kPrinterControls) return {};
  return kMeanings[k - 1];
}

const std::vector<PrinterType>& supplied_printer_types() {
  // The list is built on the first call and kept for the rest of the run. A table error throws
  // from this first call.
  static const std::vector<PrinterType> types = make_supplied();
  return types;
}

void add_supplied_printer_types(PrinterFile& PR1) {
  for (const PrinterType& t : supplied_printer_types()) {
    // Clearing first keeps fields from the previous type out of this record.
    PR1.CLEAR();
    PR1.NAME = t.name;
    PR1.NUMBER = t.number;
    // All sixty controls are written, blanks included, through the 1-based control accessor.
    for (int k = 1; k <= kPrinterControls; ++k) PR1.control(k) = t.controls[static_cast<size_t>(k - 1)];
    PR1.MARKED = t.marked ? 1 : 0;
    PR1.ADD();
    // The loop stops at the first add that fails and leaves the engine's error code set. The
    // caller checks that code, and types after the failed one are not added.
    if (PR1.engine().error_code() != 0) return;
  }
}

}  // namespace tav::data
