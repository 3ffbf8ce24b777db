// The screen, keyboard, help, stop-window and printer services of one station: owns the screen
// model, the keyboard type-ahead queue, the idle procedure, the help file name and the stack of
// open windows, and talks to a Backend. No globals: each station has its own Ui.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/backend.h"
#include "ui/date_time_codec.h"
#include "ui/display_format.h"
#include "ui/var.h"
#include "ui/printer.h"
#include "ui/screen.h"

namespace tav::ui {

class Window;

enum class StopChoice { kQuit, kContinue };

class Ui {
 public:
  // The backend and codec must outlive the Ui. `env` answers environment look-ups (the printer
  // device); without one, nothing is set.
  Ui(Backend& backend, const DateTimeCodec& codec, EnvLookup env = {});
  // Dates and times in the storage layer's formats; typed dates need their year.
  explicit Ui(Backend& backend, EnvLookup env = {});
  ~Ui();
  Ui(const Ui&) = delete;
  Ui& operator=(const Ui&) = delete;

  Screen& screen() { return screen_; }
  const DateTimeCodec& codec() const { return *codec_; }
  Printer& printer() { return printer_; }

  // Shows the screen model on the backend when it changed. Waits for keys do this themselves.
  void present();
  void beep();

  // ---- Keyboard ----
  // Longest time the keyboard waits before the idle procedure runs.
  static constexpr int kIdleIntervalMs = 100;

  bool key_waiting();
  // The key read_key would give next, when one is waiting; it stays in the type-ahead.
  std::optional<int> peek_key();
  // The next key: from the type-ahead queue, else waited for (the idle procedure runs while
  // waiting).
  int read_key();
  // As read_key, but gives up after max_ms (counted in waits of the keyboard).
  std::optional<int> wait_key(int max_ms);
  // Empties the type-ahead (keys already typed are dropped) and queues these keys.
  void replace_keys(const std::vector<int>& keys);
  bool insert_mode() const { return insert_; }
  void toggle_insert() { insert_ = !insert_; }

  // Installs the idle procedure (one at a time; an empty function stops the calls) and
  // returns the one it replaces. It is not called again while it runs.
  std::function<void()> set_idle(std::function<void()> idle);

  // What happens when a typed value is refused, besides the beep: the handler says why and
  // may put a value of its own into the variable (a date picked from a calendar), returning
  // true when it did so and the field may be left.
  using RefusalHandler = std::function<bool(const Format&, Var&)>;
  void set_refusal_handler(RefusalHandler handler) { refusal_ = std::move(handler); }
  bool refused(const Format& f, Var& v) { return refusal_ && refusal_(f, v); }

  // ---- Help and stop window ----
  void set_help_file(std::string path) { help_file_ = std::move(path); }
  const std::string& help_file() const { return help_file_; }
  // Shows a help topic in a scrollable window until Esc.
  void show_help(std::string_view topic);
  // Shows a message and lets the operator quit the program or continue.
  StopChoice stop_window(std::string_view message);

  // The innermost open window, nullptr when none is open.
  Window* top_window() { return windows_.empty() ? nullptr : windows_.back(); }

 private:
  friend class Window;
  void push_window(Window* w) { windows_.push_back(w); }
  void pop_window(Window* w);
  void run_idle();
  std::optional<int> take_key(int timeout_ms);

  Backend& backend_;
  std::unique_ptr<DateTimeCodec> own_codec_;
  const DateTimeCodec* codec_;
  Screen screen_;
  Printer printer_;
  std::deque<int> typeahead_;
  std::function<void()> idle_;
  RefusalHandler refusal_;
  bool in_idle_ = false;
  bool insert_ = false;
  std::string help_file_ = "tav.hlp";
  std::vector<Window*> windows_;
};

}  // namespace tav::ui
