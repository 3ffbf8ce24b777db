// The board's idle procedure: notices that another station (or this one's own completed form)
// changed the sign-out file, and makes the board reload itself.
#pragma once

#include <cstdint>

namespace tav {

class Station;

constexpr const char* kBeingUpdatedMessage = "Tavelin Being Updated";

// How often an idle board reads the change toggle from TAV.DAT: another station's sign-in or
// update reaches it within this time (and the keyboard's idle interval).
constexpr int64_t kToggleReadIntervalMs = 500;

// Notices a change of the sign-out file's record count, and of the change toggle, which the
// board's record buffer holds from its last cycle and which is read again from the file every
// kToggleReadIntervalMs without a hold. A toggle that differs from the one last seen is taken
// as it is (nothing is written). A sign-in or update completed on this station
// (change_to_announce) flips the toggle in the file under a hold. A changed record count of
// NOTE_PAD.DAT (the has-message marks) reloads as well. On any change the keys typed
// ahead are replaced by one Ctrl+PgUp, marked as a forced reload. Paints the status line in
// any case.
void CHECKER(Station& st);

}  // namespace tav
