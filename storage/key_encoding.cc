/*
 * Turns record fields into key bytes whose plain unsigned byte-wise order follows the order of the
 * field values, so the tree can compare keys with memcmp alone. encode_key walks the key's
 * components in order, takes each one from its offset in the record, and appends its encoding to
 * the output. key_is_null applies a separate blank-or-zero test to every component.
 */
#include "storage/key_encoding.h"

#include <cstring>

namespace tav::storage {

namespace {

// Little-endian integer of `n` bytes to big-endian with the sign bit inverted.
void encode_int(const uint8_t* src, int n, uint8_t* out) {
  for (int i = 0; i < n; ++i) out[i] = src[n - 1 - i];
  out[0] ^= 0x80;
}

// A positive value gets its sign bit set; a negative one has every bit inverted. Either way larger
// values give larger bytes: +1.0 (0x3FF0…) becomes 0xBFF0…, and -1.0 (0xBFF0…) becomes 0x400F….
// The result is written most significant byte first.
void encode_real(const uint8_t* src, uint8_t* out) {
  uint64_t bits;
  std::memcpy(&bits, src, 8);
  const uint64_t sign = uint64_t{1} << 63;
  bits = (bits & sign) ? ~bits : (bits | sign);
  for (int i = 0; i < 8; ++i) out[i] = static_cast<uint8_t>(bits >> (56 - 8 * i));
}

// A set top bit in the first byte inverts every byte. Otherwise the bytes are copied and that top
// bit is set, so those values sort above the inverted ones.
void encode_decimal(const uint8_t* src, int n, uint8_t* out) {
  if (src[0] & 0x80) {
    for (int i = 0; i < n; ++i) out[i] = static_cast<uint8_t>(~src[i]);
  } else {
    std::memcpy(out, src, n);
    out[0] |= 0x80;
  }
}

void encode_text(const uint8_t* src, int n, bool upper, uint8_t* out) {
  for (int i = 0; i < n; ++i) {
    uint8_t c = src[i];
    if (upper && c >= 'a' && c <= 'z') c = static_cast<uint8_t>(c - 'a' + 'A');
    out[i] = c;  // the collation table is the identity
  }
}

// Zero tests per type: strings must be all spaces, groups spaces or zeros, and reals +0.0 or -0.0.
// Decimals ignore the top bit of the first byte. Any other type needs all zero bytes.
bool component_is_null(const KeyComponent& c, const uint8_t* p) {
  switch (c.type) {
    case kTypeString:
    case kTypePicture:
      for (int i = 0; i < c.length; ++i) {
        if (p[i] != ' ') return false;
      }
      return true;
    case kTypeGroup:
      for (int i = 0; i < c.length; ++i) {
        if (p[i] != ' ' && p[i] != 0) return false;
      }
      return true;
    case kTypeReal: {
      uint64_t bits;
      std::memcpy(&bits, p, 8);
      return (bits << 1) == 0;  // +0.0 and -0.0
    }
    case kTypeDecimal:
      if (p[0] & 0x7F) return false;
      for (int i = 1; i < c.length; ++i) {
        if (p[i] != 0) return false;
      }
      return true;
    default:
      for (int i = 0; i < c.length; ++i) {
        if (p[i] != 0) return false;
      }
      return true;
  }
}

}  // namespace

void encode_key(const KeyInfo& key, const uint8_t* record, uint8_t* out) {
  const bool upper = key.attributes & kKeyCaseInsensitive;
  for (const KeyComponent& c : key.components) {
    const uint8_t* p = record + c.offset;
    switch (c.type) {
      case kTypeLong:
      case kTypeShort:
        encode_int(p, c.length, out);
        break;
      case kTypeReal:
        encode_real(p, out);
        break;
      case kTypeDecimal:
        encode_decimal(p, c.length, out);
        break;
      case kTypeByte:
        out[0] = p[0];
        break;
      default:  // STRING, picture string, GROUP
        encode_text(p, c.length, upper, out);
        break;
    }
    // Each component takes exactly c.length bytes of output, in declaration order.
    out += c.length;
  }
}

std::vector<uint8_t> encode_key(const KeyInfo& key, const uint8_t* record) {
  std::vector<uint8_t> v(key.length);
  encode_key(key, record, v.data());
  return v;
}

bool key_is_null(const KeyInfo& key, const uint8_t* record) {
  for (const KeyComponent& c : key.components) {
    if (!component_is_null(c, record + c.offset)) return false;
  }
  return true;
}

}  // namespace tav::storage
