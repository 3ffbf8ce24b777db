/*
 * Builds the out-list from SIGNOUT.DAT and gives it three ways: text lines, JSON or CSV data, and
 * an in-or-out answer for one nickname. All three go through walk_out_list, which sets the
 * engine's stop, wait and retry handling and then steps through the sign-outs, holding each record
 * while a callback looks at it. on_out_list is the shared filter, so the three views agree on who
 * counts as out. rostel_who first checks the nickname against STAFF.DAT and then reuses the same
 * walk. An engine stop comes back from the walk as 1, which the callers pass on or turn into 2.
 */
#include "rostel/rostel.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <iterator>

#include "data/board_listing.h"
#include "data/staff.h"
#include "data/office_files.h"
#include "storage/date_time.h"
#include "storage/errors.h"
#include "ui/cp437.h"

namespace tav {
namespace {

using storage::format_hhmm;
using storage::format_mmddyy;

// Strips trailing spaces only, so any padding the date and time formatters leave at the end does
// not reach the line; leading spaces stay.
std::string trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// A person counts as back once either return field is set: a return date whose month is not 0, or
// any return time that is not 0. CAROL in the tests has return date 3/14 and is left off.
bool back_in(const data::SignoutRecord& r) {
  return storage::split_date(r.RETURN_DATE).month != 0 || r.RETURN_TIME != 0;
}

// An entry for a later day (the board was moved ahead) is left off, not taken as the end of the
// list: it must not hide the people who are out today.
bool on_out_list(const data::SignoutRecord& r, int32_t today) { return r.OUT_DATE <= today && !back_in(r); }

}  // namespace

// The shape depends on the dates. Out today and due on another day gives "until DATE at TIME". Out
// today and due today gives only the time. Out on an earlier day gives both the out and the due
// date and time. For example, JANE out 3/14 at 9:05 and due 3/14 at 11:00 gives "JANE out until
// 11:00 (Dentist)".
std::optional<std::string> rostel_line(const data::SignoutRecord& r, int32_t today) {
  if (!on_out_list(r, today)) return std::nullopt;
  const std::string person = r.PERSON.str();
  const std::string reason = " (" + r.REASON.str() + ")";
  const std::string due_date = trimmed(format_mmddyy(r.DUE_DATE));
  const std::string due_time = trimmed(format_hhmm(r.DUE_TIME));
  if (r.OUT_DATE == today && r.DUE_DATE != today) {
    return person + " out until " + due_date + " at " + due_time + reason;
  }
  if (r.OUT_DATE == today) return person + " out until " + due_time + reason;
  const std::string out_date = trimmed(format_mmddyy(r.OUT_DATE));
  const std::string out_time = trimmed(format_hhmm(r.OUT_TIME));
  return person + " out " + out_date + " at " + out_time + " until " + due_date + " at " + due_time + reason;
}

namespace {

// The pass of the out-list: every sign-out of SIGNOUT.DAT from the latest backwards, each held
// while `each` looks at it, so that nothing is taken from a record a board is rewriting. Returns
// 0, or 1 after the stop handler said on `err` why the file could not be read.
int walk_out_list(storage::Engine& engine, const std::string& dir, std::ostream& err,
                  const std::function<void(const data::SignoutRecord&)>& each) {
  // Writes the engine's message for the path and code, then its error text, and flushes at once.
  // It captures err and engine by reference, so both must outlive the walk.
  engine.set_stop_handler([&err, &engine](const std::string& path, int code) {
    err << storage::stop_message(path, code) << " " << engine.error_text() << "\n";
    err.flush();
  });
  engine.set_retry_limit(kRostelRetryLimitSeconds);
  // Only waits that worth_a_line accepts make a line, so short waits stay silent.
  engine.set_wait_handler([&err](const storage::Wait& w) {
    if (storage::worth_a_line(w)) err << "rostel: " << storage::wait_text(w) << "\n" << std::flush;
  });
  data::SignoutFile SGN(engine);
  SGN.set_name(data::office_path(dir, "SIGNOUT.DAT"));
  try {
    SGN.SHARE();  // a failure shows at the SET, which stops the program with the file's name
    // The key fields are cleared and the out date is set to today before SET on the time key. The
    // loop then reads with PREVIOUS, so entries reach `each` latest first.
    SGN.CLEAR(-1);
    SGN.OUT_DATE = engine.clock().today();
    SGN.OUT_TIME = 0;
    SGN.SET(SGN.TIME_KEY);
    while (!SGN.EOF_()) {
      // The record is held before it is read. On an engine error the hold is given up before the
      // loop is left, and `each` never sees that record.
      SGN.HOLD();
      SGN.PREVIOUS();
      if (engine.error_code() != storage::kOk) {
        SGN.RELEASE();
        break;
      }
      each(SGN.record());
    }
    // This is reached only on a normal end; a stop leaves by the exception and skips CLOSE.
    SGN.CLOSE();
  } catch (const storage::EngineStop&) {
    return 1;  // the stop handler has told why
  }
  return 0;
}

// A time of 0 means none, so it becomes null. ANN's due time 0 gives null in JSON and an empty CSV
// field.
nlohmann::ordered_json time_or_null(int32_t time) {
  if (time == 0) return nullptr;
  return storage::format_hhmm(time);
}
// An empty string from format_iso_date is taken as no date.
nlohmann::ordered_json date_or_null(int32_t date) {
  std::string d = storage::format_iso_date(date);
  if (d.empty()) return nullptr;
  return d;
}

// A field is quoted only when it holds a comma, a quote, CR or LF, and inner quotes are doubled:
// Seminar, "advanced" becomes "Seminar, ""advanced""".
std::string csv_field(const std::string& s) {
  if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
  std::string q = "\"";
  for (char c : s) q += c == '"' ? std::string("\"\"") : std::string(1, c);
  return q + "\"";
}

// Every column here is a string, null or boolean; null gives an empty field.
std::string csv_value(const nlohmann::ordered_json& v) {
  if (v.is_null()) return "";
  if (v.is_boolean()) return v.get<bool>() ? "true" : "false";
  return csv_field(v.get<std::string>());
}

}  // namespace

// Lines are written as they are found, so after a stop the lines already written stay on `out`.
int run_rostel(storage::Engine& engine, const std::string& dir, std::ostream& out, std::ostream& err,
               const LineText& text) {
  int rc = walk_out_list(engine, dir, err, [&](const data::SignoutRecord& r) {
    if (auto line = rostel_line(r, engine.clock().today())) out << text.line(*line);
  });
  out.flush();
  return rc;
}

int run_rostel_data(storage::Engine& engine, const std::string& dir, std::ostream& out, std::ostream& err,
                    OutListFormat format) {
  // This fixes the CSV column order, which is the same as the order of the JSON keys that
  // ordered_json keeps.
  static const char* const kColumns[] = {"person", "out_date", "out_time", "reason", "due_date", "due_time", "overdue"};
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  int rc = walk_out_list(engine, dir, err, [&](const data::SignoutRecord& r) {
    const int32_t today = engine.clock().today();
    if (!on_out_list(r, today)) return;
    // Person and reason are stored in code page 437 and are converted to UTF-8 for the data
    // formats.
    list.push_back({{"person", ui::cp437_to_utf8(r.PERSON.str())},
                    {"out_date", date_or_null(r.OUT_DATE)},
                    {"out_time", time_or_null(r.OUT_TIME)},
                    {"reason", ui::cp437_to_utf8(r.REASON.str())},
                    {"due_date", date_or_null(r.DUE_DATE)},
                    {"due_time", time_or_null(r.DUE_TIME)},
                    {"overdue", data::overdue(r.DUE_DATE, r.DUE_TIME, today, engine.clock().time_of_day())}});
  });
  if (rc != 0) return rc;  // nothing half-made on standard output
  if (format == OutListFormat::kJson) {
    // The output is compact, on one line. With `replace`, bytes that are not valid UTF-8 are
    // written as a replacement character instead of making dump throw.
    out << list.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n";
  } else {
    for (size_t c = 0; c < std::size(kColumns); ++c) out << (c ? "," : "") << kColumns[c];
    out << "\n";
    for (const auto& e : list) {
      for (size_t c = 0; c < std::size(kColumns); ++c) out << (c ? "," : "") << csv_value(e[kColumns[c]]);
      out << "\n";
    }
  }
  out.flush();
  return 0;
}

int rostel_who(storage::Engine& engine, const std::string& dir, const std::string& nickname, std::ostream& err) {
  const std::string nick = ui::utf8_to_cp437(nickname);
  // The length is checked after conversion, so it counts code page 437 bytes. An empty nickname
  // fails the first test; "ELEVENCHARS" has 11 bytes and fails the second.
  if (storage::Str<10>(nick).str().empty() || nick.size() > 10) {
    err << "rostel: --who needs a nickname of 1 to 10 characters\n";
    return 2;
  }
  {
    // A nickname nobody has is a mistake to report, not a person who is in.
    data::StaffFile STF(engine);
    STF.set_name(data::office_path(dir, "STAFF.DAT"));
    // The silent stop handler leaves this block to report by error codes. A file opened read-only
    // is still good enough for a lookup.
    engine.set_stop_handler([](const std::string&, int) {});
    try {
      STF.SHARE();
      if (engine.error_code() != storage::kOk && engine.error_code() != storage::kFileOpenedReadOnly) {
        err << "rostel: " << STF.name() << ": " << engine.error_text() << "\n";
        return 2;
      }
      STF.NICKNAME = nick;
      STF.GET(STF.NICKNAME_KEY);
      if (engine.error_code() != storage::kOk) {
        err << "rostel: " << nickname << " is not on the staff list\n";
        return 2;
      }
      STF.CLOSE();
    } catch (const storage::EngineStop& e) {
      err << e.what() << "\n";
      return 2;
    }
  }
  bool out = false;
  const storage::Str<10> wanted(nick);
  // walk_out_list replaces the silent stop handler with its own. The OR keeps any match found, and
  // the walk still runs to its end.
  if (walk_out_list(engine, dir, err, [&](const data::SignoutRecord& r) {
        out = out || (on_out_list(r, engine.clock().today()) && data::same_nickname(r.PERSON.view(), wanted.view()));
      }) != 0) {
    return 2;
  }
  return out ? 1 : 0;
}

}  // namespace tav
