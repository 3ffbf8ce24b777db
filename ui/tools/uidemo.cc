// uidemo: the screen services on a real terminal, for trying a terminal out and for the
// end-to-end test. A double-boxed window with one entry field; shows what was typed, the last
// key, and "Ctrl+Enter" once Ctrl+Enter is pressed. Esc leaves.
#include <cstdio>
#include <exception>
#include <string>

#include "storage/clock.h"
#include "ui/keys.h"
#include "ui/terminal_backend.h"

namespace {

using tav::ui::Cell;
using tav::ui::ScreenImage;

constexpr int kTop = 6, kLeft = 15, kBottom = 15, kRight = 64;  // the box, 0-based
constexpr uint8_t kWindowAttr = 0x1F;                           // white on blue
constexpr uint8_t kFieldAttr = 0x70;                            // reverse
constexpr int kFieldRow = 9, kFieldCol = 25, kFieldLen = 20;

void put(ScreenImage& s, int row, int col, std::string_view text, uint8_t attr) {
  for (char c : text) s.at(row, col++) = Cell{static_cast<uint8_t>(c), attr};
}

struct Demo {
  std::string value;
  std::string last_key = "(none)";
  bool ctrl_enter = false;
};

ScreenImage draw(const Demo& d) {
  ScreenImage s;
  for (int r = kTop; r <= kBottom; ++r) {
    for (int c = kLeft; c <= kRight; ++c) {
      const bool top = r == kTop, bottom = r == kBottom, left = c == kLeft, right = c == kRight;
      uint8_t ch = ' ';
      if ((top || bottom) && (left || right)) {
        ch = top ? (left ? 0xC9 : 0xBB) : (left ? 0xC8 : 0xBC);
      } else if (top || bottom) {
        ch = 0xCD;
      } else if (left || right) {
        ch = 0xBA;
      }
      s.at(r, c) = Cell{ch, kWindowAttr};
    }
  }
  put(s, kTop + 1, kLeft + 16, "Screen services demo", kWindowAttr);
  put(s, kFieldRow, kLeft + 3, "Value:", kWindowAttr);
  std::string field = d.value;
  field.resize(kFieldLen, ' ');
  put(s, kFieldRow, kFieldCol, field, kFieldAttr);
  put(s, kFieldRow + 2, kLeft + 3, "Typed: [" + d.value + "]", kWindowAttr);
  put(s, kFieldRow + 3, kLeft + 3, "Last key: " + d.last_key, kWindowAttr);
  if (d.ctrl_enter) put(s, kFieldRow + 4, kLeft + 3, "Ctrl+Enter pressed", kWindowAttr);
  put(s, kBottom - 1, kLeft + 3, "Esc leaves", kWindowAttr);
  s.cursor_visible = true;
  s.cursor_row = kFieldRow;
  s.cursor_col = kFieldCol + static_cast<int>(d.value.size() < kFieldLen ? d.value.size()
                                                                          : kFieldLen - 1);
  return s;
}

}  // namespace

int main() {
  try {
    tav::ui::TerminalBackend term(tav::storage::system_clock());
    Demo d;
    term.present(draw(d));
    for (;;) {
      // The board's idle procedure runs between waits of at most 100 ms; so does this.
      auto key = term.read_key(100);
      if (!key) continue;
      if (*key == tav::ui::kEsc) break;
      d.last_key = tav::ui::key_name(*key);
      if (*key == tav::ui::kCtrlEnter) {
        d.ctrl_enter = true;
      } else if (*key == tav::ui::kBackspace) {
        if (!d.value.empty()) d.value.pop_back();
      } else if (tav::ui::is_printable(*key) && d.value.size() < kFieldLen) {
        d.value += static_cast<char>(*key);
      }
      term.present(draw(d));
    }
  } catch (const std::exception& ex) {
    std::fprintf(stderr, "uidemo: %s\n", ex.what());
    return 1;
  }
  return 0;
}
