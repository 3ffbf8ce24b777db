/*
 * Runs a list as a pick list, saving and restoring the caller's request code, and reads a record
 * by key before falling back on that pick list.
 */
#include "kit/request.h"

#include <cstring>
#include <vector>

#include "kit/station.h"
#include "storage/errors.h"

namespace tav {

bool run_pick_list(Station& st, const std::function<void(Station&)>& list) {
  const Request caller = st.ACTION;
  st.ACTION = Request::kPick;
  list(st);
  // The list signals a pick by setting ACTION to kDone; any other code means nothing was picked.
  const bool picked = st.ACTION == Request::kDone;
  st.ACTION = caller;
  return picked;
}

Lookup find_or_pick(Station& st, storage::DataFile& file, storage::Key& key,
                    const std::function<void(Station&)>& list) {
  const uint8_t* rec = file.record_bytes();
  // The bytes asked for are kept apart so that the pick list starts at them, whatever the GET
  // leaves in the buffer.
  const std::vector<uint8_t> asked(rec, rec + file.def().record_length());
  file.GET(key);
  if (st.engine().error_code() == storage::kOk) return Lookup::kFound;
  // The pick list starts at the value asked for.
  std::memcpy(file.record_bytes(), asked.data(), asked.size());
  return run_pick_list(st, list) ? Lookup::kPicked : Lookup::kNone;
}

}  // namespace tav
