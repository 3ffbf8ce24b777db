#include "rostel/rostel.h"

#include "data/office_files.h"
#include "storage/date_time.h"
#include "storage/errors.h"

namespace tav {
namespace {

using storage::format_hhmm;
using storage::format_mmddyy;

std::string trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

bool back_in(const data::SignoutRecord& r) {
  return storage::split_date(r.RETURN_DATE).month != 0 || r.RETURN_TIME != 0;
}

}  // namespace

std::optional<std::string> rostel_line(const data::SignoutRecord& r, int32_t today) {
  // An entry for a later day (the board was moved ahead) is skipped, not taken as the end of the
  // list: it must not hide the people who are out today.
  if (r.OUT_DATE > today || back_in(r)) return std::nullopt;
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

int run_rostel(storage::Engine& engine, const std::string& dir, std::ostream& out, std::ostream& err,
               const LineText& text) {
  engine.set_stop_handler([&err](const std::string& path, int code) {
    err << storage::stop_message(path, code) << " " << storage::error_text(code) << "\n";
    err.flush();
  });
  engine.set_retry_limit(kRostelRetryLimitSeconds);
  data::SignoutFile SGN(engine);
  SGN.set_name(data::office_path(dir, "SIGNOUT.DAT"));
  try {
    SGN.SHARE();  // a failure shows at the SET, which stops the program with the file's name
    SGN.CLEAR(-1);
    SGN.OUT_DATE = engine.clock().today();
    SGN.OUT_TIME = 0;
    SGN.SET(SGN.TIME_KEY);
    while (!SGN.EOF_()) {
      // Held while it is examined, so a line is never made from a record a board is rewriting.
      SGN.HOLD();
      SGN.PREVIOUS();
      if (engine.error_code() != storage::kOk) {
        SGN.RELEASE();
        break;
      }
      if (auto line = rostel_line(SGN.record(), engine.clock().today())) {
        out << text.line(*line);
      } else {
        SGN.RELEASE();
      }
    }
    SGN.CLOSE();
  } catch (const storage::EngineStop&) {
    out.flush();
    return 1;  // the stop handler has told why
  }
  out.flush();
  return 0;
}

}  // namespace tav
