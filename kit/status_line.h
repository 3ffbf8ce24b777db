// The status line on row 25: today's date, the time of day, STATUS_MESSAGE centred and the help
// key, in black on light grey.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tav {

class Station;

constexpr uint8_t kStatusLineAttr = 0x70;  // black on light grey

// What a menu entry or key whose screen is not part of the program yet says.
constexpr std::string_view kNotAvailable = "Not available";

// The 80 characters of the line for a date, a time and a message.
std::string status_line_text(int32_t today, int32_t time_of_day, std::string_view message);

// Paints the status line from the station's clock and STATUS_MESSAGE.
void SHOW_STATUS(Station& st);

}  // namespace tav
