// The board's idle procedure: notices that another station (or this one's own completed form)
// changed the sign-out file, and makes the board reload itself.
#pragma once

#include <cstdint>

namespace tav {

class Station;

constexpr const char* kBeingUpdatedMessage = "Tavelin Being Updated";

// How often an idle board reads the change toggle from TAV.DAT: another station's flip reaches
// it within this time (and the keyboard's idle interval of 100 ms).
constexpr int64_t kToggleReadIntervalMs = 250;

// How long the toggle must have stood still before a station flips it. The toggle is one bit:
// two flips closer together than an idle board's reads would put it back before that board
// looked, and two sign-ins at once would never reach it. Spaced by more than the longest
// interval between reads, every flip is seen.
constexpr int64_t kToggleQuietMs = 500;

// Notices a change of the sign-out file's record count, and of the change toggle, which the
// board's record buffer holds from its last cycle and which is read again from the file every
// kToggleReadIntervalMs without a hold. A toggle that differs from the one last seen is taken
// as it is (nothing is written). A sign-in or update completed on this station
// (change_to_announce) reloads this board at once and is announced to the others by a flip of
// the toggle once it has stood still for kToggleQuietMs; if another station flips it meanwhile,
// that flip already tells of this change (it came after it) and no second flip follows. A
// changed record count of NOTE_PAD.DAT (the has-message marks) reloads as well. On any change
// the keys typed ahead are replaced by one Ctrl+PgUp, marked as a forced reload. Paints the
// status line in any case.
void CHECKER(Station& st);

// Announces a change still waiting for its flip at once: the board is being left.
void ANNOUNCE_NOW(Station& st);

}  // namespace tav
