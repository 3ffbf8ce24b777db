/*
 * Builds field descriptions, and runs a Window that saves the screen cells it covers (shadows
 * included) and puts them back on close. Each field in desc_.fields has a FieldState at the same
 * index in states_, and each field in desc_.displays has one in display_states_. A FieldState
 * holds the colours captured at open, the text shown and the bar position. display() draws from
 * the variables into that state, and update() takes the shown text or the chosen entry back into
 * the variables. accept() is a small state machine over field_, next_, backwards_ and completing_.
 * It runs the run_* method for the field's kind, and the Outcome that method returns decides
 * next_. Window positions are 1-based, and window row 1, column 1 is rect_.top, rect_.left on the
 * screen.
 */
#include "ui/window.h"

#include <algorithm>

#include "ui/field_editor.h"
#include "ui/keys.h"
#include "ui/ui.h"

namespace tav::ui {

// ---- Field builders ----

FieldDesc entry(int row, int col, Format f, VarPtr v) {
  FieldDesc s;
  s.kind = FieldKind::kEntry;
  s.row = row;
  s.col = col;
  s.format = f;
  s.var = std::move(v);
  return s;
}

FieldDesc display(int row, int col, Format f, VarPtr v) {
  // A display field is an entry with another kind, so it shares the position, format and variable.
  FieldDesc s = entry(row, col, f, std::move(v));
  s.kind = FieldKind::kDisplay;
  return s;
}

FieldDesc stop(int row, int col) {
  FieldDesc s;
  s.kind = FieldKind::kStop;
  s.row = row;
  s.col = col;
  return s;
}

FieldDesc choice(int row, int col, Format value_format, VarPtr v, std::vector<Item> items) {
  FieldDesc s = entry(row, col, value_format, std::move(v));
  s.kind = FieldKind::kChoice;
  s.items = std::move(items);
  return s;
}

FieldDesc menu(std::vector<Item> items, int width, VarPtr v) {
  FieldDesc s;
  s.kind = FieldKind::kMenu;
  // A menu takes its position from its first item; with no items, row and col keep their defaults.
  if (!items.empty()) {
    s.row = items.front().row;
    s.col = items.front().col;
  }
  s.items = std::move(items);
  s.width = width;
  s.var = std::move(v);
  return s;
}

FieldDesc text_box(int row, int col, int lines, int width, VarPtr v) {
  FieldDesc s;
  s.kind = FieldKind::kTextBox;
  s.row = row;
  s.col = col;
  s.rows = lines;
  s.width = width;
  s.var = std::move(v);
  return s;
}

// A list is a one-column grid whose column step equals its width.
FieldDesc list(int row, int col, int rows, int width) { return grid(row, col, rows, 1, width, width); }

FieldDesc grid(int row, int col, int rows, int columns, int width, int column_step) {
  FieldDesc s;
  s.kind = FieldKind::kList;
  s.row = row;
  s.col = col;
  s.rows = rows;
  s.width = width;
  s.columns = columns;
  s.column_step = column_step;
  return s;
}

// ---- Opening and closing ----

namespace {

Rect window_rect(const WindowDesc& s) {
  // An unset row or column centres the window. With 25 screen rows and a 10-row window, top is (25
  // - 10) / 2 + 1 = 8 and the bottom is 17.
  int top = s.row ? *s.row : (kScreenRows - s.rows) / 2 + 1;
  int left = s.col ? *s.col : (kScreenCols - s.cols) / 2 + 1;
  return {top, left, top + s.rows - 1, left + s.cols - 1};
}

bool is_backward_key(int key) { return key == kEsc || key == kUp || key == kShiftTab; }
bool is_forward_key(int key) { return key == kEnter || key == kTab || key == kDown; }

// Only ASCII a-z are raised; every other code is passed through.
char upper_of(int c) { return static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c); }

}  // namespace

Window::Window(Ui& ui, WindowDesc desc) : ui_(ui), desc_(std::move(desc)) {
  rect_ = window_rect(desc_);
  saved_ = rect_;
  for (const BoxDesc& b : desc_.boxes) {
    if (!b.shadow) continue;
    // A shadowed box darkens two columns to its right and one row below it, so the saved area
    // grows to cover them. Box edges are window-relative, so rect_.left + b.right - 1 is the box's
    // screen column.
    saved_.right = std::max(saved_.right, rect_.left + b.right - 1 + 2);
    saved_.bottom = std::max(saved_.bottom, rect_.top + b.bottom - 1 + 1);
  }
  saved_ = Screen::clip(saved_);
  // The cells are saved before anything is painted, so close() can restore what was underneath.
  under_ = ui_.screen().save(saved_);
  const ScreenImage& img = ui_.screen().image();
  // The image cursor is 0-based, and 1 is added for set_cursor in close().
  cursor_row_ = img.cursor_row + 1;
  cursor_col_ = img.cursor_col + 1;
  cursor_visible_ = img.cursor_visible;
  open_ = true;
  ui_.push_window(this);
  paint_window();
  states_.resize(desc_.fields.size());
  display_states_.resize(desc_.displays.size());
  // Colours are captured after paint_window, so attr_at reads what the window itself painted at
  // each field or item, unless the description gives an attr. The state vectors are sized first
  // because capture writes into them.
  auto capture = [&](const FieldDesc& f, FieldState& s) {
    s.normal = f.attr ? *f.attr : attr_at(f.row, f.col);
    for (const Item& it : f.items) s.item_normal.push_back(it.attr ? *it.attr : attr_at(it.row, it.col));
  };
  for (size_t i = 0; i < desc_.fields.size(); ++i) capture(desc_.fields[i], states_[i]);
  for (size_t i = 0; i < desc_.displays.size(); ++i) capture(desc_.displays[i], display_states_[i]);
  display();
}

Window::~Window() { close(); }

void Window::close() {
  if (!open_) return;
  ui_.screen().restore(saved_, under_);
  if (cursor_visible_) ui_.screen().set_cursor(cursor_row_, cursor_col_);
  else ui_.screen().hide_cursor();
  ui_.pop_window(this);
  open_ = false;
}

void Window::paint_window() {
  Screen& scr = ui_.screen();
  // Turns a window-relative position and size into screen corners. Row 1, column 1 with 2 rows and
  // 3 columns gives top rect_.top, bottom rect_.top + 1, and right rect_.left + 2.
  auto abs = [&](int row, int col, int rows, int cols) {
    return Rect{rect_.top + row - 1, rect_.left + col - 1, rect_.top + row + rows - 2,
                rect_.left + col + cols - 2};
  };
  // A window without boxes is filled here; boxes fill their own area with their colours.
  if (desc_.boxes.empty()) scr.fill(rect_, ' ', desc_.color);
  for (const BoxDesc& b : desc_.boxes) {
    Rect r = abs(b.top, b.left, b.bottom - b.top + 1, b.right - b.left + 1);
    scr.box(r, b.style, b.attr ? *b.attr : desc_.color);
    if (b.shadow) scr.shadow(r);
  }
  for (const DividerDesc& d : desc_.dividers) {
    // A divider whose box index is out of range is skipped.
    if (d.box < 0 || d.box >= static_cast<int>(desc_.boxes.size())) continue;
    const BoxDesc& b = desc_.boxes[static_cast<size_t>(d.box)];
    scr.divider(rect_.top + d.row - 1, rect_.left + b.left - 1, rect_.left + b.right - 1, d.line,
                b.attr ? *b.attr : desc_.color, b.style);
  }
  for (const PaintDesc& p : desc_.paints) scr.paint(abs(p.row, p.col, p.rows, p.cols), p.attr);
  for (const TextDesc& t : desc_.texts) {
    std::string line;
    // The text is repeated across times into one line, and that line is drawn down rows.
    for (int i = 0; i < t.across; ++i) line += t.text;
    for (int i = 0; i < t.down; ++i) put(t.row + i, t.col, line, t.attr);
  }
}

// ---- Drawing ----

void Window::put(int row, int col, std::string_view text, std::optional<uint8_t> a) {
  int r = rect_.top + row - 1, c = rect_.left + col - 1;
  // Without an attr, put_chars keeps the colours already on screen.
  if (a) ui_.screen().put(r, c, text, *a);
  else ui_.screen().put_chars(r, c, text);
}

void Window::write(int row, int col, const Format& f, const Var& v, std::optional<uint8_t> a) {
  put(row, col, format_value(f, v, ui_.codec()), a);
}

void Window::fill(int row, int col, int rows, int cols, uint8_t a) {
  ui_.screen().fill({rect_.top + row - 1, rect_.left + col - 1, rect_.top + row + rows - 2,
                     rect_.left + col + cols - 2},
                    ' ', a);
}

void Window::blank(int row, int col, int rows, int cols) {
  // Passing no attr to put keeps the existing colours.
  for (int r = 0; r < rows; ++r) put(row + r, col, std::string(static_cast<size_t>(cols), ' '));
}

void Window::paint(int row, int col, int rows, int cols, uint8_t a) {
  ui_.screen().paint({rect_.top + row - 1, rect_.left + col - 1, rect_.top + row + rows - 2,
                      rect_.left + col + cols - 2},
                     a);
}

void Window::scroll(int row, int col, int rows, int cols, int lines, uint8_t a) {
  ui_.screen().scroll({rect_.top + row - 1, rect_.left + col - 1, rect_.top + row + rows - 2,
                       rect_.left + col + cols - 2},
                      lines, a);
}

void Window::set_cursor(int row, int col) {
  ui_.screen().set_cursor(rect_.top + row - 1, rect_.left + col - 1);
}

uint8_t Window::attr_at(int row, int col) const {
  return ui_.screen().cell(rect_.top + row - 1, rect_.left + col - 1).attr;
}

std::string Window::text_at(int row, int col, int width) const {
  return ui_.screen().text(rect_.top + row - 1, rect_.left + col - 1, width);
}

// ---- Fields: display and update ----

FieldDesc& Window::desc_of(int field) { return desc_.fields.at(static_cast<size_t>(field - 1)); }
Window::FieldState& Window::state_of(int field) { return states_.at(static_cast<size_t>(field - 1)); }

void Window::draw_value(const FieldDesc& f, FieldState& s, const std::string& text, uint8_t a) {
  // The shown text is recorded so that update_field can parse or take it later.
  s.shown = text;
  if (f.kind == FieldKind::kTextBox) {
    for (int line = 0; line < f.rows; ++line) {
      put(f.row + line, f.col,
          text.substr(static_cast<size_t>(line * f.width), static_cast<size_t>(f.width)), a);
    }
  } else {
    put(f.row, f.col, text, a);
  }
}

int Window::choice_of_var(const FieldDesc& f) const {
  // A number variable is a 1-based entry index, and anything outside 1..items gives 0. A text
  // variable is compared with each item fitted to the variable's width, and the first equal item
  // wins.
  if (!f.var) return 0;
  if (!f.var->is_text()) {
    int64_t n = f.var->number();
    return n >= 1 && n <= static_cast<int64_t>(f.items.size()) ? static_cast<int>(n) : 0;
  }
  std::string v = f.var->text();
  for (size_t i = 0; i < f.items.size(); ++i) {
    if (fit(f.items[i].text, v.size()) == v) return static_cast<int>(i) + 1;
  }
  return 0;
}

void Window::draw_items(const FieldDesc& f, FieldState& s, bool active) {
  for (size_t i = 0; i < f.items.size(); ++i) {
    const Item& it = f.items[i];
    bool current = static_cast<int>(i) + 1 == s.bar;
    uint8_t normal = s.item_normal[i];
    if (f.kind == FieldKind::kMenu) {
      uint8_t a = current ? (f.bar_attr ? *f.bar_attr : reverse(normal)) : normal;
      // Menu entries are drawn at least width wide, so the bar covers a full, even strip.
      int w = std::max<int>(f.width, static_cast<int>(it.text.size()));
      put(it.row, it.col, fit(it.text, static_cast<size_t>(w)), a);
    } else {
      put(it.row, it.col, it.text, current ? reverse(normal) : normal);
    }
  }
  // The value area of a choice shows the chosen item's text, or the variable's own text when
  // nothing is chosen. It is reversed while the field is active.
  if (f.kind == FieldKind::kChoice) {
    std::string value;
    if (s.bar >= 1) value = f.items[static_cast<size_t>(s.bar - 1)].text;
    else if (f.var && f.var->is_text()) value = f.var->text();
    draw_value(f, s, fit(value, static_cast<size_t>(f.format.width)), active ? reverse(s.normal) : s.normal);
  }
}

Rect Window::cell_rect(const FieldDesc& f, int cell) const {
  // Clamping rows to at least 1 keeps the division and modulo away from zero.
  int rows = std::max(f.rows, 1);
  // Cells run down each column. With 3 rows, cell 5 gives r = 4 % 3 = 1 and c = 4 / 3 = 1, so it
  // is the second row of the second column.
  int r = (cell - 1) % rows, c = (cell - 1) / rows;
  int top = f.row + r, left = f.col + c * f.column_step;
  return {top, left, top, left + f.width - 1};
}

void Window::draw_list_bar(const FieldDesc& f, FieldState& s) {
  uint8_t bar = f.bar_attr ? *f.bar_attr : reverse(s.normal);
  int n = f.rows * f.columns;
  for (int cell = 1; cell <= n; ++cell) {
    Rect r = cell_rect(f, cell);
    // Only colours are painted, so the text in the cells stays.
    paint(r.top, r.left, 1, f.width, cell == s.bar ? bar : cell_attr(s, cell));
  }
}

void Window::display_field(const FieldDesc& f, FieldState& s) {
  const DateTimeCodec& codec = ui_.codec();
  switch (f.kind) {
    case FieldKind::kEntry:
    case FieldKind::kDisplay:
      if (f.var) draw_value(f, s, format_value(f.format, *f.var, codec), s.normal);
      break;
    case FieldKind::kChoice:
      s.bar = choice_of_var(f);
      draw_items(f, s, false);
      break;
    case FieldKind::kMenu:
      // If the variable matches no entry, the bar keeps its previous place. It is then clamped
      // into 1..items, and to 1 when there are none.
      if (int c = choice_of_var(f)) s.bar = c;
      s.bar = std::clamp(s.bar, 1, std::max<int>(1, static_cast<int>(f.items.size())));
      draw_items(f, s, false);
      break;
    case FieldKind::kTextBox:
      if (f.var) draw_value(f, s, fit(f.var->text(), static_cast<size_t>(f.rows * f.width)), s.normal);
      break;
    case FieldKind::kList:
      draw_list_bar(f, s);
      break;
    case FieldKind::kStop:
      break;
  }
}

void Window::display() {
  // Display-only fields are drawn before input fields.
  for (size_t i = 0; i < desc_.displays.size(); ++i) display_field(desc_.displays[i], display_states_[i]);
  for (size_t i = 0; i < desc_.fields.size(); ++i) display_field(desc_.fields[i], states_[i]);
}

void Window::display(int field) {
  if (field < 1 || field > field_count()) return;
  display_field(desc_of(field), state_of(field));
}

bool Window::update_field(const FieldDesc& f, FieldState& s) {
  // A field without a variable always counts as valid.
  if (!f.var) return true;
  switch (f.kind) {
    case FieldKind::kEntry:
      // Only entries can fail. On a parse failure the variable keeps its old value.
      return parse_value(f.format, s.shown, *f.var, ui_.codec());
    case FieldKind::kChoice:
    case FieldKind::kMenu:
      // With no entry chosen the variable is left alone. Otherwise a number variable gets the
      // 1-based index.
      if (s.bar < 1 || s.bar > static_cast<int>(f.items.size())) return true;
      if (f.var->is_text()) f.var->set_text(f.items[static_cast<size_t>(s.bar - 1)].text);
      else f.var->set_number(s.bar);
      return true;
    case FieldKind::kTextBox:
      f.var->set_text(s.shown);
      return true;
    default:
      return true;
  }
}

bool Window::update() {
  bool ok = true;
  // The call comes before && ok, so every field is still taken after an earlier failure.
  for (size_t i = 0; i < desc_.fields.size(); ++i) ok = update_field(desc_.fields[i], states_[i]) && ok;
  return ok;
}

bool Window::update(int field) {
  if (field < 1 || field > field_count()) return true;
  return update_field(desc_of(field), state_of(field));
}

int Window::update_to_first_invalid() {
  for (int field = 1; field <= field_count(); ++field) {
    // Fields before the invalid one have already been taken into their variables.
    if (!update(field)) return field;
  }
  return 0;
}

int Window::choice(int field) const {
  if (field < 1 || field > field_count()) return 0;
  return states_[static_cast<size_t>(field - 1)].bar;
}

void Window::set_choice(int field, int item) {
  if (field < 1 || field > field_count()) return;
  FieldDesc& f = desc_of(field);
  FieldState& s = state_of(field);
  // Unlike set_bar, 0 is allowed here and means nothing is chosen.
  s.bar = std::clamp(item, 0, static_cast<int>(f.items.size()));
  draw_items(f, s, false);
}

// ---- List areas ----

int Window::cells(int field) const {
  const FieldDesc& f = desc_.fields.at(static_cast<size_t>(field - 1));
  return f.rows * f.columns;
}

int Window::bar(int field) const { return states_.at(static_cast<size_t>(field - 1)).bar; }

void Window::set_bar(int field, int cell) {
  FieldDesc& f = desc_of(field);
  FieldState& s = state_of(field);
  // The bar is clamped to 1..cells, and to 1 for an empty list.
  s.bar = std::clamp(cell, 1, std::max(1, cells(field)));
  draw_list_bar(f, s);
}

void Window::show_cell(int field, int cell, std::string_view text) {
  FieldDesc& f = desc_of(field);
  FieldState& s = state_of(field);
  if (cell < 1 || cell > cells(field)) return;
  Rect r = cell_rect(f, cell);
  uint8_t bar = f.bar_attr ? *f.bar_attr : reverse(s.normal);
  put(r.top, r.left, fit(text, static_cast<size_t>(f.width)), cell == s.bar ? bar : cell_attr(s, cell));
}

void Window::show_cell(int field, int cell, std::string_view text, std::optional<uint8_t> attr) {
  FieldState& s = state_of(field);
  if (cell < 1 || cell > cells(field)) return;
  // cell_normal grows only as far as needed, and new entries are 0, which means the list's
  // colours.
  if (s.cell_normal.size() < static_cast<size_t>(cells(field))) s.cell_normal.resize(static_cast<size_t>(cells(field)), 0);
  // 0 (black on black) would hide the text: it stands for "the list's colours".
  s.cell_normal[static_cast<size_t>(cell - 1)] = attr.value_or(0);
  show_cell(field, cell, text);
}

uint8_t Window::cell_attr(const FieldState& s, int cell) const {
  const size_t i = static_cast<size_t>(cell - 1);
  return i < s.cell_normal.size() && s.cell_normal[i] != 0 ? s.cell_normal[i] : s.normal;
}

void Window::blank_list(int field) {
  for (int cell = 1; cell <= cells(field); ++cell) show_cell(field, cell, "");
}

void Window::scroll_list(int field, int rows) {
  FieldDesc& f = desc_of(field);
  FieldState& s = state_of(field);
  // The right edge is the last column's left plus width - 1. With col 2, 3 columns, step 10 and
  // width 8, right is 2 + 20 + 7 = 29, so the scrolled area is 28 wide.
  int right = f.col + (f.columns - 1) * f.column_step + f.width - 1;
  // Cells with colours of their own are drawn again by whoever fills the rows that scrolled in.
  s.cell_normal.clear();
  scroll(f.row, f.col, f.rows, right - f.col + 1, rows, s.normal);
  draw_list_bar(f, s);
}

// ---- Input ----

void Window::select(int field) {
  // Clamped to 1..completion_field. Clearing completing_ is what lets select() stop a completion
  // run.
  next_ = std::clamp(field, 1, completion_field());
  backwards_ = false;
  completing_ = false;
}

void Window::select_current() { select(field_ < 1 ? 1 : field_); }

void Window::select_previous() {
  // From field 1, select(0) clamps back to 1 and the move is not marked backwards, so the field is
  // entered afresh.
  int from = field_ < 1 ? 1 : field_;
  select(from - 1);
  if (from > 1) {
    backwards_ = true;
    back_key_ = key_;
  }
}

// Before any input, field_ is 0, so this selects field 1.
void Window::select_next() { select((field_ < 1 ? 0 : field_) + 1); }

void Window::select_completion() {
  // next_ is kept: after an alerted key it equals field_, so the run starts from the field where
  // input ended.
  next_ = std::clamp(next_, 1, completion_field());
  backwards_ = false;
  completing_ = true;
}

void Window::help() { ui_.show_help(desc_.help); }

int Window::wait_key() {
  waited_ = true;
  for (;;) {
    int k = ui_.read_key();
    // F1 is handled inside the wait, so showing help never ends a field unless F1 is alerted.
    if (k == kF1 && !is_alerted(kF1)) {
      help();
      continue;
    }
    return k;
  }
}

int Window::accept() {
  // This is the completion point. It returns kNoKey at once and resets next_ to 1, so the
  // following call starts over.
  if (next_ > field_count()) {
    field_ = completion_field();
    key_ = kNoKey;
    completing_ = false;
    next_ = 1;
    backwards_ = false;
    return key_;
  }
  field_ = next_;
  // While completing, each field returns kNoKey without running, and next_ moves one field on.
  if (completing_) {
    key_ = kNoKey;
    next_ = field_ + 1;
    return key_;
  }
  const FieldDesc& f = desc_of(field_);
  FieldState& s = state_of(field_);
  Outcome o{kNoKey, Move::kForward};
  switch (f.kind) {
    case FieldKind::kStop: o = run_stop(f); break;
    case FieldKind::kEntry: o = run_entry(f, s); break;
    case FieldKind::kChoice: o = run_choice(f, s); break;
    case FieldKind::kMenu: o = run_menu(f, s); break;
    case FieldKind::kTextBox: o = run_text_box(f, s); break;
    case FieldKind::kList: o = run_list(f, s); break;
    // A display field placed among the input fields passes forward with kNoKey.
    case FieldKind::kDisplay: break;
  }
  key_ = o.key;
  backwards_ = false;
  switch (o.move) {
    case Move::kForward:
      next_ = field_ + 1;
      break;
    case Move::kBackward:
      // From the first field there is nowhere to go back to: it is entered afresh.
      next_ = std::max(1, field_ - 1);
      backwards_ = field_ > 1;
      back_key_ = o.key;
      break;
    case Move::kStay:
      next_ = field_;
      break;
  }
  return key_;
}

Window::Outcome Window::run_stop(const FieldDesc& f) {
  // A stop reached backwards passes on with the same back key, so a backward move goes through
  // consecutive stops until it reaches another kind of field.
  if (backwards_) return {back_key_, Move::kBackward};
  // Until some field has waited for a key, stops pass forward silently.
  if (!waited_) return {kNoKey, Move::kForward};
  set_cursor(f.row, f.col);
  int k = wait_key();
  if (is_alerted(k)) return {k, Move::kStay};
  return {k, is_backward_key(k) ? Move::kBackward : Move::kForward};
}

Window::Outcome Window::run_entry(const FieldDesc& f, FieldState& s) {
  LineEditor ed(s.shown, f.format.width, f.format.upper);
  for (;;) {
    draw_value(f, s, ed.text(), reverse(s.normal));
    set_cursor(f.row, f.col + ed.cursor());
    int k = wait_key();
    // An alerted key keeps the typed text on screen and in s.shown without parsing it. The same
    // field is entered again next, and update() can still take the text.
    if (is_alerted(k)) {
      draw_value(f, s, ed.text(), s.normal);
      return {k, Move::kStay};
    }
    // Esc redraws from the variable, so what was typed is dropped.
    if (k == kEsc) {
      display_field(f, s);
      return {k, Move::kBackward};
    }
    if (is_forward_key(k) || k == kUp || k == kShiftTab) {
      // A field without a variable accepts any text.
      if (!f.var || parse_value(f.format, ed.text(), *f.var, ui_.codec())) {
        display_field(f, s);
        return {k, is_forward_key(k) ? Move::kForward : Move::kBackward};
      }
      // Not a valid value: the operator corrects it, unless the refusal offers one instead.
      ui_.beep();
      if (f.var && ui_.refused(f.format, *f.var)) {
        display_field(f, s);
        return {k, is_forward_key(k) ? Move::kForward : Move::kBackward};
      }
      continue;
    }
    if (k == kIns) {
      ui_.toggle_insert();
      continue;
    }
    // Every key not handled above goes to the line editor.
    ed.handle(k, ui_.insert_mode());
  }
}

Window::Outcome Window::run_choice(const FieldDesc& f, FieldState& s) {
  int n = static_cast<int>(f.items.size());
  for (;;) {
    draw_items(f, s, true);
    set_cursor(f.row, f.col);
    int k = wait_key();
    if (is_alerted(k)) {
      draw_items(f, s, false);
      return {k, Move::kStay};
    }
    if (k == kEsc) {
      display_field(f, s);
      return {k, Move::kBackward};
    }
    if (is_forward_key(k) || k == kUp || k == kShiftTab) {
      // The chosen entry goes into the variable only when the field is left with a completing key;
      // Esc skips this step.
      update_field(f, s);
      display_field(f, s);
      return {k, is_forward_key(k) ? Move::kForward : Move::kBackward};
    }
    // With no items, only the keys that leave the field do anything.
    if (n == 0) continue;
    if (k == kRight || k == ' ') {
      s.bar = s.bar >= n ? 1 : s.bar + 1;
    } else if (k == kLeft) {
      s.bar = s.bar <= 1 ? n : s.bar - 1;
    } else if (is_printable(k)) {
      for (int i = 1; i <= n; ++i) {
        // The search starts at the item after the bar and wraps. With 4 items and the bar on 2, it
        // checks 3, 4, 1, 2. With nothing chosen (0), it starts at 1.
        int c = (std::max(s.bar, 0) + i - 1) % n + 1;
        const std::string& t = f.items[static_cast<size_t>(c - 1)].text;
        if (!t.empty() && upper_of(static_cast<unsigned char>(t[0])) == upper_of(k)) {
          s.bar = c;
          break;
        }
      }
    }
  }
}

Window::Outcome Window::run_menu(const FieldDesc& f, FieldState& s) {
  int n = static_cast<int>(f.items.size());
  ui_.screen().hide_cursor();
  for (;;) {
    draw_items(f, s, true);
    // The variable is written before each wait, so it always follows the highlighted entry, even
    // when the menu is left with Esc.
    if (f.var) update_field(f, s);
    int k = wait_key();
    if (is_alerted(k)) return {k, Move::kStay};
    // Only Enter leaves a menu forwards, because Down moves the bar.
    if (k == kEnter) return {k, Move::kForward};
    if (k == kEsc || k == kShiftTab) return {k, Move::kBackward};
    if (n == 0) continue;
    if (k == kDown) s.bar = s.bar >= n ? 1 : s.bar + 1;
    else if (k == kUp) s.bar = s.bar <= 1 ? n : s.bar - 1;
    else if (k == kHome) s.bar = 1;
    else if (k == kEnd) s.bar = n;
    else if (is_printable(k)) {
      for (int i = 1; i <= n; ++i) {
        int c = (s.bar + i - 1) % n + 1;
        std::string_view t = f.items[static_cast<size_t>(c - 1)].text;
        // Leading blanks are skipped, so the first letter shown is the one matched.
        size_t first = t.find_first_not_of(' ');
        if (first != std::string_view::npos && upper_of(static_cast<unsigned char>(t[first])) == upper_of(k)) {
          s.bar = c;
          break;
        }
      }
    }
  }
}

Window::Outcome Window::run_text_box(const FieldDesc& f, FieldState& s) {
  TextBoxEditor ed(s.shown, f.rows, f.width);
  for (;;) {
    draw_value(f, s, ed.text(), reverse(s.normal));
    set_cursor(f.row + ed.line(), f.col + ed.column());
    int k = wait_key();
    if (is_alerted(k)) {
      draw_value(f, s, ed.text(), s.normal);
      return {k, Move::kStay};
    }
    if (k == kEsc) {
      display_field(f, s);
      return {k, Move::kBackward};
    }
    if (k == kIns) {
      ui_.toggle_insert();
      continue;
    }
    // Keys the editor handles never end the field; only keys it returns false for can leave.
    if (ed.handle(k, ui_.insert_mode())) continue;
    bool forward = k == kTab || k == kEnter || k == kDown;
    bool backward = k == kShiftTab || k == kUp;
    if (forward || backward) {
      // The text is taken in both directions; only Esc drops it.
      if (f.var) f.var->set_text(ed.text());
      display_field(f, s);
      return {k, forward ? Move::kForward : Move::kBackward};
    }
  }
}

Window::Outcome Window::run_list(const FieldDesc& f, FieldState& s) {
  // The cursor stays where the procedure put it (after a locator's text, or hidden).
  int rows = std::max(f.rows, 1);
  for (;;) {
    draw_list_bar(f, s);
    int k = wait_key();
    if (is_alerted(k)) return {k, Move::kStay};
    if (k == kEsc || k == kShiftTab) return {k, Move::kBackward};
    if (f.bar_moves) {
      // The bar moves within the grid. Left and Right jump by a whole column and keep the row. A
      // move at an edge is absorbed.
      int r = (s.bar - 1) % rows, c = (s.bar - 1) / rows;
      if (k == kUp && r > 0) { --s.bar; continue; }
      if (k == kDown && r < rows - 1) { ++s.bar; continue; }
      if (k == kLeft) { if (c > 0) s.bar -= rows; continue; }
      if (k == kRight) { if (c < f.columns - 1) s.bar += rows; continue; }
    }
    // Any other key returns with Move::kStay, so the procedure handles it and the same list is
    // entered again.
    return {k, Move::kStay};
  }
}

}  // namespace tav::ui
