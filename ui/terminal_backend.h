// The screen and keyboard on a real terminal: shows the 80x25 model through ncurses (in the
// locale's character set, 16 colours) and reads raw key bytes from the tty itself, decoded by KeyDecoder. The terminal is
// put back as it was on every way out: destruction, exit(), SIGINT/SIGTERM/SIGHUP and crashes.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "storage/clock.h"
#include "ui/backend.h"
#include "ui/key_decoder.h"

namespace tav::ui {

struct TerminalOptions {
  int in_fd = 0;               // the keyboard: a tty
  int out_fd = 1;              // the screen: a tty (may be the same one)
  std::string term;            // terminal type; empty: $TERM
  bool handle_signals = true;  // restore on signals and crashes, follow SIGWINCH
  // The locale whose character set the terminal is taken to use; empty: the user's (LC_ALL,
  // LC_CTYPE, LANG). Under UTF-8 the screen's characters go out as UTF-8; under any other set
  // lines and boxes are drawn with the terminal's own alternate characters, and what the set
  // lacks shows as '?'.
  std::string locale;
};

class TerminalBackend final : public Backend {
 public:
  // Throws std::runtime_error when the terminal cannot be driven (unknown type, not a tty).
  // Only one backend at a time may handle signals.
  explicit TerminalBackend(storage::Clock& clock, TerminalOptions options = {});
  ~TerminalBackend() override;
  TerminalBackend(const TerminalBackend&) = delete;
  TerminalBackend& operator=(const TerminalBackend&) = delete;

  void present(const ScreenImage& screen) override;
  // Keys the board knows; unknown sequences and resizes are dealt with here.
  std::optional<int> read_key(int timeout_ms) override;
  void beep() override;

  // Every decoded event with the bytes it came from, unknown ones (kNoKey) and resizes
  // (kResize) included: what the key viewer shows. Negative timeout: wait as long as it takes.
  std::optional<KeyEvent> read_event(int timeout_ms);

  // The terminal is smaller than 80x25: a notice shows instead of the screen, keys are dropped.
  bool too_small() const;
  // The size the terminal reported last (rows, columns); the notice names it.
  std::pair<int, int> terminal_size() const;
  // Looks at the terminal's size again, as a SIGWINCH would make it do.
  void check_size();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tav::ui
