// The names of a record file's DOS files: the data file name as the program gives it (default
// extension ".DAT", reserved extensions refused, names DOS cannot use refused), resolved to a
// full path for messages, and the names of its key, memo and report files derived from it.
#pragma once

#include <string>
#include <string_view>

namespace tav::storage {

struct FileName {
  int error = 0;      // 0, 45 INVALID FILENAME or 66 INVALID FILE EXTENSION
  std::string path;   // full path of the data file
  std::string stem;   // full path without the extension and its dot
};

// Trailing blanks are dropped (names may come from a blank-padded string). A directory part is
// allowed; the last part must be a DOS name: 1 to 8 characters, an optional extension of up to
// 3, no blanks and none of "*+,/:;<=>?[\]| or control characters.
FileName resolve_file_name(std::string_view name);

// NAME.K01 ... NAME.KZZ (or .I01 for an index): the key's 0-based position written 1-based in
// two base-36 digits.
std::string key_file_path(const std::string& stem, int key_index, bool index = false);
std::string memo_file_path(const std::string& stem);     // NAME.MEM
std::string build_report_path(const std::string& stem);  // NAME.BLD

}  // namespace tav::storage
