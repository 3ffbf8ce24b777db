// The request codes: what a caller asks of a list or a form through the station's ACTION, and
// what the list or form answers (kDone when it did what was asked).
#pragma once

#include <cstdint>
#include <functional>

namespace tav {

class Station;

enum class Request : int16_t {
  kDone = 0,
  kAdd = 1,
  kChange = 2,
  kDelete = 3,
  kPick = 4,
  // A form fills a record that was reserved for it: shown as an add, stored as a change.
  kFillReserved = 5,
};

// Runs `list` as a pick list (ACTION kPick) and gives the caller its own request code back.
// True when a record was picked; it is then in the list file's record buffer.
bool run_pick_list(Station& st, const std::function<void(Station&)>& list);

}  // namespace tav
