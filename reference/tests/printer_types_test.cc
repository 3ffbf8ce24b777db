// The printer types: marking and unmarking through the verify form, the triangles on marked
// types, the locator, Ins and Del, and the pick list of marked types that reports open.
#include "reference/printer_types.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reference/pick_a_prt.h"
#include "reference/tests/reference_fixture.h"

namespace tav {
namespace {

// The printer type window's top-left corner is at screen row 3, column 23: list rows from
// screen row 6, the triangles at columns 25 and 56, the name from column 26.
constexpr int kFirstRow = 6, kRightMark = 25, kName = 26, kLeftMark = 56;
constexpr uint8_t kRightTriangle = 16, kLeftTriangle = 17;

struct PrinterTypesTest : testing::ReferenceOffice {
  void add_type(const std::string& name, bool marked) {
    auto& PR1 = jo.st.PR1;
    PR1.CLEAR();
    PR1.NAME = name;
    PR1.CONTROL7 = "\x1b" "E";
    PR1.MARKED = marked ? 1 : 0;
    PR1.ADD();
    ASSERT_EQ(jo.st.engine().error_code(), 0);
  }
  bool marked_in_file(const std::string& name) {
    auto& PR1 = jo.st.PR1;
    PR1.CLEAR();
    PR1.NAME = name;
    PR1.GET(PR1.NAME_KEY);
    EXPECT_EQ(jo.st.engine().error_code(), 0) << name;
    return PR1.MARKED != 0;
  }
  // The name on the row under the select bar (the only row not in the window's colours).
  std::string bar_name(const testing::OfficeStation& s) const {
    for (int r = kFirstRow; r < kFirstRow + 13; ++r) {
      if (s.attr(r, kName) == ui::attr(ui::kWhite, ui::kBrown)) continue;
      std::string name = s.text(r, kName, 30);
      return name.erase(name.find_last_not_of(' ') + 1);
    }
    return "(no bar)";
  }
  // The names on the list rows, and whether each row shows both triangles.
  struct Shown {
    std::string name;
    bool marked;
    bool operator==(const Shown&) const = default;
  };
  std::vector<Shown> shown(const testing::OfficeStation& s) const {
    std::vector<Shown> rows;
    for (int r = kFirstRow; r < kFirstRow + 13; ++r) {
      std::string name = s.text(r, kName, 30);
      name.erase(name.find_last_not_of(' ') + 1);
      if (name.empty()) continue;
      const uint8_t right = s.screen().at(r - 1, kRightMark - 1).ch;
      const uint8_t left = s.screen().at(r - 1, kLeftMark - 1).ch;
      EXPECT_EQ(right == kRightTriangle, left == kLeftTriangle) << name;
      rows.push_back({name, right == kRightTriangle});
    }
    return rows;
  }
};

TEST_F(PrinterTypesTest, MarkingShowsTrianglesAndThePickListHasExactlyTheMarkedTypes) {
  for (const char* n : {"Zeta Jet", "Epson FX", "HP LaserJet", "Diablo 630", "Okidata"}) add_type(n, false);
  // Enter on a type, Enter on the dot, Enter at the prompt: marked. Down to the next row between.
  jo.st.ACTION = Request::kDone;
  jo.run_to_end({"Down", "Enter", "Enter", "Enter", "Down", "Down", "Enter", "Enter", "Enter"},
                [&] { PRT_PICK_TBL(jo.st); });
  const std::vector<Shown> all = {{"Diablo 630", false}, {"Epson FX", true}, {"HP LaserJet", false},
                                  {"Okidata", true},     {"Zeta Jet", false}};
  EXPECT_EQ(shown(jo), all);
  EXPECT_TRUE(marked_in_file("Epson FX"));
  EXPECT_TRUE(marked_in_file("okidata"));
  EXPECT_FALSE(marked_in_file("HP LaserJet"));

  // Another station's pick list: the two marked types in name order and nothing else.
  boss.st.PR1.CLEAR();
  boss.st.ACTION = Request::kPick;
  boss.run_to_end({}, [&] { PICK_A_PRT(boss.st); });
  EXPECT_EQ(shown(boss), (std::vector<Shown>{{"Epson FX", true}, {"Okidata", true}}));
  // Down past the last marked type stays on it; Enter picks it.
  boss.st.ACTION = Request::kPick;
  boss.backend.add({"Down", "Down", "Enter"});
  PICK_A_PRT(boss.st);
  EXPECT_EQ(boss.st.ACTION, Request::kDone);
  EXPECT_EQ(boss.st.PR1.NAME.str(), "Okidata");
  EXPECT_EQ(boss.st.PR1.CONTROL7.str(), "\x1b" "E");
}

TEST_F(PrinterTypesTest, PickListWithNothingMarkedClosesAtOnce) {
  for (const char* n : {"Epson FX", "Okidata"}) add_type(n, false);
  jo.st.PR1.CLEAR();
  jo.st.ACTION = Request::kPick;
  jo.backend.add({"Enter"});
  PICK_A_PRT(jo.st);
  EXPECT_EQ(jo.st.ACTION, Request::kPick);
  EXPECT_EQ(jo.backend.keys_left(), 1u);
  // The pick list adds and deletes nothing: Ins, Del and Enter outside pick mode change nothing.
  add_type("Star NX", true);
  jo.st.ACTION = Request::kDone;
  jo.backend.add({"Ins", "Del", "Enter", "Esc"});
  PICK_A_PRT(jo.st);
  EXPECT_EQ(jo.backend.keys_left(), 0u);
  EXPECT_EQ(jo.st.PR1.RECORDS(), 3);
  EXPECT_TRUE(marked_in_file("Star NX"));
}

TEST_F(PrinterTypesTest, TheVerifyPromptDecides) {
  add_type("Epson FX", true);
  struct Case {
    const char* what;
    std::initializer_list<std::string> keys;
    bool marked_after;
    int beeps;
  };
  const Case cases[] = {
      {"Enter, Enter toggles", {"Enter", "Enter", "Enter"}, false, 0},
      {"confirming again toggles back", {"Enter", "Enter", "Enter"}, true, 0},
      {"Ctrl+Enter on the dot stores at once", {"Enter", "Ctrl+Enter"}, false, 0},
      {"Ctrl+Enter at the prompt stores", {"Enter", "Enter", "Ctrl+Enter"}, true, 0},
      {"Esc at the prompt keeps the old mark", {"Enter", "Enter", "Esc"}, true, 0},
      {"Esc on the dot keeps the old mark", {"Enter", "Esc"}, true, 0},
      {"other keys at the prompt beep and wait", {"Enter", "Enter", "x", "Up", "Enter"}, false, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int beeps = jo.backend.beeps();
    jo.st.ACTION = Request::kDone;
    jo.run_to_end(c.keys, [&] { PRT_PICK_TBL(jo.st); });
    EXPECT_EQ(jo.backend.beeps() - beeps, c.beeps);
    EXPECT_EQ(marked_in_file("Epson FX"), c.marked_after);
    EXPECT_EQ(shown(jo), (std::vector<Shown>{{"Epson FX", c.marked_after}}));
  }
}

TEST_F(PrinterTypesTest, VerifyFormShowsTheNameAndTheDot) {
  add_type("Epson FX", false);
  jo.st.ACTION = Request::kDone;
  jo.run_to_end({"Enter"}, [&] { PRT_PICK_TBL(jo.st); });
  // The 8 x 50 form is centred: its top-left corner at screen row 9, column 16.
  EXPECT_EQ(jo.text(10, 26, 29), "Verify Printer Type Selection");
  EXPECT_EQ(jo.text(12, 18, 44), "Printer Name: Epson FX                      ");
  EXPECT_EQ(jo.screen().at(11, 61).ch, 249);
  EXPECT_EQ(jo.text(14, 18, 44), "Press [Enter] to Select....or [Esc] to Abort");
  EXPECT_EQ(cursor_row(jo), 12);
}

TEST_F(PrinterTypesTest, InsAddsABlankMarkedTypeAndDelDeletesAfterConfirming) {
  add_type("Epson FX", false);
  jo.st.ACTION = Request::kDone;
  jo.run_to_end({"Ins", "Enter", "Enter"}, [&] { PRT_PICK_TBL(jo.st); });
  ASSERT_EQ(jo.st.PR1.RECORDS(), 2);
  jo.st.PR1.GET(2);
  ASSERT_EQ(jo.st.engine().error_code(), 0);
  EXPECT_TRUE(jo.st.PR1.NAME.blank());
  EXPECT_NE(jo.st.PR1.MARKED, 0);
  for (int k = 1; k <= 60; ++k) EXPECT_TRUE(jo.st.PR1.control(k).blank()) << k;
  // A blank name is left out of the name key, so the lists never show the new type.
  EXPECT_EQ(shown(jo), (std::vector<Shown>{{"Epson FX", false}}));

  // Del: only Enter at the confirmation deletes; other keys beep.
  const int beeps = jo.backend.beeps();
  jo.st.ACTION = Request::kDone;
  jo.run_to_end({"Del", "x", "Enter"}, [&] { PRT_PICK_TBL(jo.st); });
  EXPECT_EQ(jo.backend.beeps() - beeps, 1);
  EXPECT_EQ(jo.st.PR1.RECORDS(), 1);
  jo.st.PR1.GET(1);
  EXPECT_NE(jo.st.engine().error_code(), 0);
}

TEST_F(PrinterTypesTest, LocatorLandsOnTheFirstNameNotBeforeThePrefix) {
  for (const char* n : {"Canon BJ", "Diablo 630", "Epson FX", "Epson LQ", "HP DeskJet", "HP LaserJet",
                        "IBM Proprinter", "NEC Pinwriter", "Okidata", "Panasonic KX", "Star NX",
                        "Tandy DMP", "Toshiba P", "Xerox 4045", "Zeta Jet"}) {
    add_type(n, false);
  }
  struct Case {
    std::initializer_list<std::string> keys;
    const char* on_bar;
  };
  for (const Case& c : {Case{{"e"}, "Epson FX"}, Case{{"eps", "o", "n", " l"}, "Epson LQ"},
                        Case{{"hq"}, "IBM Proprinter"}, Case{{"to"}, "Toshiba P"},
                        Case{{"zz"}, "Zeta Jet"}, Case{{"hp l", "Backspace"}, "HP DeskJet"}}) {
    SCOPED_TRACE(c.on_bar);
    jo.st.ACTION = Request::kDone;
    jo.run_to_end(c.keys, [&] { PRT_PICK_TBL(jo.st); });
    EXPECT_EQ(bar_name(jo), c.on_bar);
  }
}

}  // namespace
}  // namespace tav
