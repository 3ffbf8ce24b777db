// A GROUP of a record: a nested struct whose members are fields of their own, read or set as one
// run of bytes too (MUL.REASON is the activity code and its description together).
#pragma once

#include <cstring>
#include <string>
#include <string_view>

namespace tav::data {

// Base of a group struct `G` (no members of its own, so the group's layout is its members').
template <class G>
struct Group {
  // All bytes of the group.
  std::string_view view() const { return {reinterpret_cast<const char*>(self()), sizeof(G)}; }
  // Without trailing blanks.
  std::string str() const {
    std::string_view v = view();
    while (!v.empty() && v.back() == ' ') v.remove_suffix(1);
    return std::string(v);
  }
  // Cuts a longer text, pads a shorter one with blanks, as a STRING of the group's length.
  void assign(std::string_view s) {
    char* p = reinterpret_cast<char*>(self());
    size_t n = s.size() < sizeof(G) ? s.size() : sizeof(G);
    std::memcpy(p, s.data(), n);
    std::memset(p + n, ' ', sizeof(G) - n);
  }

 private:
  const G* self() const { return static_cast<const G*>(this); }
  G* self() { return static_cast<G*>(this); }
};

}  // namespace tav::data
