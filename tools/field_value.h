// Field values as the tool shows and takes them. Strings are the record's code page 437 bytes
// without trailing blanks; numbers are decimal; a LONG whose name (the part after the prefix)
// contains DATE is a date shown mm/dd/yyyy, otherwise one whose name contains TIME is a time
// shown hh:mm, with :ss and .hh added when they are not zero; 0 is shown as an empty date or
// time. The same forms are accepted back, so a dump can be edited and stored again.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tools/layout.h"

namespace tav::tools {

enum class ValueKind { kString, kInteger, kReal, kDecimal, kDate, kTime, kGroup };

ValueKind value_kind(const FieldDesc& f);

struct FieldText {
  std::string text;     // strings: cp437 bytes (the caller escapes); others: ASCII
  bool number = false;  // printed without quotes in JSON
};

FieldText format_field(const FieldDesc& f, const uint8_t* record);

// Stores typed text (UTF-8) into the field; returns why it cannot, e.g. "SGN:PERSON: 12
// characters do not fit in 10". Dates take what the board accepts ("3/14/1991", "031491");
// times "14:30", "2:30pm", "14:30:05.25".
std::optional<std::string> store_text(const FieldDesc& f, std::string_view utf8, uint8_t* record);
// Stores a number (from JSON): the raw value for LONG dates and times too.
std::optional<std::string> store_number(const FieldDesc& f, double value, uint8_t* record);

}  // namespace tav::tools
