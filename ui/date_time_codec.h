// How the screen and report services show and read dates and times. The services know only
// this interface; the program hands them one backed by the storage layer's DATE and TIME
// functions (ui/storage_date_time_codec.h), so tav_ui itself needs no date arithmetic.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tav::ui {

enum class DateStyle {
  kMmDdYy,     // "03/14/91"      8 characters
  kMmDdYyyy,   // "03/14/1991"    10
  kMonDdYyyy,  // "MAR 14,1991"   11: upper-case month abbreviation, day right-aligned in two
};

enum class TimeStyle {
  kHhMm,      // "14:30"   5, 24-hour
  kHhMmAmPm,  // "02:30PM" 7
};

int width_of(DateStyle style);
int width_of(TimeStyle style);

class DateTimeCodec {
 public:
  virtual ~DateTimeCodec() = default;
  // Blanks of the style's width for 0 (no date, no time).
  virtual std::string format_date(int32_t date, DateStyle style) const = 0;
  virtual std::string format_time(int32_t time, TimeStyle style) const = 0;
  // What an operator typed: blank text gives 0, text that is no valid date or time nullopt.
  virtual std::optional<int32_t> parse_date(std::string_view typed) const = 0;
  virtual std::optional<int32_t> parse_time(std::string_view typed) const = 0;
};

}  // namespace tav::ui
