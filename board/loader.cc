#include "board/loader.h"

#include "kit/station.h"
#include "storage/errors.h"

namespace tav {
namespace {

bool ok(Station& st) { return st.engine().error_code() == storage::kOk; }

// Deletes what the board no longer needs: entries due back two or more days ago (a due date of
// 0 included) and entries whose person is back. An entry signed in today stays until the next
// day, so that the planner or a holiday does not sign the person out again the same day.
void purge(Station& st) {
  auto& SGN = st.SGN;
  const int32_t today = st.clock().today();
  SGN.SET();
  for (;;) {
    SGN.HOLD();
    SGN.NEXT();
    if (!ok(st)) break;
    const bool overdue = SGN.DUE_DATE <= today - 2;
    const bool back_before_today = SGN.RETURN_DATE != 0 && SGN.OUT_DATE < today;
    if (overdue || back_before_today) SGN.DELETE();
  }
  SGN.RELEASE();
}

// True when SIGNOUT.DAT holds an entry for (person, BOARD_DATE, time).
bool has_entry(Station& st, const std::string& person, int32_t time) {
  auto& SGN = st.SGN;
  SGN.CLEAR();
  SGN.PERSON = person;
  SGN.OUT_DATE = st.BOARD_DATE;
  SGN.OUT_TIME = time;
  SGN.GET(SGN.PERSON_KEY);
  return ok(st);
}

void planned_absences(Station& st) {
  auto& VAC = st.VAC;
  auto& STF = st.STF;
  auto& MUL = st.MUL;
  auto& SGN = st.SGN;
  VAC.SET();
  for (VAC.NEXT(); ok(st); VAC.NEXT()) {
    if (VAC.START_DATE > st.BOARD_DATE || VAC.ENDING_DATE < st.BOARD_DATE) continue;
    STF.NICKNAME = VAC.PERSON;
    STF.GET(STF.NICKNAME_KEY);
    if (!ok(st)) continue;
    const int32_t hours_from = STF.HOURS_FROM;
    const std::string person = VAC.PERSON.str();
    if (has_entry(st, person, hours_from)) continue;
    MUL.CODE = VAC.TYPE;
    MUL.GET(MUL.CODE_KEY);
    const bool coded = ok(st);
    SGN.CLEAR();
    SGN.PERSON = person;
    SGN.OUT_DATE = st.BOARD_DATE;
    SGN.OUT_TIME = hours_from;
    SGN.SINCE_DATE = VAC.START_DATE;
    SGN.SINCE_TIME = hours_from;
    if (coded) SGN.REASON = MUL.REASON.view();  // the code and its description together
    SGN.DUE_DATE = VAC.ENDING_DATE + 1;
    SGN.DUE_TIME = hours_from;
    SGN.ADD();  // an entry that cannot be added is simply missing from the board
  }
}

void holiday(Station& st) {
  auto& HOL = st.HOL;
  auto& STF = st.STF;
  auto& SGN = st.SGN;
  HOL.DATE = st.BOARD_DATE;
  HOL.GET(HOL.DATE_KEY);
  if (!ok(st)) return;
  const std::string name = HOL.NAME.str();
  STF.SET();
  for (STF.NEXT(); ok(st); STF.NEXT()) {
    const int32_t hours_from = STF.HOURS_FROM;
    const std::string person = STF.NICKNAME.str();
    if (has_entry(st, person, hours_from)) continue;
    SGN.CLEAR();
    SGN.PERSON = person;
    SGN.OUT_DATE = st.BOARD_DATE;
    SGN.OUT_TIME = hours_from;
    SGN.REASON = name;
    SGN.DUE_DATE = st.BOARD_DATE + 1;
    SGN.DUE_TIME = hours_from;
    SGN.ADD();
  }
}

}  // namespace

void TAV_LOADER(Station& st) {
  if (st.BOARD_DATE == 0) st.BOARD_DATE = st.clock().today();
  purge(st);
  planned_absences(st);
  holiday(st);
}

}  // namespace tav
