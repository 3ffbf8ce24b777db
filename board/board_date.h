// The "Date Change" form that F3 on the board opens: the user types the date whose schedule the
// board shows.
#pragma once

namespace tav {

class Station;

// Edits BOARD_DATE. An emptied date opens the calendar on today. ACTION becomes 0 when the user
// passed the last field; otherwise it is left as it was.
void NEW_DATE_FRM(Station& st);

}  // namespace tav
