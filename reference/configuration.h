// The office configuration form: the manager's nickname, the office name and its address, in
// record 1 of TAV.DAT. Only the system manager reaches it.
#pragma once

namespace tav {

class Station;

// Ignores the request code it is given. ACTION kDone on return when the record was stored,
// otherwise 2; a user who is not the manager is sent back without a word.
void TAV_CTRL_UPD(Station& st);

}  // namespace tav
