#include "ui/key_decoder.h"

#include <array>
#include <charconv>
#include <vector>

#include "ui/cp437.h"

namespace tav::ui {

const std::string_view kKeyAlternativesHelp =
    "Keys your terminal may keep for itself have alternatives:\n"
    "  Ctrl+Enter   Ctrl+J\n"
    "  Ctrl+Esc     Alt+Q\n"
    "  Ctrl+PgUp    Alt+PgUp or Alt+Up\n"
    "  Ctrl+PgDn    Alt+PgDn or Alt+Down\n"
    "  Ctrl+Home    Alt+Home\n"
    "  Ctrl+End     Alt+End\n"
    "  F1 to F10    Alt+1 to Alt+9, Alt+0\n"
    "Alt keys under screen or tmux need the terminal to send Alt\n"
    "as Esc: in xterm set metaSendsEscape: true (~/.Xresources:\n"
    "XTerm*metaSendsEscape: true); in tmux a short escape-time\n"
    "(~/.tmux.conf: set -sg escape-time 20), as its 500 ms default\n"
    "takes Esc and the next key for one Alt key.\n"
    "Run tavkeys to see what your terminal sends.\n";

namespace {

constexpr uint8_t kEscByte = 0x1B;

// Modifier bits as xterm and kitty number them (the parameter is 1 + these bits).
constexpr int kShift = 1;
constexpr int kAlt = 2;
constexpr int kCtrl = 4;
constexpr int kSuper = 8;
constexpr int kHyper = 16;
constexpr int kMeta = 32;
constexpr int kLocks = 64 | 128;  // Caps Lock and Num Lock say nothing about the key

// What a cursor or editing key becomes with Ctrl and with Alt (kNoKey: not a key of ours).
struct Modified {
  int base;
  int with_ctrl;
  int with_alt;
};
constexpr std::array<Modified, 10> kModifiedKeys = {{
    {kUp, kNoKey, kCtrlPgUp},
    {kDown, kNoKey, kCtrlPgDn},
    {kLeft, kCtrlLeft, kCtrlLeft},
    {kRight, kCtrlRight, kCtrlRight},
    {kHome, kCtrlHome, kCtrlHome},
    {kEnd, kCtrlEnd, kCtrlEnd},
    {kPgUp, kCtrlPgUp, kCtrlPgUp},
    {kPgDn, kCtrlPgDn, kCtrlPgDn},
    {kIns, kNoKey, kNoKey},
    {kDel, kNoKey, kNoKey},
}};

// CSI n ~ (VT220 numbering, also rxvt's n ^ / n $ / n @).
int tilde_key(int n) {
  switch (n) {
    case 1: case 7: return kHome;
    case 2: return kIns;
    case 3: return kDel;
    case 4: case 8: return kEnd;
    case 5: return kPgUp;
    case 6: return kPgDn;
    default: break;
  }
  if (n >= 11 && n <= 15) return function_key(n - 10);
  if (n >= 17 && n <= 21) return function_key(n - 11);
  if (n == 23 || n == 24) return function_key(n - 12);
  return kNoKey;
}

// The final letter of CSI/SS3 cursor and function keys.
int letter_key(char c) {
  switch (c) {
    case 'A': return kUp;
    case 'B': return kDown;
    case 'C': return kRight;
    case 'D': return kLeft;
    case 'H': return kHome;
    case 'F': return kEnd;
    case 'P': return function_key(1);
    case 'Q': return function_key(2);
    case 'R': return function_key(3);
    case 'S': return function_key(4);
    default: return kNoKey;
  }
}

// Kitty's numbers for the keypad keys, reported when the terminal sends every key as CSI u.
int kitty_keypad_key(long code) {
  if (code >= 57399 && code <= 57408) return '0' + static_cast<int>(code - 57399);
  switch (code) {
    case 57409: return '.';
    case 57410: return '/';
    case 57411: return '*';
    case 57412: return '-';
    case 57413: return '+';
    case 57414: return kEnter;
    case 57415: return '=';
    case 57416: return ',';
    case 57417: return kLeft;
    case 57418: return kRight;
    case 57419: return kUp;
    case 57420: return kDown;
    case 57421: return kPgUp;
    case 57422: return kPgDn;
    case 57423: return kHome;
    case 57424: return kEnd;
    case 57425: return kIns;
    case 57426: return kDel;
    default: return kNoKey;
  }
}

// Alt with a letter or digit: the alternatives first, then Alt+letter.
int alt_char_key(char32_t c) {
  if (c == 'q' || c == 'Q') return kCtrlEsc;
  if (c >= '1' && c <= '9') return function_key(static_cast<int>(c - '0'));
  if (c == '0') return function_key(10);
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return alt_key(static_cast<char>(c));
  return kNoKey;
}

// A named key with modifiers; shift alone changes nothing but Tab.
int modified_key(int key, int mods) {
  mods &= ~kLocks;
  if (mods & (kMeta)) mods = (mods & ~kMeta) | kAlt;
  if (mods & (kSuper | kHyper)) return kNoKey;
  const bool ctrl = mods & kCtrl;
  const bool alt = mods & kAlt;
  if (key == kTab) return ctrl || alt ? kNoKey : (mods & kShift) ? kShiftTab : kTab;
  if (!ctrl && !alt) return key;
  switch (key) {
    case kEnter: return ctrl && !alt ? kCtrlEnter : kNoKey;
    case kEsc: return ctrl && !alt ? kCtrlEsc : kNoKey;
    default: break;
  }
  if (ctrl && alt) return kNoKey;
  for (const auto& m : kModifiedKeys) {
    if (m.base == key) return ctrl ? m.with_ctrl : m.with_alt;
  }
  return kNoKey;  // F-keys, Backspace, ... with Ctrl or Alt are not keys of ours
}

// What a control byte typed on its own is.
int control_key(uint8_t b) {
  switch (b) {
    case '\r': return kEnter;
    case '\n': return kCtrlEnter;
    case '\t': return kTab;
    case 0x08: case 0x7F: return kBackspace;
    case kEscByte: return kEsc;
    default: return kNoKey;
  }
}

// The control byte that Ctrl with a character stands for (Ctrl+J a line feed, Ctrl+[ an Esc),
// or -1 when there is none.
int control_byte_of(long code) {
  if ((code >= 'a' && code <= 'z') || (code >= '@' && code <= '_')) return static_cast<int>(code & 0x1F);
  if (code == ' ') return 0;
  if (code == '?') return 0x7F;
  return -1;
}

// kitty's own numbers for keys without a character: locks, Print, Pause, Menu, F13 to F35,
// media keys and the modifier keys pressed alone. None is a key of ours.
bool kitty_private_key(long code) { return code >= 57344 && code <= 63743; }

// A key reported by its Unicode code point (kitty CSI u, xterm CSI 27;m;k~).
int codepoint_key(long code, int mods) {
  mods &= ~kLocks;
  if (mods & kMeta) mods = (mods & ~kMeta) | kAlt;
  switch (code) {
    case 13: return modified_key(kEnter, mods);
    case 27: return modified_key(kEsc, mods);
    case 9: return modified_key(kTab, mods);
    case 8: case 127: return modified_key(kBackspace, mods);
    default: break;
  }
  if (int k = kitty_keypad_key(code); k != kNoKey) {
    return is_printable(k) ? ((mods & ~kShift) ? kNoKey : k) : modified_key(k, mods);
  }
  if (kitty_private_key(code) || (mods & (kSuper | kHyper))) return kNoKey;
  if (mods & kCtrl) {
    // The key a terminal without the protocol sends as a control byte, and the board takes as
    // that byte: Ctrl+J is Ctrl+Enter's alternative there, Ctrl+M is Enter.
    const int byte = control_byte_of(code);
    return (mods & kAlt) || byte < 0 ? kNoKey : control_key(static_cast<uint8_t>(byte));
  }
  if (code < 32 || code > 0x10FFFF) return kNoKey;
  if ((mods & kShift) && code >= 'a' && code <= 'z') code -= 'a' - 'A';
  if (mods & kAlt) return alt_char_key(static_cast<char32_t>(code));
  auto b = unicode_to_cp437(static_cast<char32_t>(code));
  return b && is_printable(*b) ? int{*b} : int{kNoKey};
}

// Numeric parameters of a CSI sequence: "1;5" -> {1, 5}; a sub-parameter after ':' is ignored,
// an empty one is -1.
std::vector<long> parse_params(std::string_view s) {
  std::vector<long> out;
  size_t start = 0;
  while (true) {
    size_t end = s.find(';', start);
    std::string_view part = s.substr(start, end == std::string_view::npos ? end : end - start);
    part = part.substr(0, part.find(':'));
    long v = -1;
    if (!part.empty()) {
      auto [p, ec] = std::from_chars(part.data(), part.data() + part.size(), v);
      if (ec != std::errc() || p != part.data() + part.size()) v = -1;
    }
    out.push_back(v);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return out;
}

long param(const std::vector<long>& p, size_t i, long fallback) {
  return i < p.size() && p[i] >= 0 ? p[i] : fallback;
}

// The modifier bits of a "1 + bits" parameter.
int mods_of(long p) { return p > 1 ? static_cast<int>((p - 1) & 0xFF) : 0; }

int csi_key(std::string_view params, char final, bool alt) {
  const int extra = alt ? kAlt : 0;
  if (!params.empty() && (params[0] < '0' || params[0] > ';')) return kNoKey;  // private marker
  for (char c : params) {
    if (c < '0' || c > ';') return kNoKey;  // intermediate bytes: not a key report
  }
  // kitty reports a key's release as event type 3 after the modifiers ("13;5:3u"): the press
  // has been taken already.
  if (size_t semi = params.find(';'); semi != std::string_view::npos) {
    std::string_view mods = params.substr(semi + 1);
    mods = mods.substr(0, mods.find(';'));
    if (size_t colon = mods.find(':'); colon != std::string_view::npos && mods.substr(colon + 1) == "3") {
      return kNoKey;
    }
  }
  const auto p = parse_params(params);
  switch (final) {
    case 'Z': return alt ? kNoKey : kShiftTab;
    case '~': case '^': case '$': case '@': {
      long n = param(p, 0, -1);
      int mods = mods_of(param(p, 1, 1)) | extra;
      if (final == '^') mods |= kCtrl;
      if (final == '$') mods |= kShift;
      if (final == '@') mods |= kCtrl | kShift;
      if (n == 27 && final == '~' && p.size() >= 3) {
        return codepoint_key(param(p, 2, -1), mods);  // xterm modifyOtherKeys
      }
      int key = tilde_key(static_cast<int>(n));
      return key == kNoKey ? kNoKey : modified_key(key, mods);
    }
    case 'u': return codepoint_key(param(p, 0, -1), mods_of(param(p, 1, 1)) | extra);
    case 'a': case 'b': case 'c': case 'd':  // rxvt: Shift with an arrow
      return modified_key(letter_key(static_cast<char>(final - 'a' + 'A')), kShift | extra);
    default: break;
  }
  int key = letter_key(final);
  if (key == kNoKey || p.size() > 2) return kNoKey;
  return modified_key(key, mods_of(param(p, 1, 1)) | extra);
}

int ss3_key(std::string_view params, char final, bool alt) {
  const int extra = alt ? kAlt : 0;
  const auto p = params.empty() ? std::vector<long>{} : parse_params(params);
  // Some terminals put the modifier alone after SS3 ("Esc O 5 P").
  int mods = (p.size() == 1 ? mods_of(param(p, 0, 1)) : mods_of(param(p, 1, 1))) | extra;
  if (final >= 'a' && final <= 'd') {  // rxvt: Ctrl with an arrow
    return modified_key(letter_key(static_cast<char>(final - 'a' + 'A')), mods | kCtrl);
  }
  if (final == 'M') return modified_key(kEnter, mods);  // keypad Enter
  // The keypad in application mode: * + , - . / and the digits.
  if (final >= 'j' && final <= 'y' && mods == 0) {
    static constexpr std::string_view kKeypad = "*+,-./0123456789";
    return static_cast<unsigned char>(kKeypad[final - 'j']);
  }
  if (final == 'X' && mods == 0) return '=';
  int key = letter_key(final);
  return key == kNoKey ? kNoKey : modified_key(key, mods);
}

}  // namespace

void KeyDecoder::feed(std::string_view bytes) {
  for (char c : bytes) feed(static_cast<uint8_t>(c));
}

void KeyDecoder::feed(uint8_t byte) {
  idle_ms_ = 0;
  raw_ += static_cast<char>(byte);
  step(byte);
}

std::optional<KeyEvent> KeyDecoder::next() {
  if (out_.empty()) return std::nullopt;
  KeyEvent e = std::move(out_.front());
  out_.pop_front();
  return e;
}

void KeyDecoder::emit(int key) {
  out_.push_back(KeyEvent{key, std::move(raw_)});
  raw_.clear();
  params_.clear();
  alt_ = false;
  state_ = State::kGround;
}

void KeyDecoder::restart_with(uint8_t b, int key_for_prefix) {
  raw_.pop_back();
  emit(key_for_prefix);
  raw_ += static_cast<char>(b);
  step(b);
}

void KeyDecoder::step(uint8_t b) {
  switch (state_) {
    case State::kGround: return step_ground(b);
    case State::kEsc: return step_esc(b);
    case State::kEscEsc:
      if (b == '[' || b == 'O') {
        alt_ = true;
        state_ = b == '[' ? State::kCsi : State::kSs3;
        return;
      }
      // Two Esc keys in a row: the first is done, the second starts again.
      raw_.erase(0, 1);
      out_.push_back(KeyEvent{kEsc, "\x1b"});
      state_ = State::kEsc;
      return step_esc(b);
    case State::kCsi: return step_csi(b);
    case State::kCsiOverlong:
      if (b >= 0x40 && b <= 0x7E) emit(kNoKey);
      else if (b < 0x20) restart_with(b);
      return;
    case State::kSs3: return step_ss3(b);
    case State::kLinuxFn:  // the Linux console's F1-F5: Esc [ [ A..E
      if (b >= 'A' && b <= 'E') return emit(function_key(b - 'A' + 1));
      if (b < 0x20) return restart_with(b);
      return emit(kNoKey);
    case State::kUtf8: return step_utf8(b);
  }
}

void KeyDecoder::step_ground(uint8_t b) {
  if (b == kEscByte) {
    state_ = State::kEsc;
    return;
  }
  if (b < 0x20 || b == 0x7F) return emit(control_key(b));
  if (b < 0x7F) return emit(b);
  if (b >= 0xC2 && b <= 0xF4) {
    utf8_left_ = b < 0xE0 ? 1 : b < 0xF0 ? 2 : 3;
    utf8_min_ = b < 0xE0 ? 0x80 : b < 0xF0 ? 0x800 : 0x10000;
    cp_ = b & (b < 0xE0 ? 0x1F : b < 0xF0 ? 0x0F : 0x07);
    state_ = State::kUtf8;
    return;
  }
  emit(kNoKey);  // a stray continuation byte or an invalid lead byte
}

void KeyDecoder::step_esc(uint8_t b) {
  if (b == '[') { state_ = State::kCsi; return; }
  if (b == 'O') { state_ = State::kSs3; return; }
  if (b == kEscByte) { state_ = State::kEscEsc; return; }
  if (b >= 0xC2 && b <= 0xF4) {  // Alt with a non-ASCII character: read it, then drop it
    step_ground(b);
    alt_ = true;
    return;
  }
  if (b == 0x7F || b == 0x08) return emit(kNoKey);  // Alt+Backspace
  if (b < 0x20 || b >= 0x80) return emit(kNoKey);
  emit(alt_char_key(b));
}

void KeyDecoder::step_csi(uint8_t b) {
  if (params_.empty() && b == '[') { state_ = State::kLinuxFn; return; }
  if (b >= 0x20 && b <= 0x3F) {
    params_ += static_cast<char>(b);
    if (params_.size() > 32) state_ = State::kCsiOverlong;
    return;
  }
  if (b >= 0x40 && b <= 0x7E) return emit(csi_key(params_, static_cast<char>(b), alt_));
  restart_with(b);  // a control byte or Esc breaks the sequence off
}

void KeyDecoder::step_ss3(uint8_t b) {
  if ((b >= '0' && b <= '9') || b == ';') {
    params_ += static_cast<char>(b);
    if (params_.size() > 8) state_ = State::kCsiOverlong;
    return;
  }
  if (b >= 0x40 && b <= 0x7E) return emit(ss3_key(params_, static_cast<char>(b), alt_));
  restart_with(b);
}

void KeyDecoder::step_utf8(uint8_t b) {
  if ((b & 0xC0) != 0x80) return restart_with(b);
  cp_ = (cp_ << 6) | (b & 0x3F);
  if (--utf8_left_ > 0) return;
  if (alt_ || cp_ < utf8_min_ || (cp_ >= 0xD800 && cp_ <= 0xDFFF) || cp_ > 0x10FFFF) return emit(kNoKey);
  auto c = unicode_to_cp437(cp_);
  emit(c && is_printable(*c) ? int{*c} : int{kNoKey});
}

int KeyDecoder::ms_until_timeout() const {
  if (state_ == State::kGround) return -1;
  const bool short_wait = state_ == State::kEsc || state_ == State::kEscEsc ||
                          (state_ == State::kSs3 && params_.empty() && !alt_);
  const int limit = short_wait ? kEscTimeoutMs : kSequenceTimeoutMs;
  return idle_ms_ >= limit ? 0 : limit - idle_ms_;
}

void KeyDecoder::elapse(int ms) {
  if (state_ == State::kGround || ms <= 0) return;
  const int left = ms_until_timeout();
  idle_ms_ += ms;
  if (ms >= left) time_out();
}

void KeyDecoder::time_out() {
  switch (state_) {
    case State::kEsc: return emit(kEsc);
    case State::kEscEsc:
      out_.push_back(KeyEvent{kEsc, "\x1b"});
      raw_.erase(0, 1);
      return emit(kEsc);
    case State::kSs3:  // Esc O alone is Alt with O
      return emit(params_.empty() && !alt_ ? alt_char_key('O') : kNoKey);
    default: return emit(kNoKey);
  }
}

}  // namespace tav::ui
