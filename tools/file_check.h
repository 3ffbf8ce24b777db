// The full integrity check of one record file: the data file's header against its slots, the
// free chain, first and last live record, every key file's tree and its entries against the live
// records, and the memo file's chains and free list. Each problem is one line naming the file and
// the record, slot, node or block concerned.
#pragma once

#include <string>
#include <vector>

#include "storage/file_io.h"

namespace tav::tools {

struct CheckResult {
  std::vector<std::string> problems;  // what is wrong (check fails)
  std::vector<std::string> notes;     // worth knowing, not wrong (e.g. a record left held)
  bool could_not_run = false;         // the file could not be read at all
};

// Checks the data file at `path` with its key and memo files.
CheckResult check_file(storage::FileIo& io, const std::string& path);

// The data files (*.DAT, any letter case) of a directory, sorted by name.
std::vector<std::string> data_files_in(const std::string& dir);

}  // namespace tav::tools
