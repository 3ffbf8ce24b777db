#include "kit/status_line.h"

#include "kit/station.h"
#include "storage/date_time.h"
#include "ui/display_format.h"

namespace tav {

std::string status_line_text(int32_t today, int32_t time_of_day, std::string_view message) {
  std::string line = storage::format_month_day_year(today);  // columns 1-11
  line += std::string(2, ' ');
  line += storage::format_hhmm_ampm(time_of_day);             // 14-20
  line += std::string(11, ' ');
  line += ui::center(message, 30);                            // 32-61
  line += std::string(12, ' ');
  line += "F1=Help";                                          // 74-80
  return line;
}

void SHOW_STATUS(Station& st) {
  st.ui().screen().put(25, 1,
                       status_line_text(st.clock().today(), st.clock().time_of_day(),
                                        st.STATUS_MESSAGE),
                       kStatusLineAttr);
}

}  // namespace tav
