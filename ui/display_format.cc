/*
 * Renders a Var into a fixed-width field and reads typed text back into it, following a Format
 * that selects text, number, date, time, area-code or phone handling. format_value and parse_value
 * each switch on the kind. Dates and times go through the caller's DateTimeCodec, while numbers
 * and pictures are handled here with small trimming and digit helpers. The fmt builders fill in
 * Format so that each kind carries its matching width, and refusal_reason gives the message to
 * show when parse_value returns false.
 */
#include "ui/display_format.h"

#include <cstdint>
#include <optional>

namespace tav::ui {

int width_of(DateStyle s) {
  switch (s) {
    case DateStyle::kMmDdYy: return 8;
    case DateStyle::kMmDdYyyy: return 10;
    case DateStyle::kMonDdYyyy: return 11;
  }
  // Reached only for a value outside the enumerators.
  return 0;
}

// Any value other than kHhMm gets the AM/PM width of 7.
int width_of(TimeStyle s) { return s == TimeStyle::kHhMm ? 5 : 7; }

namespace fmt {
Format text(int w) { return Format{.kind = FormatKind::kText, .width = w}; }
Format upper(int w) { return Format{.kind = FormatKind::kText, .width = w, .upper = true}; }
Format right_text(int w) { return Format{.kind = FormatKind::kText, .width = w, .right = true}; }
Format number(int w, bool bz) {
  return Format{.kind = FormatKind::kNumber, .width = w, .blank_zero = bz};
}
// The width comes from the style, so the field width and the codec's output length agree.
static Format date_format(DateStyle s) {
  return Format{.kind = FormatKind::kDate, .width = width_of(s), .date = s};
}
static Format time_format(TimeStyle s) {
  return Format{.kind = FormatKind::kTime, .width = width_of(s), .time = s};
}
Format mmddyy() { return date_format(DateStyle::kMmDdYy); }
Format mmddyyyy() { return date_format(DateStyle::kMmDdYyyy); }
Format month_day_year() { return date_format(DateStyle::kMonDdYyyy); }
Format hhmm() { return time_format(TimeStyle::kHhMm); }
Format hhmm_ampm() { return time_format(TimeStyle::kHhMmAmPm); }
Format area_code(bool bz) {
  return Format{.kind = FormatKind::kAreaCode, .width = 5, .blank_zero = bz};
}
Format phone(bool bz) { return Format{.kind = FormatKind::kPhone, .width = 8, .blank_zero = bz}; }
}  // namespace fmt

// Cuts to width or pads with blanks, e.g. "abc" in a width of 5 gives "abc  ".
std::string fit(std::string_view s, size_t width) {
  std::string out(s.substr(0, width));
  out.resize(width, ' ');
  return out;
}

std::string_view trim_right(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.remove_suffix(1);
  return s;
}

namespace {

std::string_view trim(std::string_view s) {
  s = trim_right(s);
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  return s;
}

// Trailing blanks are dropped before aligning; text longer than width keeps its first width
// characters.
std::string right_align(std::string_view s, size_t width) {
  s = trim_right(s);
  if (s.size() >= width) return std::string(s.substr(0, width));
  return std::string(width - s.size(), ' ') + std::string(s);
}

// Pads on the left with zeros, e.g. 42 with 7 digits gives "0000042"; longer values are left as
// they are.
std::string digits_padded(int64_t v, int digits) {
  std::string s = std::to_string(v);
  if (static_cast<int>(s.size()) < digits) s.insert(0, static_cast<size_t>(digits) - s.size(), '0');
  return s;
}

// A text variable counts as a number only when its trimmed text is all digits; anything else,
// including a sign, reads as 0.
int64_t value_number(const Var& v) {
  if (!v.is_text()) return v.number();
  std::string_view t = trim(v.text());
  int64_t n = 0;
  for (char c : t) {
    if (c < '0' || c > '9') return 0;
    n = n * 10 + (c - '0');
  }
  return n;
}

// Digits with an optional leading minus; blank is 0.
std::optional<int64_t> parse_integer(std::string_view t) {
  t = trim(t);
  if (t.empty()) return 0;
  bool neg = false;
  if (t.front() == '-' || t.front() == '+') {
    neg = t.front() == '-';
    t.remove_prefix(1);
  }
  // At most 18 digits, which keeps n*10 within int64_t; a lone sign is refused.
  if (t.empty() || t.size() > 18) return std::nullopt;
  int64_t n = 0;
  for (char c : t) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  return neg ? -n : n;
}

// Digits only once the picture's own punctuation is dropped; at most max_digits.
std::optional<int64_t> parse_picture(std::string_view t, std::string_view punctuation,
                                     size_t max_digits) {
  std::string digits;
  // Punctuation is skipped wherever it stands, so "(555)" and "5(55)" both give 555, and blank
  // text gives 0.
  for (char c : trim(t)) {
    if (punctuation.find(c) != std::string_view::npos) continue;
    if (c < '0' || c > '9') return std::nullopt;
    digits.push_back(c);
  }
  if (digits.size() > max_digits) return std::nullopt;
  int64_t n = 0;
  for (char c : digits) n = n * 10 + (c - '0');
  return n;
}

// A text variable gets decimal text, which is empty for 0 under blank_zero; a numeric variable
// reports whatever set_number returns.
bool store_number(Var& v, int64_t n, const Format& f) {
  if (v.is_text()) {
    v.set_text(n == 0 && f.blank_zero ? std::string() : std::to_string(n));
    return true;
  }
  return v.set_number(n);
}

std::string upper_case(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

}  // namespace

std::string center(std::string_view s, size_t width) {
  s = trim(s);
  if (s.size() >= width) return std::string(s.substr(0, width));
  // The odd extra blank goes to the right: "ab" in a width of 7 gives two blanks, "ab", then three
  // blanks.
  size_t left = (width - s.size()) / 2;
  std::string out(left, ' ');
  out += s;
  out.resize(width, ' ');
  return out;
}

std::string format_value(const Format& f, const Var& v, const DateTimeCodec& codec) {
  size_t w = static_cast<size_t>(f.width);
  switch (f.kind) {
    case FormatKind::kText: {
      std::string t = v.is_text() ? v.text() : std::to_string(v.number());
      return f.right ? right_align(t, w) : fit(t, w);
    }
    case FormatKind::kNumber: {
      int64_t n = value_number(v);
      if (n == 0 && f.blank_zero) return std::string(w, ' ');
      std::string s = std::to_string(n);
      // A number needing more than width characters, sign included, shows as all '#', e.g. 1234 in
      // a width of 3.
      if (s.size() > w) return std::string(w, '#');
      return right_align(s, w);
    }
    case FormatKind::kDate:
      // A text variable is read through value_number, so text that is not all digits formats as
      // date 0.
      return fit(codec.format_date(static_cast<int32_t>(value_number(v)), f.date), w);
    case FormatKind::kTime:
      return fit(codec.format_time(static_cast<int32_t>(value_number(v)), f.time), w);
    case FormatKind::kAreaCode: {
      int64_t n = value_number(v);
      if (n == 0 && f.blank_zero) return std::string(w, ' ');
      if (n < 0 || n > 999) return std::string(w, '#');
      // Example: 7 shows as "(007)".
      return fit("(" + digits_padded(n, 3) + ")", w);
    }
    case FormatKind::kPhone: {
      int64_t n = value_number(v);
      if (n == 0 && f.blank_zero) return std::string(w, ' ');
      if (n < 0 || n > 9999999) return std::string(w, '#');
      std::string d = digits_padded(n, 7);
      // Example: 5551234 gives "555-1234" and 42 gives "000-0042".
      return fit(d.substr(0, 3) + "-" + d.substr(3), w);
    }
  }
  // Reached only for a kind outside the enumerators.
  return std::string(w, ' ');
}

bool parse_value(const Format& f, std::string_view typed, Var& v, const DateTimeCodec& codec) {
  switch (f.kind) {
    case FormatKind::kText: {
      std::string t = f.upper ? upper_case(typed) : std::string(typed);
      if (v.is_text()) {
        // Right-aligned text is stored trimmed at both ends because format_value aligns it again
        // on display; upper-casing changes only a to z.
        v.set_text(f.right ? std::string(trim(t)) : t);
        return true;
      }
      // A numeric variable behind a text format takes the typed text as a signed integer.
      auto n = parse_integer(t);
      return n && v.set_number(*n);
    }
    case FormatKind::kNumber: {
      auto n = parse_integer(typed);
      return n && store_number(v, *n, f);
    }
    case FormatKind::kDate: {
      // The codec sees trimmed text. Its 0 for blank text goes through store_number like any
      // value, so blank_zero decides whether a text variable gets "" or "0".
      auto d = codec.parse_date(trim(typed));
      return d && store_number(v, *d, f);
    }
    case FormatKind::kTime: {
      auto t = codec.parse_time(trim(typed));
      return t && store_number(v, *t, f);
    }
    case FormatKind::kAreaCode: {
      auto n = parse_picture(typed, "()", 3);
      return n && store_number(v, *n, f);
    }
    case FormatKind::kPhone: {
      auto n = parse_picture(typed, "-", 7);
      return n && store_number(v, *n, f);
    }
  }
  return false;
}

// kText falls through to the general message.
std::string_view refusal_reason(const Format& f) {
  switch (f.kind) {
    case FormatKind::kDate: return "Invalid date";
    case FormatKind::kTime: return "Invalid time";
    case FormatKind::kAreaCode: return "Invalid area code";
    case FormatKind::kPhone: return "Invalid telephone number";
    case FormatKind::kNumber: return "Invalid number";
    case FormatKind::kText: break;
  }
  return "Invalid value";
}

}  // namespace tav::ui
