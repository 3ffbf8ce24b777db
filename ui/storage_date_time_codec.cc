/*
 * Adapts the storage layer's date and time formatting and parsing to the DateTimeCodec interface
 * that the screens use. Formatting picks a storage function by style. Date parsing passes the
 * clock's current year, or 0 when there is no clock, as the year storage::parse_date works from.
 */
#include "ui/storage_date_time_codec.h"

#include "storage/date_time.h"

namespace tav::ui {

std::string StorageDateTimeCodec::format_date(int32_t date, DateStyle style) const {
  switch (style) {
    case DateStyle::kMmDdYy: return storage::format_mmddyy(date);
    case DateStyle::kMmDdYyyy: return storage::format_mmddyyyy(date);
    case DateStyle::kMonDdYyyy: return storage::format_month_day_year(date);
  }
  // Reached only for a DateStyle value outside the three cases above, and gives an empty string.
  return {};
}

std::string StorageDateTimeCodec::format_time(int32_t time, TimeStyle style) const {
  // Any style other than kHhMm gets the AM/PM form.
  return style == TimeStyle::kHhMm ? storage::format_hhmm(time) : storage::format_hhmm_ampm(time);
}

std::optional<int32_t> StorageDateTimeCodec::parse_date(std::string_view typed) const {
  // today() is split only for its year.
  int year = clock_ ? storage::split_date(clock_->today()).year : 0;
  return storage::parse_date(typed, year);
}

std::optional<int32_t> StorageDateTimeCodec::parse_time(std::string_view typed) const {
  return storage::parse_time(typed);
}

}  // namespace tav::ui
