// Turns the bytes a terminal sends into the key codes of keys.h. A pure state machine: it is fed
// bytes and "this much time passed with no byte" events, so its Esc/Alt timing can be tested
// without a clock. It understands the usual encodings of xterm, VTE, rxvt, the Linux console,
// tmux, kitty (CSI u) and Windows Terminal, and xterm's modifyOtherKeys (CSI 27;m;k~).
//
// Keys some terminals or desktops keep for themselves have alternatives, decoded here:
//   Ctrl+Enter   Ctrl+J (a line feed, as DOS also gives)
//   Ctrl+Esc     Alt+Q
//   Ctrl+PgUp    Alt+PgUp or Alt+Up
//   Ctrl+PgDn    Alt+PgDn or Alt+Down
//   Ctrl+Home    Alt+Home          Ctrl+End    Alt+End
//   Ctrl+Left    Alt+Left          Ctrl+Right  Alt+Right
//   F1 to F10    Alt+1 to Alt+9, Alt+0 (F1 and F10 are often taken by the terminal's menus)
// The board uses no other Alt key than Alt+P, so these take nothing away from it.
//
// A lone Esc is only known to be Esc when no further byte follows within kEscTimeoutMs (an Alt
// key arrives as Esc and the key at once). Sequences the decoder does not know are swallowed
// whole and reported with key kNoKey, never leaked as typed characters.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "ui/keys.h"

namespace tav::ui {

// The text the help window quotes for the alternative keys.
extern const std::string_view kKeyAlternativesHelp;

struct KeyEvent {
  int key = kNoKey;   // kNoKey: bytes swallowed as unknown
  std::string bytes;  // what the terminal sent for it
  bool operator==(const KeyEvent&) const = default;
};

class KeyDecoder {
 public:
  // Wait after a lone Esc (or Esc O) before taking it as the key itself.
  static constexpr int kEscTimeoutMs = 40;
  // Wait for the rest of a started sequence or character before dropping it.
  static constexpr int kSequenceTimeoutMs = 300;

  void feed(uint8_t byte);
  void feed(std::string_view bytes);
  // ms milliseconds passed since the last call with no byte arriving.
  void elapse(int ms);
  // How long until an unfinished sequence times out; -1 when nothing is pending.
  int ms_until_timeout() const;

  std::optional<KeyEvent> next();

 private:
  enum class State { kGround, kEsc, kEscEsc, kCsi, kCsiOverlong, kSs3, kLinuxFn, kUtf8 };

  void step(uint8_t b);
  void step_ground(uint8_t b);
  void step_esc(uint8_t b);
  void step_csi(uint8_t b);
  void step_ss3(uint8_t b);
  void step_utf8(uint8_t b);
  void time_out();
  // Ends the pending sequence before b, which starts anew from the ground state.
  void restart_with(uint8_t b, int key_for_prefix = kNoKey);
  void emit(int key);

  State state_ = State::kGround;
  std::string raw_;       // bytes of the sequence being read
  std::string params_;    // CSI/SS3 parameter and intermediate bytes
  bool alt_ = false;      // the sequence came after an extra Esc
  char32_t cp_ = 0;       // UTF-8 character being read
  char32_t utf8_min_ = 0;  // smallest value its length may encode
  int utf8_left_ = 0;
  int idle_ms_ = 0;
  std::deque<KeyEvent> out_;
};

}  // namespace tav::ui
