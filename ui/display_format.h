// Display formats of fields and report bands: how a variable is shown in a fixed number of
// characters and how typed text is read back into it.
#pragma once

#include <string>
#include <string_view>

#include "ui/date_time_codec.h"
#include "ui/var.h"

namespace tav::ui {

enum class FormatKind {
  kText,       // width characters, left-aligned (right-aligned with `right`)
  kNumber,     // right-aligned in width
  kDate,       // DateStyle
  kTime,       // TimeStyle
  kAreaCode,   // "(###)", 5
  kPhone,      // "###-####", 8
};

struct Format {
  FormatKind kind = FormatKind::kText;
  int width = 0;
  bool blank_zero = false;  // numbers, area codes and phones: 0 shows as blanks
  bool upper = false;       // text: letters a to z typed are stored in upper case
  bool right = false;       // text: shown with its trailing blanks moved to the left
  DateStyle date = DateStyle::kMmDdYyyy;
  TimeStyle time = TimeStyle::kHhMm;
};

namespace fmt {
Format text(int width);
Format upper(int width);
Format right_text(int width);
Format number(int width, bool blank_zero = false);
Format mmddyy();
Format mmddyyyy();
Format month_day_year();  // "MAR 14,1991"
Format hhmm();
Format hhmm_ampm();
Format area_code(bool blank_zero = true);
Format phone(bool blank_zero = true);
}  // namespace fmt

// The variable's value as exactly format.width characters.
std::string format_value(const Format& f, const Var& v, const DateTimeCodec& codec);
// Reads typed text into the variable; false (and the variable unchanged) when the text is not
// a valid value of the format or does not fit the variable.
bool parse_value(const Format& f, std::string_view typed, Var& v, const DateTimeCodec& codec);

// Why typed text was refused for a format: "Invalid date", "Invalid time", "Invalid number"...
std::string_view refusal_reason(const Format& f);

// Helpers the services share.
std::string fit(std::string_view s, size_t width);  // cut or blank-padded
std::string_view trim_right(std::string_view s);
std::string center(std::string_view s, size_t width);  // trimmed, centred, cut or padded

}  // namespace tav::ui
