// Preparing the sign-out file for the board date: finished entries purged, entries made for
// planned absences and for a holiday.
#pragma once

namespace tav {

class Station;

// Uses BOARD_DATE (today when it is 0).
void TAV_LOADER(Station& st);

}  // namespace tav
