/*
 * Says on the status line that the pad is not available.
 */
#include "board/message_pad.h"

#include "kit/station.h"
#include "kit/status_line.h"

namespace tav {

void NOTES_TBL(Station& st) {
  set_status(st, kNotAvailable);
  SHOW_STATUS(st);
}

}  // namespace tav
