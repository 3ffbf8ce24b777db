// Code page 437, the character set of the screen model, reports and typed keys, mapped to and
// from Unicode so a UTF-8 terminal can show it and typed text can become screen bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tav::ui {

// The Unicode character shown for a code page 437 byte. The control range 0x01-0x1F and 0x7F
// have their screen pictures (0x10 is ►, 0x18 is ↑, 0x7F is ⌂); 0x00 and 0x20 are blanks.
char32_t cp437_to_unicode(uint8_t byte);

// The code page 437 byte for a Unicode character, or nullopt when the code page has none.
// A few look-alikes that code page 437 shares one glyph for (Greek beta for ß, ...) map too.
std::optional<uint8_t> unicode_to_cp437(char32_t ch);

// Appends the UTF-8 form of ch to out (nothing for a value that is not a Unicode scalar).
void append_utf8(std::string& out, char32_t ch);

// A whole code page 437 byte string as UTF-8 text.
std::string cp437_to_utf8(std::string_view bytes);

// UTF-8 text as code page 437 bytes; characters the code page lacks and malformed sequences
// become `missing`.
std::string utf8_to_cp437(std::string_view text, char missing = '?');

}  // namespace tav::ui
