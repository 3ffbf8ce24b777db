// The out-list command: who is signed out now, one line per open sign-out, newest first, read
// from the office's shared SIGNOUT.DAT beside any running boards.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include "data/signout.h"
#include "rostel/terminal_text.h"
#include "storage/engine.h"

namespace tav {

// The retry limit the command sets, as the board does: a record held longer than this by a
// station that has stopped is taken over instead of waited for without end.
constexpr int kRostelRetryLimitSeconds = storage::kOfficeRetryLimitSeconds;

// Lists the sign-outs of the office in `dir` on `out`, each line as `text` writes it (by default
// the stored bytes ended by LF CR). Returns 0 after a normal end; when the engine stops (the
// sign-out file or a key file missing or unreadable) writes the file's name and the error on
// `err` and returns 1. Installs its own stop handler and retry limit on `engine`, whose clock
// gives today's date.
int run_rostel(storage::Engine& engine, const std::string& dir, std::ostream& out, std::ostream& err,
               const LineText& text = LineText::exact());

// The out-list for scripts: the same entries in the same order (newest first), as JSON (an
// array of objects with person, out_date, out_time, reason, due_date, due_time and a boolean
// overdue; dates as 1991-03-14, times as 14:30, null when there is none) or as CSV (a header
// line, then one line per entry with the same columns; UTF-8, LF line ends). Exit codes as
// run_rostel.
enum class OutListFormat { kJson, kCsv };
int run_rostel_data(storage::Engine& engine, const std::string& dir, std::ostream& out, std::ostream& err,
                    OutListFormat format);

// Whether `nickname` is in: 0 when the person has no entry on the out-list, 1 when they are out,
// 2 when the files cannot be read or the nickname is not on the staff list (said on `err`).
// Letter case does not matter, as everywhere nicknames are compared.
int rostel_who(storage::Engine& engine, const std::string& dir, const std::string& nickname, std::ostream& err);

// The line for one sign-out, without its ending; nothing for a person who is back or for an
// entry dated after `today`.
std::optional<std::string> rostel_line(const data::SignoutRecord& r, int32_t today);

}  // namespace tav
