// DECIMAL(D,0) as the records hold it: packed BCD in (D + 2) / 2 bytes, most significant first,
// the first byte's high nibble the sign (0 positive, 8 negative), every other nibble a digit.
// One codec for the engine's record fields, the screen's bindings, tavdb and the fuzz targets.
//
// A damaged value (a sign nibble other than 0 or 8, a digit nibble above 9) is never read as
// some other number: decoding says it is damaged, and readers that cannot say so treat the whole
// value as unreadable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace tav::storage {

constexpr uint8_t kDecimalPositive = 0x0;  // sign nibble
constexpr uint8_t kDecimalNegative = 0x8;

// Bytes of a DECIMAL(digits,0) field.
constexpr size_t packed_decimal_bytes(int digits) { return static_cast<size_t>(digits + 2) / 2; }

// The value of `bytes` bytes at p, every nibble after the sign a digit; nullopt when damaged.
std::optional<int64_t> decode_packed_decimal(const uint8_t* p, size_t bytes);

// Whether v has at most `digits` digits.
bool fits_packed_decimal(int digits, int64_t v);

// Writes the low `digits` digits of v and its sign into `bytes` bytes at p (a value whose kept
// digits are all zero is stored as +0).
void encode_packed_decimal(uint8_t* p, size_t bytes, int digits, int64_t v);

}  // namespace tav::storage
