// The pick list of the printer types in use, which a report opens to learn which printer it
// prints on.
#pragma once

namespace tav {

class Station;

// Called with ACTION kPick: the marked printer types in name order. Returns ACTION kDone with
// the picked type in the printer buffer, or ACTION unchanged when the user left without
// picking; with no type marked it closes at once.
void PICK_A_PRT(Station& st);

// True when PICK_A_PRT has a row to offer: a marked type listed by name. A marked type whose
// name is blank (as Ins makes it) has no place in the name order and is never offered. Uses the
// printer buffer and the name key's position.
bool printer_to_pick(Station& st);

}  // namespace tav
