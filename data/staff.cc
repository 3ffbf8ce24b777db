/*
 * Builds, once, the STAFF.DAT definition StaffFile opens with: the telephone group listed before
 * its two members under their own names, and two case-insensitive keys.
 */
#include "data/staff.h"

namespace tav::data {

using namespace storage;

const FileDef& staff_def() {
  using R = StaffRecord;
  // NICKNAME_KEY alone lacks kKeyDuplicates, so a nickname identifies one member whatever its
  // letter case.
  static const FileDef def({
      .name = "STAFF.DAT",
      .prefix = "STF",
      .flags = kFlagReuse,
      .record_length = sizeof(R),
      .fields = {TAV_FIELD(R, NICKNAME), TAV_FIELD(R, FULL_NAME), TAV_FIELD(R, POSITION),
                 TAV_FIELD(R, SHIFT), TAV_FIELD(R, HOURS_FROM), TAV_FIELD(R, HOURS_THRU),
                 TAV_FIELD(R, TELEPHONE),
                 TAV_FIELD_NAMED(R, TELEPHONE.AREA_CODE, "AREA_CODE"),
                 TAV_FIELD_NAMED(R, TELEPHONE.PHONE_NUMBER, "PHONE_NUMBER")},
      .keys = {{"NICKNAME_KEY", kKeyCaseInsensitive, {"NICKNAME"}},
               {"POSITION_KEY", kKeyDuplicates | kKeyCaseInsensitive, {"POSITION", "NICKNAME"}}},
  });
  return def;
}

}  // namespace tav::data
