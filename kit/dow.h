// The weekday name of a date, as the board's heading shows it.
#pragma once

#include <cstdint>
#include <string>

namespace tav {

// "Sunday" .. "Saturday" for day number modulo 7 = 0 .. 6, blank-padded to 9 characters.
std::string DOW(int32_t date);

}  // namespace tav
