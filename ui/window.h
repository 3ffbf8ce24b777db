// An open window: drawn from its WindowDesc over what it covers (restored when it closes), with
// field-by-field input.
//
// Input: accept() enters the selected field, waits for keys and returns when that field is
// completed or an alerted key is pressed; field() and key() then tell where and how. Enter,
// Tab and Down complete a field forwards, Up and Shift+Tab backwards (both take the typed
// value), Esc backwards without taking it. The next accept() enters the following field, the
// previous one, or the same one after an alerted key - unless the procedure selects another.
// After the last field comes the completion point: accept() returns at once with
// field() == completion_field(), and the next accept() starts again from field 1.
//
// Stops wait for one key, except while the window has not yet waited for any key (its first
// visit passes them, with kNoKey) and when they are reached backwards (they pass with the
// backward key). F1 shows the window's help topic, unless alerted.
#pragma once

#include <initializer_list>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "ui/screen.h"
#include "ui/window_desc.h"

namespace tav::ui {

class Ui;

class Window {
 public:
  Window(Ui& ui, WindowDesc desc);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Puts back what the window covered. The destructor closes a window still open.
  void close();
  bool is_open() const { return open_; }

  const WindowDesc& desc() const { return desc_; }
  Rect rect() const { return rect_; }  // on the screen
  Ui& ui() { return ui_; }

  // ---- Drawing at window positions ----
  // Without attr the text takes the colours already there.
  void put(int row, int col, std::string_view text, std::optional<uint8_t> attr = {});
  // A value in a display format.
  void write(int row, int col, const Format& f, const Var& v, std::optional<uint8_t> attr = {});
  void fill(int row, int col, int rows, int cols, uint8_t attr);  // blanks in attr
  void blank(int row, int col, int rows, int cols);                // blanks, colours kept
  void paint(int row, int col, int rows, int cols, uint8_t attr);
  void scroll(int row, int col, int rows, int cols, int lines, uint8_t attr);
  void set_cursor(int row, int col);
  uint8_t attr_at(int row, int col) const;
  std::string text_at(int row, int col, int width) const;

  // ---- Fields ----
  int field_count() const { return static_cast<int>(desc_.fields.size()); }
  int completion_field() const { return field_count() + 1; }

  // Shows fields from their variables: every field, or one input field.
  void display();
  void display(int field);
  // Takes values from the screen into the variables: every input field, or one. False when a
  // value on screen is not valid for its field (that variable is left as it was).
  bool update();
  bool update(int field);
  // Takes the input fields' values in order up to the first one whose value is not valid, and
  // returns that field (0 when every value was taken).
  int update_to_first_invalid();

  int accept();
  int field() const { return field_; }
  int key() const { return key_; }
  // True while the fields are being run through towards the completion point.
  bool completing() const { return completing_; }

  // The field the next accept() enters.
  void select(int field);
  void select_current();   // the field where input ended
  void select_previous();  // backwards, so stops on the way pass
  void select_next();
  // Runs through the fields from the selected one (after an alerted key, the one where input
  // ended) to the completion point: each accept()
  // returns for the next field at once, without waiting, as if each had been entered; a
  // select() stops the run.
  void select_completion();
  int selected() const { return next_; }

  void alert(int key) { alerts_.insert(key); }
  void alert(std::initializer_list<int> keys) { alerts_.insert(keys.begin(), keys.end()); }
  void clear_alerts() { alerts_.clear(); }
  bool alerted(int key) const { return alerts_.count(key) != 0; }

  // Choice groups and menus: the chosen entry, 1-based (0 none).
  int choice(int field) const;
  void set_choice(int field, int item);

  // List areas: cells numbered down each column first (cell k is row (k-1) mod rows + 1, column
  // (k-1) div rows + 1).
  int cells(int field) const;
  int bar(int field) const;
  void set_bar(int field, int cell);
  void show_cell(int field, int cell, std::string_view text);
  // As above, and the cell's own colours off the bar from now on (nullopt: the list's colours).
  void show_cell(int field, int cell, std::string_view text, std::optional<uint8_t> attr);
  void blank_list(int field);
  void scroll_list(int field, int rows);  // positive: up (rows enter at the bottom)

  // Re-enters the help topic of this window (what F1 does).
  void help();

 private:
  enum class Move { kForward, kBackward, kStay };
  struct Outcome {
    int key;
    Move move;
  };
  struct FieldState {
    uint8_t normal = kNormalAttr;      // colours of the value or the list area
    std::vector<uint8_t> item_normal;  // choice and menu entries
    std::vector<uint8_t> cell_normal;  // list cells with colours of their own (0: the list's)
    std::string shown;                 // entry, choice, text box: the text on screen
    int bar = 1;                       // menu, list: highlighted entry or cell; choice: chosen
  };

  void paint_window();
  FieldDesc& desc_of(int field);
  FieldState& state_of(int field);
  int wait_key();
  bool is_alerted(int key) const { return alerts_.count(key) != 0; }

  void draw_value(const FieldDesc& f, FieldState& s, const std::string& text, uint8_t attr);
  void display_field(const FieldDesc& f, FieldState& s);
  bool update_field(const FieldDesc& f, FieldState& s);
  void draw_items(const FieldDesc& f, FieldState& s, bool active);
  void draw_list_bar(const FieldDesc& f, FieldState& s);
  uint8_t cell_attr(const FieldState& s, int cell) const;  // a list cell's colours off the bar
  Rect cell_rect(const FieldDesc& f, int cell) const;
  int choice_of_var(const FieldDesc& f) const;

  Outcome run_stop(const FieldDesc& f);
  Outcome run_entry(const FieldDesc& f, FieldState& s);
  Outcome run_choice(const FieldDesc& f, FieldState& s);
  Outcome run_menu(const FieldDesc& f, FieldState& s);
  Outcome run_text_box(const FieldDesc& f, FieldState& s);
  Outcome run_list(const FieldDesc& f, FieldState& s);

  Ui& ui_;
  WindowDesc desc_;
  Rect rect_;   // the window
  Rect saved_;  // the window and its shadows
  std::vector<Cell> under_;
  int cursor_row_ = 0, cursor_col_ = 0;  // the cursor as it was when the window opened
  bool cursor_visible_ = false;
  bool open_ = false;

  std::vector<FieldState> states_;
  std::vector<FieldState> display_states_;
  std::set<int> alerts_;
  int field_ = 0;
  int key_ = 0;
  int next_ = 1;
  bool backwards_ = false;  // the next field is reached going backwards
  int back_key_ = 0;        // the key that sent input backwards
  bool completing_ = false;
  bool waited_ = false;     // some field has waited for a key since the window opened
};

}  // namespace tav::ui
