#include "storage/packed_decimal.h"

#include <cstring>

namespace tav::storage {
namespace {

// Nibble i of the field, counted from the left: nibble 0 is the sign.
unsigned nibble(const uint8_t* p, size_t i) { return i % 2 == 0 ? p[i / 2] >> 4 : p[i / 2] & 0x0F; }

}  // namespace

std::optional<int64_t> decode_packed_decimal(const uint8_t* p, size_t bytes) {
  if (bytes == 0) return std::nullopt;
  const unsigned sign = nibble(p, 0);
  if (sign != kDecimalPositive && sign != kDecimalNegative) return std::nullopt;
  int64_t v = 0;
  for (size_t i = 1; i < 2 * bytes; ++i) {
    const unsigned d = nibble(p, i);
    if (d > 9) return std::nullopt;
    v = v * 10 + static_cast<int64_t>(d);
  }
  return sign == kDecimalNegative ? -v : v;
}

bool fits_packed_decimal(int digits, int64_t v) {
  uint64_t m = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
  for (int i = 0; i < digits && m != 0; ++i) m /= 10;
  return m == 0;
}

void encode_packed_decimal(uint8_t* p, size_t bytes, int digits, int64_t v) {
  const bool negative = v < 0;
  uint64_t m = negative ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
  std::memset(p, 0, bytes);
  bool any = false;
  // Digits from the right, at most `digits` of them and never into the sign nibble.
  for (size_t i = 2 * bytes - 1, n = 0; i >= 1 && n < static_cast<size_t>(digits); --i, ++n, m /= 10) {
    const auto d = static_cast<uint8_t>(m % 10);
    any = any || d != 0;
    p[i / 2] = static_cast<uint8_t>(i % 2 == 0 ? p[i / 2] | (d << 4) : p[i / 2] | d);
  }
  if (negative && any) p[0] = static_cast<uint8_t>(p[0] | (kDecimalNegative << 4));
}

}  // namespace tav::storage
