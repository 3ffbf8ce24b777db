#include "reference/configuration.h"

#include <cstddef>

#include "data/configuration.h"
#include "kit/manager.h"
#include "kit/standard_form.h"
#include "kit/station.h"
#include "reference/staff.h"
#include "storage/errors.h"
#include "ui/window.h"

namespace tav {
namespace {

constexpr int kManagerId = 1;

ui::WindowDesc configuration_window(Station& st) {
  auto& TAV = st.TAV;
  ui::WindowDesc s;
  s.rows = 20;
  s.cols = 51;
  s.color = ui::attr(ui::kWhite, ui::kRed);
  s.help = "tav_ctrl_upd";
  s.boxes = {ui::shadowed(1, 1, 18, 47)};
  s.dividers = {ui::divider(3), ui::divider(9), ui::divider(16, ui::Line::Single)};
  s.texts = {ui::label(2, 19, "Configuration"), ui::label(10, 3, "Manager Id :"),
             ui::label(10, 30, "(System Updates)"), ui::label(11, 3, "Office name:"),
             ui::label(12, 3, "Address    :")};
  s.fields = {ui::entry(10, 16, ui::fmt::text(10), ui::bind(TAV.MANAGER_ID)),
              ui::entry(11, 16, ui::fmt::text(30), ui::bind(TAV.OFFICE_NAME)),
              ui::entry(12, 16, ui::fmt::text(30), ui::bind(TAV.ADDRESS_1)),
              ui::entry(13, 16, ui::fmt::text(30), ui::bind(TAV.ADDRESS_2)),
              ui::entry(14, 16, ui::fmt::text(30), ui::bind(TAV.ADDRESS_3)),
              ui::entry(15, 16, ui::fmt::text(30), ui::bind(TAV.ADDRESS_4))};
  return s;
}

// A manager id must be blank or a member of staff; another nickname opens the staff pick list.
void manager_id_rule(StandardForm& f) {
  if (f.field() != kManagerId || f.going_back()) return;
  Station& st = f.station();
  auto& TAV = st.TAV;
  auto& STF = st.STF;
  if (TAV.MANAGER_ID.blank()) return;
  STF.NICKNAME = TAV.MANAGER_ID;
  switch (find_or_pick(st, STF, STF.NICKNAME_KEY, STAFF_TBL)) {
    case Lookup::kFound: break;  // stands as typed
    case Lookup::kPicked:
      TAV.MANAGER_ID = STF.NICKNAME;
      f.window().display(kManagerId);
      break;
    case Lookup::kNone: f.select(kManagerId); break;
  }
}

}  // namespace

void TAV_CTRL_UPD(Station& st) {
  st.ACTION = Request::kChange;
  if (!is_system_manager(st)) return;
  st.TAV.GET(1);
  if (st.engine().error_code() != storage::kOk) return;
  FormDesc desc;
  desc.window = configuration_window(st);
  desc.file = &st.TAV;
  desc.first_input = kManagerId;
  desc.delete_row = 15;
  desc.delete_col = 46;
  desc.field_rules = manager_id_rule;
  // Every completed sign-in elsewhere flips the toggle in this record: that is no change of the
  // configuration, and the write must not turn it back.
  desc.kept_as_stored = {{offsetof(data::ConfigurationRecord, CHANGE_TOGGLE),
                          sizeof(data::ConfigurationRecord::CHANGE_TOGGLE)}};
  run_standard_form(st, desc);
  // Left without storing: what was typed must not pass for the configuration, or a mistyped
  // manager id would decide the manager test until the board reads the record again.
  if (st.ACTION != Request::kDone) st.TAV.GET(1);
}

}  // namespace tav
