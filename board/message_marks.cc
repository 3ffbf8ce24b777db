/*
 * Tests and clears the has-message mark through the NTE buffer: clear_messages walks the person's
 * records by person key, deleting each under a hold.
 */
#include "board/message_marks.h"

#include "data/board_listing.h"
#include "kit/station.h"
#include "kit/user_identity.h"
#include "storage/errors.h"

namespace tav {

bool has_messages(Station& st, const std::string& person) { return data::has_messages(st.NTE, person); }

void clear_messages(Station& st, const std::string& person) {
  auto& NTE = st.NTE;
  if (!has_messages(st, person)) return;
  NTE.CLEAR(-1);
  NTE.PERSON = person;
  NTE.SET(NTE.PERSON_KEY, NTE.PERSON_KEY);
  for (;;) {
    NTE.HOLD();
    NTE.NEXT();
    if (st.engine().error_code() != storage::kOk) break;
    // The walk ends at another person's record, whose hold is released undeleted.
    if (!same_nickname(NTE.PERSON.view(), person)) {
      NTE.RELEASE();
      break;
    }
    NTE.DELETE();
  }
}

}  // namespace tav
