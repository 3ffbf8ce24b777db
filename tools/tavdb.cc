/*
 * Parses the command line for tavdb and dispatches it. It first sets the engine's retry limit and
 * a handler that reports waits on the error stream. It then gives the file arguments a default
 * extension and picks a cmd_ function by the command name and the number of arguments. A command
 * that is unknown, or has the wrong number of arguments, prints the usage and returns 2.
 */
#include "tools/tavdb.h"

#include <algorithm>
#include <iterator>
#include <filesystem>
#include <ostream>

#include "tools/text_codec.h"

namespace tav::tools {

namespace {

// The same text goes to the error stream with status 2 on misuse, and to standard output with
// status 0 for help.
const char* const kUsage =
    "usage: tavdb info FILE\n"
    "       tavdb check FILE...|DIR\n"
    "       tavdb dump FILE [--format text|csv|json] [--key NAME] [--deleted]\n"
    "       tavdb rebuild FILE\n"
    "       tavdb add FILE          (records as JSON lines on standard input)\n"
    "       tavdb delete FILE RECNO...\n"
    "       tavdb set FILE RECNO FIELD=VALUE...\n"
    "\n"
    "Fields are named with or without their prefix (SGN:PERSON or PERSON), the memo by its name.\n"
    "A LONG field whose name (after the prefix) contains DATE is a date, mm/dd/yyyy; otherwise one\n"
    "whose name contains TIME is a time, hh:mm[:ss[.hh]]; 0 shows as empty. Text is shown as UTF-8\n"
    "from code page 437, control characters as \\xHH (text, CSV) or \\uXXXX (JSON).\n"
    "Exit status: 0 done and no problem found, 1 problems found or a change refused, 2 could not run.\n";

// A data file named without an extension is NAME.DAT, as the engine takes it, unless something
// is there under the name as given (a directory to check, say).
std::string with_default_extension(const std::string& path) {
  // With no slash, npos + 1 wraps to 0 and the whole path is the base. "dir/" gives an empty base
  // and stays as given. "SGN" becomes "SGN.DAT" only if nothing named "SGN" exists.
  std::string base = path.substr(path.find_last_of('/') + 1);
  if (base.empty() || base.find('.') != std::string::npos) return path;
  std::error_code ec;
  // symlink_status also counts a dangling link as present. Any status other than not_found keeps
  // the name as given.
  if (std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found) return path;
  return path + ".DAT";
}

int usage(std::ostream& err) {
  err << kUsage;
  return 2;
}

}  // namespace

int run_tavdb(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err,
              storage::Engine& engine) {
  if (args.empty()) return usage(err);
  // Waits on other stations are bounded as rostel's are, and said on standard error.
  engine.set_retry_limit(storage::kOfficeRetryLimitSeconds);
  // Only waits that worth_a_line accepts are printed. Each one is flushed, so the line appears
  // while the wait is still going on.
  engine.set_wait_handler([&err](const storage::Wait& w) {
    if (storage::worth_a_line(w)) err << "tavdb: " << storage::wait_text(w) << "\n" << std::flush;
  });
  const std::string& cmd = args[0];
  std::vector<std::string> rest(args.begin() + 1, args.end());
  // For most commands only the first argument is a file. The rest (dump options, record numbers,
  // assignments) is left as it is.
  if (!rest.empty()) rest[0] = with_default_extension(rest[0]);
  if (cmd == "check") {
    for (std::string& p : rest) p = with_default_extension(p);
  }
  // The number of arguments is part of each match, so "info A B" falls through to the "wrong
  // arguments" message.
  if (cmd == "info" && rest.size() == 1) return cmd_info(rest[0], out, err, engine);
  if (cmd == "check" && !rest.empty()) return cmd_check(rest, out, err, engine);
  if (cmd == "dump" && !rest.empty()) return cmd_dump(rest, out, err, engine);
  if (cmd == "rebuild" && rest.size() == 1) return cmd_rebuild(rest[0], out, err, engine);
  if (cmd == "add" && rest.size() == 1) return cmd_add(rest[0], in, out, err, engine);
  if (cmd == "delete" && rest.size() >= 2) {
    return cmd_delete(rest[0], {rest.begin() + 1, rest.end()}, out, err, engine);
  }
  if (cmd == "set" && rest.size() >= 3) return cmd_set(rest[0], rest[1], {rest.begin() + 2, rest.end()}, out, err, engine);
  if (cmd == "help" || cmd == "--help" || cmd == "-h") {
    out << kUsage;
    return 0;
  }
  // Separates a known command used with the wrong arguments from a name that is not a command.
  // text_field writes the name out in escaped form.
  static const char* const kCommands[] = {"info", "check", "dump", "rebuild", "add", "delete", "set"};
  const bool known = std::find(std::begin(kCommands), std::end(kCommands), cmd) != std::end(kCommands);
  err << "tavdb: " << (known ? "wrong arguments for " : "unknown command ") << text_field(cmd) << "\n";
  return usage(err);
}

}  // namespace tav::tools
