// tavkeys: shows the name of every key as the board will see it, with the bytes the terminal
// sent, so a user can find out what their terminal does with Ctrl+Enter, Ctrl+PgUp and the rest.
// Esc twice in a row, or Ctrl+C, ends it.
#include <cstdio>
#include <deque>
#include <exception>
#include <string>

#include "storage/clock.h"
#include "ui/key_decoder.h"
#include "ui/keys.h"
#include "ui/terminal_backend.h"

namespace {

using tav::ui::Cell;
using tav::ui::KeyEvent;
using tav::ui::ScreenImage;

constexpr uint8_t kTextAttr = 0x07;
constexpr uint8_t kTitleAttr = 0x1F;
// Key lines fill image rows 3 to 14 (0-based); the help text starts two rows further down, at row
// 16, leaving one blank row.
constexpr int kFirstKeyRow = 3;
constexpr int kKeyRows = 12;

// Row and column count from 0; text past the last column is cut off, but the row is not checked.
void put(ScreenImage& s, int row, int col, std::string_view text, uint8_t attr = kTextAttr) {
  for (char c : text) {
    if (col >= tav::ui::kScreenCols) break;
    s.at(row, col++) = Cell{static_cast<uint8_t>(c), attr};
  }
}

std::string hex_bytes(std::string_view bytes) {
  std::string out;
  // Room for two hex digits, the space and the terminating NUL.
  char buf[4];
  for (char c : bytes) {
    std::snprintf(buf, sizeof buf, "%02x ", static_cast<unsigned char>(c));
    out += buf;
  }
  return out;
}

// The bytes as a person writes them: ESC for 0x1B, ^X for other controls.
std::string readable_bytes(std::string_view bytes) {
  std::string out;
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b == 0x1B) {
      out += "ESC";
    } else if (b < 0x20) {
      out += '^';
      // Adding '@' gives the caret form: 0x01 shows as ^A and 0x0D as ^M.
      out += static_cast<char>(b + '@');
    } else if (b == 0x7F) {
      out += "^?";
    } else {
      // Bytes from 0x80 up show as '.', since they may not be valid on their own in the terminal's
      // encoding.
      out += static_cast<char>(b < 0x80 ? b : '.');
    }
  }
  return out;
}

std::string describe(const KeyEvent& e, const tav::ui::TerminalBackend& term) {
  // A resize has no bytes worth showing, so the terminal's new size is reported instead.
  if (e.key == tav::ui::kResize) {
    auto [rows, cols] = term.terminal_size();
    return "Resize to " + std::to_string(cols) + "x" + std::to_string(rows);
  }
  std::string name = e.key == tav::ui::kNoKey ? "(not a key)" : tav::ui::key_name(e.key);
  // Pads or cuts the name to 14 columns, so the bytes line up under the "Bytes" heading.
  name.resize(14, ' ');
  return name + hex_bytes(e.bytes) + " " + readable_bytes(e.bytes);
}

// Ctrl+C as the raw 0x03 byte or in the CSI u form (character 99, 'c', with modifier 5) that
// terminals use when reporting modified keys.
bool is_ctrl_c(const KeyEvent& e) { return e.bytes == "\x03" || e.bytes == "\x1b[99;5u"; }

ScreenImage draw(const std::deque<std::string>& lines) {
  ScreenImage s;
  for (int c = 0; c < tav::ui::kScreenCols; ++c) s.at(0, c) = Cell{' ', kTitleAttr};
  put(s, 0, 1, "tavkeys - press keys to see what your terminal sends", kTitleAttr);
  put(s, 1, 1, "Esc twice in a row or Ctrl+C ends.");
  put(s, 2, 1, "Key           Bytes");
  int row = kFirstKeyRow;
  for (const auto& line : lines) put(s, row++, 1, line);
  row = kFirstKeyRow + kKeyRows + 1;
  std::string_view help = tav::ui::kKeyAlternativesHelp;
  // One screen row for each help line, stopping at the bottom of the screen; the last line needs
  // no newline.
  while (!help.empty() && row < tav::ui::kScreenRows) {
    const size_t nl = help.find('\n');
    put(s, row++, 1, help.substr(0, nl));
    help.remove_prefix(nl == std::string_view::npos ? help.size() : nl + 1);
  }
  return s;
}

}  // namespace

int main() {
  try {
    tav::ui::TerminalBackend term(tav::storage::system_clock());
    std::deque<std::string> lines;
    term.present(draw(lines));
    bool last_was_esc = false;
    for (;;) {
      // A timeout of -1 waits for an event; an empty result is skipped.
      auto e = term.read_event(-1);
      if (!e) continue;
      if (is_ctrl_c(*e)) break;
      if (e->key == tav::ui::kEsc && last_was_esc) break;
      // Any key other than Esc clears this, so only two Esc presses in a row end the program.
      last_was_esc = e->key == tav::ui::kEsc;
      lines.push_back(describe(*e, term));
      // Keeps only the last kKeyRows lines; the oldest scrolls off the top.
      if (lines.size() > kKeyRows) lines.pop_front();
      term.present(draw(lines));
    }
  } catch (const std::exception& ex) {
    std::fprintf(stderr, "tavkeys: %s\n", ex.what());
    return 1;
  }
  return 0;
}
