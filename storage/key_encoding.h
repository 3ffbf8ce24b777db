// Turns the key fields of a record buffer into the byte string a key file stores and compares:
// order-preserving encodings per component type, upper-casing for case-insensitive keys, and the
// null rule that keeps blank or zero values out of keys without bit 0x40.
#pragma once

#include <cstdint>
#include <vector>

#include "storage/definition.h"

namespace tav::storage {

// Writes key.length bytes to `out`.
void encode_key(const KeyInfo& key, const uint8_t* record, uint8_t* out);
std::vector<uint8_t> encode_key(const KeyInfo& key, const uint8_t* record);

// Every numeric component 0 and every string component blank.
bool key_is_null(const KeyInfo& key, const uint8_t* record);

// Does this record get an entry in the key? (Not when the value is null and bit 0x40 is clear.)
inline bool key_has_entry(const KeyInfo& key, const uint8_t* record) {
  return (key.attributes & kKeyNulls) || !key_is_null(key, record);
}

}  // namespace tav::storage
