/*
 * Converts between code page 437 bytes and UTF-8, and builds escaped JSON, CSV and terminal text
 * from code page 437 strings. Bytes below 0x80 pass through as ASCII, and higher bytes go through
 * the kHigh table, which both directions share: cp437_to_utf8 indexes it and utf8_to_cp437
 * searches it. The three output formatters send each printable byte through cp437_to_utf8 and
 * escape quotes, backslashes and control bytes each in their own way.
 */
#include "tools/text_codec.h"

#include <cstdint>
#include <cstdio>

namespace tav::tools {

namespace {

// Code page 437, bytes 0x80..0xFF, as Unicode code points.
const char16_t kHigh[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8,
    0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2,
    0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1,
    0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD,
    0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562,
    0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534,
    0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560,
    0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393,
    0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6,
    0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0,
    0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

// Writes one, two or three bytes and has no four-byte branch, so only code points below 0x10000
// come out right. Example: 0x00E9 is below 0x800, so it becomes 0xC3 0xA9.
void append_utf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Always four characters, e.g. 0x1B gives \x1B; the 8-byte buffer leaves room for the terminator.
std::string hex_escape(unsigned char c) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "\\x%02X", c);
  return buf;
}

// Bytes from 0x80 up count as printable and are mapped through the table.
bool is_control(unsigned char c) { return c < 0x20 || c == 0x7F; }

}  // namespace

std::string cp437_to_utf8(unsigned char c) {
  std::string out;
  // Example: 0x41 stays "A", while 0x81 reads kHigh[1] and is written as its UTF-8 form.
  append_utf8(out, c < 0x80 ? c : kHigh[c - 0x80]);
  return out;
}

std::optional<std::string> utf8_to_cp437(std::string_view in) {
  std::string out;
  // i advances by each decoded sequence's length. Any lead byte other than 0xxxxxxx, 110xxxxx or
  // 1110xxxx, including a stray continuation byte, ends with nullopt.
  for (size_t i = 0; i < in.size();) {
    auto c = static_cast<unsigned char>(in[i]);
    uint32_t cp;
    size_t len;
    if (c < 0x80) {
      cp = c;
      len = 1;
    } else if ((c & 0xE0) == 0xC0) {
      cp = c & 0x1F;
      len = 2;
    } else if ((c & 0xF0) == 0xE0) {
      cp = c & 0x0F;
      len = 3;
    } else {
      return std::nullopt;  // 4-byte characters are all outside code page 437
    }
    // A sequence cut off by the end of the input.
    if (i + len > in.size()) return std::nullopt;
    for (size_t j = 1; j < len; ++j) {
      auto cc = static_cast<unsigned char>(in[i + j]);
      if ((cc & 0xC0) != 0x80) return std::nullopt;
      cp = (cp << 6) | (cc & 0x3F);
    }
    // Rejects encodings that use more bytes than needed: 0xC1 0x81 decodes to 0x41 with length 2.
    if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800)) return std::nullopt;  // overlong
    i += len;
    if (cp < 0x80) {
      out += static_cast<char>(cp);
      continue;
    }
    // Linear search of the 128 entries in which the first match wins; index b becomes byte 0x80+b.
    // A code point missing from the table fails the whole conversion.
    int found = -1;
    for (int b = 0; b < 128 && found < 0; ++b) {
      if (kHigh[b] == cp) found = b;
    }
    if (found < 0) return std::nullopt;
    out += static_cast<char>(0x80 + found);
  }
  return out;
}

std::string json_string(std::string_view s) {
  std::string out = "\"";
  for (char ch : s) {
    auto c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += ch;
    } else if (is_control(c)) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04X", c);
      out += buf;
    } else {
      out += cp437_to_utf8(c);
    }
  }
  return out + "\"";
}

std::string csv_field(std::string_view s) {
  std::string body;
  // A leading or trailing blank alone forces quotes; empty input yields an empty, unquoted field.
  bool quote = !s.empty() && (s.front() == ' ' || s.back() == ' ');
  for (char ch : s) {
    auto c = static_cast<unsigned char>(ch);
    if (c == '"') {
      // Quotes are doubled inside the field, so a"b becomes "a""b" once wrapped.
      body += "\"\"";
      quote = true;
    } else if (c == ',' || c == '\n' || c == '\r') {
      // Commas, CR and LF are kept as they are and only force quoting.
      body += ch;
      quote = true;
    } else if (is_control(c) || c == '\\') {
      // The backslash is doubled so that data holding a literal \x sequence stays distinct from an
      // escape.
      body += c == '\\' ? std::string("\\\\") : hex_escape(c);
    } else {
      body += cp437_to_utf8(c);
    }
  }
  return quote ? "\"" + body + "\"" : body;
}

// Escapes the same way as csv_field but never quotes, so commas and quotes pass through unchanged.
std::string text_field(std::string_view s) {
  std::string out;
  for (char ch : s) {
    auto c = static_cast<unsigned char>(ch);
    if (c == '\\') {
      out += "\\\\";
    } else if (is_control(c)) {
      out += hex_escape(c);
    } else {
      out += cp437_to_utf8(c);
    }
  }
  return out;
}

}  // namespace tav::tools
