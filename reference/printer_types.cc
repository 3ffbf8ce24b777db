#include "reference/printer_types.h"

#include <cstdint>

#include "kit/standard_form.h"
#include "kit/station.h"
#include "ui/display_format.h"
#include "ui/keys.h"
#include "ui/ui.h"
#include "ui/window.h"

namespace tav {
namespace {

constexpr int kPrinterRows = 13;

// Code page 437: the triangles either side of a marked type, the arrows of the scroll hint, and
// the small centred dot of the verify form's input position.
constexpr char kRightTriangle = 16;
constexpr char kLeftTriangle = 17;
constexpr char kUpArrow = 24;
constexpr char kDownArrow = 25;
constexpr char kSmallDot = static_cast<char>(249);

enum VerifyField : int { kMark = 1, kPrompt };

ui::WindowDesc printer_type_window() {
  ui::WindowDesc s;
  s.rows = 22;
  s.cols = 38;
  s.row = 3;
  s.col = 23;
  s.color = ui::attr(ui::kWhite, ui::kBrown);
  s.help = "prt_tbl";
  s.boxes = {ui::shadowed(1, 1, 21, 36)};
  s.dividers = {ui::divider(3), ui::divider(17)};
  s.texts = {ui::label(2, 8, "Printer Type Selection"),
             ui::label(18, 3, "[Enter] Select printer to use..."),
             ui::label(19, 3, "Find Printer:"),
             ui::label(19, 25, std::string{kUpArrow, kDownArrow}),
             ui::label(19, 28, "Scrolls")};
  s.fields = {ui::list(4, 2, kPrinterRows, 34)};
  return s;
}

ui::WindowDesc verify_window(Station& st) {
  auto& PR1 = st.PR1;
  ui::WindowDesc s;
  s.rows = 8;
  s.cols = 50;
  s.color = ui::attr(ui::kWhite, ui::kBrown);
  s.help = "prt_upd";
  s.boxes = {ui::shadowed(1, 1, 7, 48)};
  s.dividers = {ui::divider(3), ui::divider(5, ui::Line::Single)};
  s.texts = {ui::label(2, 11, "Verify Printer Type Selection"), ui::label(4, 3, "Printer Name:"),
             ui::label(6, 3, "Press [Enter] to Select....or [Esc] to Abort",
                       ui::attr(ui::kBlack, ui::kBrown))};
  s.displays = {ui::display(4, 17, ui::fmt::text(30), ui::bind(PR1.NAME))};
  s.fields = {ui::entry(4, 47, ui::fmt::text(1), ui::computed_text([] { return std::string(1, kSmallDot); })),
              ui::stop(6, 47)};
  return s;
}

void verify_rules(StandardForm& f) {
  Station& st = f.station();
  if (f.field() == kMark) {
    if (!f.going_back()) st.PR1.MARKED = st.PR1.MARKED == 0 ? 1 : 0;
    return;
  }
  // The prompt takes Enter (or Ctrl+Enter, which the form runs through to the store step) to
  // store, and Esc to give up; any other key is refused and the prompt waits again.
  if (f.completing() || f.key() == ui::kEnter) return;
  if (f.key() == ui::kEsc) {
    f.leave();
    return;
  }
  st.ui().beep();
  f.select(kPrompt);
}

}  // namespace

std::string printer_type_row(Station& st) {
  const bool marked = st.PR1.MARKED != 0;
  return std::string(" ") + (marked ? kRightTriangle : ' ') + ui::fit(st.PR1.NAME.view(), 30) +
         (marked ? kLeftTriangle : ' ') + " ";
}

ListDesc printer_type_list(Station& st) {
  ListDesc desc;
  desc.window = printer_type_window();
  desc.file = &st.PR1;
  desc.key = &st.PR1.NAME_KEY;
  desc.row = printer_type_row;
  desc.locator = ListLocator{20, 3};
  return desc;
}

void PRT_PICK_TBL(Station& st) {
  ListDesc desc = printer_type_list(st);
  desc.form = PRT_PICK_UPD;
  run_standard_list(st, desc);
}

void PRT_PICK_UPD(Station& st) {
  FormDesc desc;
  desc.window = verify_window(st);
  desc.file = &st.PR1;
  desc.first_input = kMark;
  desc.delete_row = 6;
  desc.delete_col = 47;
  desc.field_rules = verify_rules;
  // Leaving without storing leaves the buffer with the mark the file has, not a toggled one.
  const uint8_t mark = st.PR1.MARKED;
  run_standard_form(st, desc);
  if (st.ACTION != Request::kDone) st.PR1.MARKED = mark;
}

}  // namespace tav
