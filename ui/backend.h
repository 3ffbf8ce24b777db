// What the screen services need from a display and keyboard: show the 80x25 model and hand over
// keys. The terminal backend speaks to a real terminal; the scripted backend serves tests.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace tav::ui {

constexpr int kScreenRows = 25;
constexpr int kScreenCols = 80;

struct Cell {
  uint8_t ch = ' ';    // code page 437
  uint8_t attr = 0x07; // foreground bits 0-3, background bits 4-6, blink bit 7
  bool operator==(const Cell&) const = default;
};

struct ScreenImage {
  std::array<Cell, kScreenRows * kScreenCols> cells{};
  int cursor_row = 0;  // 0-based
  int cursor_col = 0;
  bool cursor_visible = false;
  Cell& at(int row, int col) { return cells[row * kScreenCols + col]; }
  const Cell& at(int row, int col) const { return cells[row * kScreenCols + col]; }
};

class Backend {
 public:
  virtual ~Backend() = default;
  // Shows the screen as it now is (the backend sends only what changed).
  virtual void present(const ScreenImage& screen) = 0;
  // Waits up to timeout_ms for a key (blocking, no spinning); nullopt when none came.
  virtual std::optional<int> read_key(int timeout_ms) = 0;
  virtual void beep() = 0;
};

}  // namespace tav::ui
