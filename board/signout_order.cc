/*
 * Walks SIGNOUT.DAT in time-key order through the station's SGN buffer: set_first or set_at
 * positions the key, then next and previous step and turn the current record into a SignoutEntry,
 * or nothing once the engine reports an error.
 */
#include "board/signout_order.h"

#include "kit/station.h"
#include "storage/errors.h"

namespace tav {

void SignoutTimeOrder::set_first() {
  auto& SGN = st_.SGN;
  SGN.CLEAR(-1);
  SGN.SET(SGN.TIME_KEY);
}

void SignoutTimeOrder::set_at(int32_t date, int32_t time, int32_t record_number) {
  auto& SGN = st_.SGN;
  SGN.OUT_DATE = date;
  SGN.OUT_TIME = time;
  SGN.SET(SGN.TIME_KEY, SGN.TIME_KEY, record_number);
}

std::optional<SignoutEntry> SignoutTimeOrder::next() {
  st_.SGN.NEXT();
  return entry();
}

std::optional<SignoutEntry> SignoutTimeOrder::previous() {
  st_.SGN.PREVIOUS();
  return entry();
}

std::optional<SignoutEntry> SignoutTimeOrder::entry() {
  if (st_.engine().error_code() != storage::kOk) return std::nullopt;
  return signout_entry(st_);
}

SignoutEntry signout_entry(Station& st) {
  auto& SGN = st.SGN;
  SignoutEntry e;
  e.person = SGN.PERSON.str();
  e.out_date = SGN.OUT_DATE;
  e.out_time = SGN.OUT_TIME;
  e.reason = SGN.REASON.str();
  e.due_date = SGN.DUE_DATE;
  e.due_time = SGN.DUE_TIME;
  e.return_date = SGN.RETURN_DATE;
  e.since_date = SGN.SINCE_DATE;
  e.since_time = SGN.SINCE_TIME;
  // POINTER's record number is what the board later passes to GET to read the row again.
  e.record_number = SGN.POINTER();
  return e;
}

}  // namespace tav
