#include "planning/activity_codes.h"

#include "kit/manager.h"
#include "kit/standard_form.h"
#include "kit/standard_list.h"
#include "kit/station.h"
#include "ui/display_format.h"
#include "ui/window.h"

namespace tav {
namespace {

enum ActivityField : int { kDescription = 1, kAbbreviation, kPrompt };

// A code whose first character is blank would be left out of the code key: stored, yet never
// listed, picked or removed again.
constexpr std::string_view kBlankCode = "DESCRIPTION STARTS WITH BLANK";

ui::VarPtr bind_reason(Station& st) {
  static_assert(sizeof(st.MUL.REASON) == 24);
  return ui::bind_text(reinterpret_cast<char*>(&st.MUL.REASON), sizeof(st.MUL.REASON));
}

ui::WindowDesc activity_list_window() {
  ui::WindowDesc s;
  s.rows = 23;
  s.cols = 33;
  s.color = ui::attr(ui::kWhite, ui::kBlue);
  s.help = "act_tbl";
  s.boxes = {ui::shadowed(1, 1, 20, 31)};
  s.dividers = {ui::divider(3), ui::divider(17)};
  const std::string legend = std::string("\x18\x19 Scroll    [\x11\xD9] Update");
  s.texts = {ui::label(2, 5, "Multi-Day Activity Codes"), ui::label(18, 5, "[Ins] Add   [Del] Remove"),
             ui::label(19, 5, legend)};
  s.fields = {ui::list(4, 2, 13, 26)};
  return s;
}

ui::WindowDesc select_reason_window() {
  ui::WindowDesc s;
  s.rows = 21;
  s.cols = 30;
  s.color = ui::attr(ui::kWhite, ui::kBlue);
  s.help = "mul_tbl";
  s.boxes = {ui::shadowed(1, 1, 20, 28)};
  s.dividers = {ui::divider(18, ui::Line::Single)};
  s.texts = {ui::label(19, 9, "Select Reason")};
  s.fields = {ui::list(2, 2, 16, 26)};
  return s;
}

ui::WindowDesc activity_form_window(Station& st) {
  ui::WindowDesc s;
  s.rows = 5;
  s.cols = 45;
  s.color = ui::attr(ui::kBlack, ui::kCyan);
  s.help = "act_upd";
  s.boxes = {ui::shadowed(1, 1, 4, 43)};
  s.texts = {ui::label(2, 4, "Description :"), ui::label(3, 4, "Abbreviation:")};
  s.fields = {ui::entry(2, 18, ui::fmt::text(24), bind_reason(st)),
              ui::entry(3, 18, ui::fmt::text(7), ui::bind(st.MUL.ABBREVIATION)), ui::stop(3, 25)};
  return s;
}

std::string code_row(Station& st) { return " " + activity_reason(st) + " "; }

ListDesc code_list(Station& st, ui::WindowDesc window) {
  ListDesc desc;
  desc.window = std::move(window);
  desc.file = &st.MUL;
  desc.key = &st.MUL.CODE_KEY;
  desc.row = code_row;
  return desc;
}

void activity_rules(StandardForm& f) {
  if (f.field() == kPrompt) {
    enter_only_prompt(f, kPrompt);
    return;
  }
  if (f.field() == kDescription && !f.going_back() && f.station().MUL.CODE.blank()) {
    f.refuse(kBlankCode, kDescription);
  }
}

}  // namespace

std::string activity_reason(Station& st) { return std::string(st.MUL.REASON.view()); }

void ACTIVITY_TBL(Station& st) {
  // Refused before its window shows.
  if (!admit_system_manager(st)) return;
  ListDesc desc = code_list(st, activity_list_window());
  desc.form = ACTIVITY_UPD;
  run_standard_list(st, desc);
}

void ACTIVITY_UPD(Station& st) {
  FormDesc desc;
  desc.window = activity_form_window(st);
  desc.file = &st.MUL;
  desc.first_input = kDescription;
  desc.delete_row = 3;
  desc.delete_col = 25;
  desc.field_rules = activity_rules;
  run_standard_form(st, desc);
}

void MULTIDAY_TBL(Station& st) {
  // Without a form, Ins, Del and Enter outside a pick change nothing.
  run_standard_list(st, code_list(st, select_reason_window()));
}

}  // namespace tav
