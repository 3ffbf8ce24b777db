/*
 * Describes the printer types file to the storage engine. Its fields follow the record layout in
 * order, and its two keys allow duplicates.
 */
#include "data/printers.h"

namespace tav::data {

using namespace storage;

const FileDef& printers_def() {
  using R = PrinterRecord;
  // The definition is built on the first call and the same object is returned every time after.
  static const FileDef def({
      .name = "PRINTER1.DAT",
      .prefix = "PR1",
      .flags = kFlagReuse,
      .record_length = sizeof(R),
      .fields =
          [] {
            // The sixty control strings are listed as separate fields named from "CONTROL". They
            // start at the array's offset and sit between NUMBER and MARKED, as in the record.
            std::vector<FieldDef> f = {TAV_FIELD(R, NAME), TAV_FIELD(R, NUMBER)};
            auto controls = array_fields<Str<9>>("CONTROL", offsetof(R, CONTROL), kPrinterControls);
            f.insert(f.end(), controls.begin(), controls.end());
            f.push_back(TAV_FIELD(R, MARKED));
            return f;
          }(),
      .keys = {{"NAME_KEY", kKeyDuplicates | kKeyCaseInsensitive, {"NAME"}},
               {"MARKED_KEY", kKeyDuplicates | kKeyCaseInsensitive, {"MARKED"}}},
  });
  return def;
}

}  // namespace tav::data
