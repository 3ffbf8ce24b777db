/*
 * Turns a day number into its weekday name, blank-padded to nine characters.
 */
#include "kit/dow.h"

#include <array>

namespace tav {

std::string DOW(int32_t date) {
  static constexpr std::array<const char*, 7> kNames = {
      "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
  int d = date % 7;
  // % keeps the dividend's sign: -1 % 7 is -1, moved to 6, Saturday.
  if (d < 0) d += 7;
  std::string name = kNames[static_cast<size_t>(d)];
  name.resize(9, ' ');
  return name;
}

}  // namespace tav
