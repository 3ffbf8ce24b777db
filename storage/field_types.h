// The value types of record fields as they sit in a record buffer: blank-padded strings,
// little-endian integers, IEEE doubles and packed-BCD decimals. Every type has alignment 1, so
// a `#pragma pack(1)` record struct lays them out byte for byte as the file does, and a field
// can be read, assigned and bound to a reference without caring about alignment.
#pragma once

#include <bit>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "storage/packed_decimal.h"

namespace tav::storage {

static_assert(std::endian::native == std::endian::little,
              "record buffers are the file's bytes; this code assumes a little-endian host");

// Field type codes written into field and key descriptors.
enum FieldType : uint8_t {
  kTypeLong = 1,
  kTypeShort = 2,
  kTypeString = 3,
  kTypeReal = 4,
  kTypeByte = 5,
  kTypeDecimal = 6,
  kTypeGroup = 7,
  kTypePicture = 8,  // a string with a picture; no file of ours has one
};

#pragma pack(push, 1)

// STRING(N): N characters, blank-padded, no terminator. Comparisons ignore trailing blanks.
template <size_t N>
class Str {
 public:
  static_assert(N > 0);
  Str() { std::memset(c_, ' ', N); }
  Str(std::string_view s) { assign(s); }  // NOLINT: a text converts implicitly
  Str(const char* s) { assign(s); }       // NOLINT
  template <size_t M>
  Str(const Str<M>& o) { assign(o.view()); }  // NOLINT

  Str& operator=(std::string_view s) { assign(s); return *this; }
  Str& operator=(const char* s) { assign(s); return *this; }
  template <size_t M>
  Str& operator=(const Str<M>& o) { assign(o.view()); return *this; }

  // Cuts a longer text, pads a shorter one with blanks.
  void assign(std::string_view s) {
    size_t n = s.size() < N ? s.size() : N;
    std::memcpy(c_, s.data(), n);
    std::memset(c_ + n, ' ', N - n);
  }
  std::string str() const { return std::string(trimmed()); }  // without trailing blanks
  std::string_view view() const { return {c_, N}; }           // all N characters
  std::string_view trimmed() const {
    size_t n = N;
    while (n > 0 && c_[n - 1] == ' ') --n;
    return {c_, n};
  }
  bool blank() const { return trimmed().empty(); }

  static constexpr size_t size() { return N; }
  char* data() { return c_; }
  const char* data() const { return c_; }
  char& operator[](size_t i) { return c_[i]; }
  char operator[](size_t i) const { return c_[i]; }

  template <size_t M>
  bool operator==(const Str<M>& o) const { return trimmed() == o.trimmed(); }
  bool operator==(std::string_view s) const { return trimmed() == trim(s); }
  bool operator==(const char* s) const { return *this == std::string_view(s); }
  // Orders as if the shorter text were blank-padded: trailing blanks never decide.
  template <size_t M>
  std::strong_ordering operator<=>(const Str<M>& o) const { return compare(view(), o.view()); }
  std::strong_ordering operator<=>(std::string_view s) const { return compare(view(), s); }

 private:
  static std::string_view trim(std::string_view s) {
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
  }
  static std::strong_ordering compare(std::string_view a, std::string_view b) {
    size_t n = a.size() > b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
      auto x = static_cast<unsigned char>(i < a.size() ? a[i] : ' ');
      auto y = static_cast<unsigned char>(i < b.size() ? b[i] : ' ');
      if (x != y) return x <=> y;
    }
    return std::strong_ordering::equal;
  }
  char c_[N];
};

// A little-endian integer or double kept as bytes; reads and writes like the plain value.
template <class T>
class Scalar {
 public:
  Scalar() { std::memset(b_, 0, sizeof(T)); }
  Scalar(T v) { set(v); }  // NOLINT
  operator T() const { return get(); }  // NOLINT
  Scalar& operator=(T v) { set(v); return *this; }
  T get() const { T v; std::memcpy(&v, b_, sizeof(T)); return v; }
  void set(T v) { std::memcpy(b_, &v, sizeof(T)); }
  Scalar& operator+=(T v) { set(static_cast<T>(get() + v)); return *this; }
  Scalar& operator-=(T v) { set(static_cast<T>(get() - v)); return *this; }
  Scalar& operator++() { return *this += 1; }
  Scalar& operator--() { return *this -= 1; }

 private:
  unsigned char b_[sizeof(T)];
};

using Long = Scalar<int32_t>;   // LONG, and so DATE and TIME
using Short = Scalar<int16_t>;  // SHORT
using Real = Scalar<double>;    // REAL
using Byte = uint8_t;           // BYTE

// DECIMAL(D,0): D digits of packed BCD in (D + 2) / 2 bytes, right-aligned, most significant
// first; the first byte's high nibble is the sign (0 positive, 8 negative). Values beyond D
// digits keep their low D digits. A damaged value (see packed_decimal.h) has no value; read as
// a number it is 0 as a whole, never some other digits.
template <int D>
class Decimal {
 public:
  static_assert(D >= 1 && D <= 18);
  static constexpr size_t kBytes = (D + 2) / 2;
  Decimal() { std::memset(b_, 0, kBytes); }
  Decimal(int64_t v) { set(v); }  // NOLINT
  operator int64_t() const { return get(); }  // NOLINT
  Decimal& operator=(int64_t v) { set(v); return *this; }

  void set(int64_t v) { encode_packed_decimal(b_, kBytes, D, v); }
  std::optional<int64_t> value() const { return decode_packed_decimal(b_, kBytes); }
  bool damaged() const { return !value(); }
  int64_t get() const { return value().value_or(0); }
  const unsigned char* bytes() const { return b_; }

 private:
  unsigned char b_[kBytes];
};

#pragma pack(pop)

static_assert(sizeof(Str<10>) == 10 && alignof(Str<10>) == 1);
static_assert(sizeof(Long) == 4 && alignof(Long) == 1);
static_assert(sizeof(Short) == 2 && sizeof(Real) == 8);
static_assert(sizeof(Decimal<3>) == 2 && sizeof(Decimal<7>) == 4);

// What a member type of a record struct is in the descriptors. Any other class type (a nested
// struct) or an array is a GROUP.
template <class T>
struct FieldTraits {
  static_assert(std::is_class_v<T> || std::is_array_v<T>,
                "record fields are Str, Long, Short, Real, Byte, Decimal or groups");
  static constexpr uint8_t code = kTypeGroup;
  static constexpr uint8_t digits = 0;
};
template <size_t N>
struct FieldTraits<Str<N>> { static constexpr uint8_t code = kTypeString, digits = 0; };
template <>
struct FieldTraits<Long> { static constexpr uint8_t code = kTypeLong, digits = 0; };
template <>
struct FieldTraits<Short> { static constexpr uint8_t code = kTypeShort, digits = 0; };
template <>
struct FieldTraits<Real> { static constexpr uint8_t code = kTypeReal, digits = 0; };
template <>
struct FieldTraits<Byte> { static constexpr uint8_t code = kTypeByte, digits = 0; };
template <int D>
struct FieldTraits<Decimal<D>> {
  static constexpr uint8_t code = kTypeDecimal;
  static constexpr uint8_t digits = D;
};

}  // namespace tav::storage
