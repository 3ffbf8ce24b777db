// The board's idle procedure: notices that another station (or this one's own completed form)
// changed the sign-out file, and makes the board reload itself.
#pragma once

namespace tav {

class Station;

constexpr const char* kBeingUpdatedMessage = "Tavelin Being Updated";

// Compares the sign-out file's record count and the change toggle with what this station last
// saw; on a difference writes this station's toggle into TAV.DAT and replaces the keys typed
// ahead by one Ctrl+PgUp. Paints the status line in any case.
void CHECKER(Station& st);

}  // namespace tav
