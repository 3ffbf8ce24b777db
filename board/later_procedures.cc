// Stand-in until the message pad is built: it leaves ACTION as it found it (the user left
// without effect).
#include "board/later_procedures.h"

#include "board/station.h"

namespace tav {

void NOTES_TBL(Station&) {}

}  // namespace tav
