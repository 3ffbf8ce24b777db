// The message pad as the board reaches it (F4 on the board, F2 in the sign-in form). Until the
// pad itself is built it only says so on the status line and leaves ACTION as it found it.
#pragma once

namespace tav {

class Station;

// The message pad of the person in the sign-out record buffer.
void NOTES_TBL(Station& st);

}  // namespace tav
