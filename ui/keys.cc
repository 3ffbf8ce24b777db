/*
 * Converts between key codes and readable names. It looks in a table of the named special keys
 * first, then uses the numeric ranges for function keys, Alt letters and printable bytes.
 */
#include "ui/keys.h"

#include <array>
#include <utility>

namespace tav::ui {

namespace {
// Both lookups scan this array linearly, so the first entry with a matching code or name wins.
constexpr std::array<std::pair<int, std::string_view>, 24> kNamed = {{
    {kEnter, "Enter"},         {kEsc, "Esc"},             {kBackspace, "Backspace"},
    {kTab, "Tab"},             {kShiftTab, "Shift+Tab"},  {kHome, "Home"},
    {kEnd, "End"},             {kUp, "Up"},               {kDown, "Down"},
    {kLeft, "Left"},           {kRight, "Right"},         {kPgUp, "PgUp"},
    {kPgDn, "PgDn"},           {kIns, "Ins"},             {kDel, "Del"},
    {kCtrlEnter, "Ctrl+Enter"}, {kCtrlEsc, "Ctrl+Esc"},   {kCtrlPgUp, "Ctrl+PgUp"},
    {kCtrlPgDn, "Ctrl+PgDn"},  {kCtrlHome, "Ctrl+Home"},  {kCtrlEnd, "Ctrl+End"},
    {kCtrlLeft, "Ctrl+Left"},  {kCtrlRight, "Ctrl+Right"}, {kResize, "Resize"},
}};
}  // namespace

std::string key_name(int key) {
  for (const auto& [code, name] : kNamed) {
    if (code == key) return std::string(name);
  }
  // For example kF1 + 4 gives "F5".
  if (key >= kF1 && key <= kF12) return "F" + std::to_string(key - kF1 + 1);
  // The letter is always upper case; kAltA + 23 gives "Alt+X".
  if (key >= kAltA && key <= kAltZ) return std::string("Alt+") + static_cast<char>('A' + key - kAltA);
  // Space is checked before is_printable, which would otherwise return a lone blank.
  if (key == ' ') return "Space";
  if (is_printable(key)) return std::string(1, static_cast<char>(key));
  // Codes outside every range, kNoKey included, come back as "Key" and the decimal number, such as
  // "Key0".
  return "Key" + std::to_string(key);
}

int key_from_name(std::string_view name) {
  for (const auto& [code, n] : kNamed) {
    if (n == name) return code;
  }
  if (name == "Space") return ' ';
  // Accepts "F1" to "F12" only: two or three characters, all digits after the F. "F0", "F13" or
  // "F1a" give kNoKey, and a lone "F" falls through to the printable case.
  if (name.size() >= 2 && name[0] == 'F' && name.size() <= 3) {
    int n = 0;
    for (char c : name.substr(1)) {
      if (c < '0' || c > '9') return kNoKey;
      n = n * 10 + (c - '0');
    }
    return n >= 1 && n <= 12 ? function_key(n) : kNoKey;
  }
  if (name.size() == 5 && name.substr(0, 4) == "Alt+") {
    char c = name[4];
    // Either case is accepted, since alt_key clears bit 0x20, so "Alt+x" and "Alt+X" both give
    // kAltA + 23.
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return alt_key(c);
    return kNoKey;
  }
  // The cast keeps bytes above 127 from turning negative, so a code page 437 byte such as 0xB3
  // maps to 179.
  if (name.size() == 1 && is_printable(static_cast<unsigned char>(name[0]))) {
    return static_cast<unsigned char>(name[0]);
  }
  return kNoKey;
}

}  // namespace tav::ui
