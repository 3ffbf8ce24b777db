// The stem of a report work file's name: the user's nickname without trailing blanks, cut to the
// eight characters of a DOS name.
#pragma once

#include <string>
#include <string_view>

namespace tav::data {

inline std::string work_stem(std::string_view nickname) {
  while (!nickname.empty() && nickname.back() == ' ') nickname.remove_suffix(1);
  return std::string(nickname.substr(0, 8));
}

}  // namespace tav::data
