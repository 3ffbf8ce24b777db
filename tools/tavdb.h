// `tavdb`, the record engine's tool for administrators, as a library: the program's main() and
// the tests both call run_tavdb with the arguments and the streams.
//
//   tavdb info FILE
//   tavdb check FILE...|DIR
//   tavdb dump FILE [--format text|csv|json] [--key NAME] [--deleted]
//   tavdb rebuild FILE
//   tavdb add FILE               (records as JSON lines on standard input)
//   tavdb delete FILE RECNO...
//   tavdb set FILE RECNO FIELD=VALUE...
//
// Exit status: 0 done (check: no problem), 1 check found problems or an edit was refused,
// 2 the command could not run (bad arguments, unreadable file, not a data file).
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "storage/engine.h"

namespace tav::tools {

int run_tavdb(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err,
              storage::Engine& engine);

// The commands, for the dispatcher.
int cmd_info(const std::string& path, std::ostream& out, std::ostream& err, storage::Engine& engine);
int cmd_check(const std::vector<std::string>& paths, std::ostream& out, std::ostream& err, storage::Engine& engine);
int cmd_dump(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, storage::Engine& engine);
int cmd_rebuild(const std::string& path, std::ostream& out, std::ostream& err, storage::Engine& engine);
int cmd_add(const std::string& path, std::istream& in, std::ostream& out, std::ostream& err, storage::Engine& engine);
int cmd_delete(const std::string& path, const std::vector<std::string>& recnos, std::ostream& out,
               std::ostream& err, storage::Engine& engine);
int cmd_set(const std::string& path, const std::string& recno, const std::vector<std::string>& assignments,
            std::ostream& out, std::ostream& err, storage::Engine& engine);

}  // namespace tav::tools
