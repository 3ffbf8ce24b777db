#include "kit/user_identity.h"

#include "data/board_listing.h"
#include "kit/station.h"

namespace tav {
namespace {

std::string_view trim_trailing(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Cut to the nickname's width; a cut may leave blanks at the end, which a STRING(10) ignores.
std::string nickname(std::string_view s) {
  return std::string(trim_trailing(s.substr(0, std::min(s.size(), kUserNameWidth))));
}

}  // namespace

bool same_nickname(std::string_view a, std::string_view b) { return data::same_nickname(a, b); }

bool acceptable_nickname(std::string_view name) {
  // An empty name and a leading dot are both refused before the characters are checked.
  if (name.empty() || name.front() == '.') return false;
  for (char c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '/' || c == '\\' || u < 0x20 || u == 0x7F) return false;
  }
  return true;
}

std::string identify_user(std::string_view sname, std::string_view command_tail) {
  std::string name = nickname(trim_trailing(sname));
  if (!name.empty()) return name;
  std::string_view tail = trim_trailing(command_tail);
  size_t first = 0;
  while (first < tail.size() && !is_letter(tail[first])) ++first;
  return nickname(tail.substr(first));
}

}  // namespace tav
