// The user's telephone messages on the printer: a page header and a six-line block per message,
// in message order.
#pragma once

namespace tav {

class Station;

// Prints every message addressed to USER_NAME, whoever's list is on screen. Ctrl+Esc stops it
// after the block being printed; other keys pressed meanwhile are dropped. A printer that fails
// is reported on the status line. Leaves the NTE record buffer on the last record read.
void PRINT_MSGS(Station& st);

}  // namespace tav
