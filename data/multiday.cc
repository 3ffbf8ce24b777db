/*
 * Builds MULTIDAY.DAT's definition once. REASON is declared whole and then as CODE and
 * DESCRIPTION, so the same 24 bytes read as one field or two.
 */
#include "data/multiday.h"

namespace tav::data {

using namespace storage;

const FileDef& multiday_def() {
  using R = MultidayRecord;
  static const FileDef def({
      .name = "MULTIDAY.DAT",
      .prefix = "MUL",
      .flags = kFlagReuse,
      .record_length = sizeof(R),
      .fields = {TAV_FIELD(R, REASON), TAV_FIELD_NAMED(R, REASON.CODE, "CODE"),
                 TAV_FIELD_NAMED(R, REASON.DESCRIPTION, "DESCRIPTION"),
                 TAV_FIELD(R, ABBREVIATION)},
      .keys = {{"CODE_KEY", kKeyCaseInsensitive, {"CODE"}}},
  });
  return def;
}

}  // namespace tav::data
