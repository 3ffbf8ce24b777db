/*
 * Builds the storage definition of the vacation file once and hands out the same reference on
 * every call, so VacationFile and anything else opening VACATION.DAT share one layout of five
 * fields and three keys.
 */
#include "data/vacation.h"

namespace tav::data {

using namespace storage;

const FileDef& vacation_def() {
  using R = VacationRecord;
  // DATE_KEY is the only key declared without kKeyDuplicates; the other two keys accept repeats of
  // their field pairs.
  static const FileDef def({
      .name = "VACATION.DAT",
      .prefix = "VAC",
      .flags = kFlagReuse,
      .record_length = sizeof(R),
      .fields = {TAV_FIELD(R, PERSON), TAV_FIELD(R, START_DATE), TAV_FIELD(R, ENDING_DATE),
                 TAV_FIELD(R, TYPE), TAV_FIELD(R, EXPIRED)},
      .keys = {{"PERSON_KEY", kKeyDuplicates | kKeyCaseInsensitive, {"PERSON", "START_DATE"}},
               {"DATE_KEY", kKeyCaseInsensitive, {"ENDING_DATE", "PERSON"}},
               {"START_KEY", kKeyDuplicates | kKeyCaseInsensitive, {"START_DATE", "PERSON"}}},
  });
  return def;
}

}  // namespace tav::data
