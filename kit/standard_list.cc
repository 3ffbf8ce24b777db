#include "kit/standard_list.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "kit/pager.h"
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

// The list's file in the order of its key, read through the file's record buffer. The list's
// predicates see each record in that buffer as it is read.
class KeyOrder final : public OrderedSource<Row> {
 public:
  KeyOrder(Station& st, const ListDesc& desc) : st_(st), desc_(desc), file_(*desc.file), key_(*desc.key) {}
  // A bounded list's range starts at the key value its caller left in the record buffer.
  void start_range_here() {
    range_start_ = of_buffer();
    range_start_->record = 0;
  }
  void set_first() override {
    if (range_start_) set_at(*range_start_);
    else file_.SET(key_);
  }
  // A bounded list's range ends where the records leave its bounds: found by reading on.
  void set_last() override {
    if (!range_start_) {
      file_.SET(key_);
      return;
    }
    set_first();
    std::optional<Row> last;
    for (file_.NEXT(); st_.engine().error_code() == storage::kOk && desc_.in_bounds(st_); file_.NEXT()) {
      last = of_buffer();
    }
    if (last) set_at(*last);
    else set_first();
  }
  void set_at(const Row& r) override {
    std::memcpy(file_.record_bytes(), r.bytes.data(), r.bytes.size());
    file_.SET(key_, key_, r.record);
  }
  std::optional<Row> next() override {
    file_.NEXT();
    return read();
  }
  std::optional<Row> previous() override {
    file_.PREVIOUS();
    return read();
  }
  bool is_row(const Row& e, const Row& row) const override { return e.record == row.record; }
  Row make_row(const Row& e) override { return e; }

  Row of_buffer() {
    const uint8_t* rec = file_.record_bytes();
    return Row{desc_.row ? desc_.row(st_) : std::string(), file_.POINTER(),
               std::vector<uint8_t>(rec, rec + file_.def().record_length())};
  }

 private:
  std::optional<Row> read() {
    if (st_.engine().error_code() != storage::kOk) return std::nullopt;
    return of_buffer();
  }

  Station& st_;
  const ListDesc& desc_;
  storage::DataFile& file_;
  storage::Key& key_;
  std::optional<Row> range_start_;
};

class ListRun {
 public:
  ListRun(Station& st, const ListDesc& desc)
      : st_(st),
        desc_(desc),
        file_(*desc.file),
        key_(*desc.key),
        window_(st.ui(), desc.window),
        order_(st, desc),
        pager_(order_, static_cast<size_t>(window_.cells(desc.list_field))) {
    if (desc.accept) pager_.accept = [this](const Row&) { return desc_.accept(st_); };
    if (desc.in_bounds) pager_.in_bounds = [this](const Row&) { return desc_.in_bounds(st_); };
  }

  void run();

 private:
  bool ok() const { return st_.engine().error_code() == storage::kOk; }
  // The first record at or after the key value in the buffer (and the record number, when not
  // 0), else the last; false when the file has none.
  bool read_at_or_after(int32_t record_number);
  void fill_from_buffer() { pager_.fill_at(order_.of_buffer()); }
  // The page again from its top row (or what follows it now), the bar on the same row.
  void refill_page();

  // Reads the bar's record again; false when it is gone.
  bool reread_bar();
  void call_form(Request request);
  // Ins, Enter or Del: true when the list closes.
  bool on_change_key(int key);
  void draw();
  bool on_locator_key(int key);  // true when the key was the locator's
  void locate();

  Station& st_;
  const ListDesc& desc_;
  storage::DataFile& file_;
  storage::Key& key_;
  ui::Window window_;
  KeyOrder order_;
  Pager<Row> pager_;
  Request request_ = Request::kDone;
  std::string locator_;
};

bool ListRun::read_at_or_after(int32_t record_number) {
  if (record_number != 0) file_.SET(key_, key_, record_number);
  else file_.SET(key_, key_);
  file_.NEXT();
  if (ok()) return true;
  file_.SET(key_);
  file_.PREVIOUS();
  return ok();
}

void ListRun::refill_page() {
  if (pager_.empty()) {
    pager_.first_page();
    return;
  }
  const Row top = pager_.rows().front();
  const size_t bar = pager_.bar();
  pager_.fill_at(top);
  pager_.set_bar(bar);
}

bool ListRun::reread_bar() {
  if (pager_.empty()) return false;
  file_.GET(pager_.rows()[pager_.bar()].record);
  return ok();
}

bool ListRun::on_change_key(int key) {
  const bool insert = key == ui::kIns, remove = key == ui::kDel;
  const std::function<bool(Station&)>& instead = insert ? desc_.on_insert : remove ? desc_.on_delete : desc_.on_enter;
  if (instead) {
    if (insert) file_.CLEAR();
    else if (!reread_bar()) return false;
    if (instead(st_)) return true;
    refill_page();
    return false;
  }
  if (insert) {
    if (!desc_.form) return false;
    file_.CLEAR();
    call_form(Request::kAdd);
    if (st_.ACTION == Request::kDone) fill_from_buffer();
    return false;
  }
  if (!reread_bar()) return false;
  if (remove) {
    if (!desc_.form) return false;
    call_form(Request::kDelete);
    if (st_.ACTION == Request::kDone) refill_page();
    return false;
  }
  if (request_ == Request::kPick) {
    st_.ACTION = Request::kDone;
    return true;
  }
  if (!desc_.form) return false;
  call_form(Request::kChange);
  if (st_.ACTION == Request::kDone) fill_from_buffer();
  return false;
}

void ListRun::call_form(Request request) {
  st_.ACTION = request;
  desc_.form(st_);
}

void ListRun::draw() {
  const int n = window_.cells(desc_.list_field);
  const auto& rows = pager_.rows();
  window_.set_bar(desc_.list_field, static_cast<int>(pager_.bar()) + 1);
  for (int cell = 1; cell <= n; ++cell) {
    const size_t i = static_cast<size_t>(cell - 1);
    window_.show_cell(desc_.list_field, cell, i < rows.size() ? rows[i].text : std::string());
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
  else pager_.clear();
}

void ListRun::run() {
  request_ = st_.ACTION;
  if (desc_.in_bounds) order_.start_range_here();
  st_.ui().screen().hide_cursor();
  if (desc_.admit && !desc_.admit(st_)) {
    st_.ACTION = request_;
    return;
  }
  if (request_ == Request::kPick) {
    // Starts on the caller's record: the current one, or the first at the value in the buffer.
    if (read_at_or_after(file_.POINTER())) fill_from_buffer();
  } else {
    pager_.first_page();
  }

  for (;;) {
    if (file_.RECORDS() == 0) {
      if (!desc_.form) break;
      file_.CLEAR();
      call_form(Request::kAdd);
      if (file_.RECORDS() == 0) break;
      pager_.first_page();
      continue;
    }
    if (pager_.empty()) pager_.first_page();
    // A list that can add nothing and whose filter leaves nothing to show has nothing to offer.
    if (pager_.empty() && !desc_.form && !desc_.on_insert) break;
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
      case ui::kDown: pager_.down(); break;
      case ui::kUp: pager_.up(); break;
      case ui::kPgDn: pager_.page_down(); break;
      case ui::kPgUp: pager_.page_up(); break;
      case ui::kCtrlPgDn: pager_.last_page(); break;
      case ui::kCtrlPgUp: pager_.first_page(); break;
      case ui::kIns:
      case ui::kEnter:
      case ui::kCtrlEnter:
      case ui::kDel:
        if (on_change_key(key)) return;
        break;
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
