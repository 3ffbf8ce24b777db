/*
 * Converts field and key descriptors to and from their fixed-size byte images, using the byte
 * positions named in descriptor.h. Each encoder zeroes its whole image first, so any byte it does
 * not set comes out as zero. Each decoder reads back exactly the positions its encoder wrote.
 */
#include "storage/descriptor.h"

#include <cstring>

namespace tav::storage {
namespace {

// Little-endian: 0x1234 is stored as bytes 34 12, and get16 puts them back together in the same
// order.
void put16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v & 0xFF);
  p[1] = static_cast<uint8_t>(v >> 8);
}

uint16_t get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

void put_name(uint8_t* p, const std::string& name) {
  // The name is blank-padded and cut at kFieldNameWidth (16) bytes. "HOL:NAME" fills 8 bytes
  // followed by 8 spaces, and a longer name loses everything past its sixteenth character.
  std::memset(p, ' ', kFieldNameWidth);
  std::memcpy(p, name.data(), name.size() < kFieldNameWidth ? name.size() : kFieldNameWidth);
}

std::string get_name(const uint8_t* p) {
  // Both blanks and NULs are trimmed from the end, so blank-padded and zero-filled names decode
  // alike; an all-blank name gives "".
  std::string s(reinterpret_cast<const char*>(p), kFieldNameWidth);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
  return s;
}

}  // namespace

void encode_field_descriptor(const FieldDef& f, uint8_t* d) {
  std::memset(d, 0, kFieldDescriptorSize);
  d[field_at::kType] = f.type;
  put_name(d + field_at::kName, f.name);
  put16(d + field_at::kOffset, f.offset);
  put16(d + field_at::kLength, f.length);
  if (f.type == kTypeDecimal) d[field_at::kDigits] = f.digits;
}

FieldDef decode_field_descriptor(const uint8_t* d) {
  const uint8_t type = d[field_at::kType];
  // A field that is not DECIMAL reads digits as 0, whatever byte 21 holds.
  return FieldDef{type, get_name(d + field_at::kName), get16(d + field_at::kOffset),
                  get16(d + field_at::kLength), type == kTypeDecimal ? d[field_at::kDigits] : uint8_t{0}};
}

void encode_key_head(const KeyDescriptorHead& k, uint8_t* d) {
  std::memset(d, 0, kKeyDescriptorBase);
  d[key_at::kComponents] = k.components;
  put_name(d + key_at::kName, k.name);
  d[key_at::kAttributes] = k.attributes;
  d[key_at::kLength] = k.length;
}

KeyDescriptorHead decode_key_head(const uint8_t* d) {
  return KeyDescriptorHead{d[key_at::kComponents], get_name(d + key_at::kName), d[key_at::kAttributes],
                           d[key_at::kLength]};
}

void encode_key_component(const KeyComponent& c, uint8_t* p) {
  std::memset(p, 0, kKeyComponentSize);
  p[component_at::kType] = c.type;
  put16(p + component_at::kField, c.field);
  put16(p + component_at::kOffset, c.offset);
  p[component_at::kLength] = static_cast<uint8_t>(c.length);
}

KeyComponent decode_key_component(const uint8_t* p) {
  return KeyComponent{p[component_at::kType], get16(p + component_at::kField), get16(p + component_at::kOffset),
                      p[component_at::kLength]};
}

}  // namespace tav::storage
