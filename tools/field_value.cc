/*
 * Converts between a field's raw bytes in a record and the text or numbers the tool shows and
 * takes. value_kind picks a kind for each field from its type, its length and, for four-byte
 * LONGs, whether the name after the colon contains DATE or TIME; format_field, store_text and
 * store_number each switch on that kind. Integers are little-endian two's complement of the
 * field's length, reals eight raw bytes, decimals packed, strings blank-padded code page 437. The
 * store functions write at the field's offset, or return a message starting with the field name
 * and leave the bytes as they were.
 */
#include "tools/field_value.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "storage/date_time.h"
#include "storage/field_types.h"
#include "storage/packed_decimal.h"
#include "tools/text_codec.h"

namespace tav::tools {

namespace st = tav::storage;

namespace {

// Drops everything up to and including the first colon, so "SGN:PERSON" gives "PERSON"; a name
// without a colon is kept whole.
std::string bare_name(const std::string& name) {
  size_t colon = name.find(':');
  return colon == std::string::npos ? name : name.substr(colon + 1);
}

// Reads n bytes little-endian (byte 0 lowest) and sign-extends from the top bit of the last byte:
// with n=2, bytes 00 80 give -32768 and FF 7F give 32767. At n=8 the value already fills 64 bits,
// so no extension is done.
int64_t get_int(const uint8_t* p, int n) {
  uint64_t u = 0;
  for (int i = n - 1; i >= 0; --i) u = (u << 8) | p[i];
  if (n < 8 && (u >> (8 * n - 1)) & 1) u |= ~uint64_t{0} << (8 * n);  // sign-extend
  return static_cast<int64_t>(u);
}

// Writes the low n bytes of v little-endian and drops the rest, so a value must be range-checked
// first, as store_integer does.
void put_int(uint8_t* p, int n, int64_t v) {
  auto u = static_cast<uint64_t>(v);
  for (int i = 0; i < n; ++i) p[i] = static_cast<uint8_t>(u >> (8 * i));
}

// A digit count of 0 means two digits per byte less one: a 4-byte field gives 7 digits.
int decimal_digits(const FieldDesc& f) { return f.digits ? f.digits : 2 * f.length - 1; }

// An empty result is shown as "?" by format_field.
std::optional<int64_t> decode_decimal(const FieldDesc& f, const uint8_t* p) {
  return st::decode_packed_decimal(p, f.length);
}

void encode_decimal(const FieldDesc& f, int64_t v, uint8_t* p) {
  st::encode_packed_decimal(p, f.length, decimal_digits(f), v);
}

// Shows only the parts that are needed: non-zero hundredths keep a zero second, as in 14:30:00.25;
// non-zero seconds give 14:30:05; otherwise only 14:30.
std::string format_time_value(int32_t t) {
  st::ClockTime c = st::split_time(t);
  char buf[32];
  if (c.hundredths) {
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d.%02d", c.hour, c.minute, c.second, c.hundredths);
  } else if (c.second) {
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", c.hour, c.minute, c.second);
  } else {
    std::snprintf(buf, sizeof buf, "%02d:%02d", c.hour, c.minute);
  }
  return buf;
}

// The trailing %c adds a fifth match when anything follows the numbers, so "14:30:05x" fails both
// forms and goes on to storage's parse_time, as "14:30" and "2:30pm" do. A make_time result of 0
// and hundredths outside 0..99 are refused.
std::optional<int32_t> parse_time_value(std::string_view s) {
  int h, m, sec, hs = 0;
  char tail;
  std::string text(s);
  if (std::sscanf(text.c_str(), "%d:%d:%d.%d%c", &h, &m, &sec, &hs, &tail) == 4 ||
      (std::sscanf(text.c_str(), "%d:%d:%d%c", &h, &m, &sec, &tail) == 3 && hs == 0)) {
    int32_t t = st::make_time(h, m, sec, hs);
    if (t == 0 || hs < 0 || hs > 99) return std::nullopt;
    return t;
  }
  return st::parse_time(s);
}

std::string fits_message(const FieldDesc& f, const std::string& why) { return f.name + ": " + why; }

// Range-checks v against what the field can hold and writes it only if it fits; the message names
// the value and the reason.
std::optional<std::string> store_integer(const FieldDesc& f, int64_t v, uint8_t* record) {
  uint8_t* p = record + f.offset;
  int64_t lo, hi;
  switch (value_kind(f)) {
    case ValueKind::kDecimal: {
      int d = decimal_digits(f);
      int64_t limit = 1;
      // The power of ten stops at 10^18 so it stays inside int64: d=3 gives limit 1000, so
      // -999..999 fit and 1000 has too many digits.
      for (int i = 0; i < d && i < 18; ++i) limit *= 10;
      if (v <= -limit || v >= limit) {
        return fits_message(f, std::to_string(v) + " has more than " + std::to_string(d) + " digits");
      }
      encode_decimal(f, v, p);
      return std::nullopt;
    }
    case ValueKind::kReal: {
      double d = static_cast<double>(v);
      std::memcpy(p, &d, 8);
      return std::nullopt;
    }
    default:
      break;
  }
  // BYTE is unsigned; every other integer field is signed over its length, and eight or more bytes
  // take the full int64 range.
  if (f.type == st::kTypeByte) {
    lo = 0;
    hi = 255;
  } else if (f.length >= 8) {
    lo = std::numeric_limits<int64_t>::min();
    hi = std::numeric_limits<int64_t>::max();
  } else {
    // For n bytes the top is 2^(8n-1)-1: n=2 gives -32768..32767, n=4 gives
    // -2147483648..2147483647.
    hi = (int64_t{1} << (8 * f.length - 1)) - 1;
    lo = -hi - 1;
  }
  if (v < lo || v > hi) return fits_message(f, std::to_string(v) + " is out of range");
  put_int(p, f.length, v);
  return std::nullopt;
}

}  // namespace

// A REAL of other than eight bytes is handled as text, and a LONG of other than four bytes is a
// plain integer whatever its name. DATE is tested before TIME, so a name holding both is a date.
// Unlisted types are integers up to eight bytes and text beyond.
ValueKind value_kind(const FieldDesc& f) {
  switch (f.type) {
    case st::kTypeString:
    case st::kTypePicture:
      return ValueKind::kString;
    case st::kTypeGroup:
      return ValueKind::kGroup;
    case st::kTypeReal:
      return f.length == 8 ? ValueKind::kReal : ValueKind::kString;
    case st::kTypeDecimal:
      return ValueKind::kDecimal;
    case st::kTypeLong: {
      if (f.length != 4) return ValueKind::kInteger;
      std::string name = bare_name(f.name);
      if (name.find("DATE") != std::string::npos) return ValueKind::kDate;
      if (name.find("TIME") != std::string::npos) return ValueKind::kTime;
      return ValueKind::kInteger;
    }
    default:
      return f.length <= 8 ? ValueKind::kInteger : ValueKind::kString;
  }
}

// Each result says whether it prints as a number. Dates and times of 0 show empty; a value that is
// not a valid date or time is shown as its plain number so the stored value stays visible.
FieldText format_field(const FieldDesc& f, const uint8_t* record) {
  const uint8_t* p = record + f.offset;
  switch (value_kind(f)) {
    case ValueKind::kString:
    case ValueKind::kGroup: {
      std::string s(reinterpret_cast<const char*>(p), f.length);
      while (!s.empty() && s.back() == ' ') s.pop_back();
      return {s, false};
    }
    case ValueKind::kInteger:
      return {std::to_string(get_int(p, f.length)), true};
    case ValueKind::kReal: {
      double d;
      std::memcpy(&d, p, 8);
      if (!std::isfinite(d)) return {"", false};  // JSON has no NaN or infinity
      char buf[40];
      std::snprintf(buf, sizeof buf, "%.17g", d);
      return {buf, true};
    }
    case ValueKind::kDecimal: {
      auto v = decode_decimal(f, p);
      // Bytes that do not decode as packed decimal show as "?".
      if (!v) return {"?", false};
      return {std::to_string(*v), true};
    }
    case ValueKind::kDate: {
      auto v = static_cast<int32_t>(get_int(p, 4));
      if (v == 0) return {"", false};
      if (!st::is_valid_date(v)) return {std::to_string(v), true};  // not a date: the number
      return {st::format_mmddyyyy(v), false};
    }
    case ValueKind::kTime: {
      auto v = static_cast<int32_t>(get_int(p, 4));
      if (v == 0) return {"", false};
      if (!st::is_valid_time(v)) return {std::to_string(v), true};
      return {format_time_value(v), false};
    }
  }
  // Reached only for a kind outside the enum.
  return {"", false};
}

// NUL is refused for every kind before any parsing. Text fields are converted to code page 437;
// the other kinds are trimmed of blanks at both ends and parsed, and an empty trimmed text stores
// 0 for times and numbers.
std::optional<std::string> store_text(const FieldDesc& f, std::string_view utf8, uint8_t* record) {
  uint8_t* p = record + f.offset;
  ValueKind kind = value_kind(f);
  if (kind == ValueKind::kGroup) return fits_message(f, "a group: set its member fields");
  if (utf8.find('\0') != std::string_view::npos) return fits_message(f, "text holds a NUL character");
  if (kind == ValueKind::kString) {
    auto cp = utf8_to_cp437(utf8);
    if (!cp) return fits_message(f, "text has characters outside code page 437");
    // After conversion each byte is one character, so the byte count is what must fit the field
    // length.
    if (cp->size() > f.length) {
      return fits_message(f, std::to_string(cp->size()) + " characters do not fit in " +
                                 std::to_string(f.length));
    }
    // Blanks go in first so a shorter text leaves none of the old value behind.
    std::memset(p, ' ', f.length);
    std::memcpy(p, cp->data(), cp->size());
    return std::nullopt;
  }
  std::string text(utf8);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  while (!text.empty() && text.front() == ' ') text.erase(text.begin());
  // Dates have no empty-text case here: parse_date alone decides what "" means.
  if (kind == ValueKind::kDate) {
    auto d = st::parse_date(text);
    if (!d) return fits_message(f, "\"" + text + "\" is not a date (mm/dd/yyyy)");
    put_int(p, 4, *d);
    return std::nullopt;
  }
  if (kind == ValueKind::kTime) {
    if (text.empty()) {
      put_int(p, 4, 0);
      return std::nullopt;
    }
    auto t = parse_time_value(text);
    if (!t) return fits_message(f, "\"" + text + "\" is not a time (hh:mm)");
    put_int(p, 4, *t);
    return std::nullopt;
  }
  // Through store_integer an empty text becomes 0 in the field's own form: a double 0.0 for reals,
  // packed 0 for decimals.
  if (text.empty()) return store_integer(f, 0, record);
  if (kind == ValueKind::kReal) {
    char* end = nullptr;
    double d = std::strtod(text.c_str(), &end);
    // The end pointer must reach the end of the text, so "1.5x" is refused rather than stored as
    // 1.5.
    if (*end != '\0' || !std::isfinite(d)) return fits_message(f, "\"" + text + "\" is not a number");
    std::memcpy(p, &d, 8);
    return std::nullopt;
  }
  char* end = nullptr;
  // errno is cleared so an ERANGE seen next comes from this strtoll alone; a value beyond long
  // long is refused rather than stored as the clamped limit.
  errno = 0;
  long long v = std::strtoll(text.c_str(), &end, 10);
  if (*end != '\0' || errno == ERANGE) return fits_message(f, "\"" + text + "\" is not a whole number");
  return store_integer(f, v, record);
}

// JSON numbers arrive as doubles: reals take them as they are, everything else must be a whole
// number first. Dates and times take the raw day or time number, 0 meaning none.
std::optional<std::string> store_number(const FieldDesc& f, double value, uint8_t* record) {
  ValueKind kind = value_kind(f);
  if (kind == ValueKind::kString || kind == ValueKind::kGroup) {
    return fits_message(f, "takes text, not a number");
  }
  if (kind == ValueKind::kReal) {
    std::memcpy(record + f.offset, &value, 8);
    return std::nullopt;
  }
  // Just under 2^63 (about 9.22e18), so the cast to int64 below stays in range.
  if (!std::isfinite(value) || value != std::floor(value) || std::fabs(value) > 9.2e18) {
    return fits_message(f, "takes a whole number");
  }
  // A day or time number is held to what the typed forms accept: 0 (none) or a valid value.
  if (kind == ValueKind::kDate && value != 0 &&
      (std::fabs(value) > 2147483647.0 || !st::is_valid_date(static_cast<int32_t>(value)))) {
    return fits_message(f, std::to_string(static_cast<int64_t>(value)) +
                               " is not a day number from 4 (01/01/1801) to 109211 (12/31/2099)");
  }
  if (kind == ValueKind::kTime && value != 0 &&
      (std::fabs(value) > 2147483647.0 || !st::is_valid_time(static_cast<int32_t>(value)))) {
    return fits_message(f, std::to_string(static_cast<int64_t>(value)) + " is not a time of day (1 to 8640000)");
  }
  return store_integer(f, static_cast<int64_t>(value), record);
}

}  // namespace tav::tools
