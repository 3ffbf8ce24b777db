// The descriptor images at the front of a data file: one per field, then one per key with its
// components. Written by CREATE, compared by OPEN and SHARE, read back by tavdb; the byte
// positions are named here once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "storage/definition.h"

namespace tav::storage {

// A field descriptor, kFieldDescriptorSize bytes; bytes 21..26 are zero except a DECIMAL's
// digits in byte 21.
namespace field_at {
constexpr size_t kType = 0, kName = 1, kOffset = 17, kLength = 19, kDigits = 21;
}
// A key descriptor's head, kKeyDescriptorBase bytes, then kKeyComponentSize bytes a component.
namespace key_at {
constexpr size_t kComponents = 0, kName = 1, kAttributes = 17, kLength = 18;
}
namespace component_at {
constexpr size_t kType = 0, kField = 1, kOffset = 3, kLength = 5;
}

struct KeyDescriptorHead {
  uint8_t components = 0;
  std::string name;
  uint8_t attributes = 0;
  uint8_t length = 0;
};

// Encoders write every byte of their image; decoders drop the name's trailing blanks and NULs.
void encode_field_descriptor(const FieldDef& f, uint8_t* d);
FieldDef decode_field_descriptor(const uint8_t* d);
void encode_key_head(const KeyDescriptorHead& k, uint8_t* d);
KeyDescriptorHead decode_key_head(const uint8_t* d);
void encode_key_component(const KeyComponent& c, uint8_t* p);
KeyComponent decode_key_component(const uint8_t* p);

}  // namespace tav::storage
