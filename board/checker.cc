#include "board/checker.h"

#include "kit/station.h"
#include "kit/status_line.h"
#include "storage/errors.h"
#include "ui/keys.h"

namespace tav {

void CHECKER(Station& st) {
  auto& SGN = st.SGN;
  auto& TAV = st.TAV;
  bool changed = SGN.RECORDS() != st.SEEN_COUNT;
  if (st.change_to_announce) {
    // This station's own sign-in or update: the flip tells every other station.
    st.change_to_announce = false;
    TAV.HOLD();
    TAV.GET(1);
    if (st.engine().error_code() == storage::kOk) {
      TAV.CHANGE_TOGGLE = TAV.CHANGE_TOGGLE != 0 ? 0 : 1;
      TAV.PUT();
    }
    TAV.RELEASE();  // held only from the re-read to the write
    st.SEEN_TOGGLE = TAV.CHANGE_TOGGLE;
    changed = true;
  } else {
    // Another station's flip: read now and then without a hold, and only taken, never written
    // back, so that stations never flip the toggle to and fro between them.
    const int64_t now = st.clock().monotonic_ms();
    if (now - st.toggle_read_at_ms >= kToggleReadIntervalMs) {
      st.toggle_read_at_ms = now;
      TAV.GET(1);
    }
    if (TAV.CHANGE_TOGGLE != st.SEEN_TOGGLE) {
      st.SEEN_TOGGLE = TAV.CHANGE_TOGGLE;
      changed = true;
    }
  }
  // A message taken or cleared elsewhere changes the has-message marks: the board reloads too,
  // but nothing is held or written for it.
  const int32_t notes = st.NTE.RECORDS();
  if (notes != st.SEEN_NOTES) {
    st.SEEN_NOTES = notes;
    changed = true;
  }
  if (changed) {
    set_status(st, kBeingUpdatedMessage);
    st.SEEN_COUNT = SGN.RECORDS();
    st.ui().replace_keys({ui::kCtrlPgUp});
    st.reload_forced = true;
  }
  SHOW_STATUS(st);
}

}  // namespace tav
