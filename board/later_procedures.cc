// Stand-ins until the forms, lists and menus are built: each leaves ACTION as it found it (the
// user left without effect), except the staff form, which stores the record it was given so
// that the first user of a new office is a member of staff.
#include "board/later_procedures.h"

#include "board/station.h"
#include "storage/errors.h"

namespace tav {

void TAV_UPDATE(Station&) {}
void TAV_SIGN_IN(Station&) {}
void TAV_OPTIONS(Station&) {}
void NOTES_TBL(Station&) {}
void TAV_CTRL_UPD(Station&) {}

void STAFF_UPD(Station& st) {
  if (st.ACTION != 1) return;
  st.STF.ADD();
  if (st.engine().error_code() == storage::kOk) st.ACTION = 0;
}

}  // namespace tav
