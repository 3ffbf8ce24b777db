/*
 * Builds, once, the definition that SignoutFile opens SIGNOUT.DAT with: its name, prefix, reuse
 * flag, the ten fields in record order and two keys, each allowing duplicates and ignoring letter
 * case.
 */
#include "data/signout.h"

namespace tav::data {

using namespace storage;

const FileDef& signout_def() {
  using R = SignoutRecord;
  // A function-local static, so every caller shares the one definition built on first use.
  static const FileDef def({
      .name = "SIGNOUT.DAT",
      .prefix = "SGN",
      .flags = kFlagReuse,
      .record_length = sizeof(R),
      .fields = {TAV_FIELD(R, PERSON), TAV_FIELD(R, OUT_DATE), TAV_FIELD(R, OUT_TIME),
                 TAV_FIELD(R, REASON), TAV_FIELD(R, DUE_DATE), TAV_FIELD(R, DUE_TIME),
                 TAV_FIELD(R, RETURN_DATE), TAV_FIELD(R, RETURN_TIME), TAV_FIELD(R, SINCE_DATE),
                 TAV_FIELD(R, SINCE_TIME)},
      .keys = {{"TIME_KEY", kKeyDuplicates | kKeyCaseInsensitive, {"OUT_DATE", "OUT_TIME"}},
               {"PERSON_KEY", kKeyDuplicates | kKeyCaseInsensitive,
                {"PERSON", "OUT_DATE", "OUT_TIME"}}},
  });
  return def;
}

}  // namespace tav::data
