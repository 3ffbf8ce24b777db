// The sign-in form: records when the person of an entry came back (Enter on the board). The
// return fields open on the due date and time; F2 shows the person's messages.
#pragma once

namespace tav {

class Station;

// ACTION kChange with the highlighted entry read. ACTION kDone on return when the sign-in was stored.
void TAV_SIGN_IN(Station& st);

}  // namespace tav
