// Opening the office's data files at start-up: each shared, in a fixed order, with damaged key
// files rebuilt on the way.
#pragma once

namespace tav {

class Station;

// Returns when all eight files are open. A file that cannot be opened stops the program.
void G_OPENFILES(Station& st);

}  // namespace tav
