#include "reference/pick_a_prt.h"

#include "kit/station.h"
#include "reference/printer_types.h"

namespace tav {

void PICK_A_PRT(Station& st) {
  ListDesc desc = printer_type_list(st);
  desc.accept = [](Station& s) { return s.PR1.MARKED != 0; };
  run_standard_list(st, desc);
}

}  // namespace tav
