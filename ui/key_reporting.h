// What the board asks of the terminal's keyboard while it runs, and how it gives the user back
// what he had. Each change is paired with its undoing; the undoing restores the previous state
// rather than switching the feature off, so a terminal configured with it keeps it after exit.
#pragma once

#include <string>
#include <string_view>

namespace tav::ui {

struct KeyModeChange {
  std::string_view what;
  std::string_view set;      // sent at start, in table order
  std::string_view restore;  // sent at exit, in reverse table order
};

// xterm's modifyOtherKeys (Ctrl+Enter, Ctrl+J and the like told apart): set to 1, and `CSI > 4 m`
// without a value returns to the configured level. kitty's keyboard protocol: push flags 1
// (disambiguate), pop what was pushed. xterm's metaSendsEscape (mode 1036, Alt as an Esc prefix
// instead of an eighth bit): its value saved (XTSAVE), set, and restored (XTRESTORE).
inline constexpr KeyModeChange kKeyModes[] = {
    {"modifyOtherKeys", "\x1b[>4;1m", "\x1b[>4m"},
    {"kitty keyboard protocol", "\x1b[>1u", "\x1b[<u"},
    {"metaSendsEscape", "\x1b[?1036s\x1b[?1036h", "\x1b[?1036r"},
};

// All the changes, and all the undoings in reverse order.
std::string key_reporting_on();
std::string key_reporting_restore();

}  // namespace tav::ui
