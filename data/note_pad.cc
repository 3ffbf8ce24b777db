/*
 * Builds NOTE_PAD.DAT's definition once, with the memo flag set and a memo sized to NoteMemo.
 */
#include "data/note_pad.h"

namespace tav::data {

using namespace storage;

const FileDef& note_pad_def() {
  using R = NoteRecord;
  // PERSON_KEY orders records by person and then by number, which lets has_messages look for a
  // person's messages whatever their number.
  static const FileDef def({
      .name = "NOTE_PAD.DAT",
      .prefix = "NTE",
      .flags = kFlagReuse | kFlagMemo,
      .record_length = sizeof(R),
      .fields = {TAV_FIELD(R, PERSON), TAV_FIELD(R, NUMBER), TAV_FIELD(R, PRIORITY),
                 TAV_FIELD(R, DATE), TAV_FIELD(R, TIME), TAV_FIELD(R, TELEPHONE),
                 TAV_FIELD_NAMED(R, TELEPHONE.AREA_CODE, "AREA_CODE"),
                 TAV_FIELD_NAMED(R, TELEPHONE.PHONE_NUMBER, "PHONE_NUMBER"),
                 TAV_FIELD(R, ACTION), TAV_FIELD(R, AM_PM), TAV_FIELD(R, CALLER),
                 TAV_FIELD(R, TAKEN_BY)},
      .keys = {{"PERSON_KEY", kKeyCaseInsensitive, {"PERSON", "NUMBER"}}},
      .memo_name = "NOTE",
      .memo_length = sizeof(NoteMemo),
  });
  return def;
}

}  // namespace tav::data
