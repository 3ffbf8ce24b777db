// TAV.DAT (prefix TAV): the office configuration, one record (record number 1) holding the
// change toggle every station watches, the manager's nickname, the office name and address.
#pragma once

#include "storage/data_file.h"
#include "storage/definition.h"
#include "storage/field_types.h"

namespace tav::data {

using storage::Byte;
using storage::Long;
using storage::Str;

#pragma pack(push, 1)
struct ConfigurationRecord {
  Byte CHANGE_TOGGLE;  // flips between 0 and 1 on every sign-in or entry update
  Str<10> MANAGER_ID;  // nickname of the system manager
  Str<30> OFFICE_NAME;
  Byte RESERVED_FLAG;  // the board does not use these three: written back as read
  Str<3> RESERVED_CODE;
  Str<30> ADDRESS_1;
  Str<30> ADDRESS_2;
  Str<30> ADDRESS_3;
  Str<30> ADDRESS_4;
  Long RESERVED_LONG;
};
#pragma pack(pop)

TAV_CHECK_FIELD(ConfigurationRecord, CHANGE_TOGGLE, 0, 1);
TAV_CHECK_FIELD(ConfigurationRecord, MANAGER_ID, 1, 10);
TAV_CHECK_FIELD(ConfigurationRecord, OFFICE_NAME, 11, 30);
TAV_CHECK_FIELD(ConfigurationRecord, RESERVED_FLAG, 41, 1);
TAV_CHECK_FIELD(ConfigurationRecord, RESERVED_CODE, 42, 3);
TAV_CHECK_FIELD(ConfigurationRecord, ADDRESS_1, 45, 30);
TAV_CHECK_FIELD(ConfigurationRecord, ADDRESS_2, 75, 30);
TAV_CHECK_FIELD(ConfigurationRecord, ADDRESS_3, 105, 30);
TAV_CHECK_FIELD(ConfigurationRecord, ADDRESS_4, 135, 30);
TAV_CHECK_FIELD(ConfigurationRecord, RESERVED_LONG, 165, 4);
static_assert(sizeof(ConfigurationRecord) == 169);

const storage::FileDef& configuration_def();

// TAV.DAT has no keys: record 1 is read by number.
struct ConfigurationFile : storage::File<ConfigurationRecord> {
  explicit ConfigurationFile(storage::Engine& e) : File(e, configuration_def()) {}
};

}  // namespace tav::data
