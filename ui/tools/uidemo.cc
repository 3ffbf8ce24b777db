// uidemo [HELPFILE]: the screen services on a real terminal, for trying a terminal out and for
// the end-to-end tests. A double-boxed window with one entry field: Enter or an alerted key
// (Ctrl+Enter, Ctrl+Esc, Ctrl+PgUp, F2, ...) shows the value taken and the key's name;
// F1 shows the help topic "uidemo"; Esc leaves.
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "storage/clock.h"
#include "ui/display_format.h"
#include "ui/keys.h"
#include "ui/terminal_backend.h"
#include "ui/ui.h"
#include "ui/window.h"

namespace {

using namespace tav::ui;

constexpr int kValueWidth = 20;

struct Demo {
  char value[kValueWidth];
  std::string last_key = "(none)";
  bool ctrl_enter = false;
  Demo() { std::memset(value, ' ', sizeof value); }
  std::string typed() const {
    return std::string(trim_right(std::string_view(value, sizeof value)));
  }
};

WindowDesc demo_window(Demo& d) {
  WindowDesc s;
  s.rows = 12;
  s.cols = 52;
  s.color = attr(kWhite, kBlue);
  s.help = "uidemo";
  s.boxes = {shadowed(1, 1, 11, 50)};
  s.dividers = {divider(3), divider(9, Line::Single)};
  s.texts = {label(2, 16, "Screen services demo"), label(5, 3, "Value:"),
             label(10, 3, "F1 Help    Esc leaves")};
  s.fields = {entry(5, 10, fmt::text(kValueWidth), bind(d.value))};
  s.displays = {
      display(6, 3, fmt::text(46), computed_text([&d] { return "Typed: [" + d.typed() + "]"; })),
      display(7, 3, fmt::text(46), computed_text([&d] { return "Last key: " + d.last_key; })),
      display(8, 3, fmt::text(46),
              computed_text([&d] { return d.ctrl_enter ? "Ctrl+Enter pressed" : ""; })),
  };
  return s;
}

void run(Ui& ui) {
  Demo d;
  Window w(ui, demo_window(d));
  w.alert({kCtrlEnter, kCtrlEsc, kCtrlPgUp, kCtrlPgDn, kCtrlHome, kCtrlEnd, kCtrlLeft,
           kCtrlRight, kPgUp, kPgDn});
  for (int n = 2; n <= 12; ++n) w.alert(function_key(n));
  w.display();
  for (;;) {
    const int key = w.accept();
    if (w.field() == w.completion_field()) continue;  // after Enter: the field again
    if (key == kEsc) break;
    if (w.alerted(key)) w.update(1);  // an alerted key leaves the typed value on the screen
    if (key == kCtrlEnter) d.ctrl_enter = true;
    d.last_key = key_name(key);
    w.display();
  }
}

}  // namespace

int main(int argc, char** argv) {
  try {
    TerminalBackend term(tav::storage::system_clock());
    Ui ui(term);
    if (argc > 1) ui.set_help_file(argv[1]);
    run(ui);
  } catch (const std::exception& ex) {
    std::fprintf(stderr, "uidemo: %s\n", ex.what());
    return 1;
  }
  return 0;
}
