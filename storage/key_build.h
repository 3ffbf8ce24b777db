// Writing a whole key file bottom-up from sorted entries: full leaves in order, then each inner
// level from the one below, one entry per child, until a level has a single node, the root.
#pragma once

#include <string>
#include <vector>

#include "storage/engine.h"
#include "storage/key_file.h"

namespace tav::storage {

// Truncates the open file `fd` and writes the tree of `sorted` (ordered by value, then record)
// and its header. Returns 0 or the DOS error of a failed write.
int build_key_tree(Engine& engine, const std::string& path, int fd, const KeyShape& shape,
                   const std::vector<KeyEntryRef>& sorted);

}  // namespace tav::storage
