// Procedures the board calls that belong to other parts of the program: the sign-out and
// sign-in forms, the options menu, the message pad, and the staff and configuration forms of
// the first-run set-up. They follow the request-code protocol: ACTION 0 on return means done.
#pragma once

namespace tav {

class Station;

void TAV_UPDATE(Station& st);    // sign-out form (ACTION 1 add, 2 change)
void TAV_SIGN_IN(Station& st);   // sign-in form (ACTION 2)
void TAV_OPTIONS(Station& st);   // options menu
void NOTES_TBL(Station& st);     // message pad of the person in the sign-out record buffer
void STAFF_UPD(Station& st);     // staff form on the staff record buffer
void TAV_CTRL_UPD(Station& st);  // office configuration form on TAV.DAT record 1

}  // namespace tav
