/*
 * Feeds a test's key script to the board and records what the board does with the screen. add()
 * turns each script entry into items on a queue: "Idle" becomes the kIdle marker, a known key name
 * becomes its code, and any other text becomes one item per byte. read_key() then takes items from
 * the front of the queue. An Idle marker either ends a real wait (timeout above zero), moving the
 * optional FakeClock on, or stops a poll without being used up. The screen_* helpers turn a
 * presented ScreenImage back into text that tests can compare.
 */
#include "ui/scripted_backend.h"

#include "ui/keys.h"

namespace tav::ui {

void ScriptedBackend::add(std::initializer_list<std::string> script) {
  // Copies the list into a vector so that both overloads share one parser.
  add(std::vector<std::string>(script));
}

void ScriptedBackend::add(const std::vector<std::string>& script) {
  for (const std::string& entry : script) {
    // "Idle" is tested before key_from_name, so it is never taken as a key name. Text that is not
    // a known name falls through to typing: "14:30" queues five keys.
    if (entry == "Idle") {
      script_.push_back(kIdle);
    } else if (int k = key_from_name(entry); k != kNoKey) {
      script_.push_back(k);
    } else {
      // The cast through unsigned char keeps bytes above 127 positive, so none of them can equal
      // kIdle (-1).
      for (char c : entry) script_.push_back(static_cast<unsigned char>(c));
    }
  }
}

void ScriptedBackend::present(const ScreenImage& screen) {
  screen_ = screen;
  ++presents_;
}

std::optional<int> ScriptedBackend::read_key(int timeout_ms) {
  if (script_.empty()) {
    // With the script used up, a poll returns nothing, but a real wait throws.
    if (timeout_ms <= 0) return std::nullopt;
    throw ScriptExhausted();
  }
  int k = script_.front();
  if (k == kIdle) {
    // A poll (timeout of zero or less) leaves the marker in place, so the typed-ahead keys stop
    // there each time.
    if (timeout_ms > 0) {
      script_.pop_front();
      ++timeouts_;
      if (clock_) {
        clock_->advance_ms(timeout_ms);
        // A time of day of zero is left as it is. Otherwise it gains timeout_ms / 10, so a 500 ms
        // wait adds 50.
        if (int32_t t = clock_->time_of_day(); t != 0) clock_->set_time_of_day(t + timeout_ms / 10);
      }
    }
    return std::nullopt;
  }
  script_.pop_front();
  return k;
}

namespace {
char readable(uint8_t c) {
  if (c >= 32 && c < 127) return static_cast<char>(c);
  if (c == 0) return ' ';
  switch (c) {
    case 0xC4: return '-';
    case 0xCD: return '=';
    case 0xB3: case 0xBA: return '|';
    default: break;
  }
  // Runs after the switch, so the plain lines named there keep '-', '=' and '|' even though
  // 0xB4..0xDA also covers some of them.
  if (c >= 0xB4 && c <= 0xDA) return '+';  // corners and tees
  return '?';
}
}  // namespace

std::string screen_text(const ScreenImage& screen, int row, int col, int width) {
  std::string s;
  // Columns past kScreenCols, columns below 1 and rows off the screen add nothing, so the text can
  // be shorter than width. For example, col 79 with width 5 gives two characters.
  for (int c = col; c < col + width && c <= kScreenCols; ++c) {
    if (row < 1 || row > kScreenRows || c < 1) continue;
    s.push_back(readable(screen.at(row - 1, c - 1).ch));
  }
  return s;
}

std::string screen_line(const ScreenImage& screen, int row) {
  return screen_text(screen, row, 1, kScreenCols);
}

std::vector<std::string> screen_lines(const ScreenImage& screen) {
  std::vector<std::string> lines;
  for (int row = 1; row <= kScreenRows; ++row) lines.push_back(screen_line(screen, row));
  return lines;
}

}  // namespace tav::ui
