#include "board/checker.h"

#include "kit/station.h"
#include "kit/status_line.h"
#include "storage/errors.h"
#include "ui/keys.h"

namespace tav {

void CHECKER(Station& st) {
  auto& SGN = st.SGN;
  auto& TAV = st.TAV;
  if (SGN.RECORDS() != st.SEEN_COUNT || st.SEEN_TOGGLE != TAV.CHANGE_TOGGLE) {
    set_status(st, kBeingUpdatedMessage);
    TAV.HOLD();
    TAV.GET(1);
    const bool read = st.engine().error_code() == storage::kOk;
    // Also when the record could not be read, so that one difference reloads the board once.
    TAV.CHANGE_TOGGLE = st.SEEN_TOGGLE;
    if (read) TAV.PUT();
    TAV.RELEASE();  // held only from the re-read to the write
    st.SEEN_COUNT = SGN.RECORDS();
    st.ui().replace_keys({ui::kCtrlPgUp});
  }
  // A message taken or cleared elsewhere changes the has-message marks: the board reloads too,
  // but nothing is held or written for it.
  const int32_t notes = st.NTE.RECORDS();
  if (notes != st.SEEN_NOTES) {
    st.SEEN_NOTES = notes;
    set_status(st, kBeingUpdatedMessage);
    st.ui().replace_keys({ui::kCtrlPgUp});
  }
  SHOW_STATUS(st);
}

}  // namespace tav
