// The date and time formats of the storage layer's DATE and TIME functions, as the screen and
// report services use them.
#pragma once

#include "storage/clock.h"
#include "ui/date_time_codec.h"

namespace tav::ui {

class StorageDateTimeCodec final : public DateTimeCodec {
 public:
  // With a clock, a date typed without its year takes this year and a two-digit year means the
  // nearest year with those digits; without one a year is needed and 91 means 1991.
  explicit StorageDateTimeCodec(storage::Clock* clock = nullptr) : clock_(clock) {}

  std::string format_date(int32_t date, DateStyle style) const override;
  std::string format_time(int32_t time, TimeStyle style) const override;
  std::optional<int32_t> parse_date(std::string_view typed) const override;
  std::optional<int32_t> parse_time(std::string_view typed) const override;

 private:
  storage::Clock* clock_;
};

}  // namespace tav::ui
