// Key codes of the keyboard services: printable keys are their code page 437 byte (32..254);
// every other key the board knows has a code of its own above 255.
#pragma once

#include <string>
#include <string_view>

namespace tav::ui {

enum Key : int {
  kNoKey = 0,
  kEnter = 0x100,
  kEsc,
  kBackspace,
  kTab,
  kShiftTab,
  kHome,
  kEnd,
  kUp,
  kDown,
  kLeft,
  kRight,
  kPgUp,
  kPgDn,
  kIns,
  kDel,
  kCtrlEnter,
  kCtrlEsc,
  kCtrlPgUp,
  kCtrlPgDn,
  kCtrlHome,
  kCtrlEnd,
  kCtrlLeft,
  kCtrlRight,
  kF1 = 0x140,  // kF1 + n - 1 is Fn, n = 1..12
  kF12 = kF1 + 11,
  kAltA = 0x160,  // kAltA + (letter - 'A')
  kAltZ = kAltA + 25,
  kResize = 0x1F0,  // the terminal changed size (never reaches a procedure)
};

inline bool is_printable(int key) { return key >= 32 && key <= 254; }
inline int function_key(int n) { return kF1 + n - 1; }
inline int alt_key(char letter) { return kAltA + (letter & ~0x20) - 'A'; }

// Readable names, as tests and the key viewer write them: "Enter", "Ctrl+PgUp", "F1", "Alt+X",
// "Shift+Tab"; a printable key is its character ("a", " " is "Space").
std::string key_name(int key);
// The inverse of key_name; kNoKey for a name it does not know.
int key_from_name(std::string_view name);

}  // namespace tav::ui
