#include "data/configuration.h"

namespace tav::data {

using namespace storage;

const FileDef& configuration_def() {
  using R = ConfigurationRecord;
  // "TAV:CHANGE_TOGGLE" is one character longer than a descriptor name: it is stored cut to 16.
  static const FileDef def({
      .name = "TAV.DAT",
      .prefix = "TAV",
      .flags = kFlagReuse,
      .record_length = sizeof(R),
      .fields = {TAV_FIELD(R, CHANGE_TOGGLE), TAV_FIELD(R, MANAGER_ID), TAV_FIELD(R, OFFICE_NAME),
                 TAV_FIELD(R, RESERVED_FLAG), TAV_FIELD(R, RESERVED_CODE),
                 TAV_FIELD(R, ADDRESS_1), TAV_FIELD(R, ADDRESS_2), TAV_FIELD(R, ADDRESS_3),
                 TAV_FIELD(R, ADDRESS_4), TAV_FIELD(R, RESERVED_LONG)},
  });
  return def;
}

}  // namespace tav::data
