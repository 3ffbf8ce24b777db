/*
 * Shows the printer type list limited to marked types, and scans the name order for a marked type
 * so a caller can tell beforehand whether that list has anything to offer.
 */
#include "reference/pick_a_prt.h"

#include "kit/station.h"
#include "reference/printer_types.h"
#include "storage/errors.h"

namespace tav {
namespace {

bool in_use(Station& st) { return st.PR1.MARKED != 0; }

}  // namespace

void PICK_A_PRT(Station& st) {
  ListDesc desc = printer_type_list(st);
  desc.accept = in_use;
  run_standard_list(st, desc);
}

bool printer_to_pick(Station& st) {
  bool found = false;
  st.PR1.SET(st.PR1.NAME_KEY);
  for (st.PR1.NEXT(); st.engine().error_code() == storage::kOk; st.PR1.NEXT()) {
    if (in_use(st)) {
      found = true;
      break;
    }
  }
  // The loop ends on the error NEXT leaves at the end of the file; clearing it keeps that from
  // reaching the caller.
  st.engine().clear_error();
  return found;
}

}  // namespace tav
