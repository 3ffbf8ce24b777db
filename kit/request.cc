#include "kit/request.h"

#include "kit/station.h"

namespace tav {

bool run_pick_list(Station& st, const std::function<void(Station&)>& list) {
  const Request caller = st.ACTION;
  st.ACTION = Request::kPick;
  list(st);
  const bool picked = st.ACTION == Request::kDone;
  st.ACTION = caller;
  return picked;
}

}  // namespace tav
