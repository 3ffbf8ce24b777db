#include "kit/standard_list.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "kit/station.h"
#include "storage/errors.h"
#include "ui/keys.h"
#include "ui/ui.h"
#include "ui/window.h"

namespace tav {
namespace {

// A row of the page: what it shows, and the record it came from, kept whole so that the file
// can be positioned on it again in key order.
struct Row {
  std::string text;
  int32_t record = 0;
  std::vector<uint8_t> bytes;
};

class ListRun {
 public:
  ListRun(Station& st, const ListDesc& desc)
      : st_(st),
        desc_(desc),
        file_(*desc.file),
        key_(*desc.key),
        window_(st.ui(), desc.window),
        rows_per_page_(static_cast<size_t>(window_.cells(desc.list_field))) {}

  void run();

 private:
  bool ok() const { return st_.engine().error_code() == storage::kOk; }
  Row row_of_buffer();
  void position_at(const Row& r);
  // Up to `count` records after (direction +1) or before (-1) `r` in key order, nearest first.
  std::vector<Row> read_from(const Row& r, int direction, size_t count);
  // The first record at or after the key value in the buffer (and the record number, when not
  // 0), else the last; false when the file has none.
  bool read_at_or_after(int32_t record_number);

  void fill_from(const Row& start);
  void fill_from_buffer() { fill_from(row_of_buffer()); }
  void first_page();
  void last_page();
  void down();
  void up();
  void page_down();
  void page_up();

  // Reads the bar's record again; false when it is gone.
  bool reread_bar();
  void call_form(Request request);
  void draw();
  bool on_locator_key(int key);  // true when the key was the locator's
  void locate();

  Station& st_;
  const ListDesc& desc_;
  storage::DataFile& file_;
  storage::Key& key_;
  ui::Window window_;
  size_t rows_per_page_;
  std::vector<Row> rows_;
  size_t bar_ = 0;
  Request request_ = Request::kDone;
  std::string locator_;
};

Row ListRun::row_of_buffer() {
  const uint8_t* rec = file_.record_bytes();
  return Row{desc_.row ? desc_.row(st_) : std::string(), file_.POINTER(),
             std::vector<uint8_t>(rec, rec + file_.def().record_length())};
}

void ListRun::position_at(const Row& r) {
  std::memcpy(file_.record_bytes(), r.bytes.data(), r.bytes.size());
  file_.SET(key_, key_, r.record);
}

std::vector<Row> ListRun::read_from(const Row& r, int direction, size_t count) {
  std::vector<Row> out;
  if (count == 0) return out;
  position_at(r);
  auto step = [&] { direction > 0 ? file_.NEXT() : file_.PREVIOUS(); };
  step();
  // The positioning reads the row's own record first, unless another station removed it.
  if (ok() && file_.POINTER() == r.record) step();
  while (ok()) {
    out.push_back(row_of_buffer());
    if (out.size() >= count) break;
    step();
  }
  return out;
}

bool ListRun::read_at_or_after(int32_t record_number) {
  if (record_number != 0) file_.SET(key_, key_, record_number);
  else file_.SET(key_, key_);
  file_.NEXT();
  if (ok()) return true;
  file_.SET(key_);
  file_.PREVIOUS();
  return ok();
}

// The page from `start` on; when the file ends first, filled up backwards so that it stays
// full. The bar goes to `start`.
void ListRun::fill_from(const Row& start) {
  rows_ = {start};
  for (Row& r : read_from(start, +1, rows_per_page_ - 1)) rows_.push_back(std::move(r));
  bar_ = 0;
  if (rows_.size() < rows_per_page_) {
    std::vector<Row> before = read_from(start, -1, rows_per_page_ - rows_.size());
    bar_ = before.size();
    rows_.insert(rows_.begin(), std::make_move_iterator(before.rbegin()),
                 std::make_move_iterator(before.rend()));
  }
}

void ListRun::first_page() {
  rows_.clear();
  bar_ = 0;
  file_.SET(key_);
  file_.NEXT();
  if (ok()) fill_from_buffer();
  bar_ = 0;
}

void ListRun::last_page() {
  rows_.clear();
  bar_ = 0;
  file_.SET(key_);
  file_.PREVIOUS();
  if (!ok()) return;
  Row last = row_of_buffer();
  std::vector<Row> before = read_from(last, -1, rows_per_page_ - 1);
  rows_.assign(std::make_move_iterator(before.rbegin()), std::make_move_iterator(before.rend()));
  rows_.push_back(std::move(last));
  bar_ = rows_.size() - 1;
}

void ListRun::down() {
  if (rows_.empty()) return;
  if (bar_ + 1 < rows_.size()) {
    ++bar_;
    return;
  }
  std::vector<Row> next = read_from(rows_.back(), +1, 1);
  if (next.empty()) return;
  rows_.push_back(std::move(next.front()));
  if (rows_.size() > rows_per_page_) rows_.erase(rows_.begin());
  bar_ = rows_.size() - 1;
}

void ListRun::up() {
  if (rows_.empty()) return;
  if (bar_ > 0) {
    --bar_;
    return;
  }
  std::vector<Row> prev = read_from(rows_.front(), -1, 1);
  if (prev.empty()) return;
  rows_.insert(rows_.begin(), std::move(prev.front()));
  if (rows_.size() > rows_per_page_) rows_.pop_back();
}

void ListRun::page_down() {
  if (rows_.empty()) return;
  for (Row& r : read_from(rows_.back(), +1, rows_per_page_)) {
    rows_.push_back(std::move(r));
    if (rows_.size() > rows_per_page_) rows_.erase(rows_.begin());
  }
  bar_ = std::min(bar_, rows_.size() - 1);
}

void ListRun::page_up() {
  if (rows_.empty()) return;
  for (Row& r : read_from(rows_.front(), -1, rows_per_page_)) {
    rows_.insert(rows_.begin(), std::move(r));
    if (rows_.size() > rows_per_page_) rows_.pop_back();
  }
  bar_ = std::min(bar_, rows_.size() - 1);
}

bool ListRun::reread_bar() {
  if (rows_.empty()) return false;
  file_.GET(rows_[bar_].record);
  return ok();
}

void ListRun::call_form(Request request) {
  st_.ACTION = request;
  desc_.form(st_);
}

void ListRun::draw() {
  const int n = window_.cells(desc_.list_field);
  window_.set_bar(desc_.list_field, static_cast<int>(bar_) + 1);
  for (int cell = 1; cell <= n; ++cell) {
    const size_t i = static_cast<size_t>(cell - 1);
    window_.show_cell(desc_.list_field, cell, i < rows_.size() ? rows_[i].text : std::string());
  }
  if (desc_.locator) {
    const size_t width = key_.info().components.front().length;
    window_.put(desc_.locator->row, desc_.locator->col, ui::fit(locator_, width));
    window_.set_cursor(desc_.locator->row, desc_.locator->col + static_cast<int>(locator_.size()));
  } else {
    st_.ui().screen().hide_cursor();
  }
}

bool ListRun::on_locator_key(int key) {
  if (!desc_.locator) return false;
  const storage::KeyComponent& first = key_.info().components.front();
  if (ui::is_printable(key)) {
    // Typing past the width is ignored.
    if (locator_.size() >= first.length) return true;
    locator_.push_back(static_cast<char>(key));
  } else if (key == ui::kBackspace) {
    if (locator_.empty()) return true;
    locator_.pop_back();
  } else {
    locator_.clear();
    return false;
  }
  // Positions only once the typing has caught up with the keyboard.
  if (auto waiting = st_.ui().peek_key(); waiting && (ui::is_printable(*waiting) || *waiting == ui::kBackspace)) {
    return true;
  }
  locate();
  return true;
}

void ListRun::locate() {
  const storage::KeyComponent& first = key_.info().components.front();
  file_.CLEAR(-1);
  if (first.type == storage::kTypeString) {
    std::string value = ui::fit(locator_, first.length);
    std::memcpy(file_.record_bytes() + first.offset, value.data(), first.length);
  }
  if (read_at_or_after(0)) fill_from_buffer();
  else rows_.clear();
}

void ListRun::run() {
  request_ = st_.ACTION;
  st_.ui().screen().hide_cursor();
  if (desc_.admit && !desc_.admit(st_)) {
    st_.ACTION = request_;
    return;
  }
  if (request_ == Request::kPick) {
    // Starts on the caller's record: the current one, or the first at the value in the buffer.
    if (read_at_or_after(file_.POINTER())) fill_from_buffer();
  } else {
    first_page();
  }

  for (;;) {
    if (file_.RECORDS() == 0) {
      if (!desc_.form) break;
      file_.CLEAR();
      call_form(Request::kAdd);
      if (file_.RECORDS() == 0) break;
      first_page();
      continue;
    }
    if (rows_.empty()) first_page();
    st_.ACTION = request_;
    draw();
    window_.clear_alerts();
    window_.alert(ui::kCtrlEsc);
    window_.select(desc_.list_field);
    window_.accept();
    const int key = window_.key();
    if (key == ui::kEsc || key == ui::kCtrlEsc) break;
    if (on_locator_key(key)) continue;
    switch (key) {
      case ui::kDown: down(); break;
      case ui::kUp: up(); break;
      case ui::kPgDn: page_down(); break;
      case ui::kPgUp: page_up(); break;
      case ui::kCtrlPgDn: last_page(); break;
      case ui::kCtrlPgUp: first_page(); break;
      case ui::kIns:
        if (!desc_.form) break;
        file_.CLEAR();
        call_form(Request::kAdd);
        if (st_.ACTION == Request::kDone) fill_from_buffer();
        break;
      case ui::kEnter:
      case ui::kCtrlEnter:
        if (!reread_bar()) break;
        if (request_ == Request::kPick) {
          st_.ACTION = Request::kDone;
          return;
        }
        if (!desc_.form) break;
        call_form(Request::kChange);
        if (st_.ACTION == Request::kDone) fill_from_buffer();
        break;
      case ui::kDel: {
        if (!desc_.form || !reread_bar()) break;
        const Row top = rows_.front();
        const size_t bar = bar_;
        call_form(Request::kDelete);
        if (st_.ACTION != Request::kDone) break;
        // The page again from its top row (or what follows it now), the bar on the same row.
        std::memcpy(file_.record_bytes(), top.bytes.data(), top.bytes.size());
        if (read_at_or_after(top.record)) {
          fill_from_buffer();
          bar_ = std::min(bar, rows_.size() - 1);
        } else {
          rows_.clear();
        }
        break;
      }
      default:
        break;
    }
  }
  st_.ACTION = request_;
}

}  // namespace

void run_standard_list(Station& st, const ListDesc& desc) {
  ListRun list(st, desc);
  list.run();
}

}  // namespace tav
