#include "board/checker.h"

#include "kit/station.h"
#include "kit/status_line.h"
#include "storage/errors.h"
#include "ui/keys.h"

namespace tav {
namespace {

// A change completed here: the wait for a quiet toggle starts from what the file holds now,
// unless one is running from a value still there (the toggle has stood still since).
void begin_announcement(Station& st, int64_t now) {
  st.TAV.GET(1);
  if (!st.announce_pending || st.TAV.CHANGE_TOGGLE != st.announce_base) {
    st.announce_base = st.TAV.CHANGE_TOGGLE;
    st.announce_since_ms = now;
  }
  st.announce_pending = true;
  st.change_to_announce = false;
}

// Flips the toggle in the file under a hold, unless it moved since the wait began: then
// another station's flip, made after this station's change, has told the others already.
// Returns true when the toggle was found moved (a change of another station to show here).
bool flip_unless_moved(Station& st) {
  auto& TAV = st.TAV;
  bool moved = false;
  TAV.HOLD();
  TAV.GET(1);
  if (st.engine().error_code() == storage::kOk) {
    if (TAV.CHANGE_TOGGLE == st.announce_base) {
      TAV.CHANGE_TOGGLE = TAV.CHANGE_TOGGLE != 0 ? 0 : 1;
      TAV.PUT();
    } else {
      moved = true;
    }
    // A record that could not be read is tried again at the next idle check.
    st.announce_pending = false;
  }
  TAV.RELEASE();  // held only from the re-read to the write
  st.SEEN_TOGGLE = TAV.CHANGE_TOGGLE;
  return moved;
}

}  // namespace

void CHECKER(Station& st) {
  auto& SGN = st.SGN;
  auto& TAV = st.TAV;
  bool changed = SGN.RECORDS() != st.SEEN_COUNT;
  const int64_t now = st.clock().monotonic_ms();
  if (st.change_to_announce) {
    // This station's own sign-in or update: shown here at once; the flip that tells every
    // other station waits until the toggle has stood still long enough.
    begin_announcement(st, now);
    st.toggle_read_at_ms = now;
    st.SEEN_TOGGLE = TAV.CHANGE_TOGGLE;
    changed = true;
  } else if (st.announce_pending && now - st.announce_since_ms >= kToggleQuietMs) {
    if (flip_unless_moved(st)) changed = true;
    st.toggle_read_at_ms = now;
  } else {
    // Another station's flip: read now and then without a hold, and only taken, never written
    // back, so that stations never flip the toggle to and fro between them.
    if (now - st.toggle_read_at_ms >= kToggleReadIntervalMs) {
      st.toggle_read_at_ms = now;
      TAV.GET(1);
    }
    if (TAV.CHANGE_TOGGLE != st.SEEN_TOGGLE) {
      st.SEEN_TOGGLE = TAV.CHANGE_TOGGLE;
      changed = true;
      // A flip made after this station's change tells the others of it as well.
      st.announce_pending = false;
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

void ANNOUNCE_NOW(Station& st) {
  if (st.change_to_announce) begin_announcement(st, st.clock().monotonic_ms());
  if (st.announce_pending) flip_unless_moved(st);
}

}  // namespace tav
