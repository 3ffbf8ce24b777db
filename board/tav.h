// The board program's main procedure: screen, help file and engine set up, files opened, then
// the board until the user leaves it.
#pragma once

namespace tav {

class Station;

void TAV(Station& st);

}  // namespace tav
