// The request codes: what a caller asks of a list or a form through the station's ACTION, and
// what the list or form answers (kDone when it did what was asked).
#pragma once

#include <cstdint>
#include <functional>

#include "storage/data_file.h"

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

// What a look-up that falls back on a pick list came to.
enum class Lookup { kFound, kPicked, kNone };

// Reads `file` by `key` at the key value in its record buffer; when no record has that value,
// runs `list` as a pick list starting there. The record found or picked is then in the buffer
// (with kNone the buffer is as it was).
Lookup find_or_pick(Station& st, storage::DataFile& file, storage::Key& key,
                    const std::function<void(Station&)>& list);

}  // namespace tav
