#include "board/board_page.h"

#include <algorithm>

#include "ui/window.h"

namespace tav {
namespace {

bool is_row(const SignoutEntry& e, const BoardRow& row) {
  return e.record_number == row.record_number && e.out_date == row.key_date && e.out_time == row.key_time;
}

}  // namespace

BoardPager::BoardPager(ui::Window& window, TimeOrder& order,
                       std::function<bool(const std::string&)> has_messages)
    : w_(window), order_(order), has_messages_(std::move(has_messages)) {}

const BoardRow* BoardPager::highlighted() const {
  if (bar_ < 1 || bar_ > static_cast<int>(rows_.size())) return nullptr;
  return &rows_[static_cast<size_t>(bar_ - 1)];
}

// ---- Reading listed entries ----

std::optional<BoardRow> BoardPager::listed(const SignoutEntry& e) {
  if (e.out_date > listing_date_ || e.return_date != 0) return std::nullopt;
  BoardRow r;
  r.person = e.person;
  if (e.since_date != 0) {
    r.out_date = e.since_date;
    r.out_time = e.since_time;
  } else {
    r.out_date = e.out_date;
    r.out_time = e.out_time;
  }
  r.reason = e.reason;
  r.due_date = e.due_date;
  r.due_time = e.due_time;
  r.marker = has_messages_ && has_messages_(e.person) ? '*' : ' ';
  r.record_number = e.record_number;
  r.key_date = e.out_date;
  r.key_time = e.out_time;
  return r;
}

std::optional<BoardRow> BoardPager::next_listed() {
  if (pending_ && pending_forward_) {
    SignoutEntry e = *pending_;
    pending_.reset();
    if (auto r = listed(e)) return r;
  }
  pending_.reset();
  while (std::optional<SignoutEntry> e = order_.next()) {
    if (auto r = listed(*e)) return r;
  }
  return std::nullopt;
}

std::optional<BoardRow> BoardPager::previous_listed() {
  if (pending_ && !pending_forward_) {
    SignoutEntry e = *pending_;
    pending_.reset();
    if (auto r = listed(e)) return r;
  }
  pending_.reset();
  while (std::optional<SignoutEntry> e = order_.previous()) {
    if (auto r = listed(*e)) return r;
  }
  return std::nullopt;
}

// The row's own entry is read once and passed over. When it has gone (signed in, deleted, its
// slot reused), the entry read in its place is the one that follows, and is kept for the next
// read instead of being lost.
void BoardPager::continue_after(const BoardRow& row) {
  pending_.reset();
  order_.set_at(row.key_date, row.key_time, row.record_number);
  std::optional<SignoutEntry> e = order_.next();
  if (e && !is_row(*e, row)) {
    pending_ = e;
    pending_forward_ = true;
  }
}

void BoardPager::continue_before(const BoardRow& row) {
  pending_.reset();
  order_.set_at(row.key_date, row.key_time, row.record_number);
  std::optional<SignoutEntry> e = order_.previous();
  if (e && !is_row(*e, row)) {
    pending_ = e;
    pending_forward_ = false;
  }
}

// ---- Filling ----

void BoardPager::reload_from_first() {
  rows_.clear();
  pending_.reset();
  order_.set_first();
  while (rows_.size() < kBoardRows) {
    std::optional<BoardRow> r = next_listed();
    if (!r) break;
    rows_.push_back(*r);
  }
  finish_fill(1);
}

void BoardPager::fill_forward() {
  rows_.clear();
  while (rows_.size() < kBoardRows) {
    std::optional<BoardRow> r = next_listed();
    if (!r) {
      // A page that would end short shows the last 16 entries instead.
      load_last_page();
      return;
    }
    rows_.push_back(*r);
  }
  finish_fill(bar_);
}

void BoardPager::load_last_page() {
  rows_.clear();
  pending_.reset();
  order_.set_at(listing_date_, kHighestKeyValue, kHighestKeyValue);
  while (rows_.size() < kBoardRows) {
    std::optional<BoardRow> r = previous_listed();
    if (!r) break;
    rows_.push_front(*r);
  }
  finish_fill(bar_);
}

void BoardPager::refresh_from_first_row() {
  pending_.reset();
  if (rows_.empty()) order_.set_first();
  else order_.set_at(rows_.front().key_date, rows_.front().key_time, rows_.front().record_number);
  fill_forward();
}

void BoardPager::reposition(int32_t key_date, int32_t key_time, int32_t record_number) {
  pending_.reset();
  order_.set_at(key_date, key_time, record_number);
  if (record_number == 0) {
    // No entry in mind: the first one at or after the key value is the one to show.
    std::optional<SignoutEntry> e = order_.next();
    if (e) {
      remembered_ = e->record_number;
      pending_ = e;
      pending_forward_ = true;
    }
  } else {
    remembered_ = record_number;
  }
  fill_forward();
}

void BoardPager::clear() {
  rows_.clear();
  pending_.reset();
  redraw();
}

void BoardPager::finish_fill(int bar) {
  if (remembered_ != 0) {
    for (size_t i = 0; i < rows_.size(); ++i) {
      if (rows_[i].record_number == remembered_) bar = static_cast<int>(i) + 1;
    }
    remembered_ = 0;
  }
  redraw();
  set_bar(bar);
}

// ---- The bar and scrolling ----

void BoardPager::down() {
  if (bar_ < kBoardRows) {
    next_row();
    return;
  }
  continue_after(rows_.back());
  std::optional<BoardRow> r = next_listed();
  if (!r) return;
  rows_.push_back(*r);
  rows_.pop_front();
  w_.scroll_list(kBoardList, 1);
  show_row(kBoardRows);
}

void BoardPager::up() {
  if (bar_ > 1) {
    set_bar(bar_ - 1);
    return;
  }
  if (rows_.empty()) return;
  continue_before(rows_.front());
  std::optional<BoardRow> r = previous_listed();
  if (!r) return;
  rows_.push_front(*r);
  if (rows_.size() > kBoardRows) rows_.pop_back();
  w_.scroll_list(kBoardList, -1);
  show_row(1);
}

void BoardPager::page_down() {
  if (rows_.empty()) return;
  continue_after(rows_.back());
  for (int i = 0; i < kBoardRows; ++i) {
    std::optional<BoardRow> r = next_listed();
    if (!r) break;
    rows_.push_back(*r);
    if (rows_.size() > kBoardRows) rows_.pop_front();
  }
  finish_fill(bar_);
}

void BoardPager::page_up() {
  if (rows_.empty()) return;
  continue_before(rows_.front());
  for (int i = 0; i < kBoardRows; ++i) {
    std::optional<BoardRow> r = previous_listed();
    if (!r) break;
    rows_.push_front(*r);
    if (rows_.size() > kBoardRows) rows_.pop_back();
  }
  finish_fill(bar_);
}

void BoardPager::home() { set_bar(1); }

void BoardPager::end() { set_bar(kBoardRows); }

void BoardPager::next_row() {
  if (bar_ < kBoardRows) set_bar(bar_ + 1);
}

void BoardPager::redraw() {
  for (int r = 1; r <= kBoardRows; ++r) show_row(r);
}

void BoardPager::show_row(int row) {
  const bool filled = row <= static_cast<int>(rows_.size());
  w_.show_cell(kBoardList, row, filled ? board_row_text(rows_[static_cast<size_t>(row - 1)]) : "");
}

// The bar stays on the rows there are: on a short page it cannot reach the empty ones.
void BoardPager::set_bar(int row) {
  bar_ = std::clamp(row, 1, std::max<int>(1, static_cast<int>(rows_.size())));
  w_.set_bar(kBoardList, bar_);
}

}  // namespace tav
