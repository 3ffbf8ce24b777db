// The prompt shown when the disk refuses a read or a write: the operator retries after mending
// the cause, fails the operation (the program carries on with the error) or ends the program.
// There is no way to pretend a failed write succeeded.
#pragma once

#include <string>

#include "storage/engine.h"

namespace tav {

class Station;

// What the prompt says about the errno: "Write to write protected disk", "Disk full", ...
std::string disk_error_reason(int err);

// Shows the prompt and waits for R, A or F.
storage::CriticalChoice DISK_ERROR_PROMPT(Station& st, const storage::CriticalError& e);

}  // namespace tav
