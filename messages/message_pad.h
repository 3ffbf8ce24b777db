// The message pad: the list of one person's telephone messages, one message a page, from which
// new messages are taken, and the new-message form.
#pragma once

#include <cstdint>
#include <string>

namespace tav {

class Station;

// The messages of the person in the sign-out record buffer (SGN.PERSON; the user's own when it
// is blank). ACTION kPick (from the board) shows the person's newest message first and lets
// Enter choose it (ACTION kDone on return, the message in the NTE record buffer); with any
// other request code the list opens on the first message and ACTION comes back as it was
// given.
void NOTES_TBL(Station& st);

// The new-message form, on a record that NOTES_TBL reserved for it (ACTION kFillReserved, the
// NTE record buffer and current record on the reserved record). ACTION kDone when the message
// was stored.
void LEAVE_A_MSG(Station& st);

// Reserves the next message number of `person` by adding a blank message at once: one more than
// the person's highest, 1 when none. Another station taking the same number first makes it try
// the next; a failure that lasts is given up after a few attempts. The record number of the
// reserved message (the NTE record buffer holds it), or 0 with the reason on the status line.
int32_t reserve_message(Station& st, const std::string& person);

}  // namespace tav
