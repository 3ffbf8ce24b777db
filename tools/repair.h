// `tavdb rebuild`: mends everything a station stopped in the middle of a change can leave behind.
// With the file to itself (refused while any station has it open, as BUILD is) it rewrites the
// header's counts, first and last live record and the free chain from the slots, clears hold
// marks and the lock flag, cuts memo chains that run into other chains or out of the file and
// makes every block no live record uses free again, and then rebuilds every key with BUILD.
#pragma once

#include <string>
#include <vector>

#include "storage/engine.h"

namespace tav::tools {

struct RepairResult {
  int error = 0;                    // 0, or the engine error that stopped the rebuild
  std::string message;              // why it failed
  std::vector<std::string> mended;  // one line per thing put right
};

RepairResult rebuild_file(storage::Engine& engine, const std::string& path);

}  // namespace tav::tools
