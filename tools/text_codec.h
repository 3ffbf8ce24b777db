// Text in and out of the tool: record strings are code page 437 bytes; what the tool prints is
// UTF-8, with JSON and CSV escaping, and what it is given (JSON strings, FIELD=VALUE arguments) is
// UTF-8 mapped back to code page 437. Nothing here lets a byte through unescaped that could
// break the output format or the terminal.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tav::tools {

// One code page 437 byte as UTF-8 (0x00..0x1F and 0x7F are the control characters here; the
// caller escapes them).
std::string cp437_to_utf8(unsigned char c);
// UTF-8 text to code page 437; nullopt when a character has no code page 437 byte or the text
// is not valid UTF-8.
std::optional<std::string> utf8_to_cp437(std::string_view utf8);

// A JSON string literal (with the quotes) of cp437 bytes: control characters as \uXXXX, bytes
// above 127 as their UTF-8 character.
std::string json_string(std::string_view cp437);
// A CSV field: quoted when it holds a comma, quote, CR or LF or starts/ends with a blank;
// control characters other than CR/LF as \xHH escapes, so that the file stays printable.
std::string csv_field(std::string_view cp437);
// Plain text for the terminal: control characters shown as \xHH, backslash doubled.
std::string text_field(std::string_view cp437);

}  // namespace tav::tools
