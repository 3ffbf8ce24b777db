#include "board/board_page.h"

#include <algorithm>
#include <tuple>

#include "data/board_listing.h"
#include "ui/window.h"

namespace tav {

BoardPager::BoardPager(ui::Window& window, TimeOrder& order,
                       std::function<bool(const std::string&)> has_messages)
    : w_(window), order_(order), has_messages_(std::move(has_messages)) {
  // The listing rule: entries not yet back, out on or before the listing date. The time order
  // starts with the out date, so the first entry out later ends the list.
  pager_.accept = [this](const SignoutEntry& e) { return data::listed_on(e.out_date, e.return_date, listing_date_); };
  pager_.in_bounds = [this](const SignoutEntry& e) { return e.out_date <= listing_date_; };
}

bool BoardPager::Source::is_row(const SignoutEntry& e, const BoardRow& row) const {
  return e.record_number == row.record_number && e.out_date == row.key_date && e.out_time == row.key_time;
}

BoardRow BoardPager::Source::make_row(const SignoutEntry& e) {
  BoardRow r;
  r.person = e.person;
  const data::OutSince since = data::out_since(e.out_date, e.out_time, e.since_date, e.since_time);
  r.out_date = since.date;
  r.out_time = since.time;
  r.reason = e.reason;
  r.due_date = e.due_date;
  r.due_time = e.due_time;
  r.marker = p_.has_messages_ && p_.has_messages_(e.person) ? '*' : ' ';
  r.record_number = e.record_number;
  r.key_date = e.out_date;
  r.key_time = e.out_time;
  return r;
}

const BoardRow* BoardPager::highlighted() const {
  if (pager_.empty()) return nullptr;
  return &pager_.rows()[pager_.bar()];
}

// ---- Filling ----

void BoardPager::reload_from_first() {
  pager_.first_page();
  finish_fill(0);
}

void BoardPager::load_last_page() {
  const size_t bar = pager_.bar();
  pager_.last_page();
  finish_fill(bar);
}

void BoardPager::refresh_from_first_row() {
  const size_t bar = pager_.bar();
  if (pager_.empty()) {
    pager_.first_page();
  } else {
    const BoardRow first = pager_.rows().front();
    pager_.fill_at(first);
  }
  finish_fill(bar);
}

void BoardPager::reposition(int32_t key_date, int32_t key_time, int32_t record_number) {
  BoardRow at;
  at.key_date = key_date;
  at.key_time = key_time;
  at.record_number = record_number;
  pager_.fill_at(at);
  // The bar goes to the entry repositioned on (or the first one after its place).
  remembered_ = 0;
  finish_fill(pager_.bar());
}

void BoardPager::reload_keeping_place() {
  const BoardRow* bar_row = highlighted();
  if (!bar_row) {
    reload_from_first();
    return;
  }
  const BoardRow entry = *bar_row;
  const BoardRow first = pager_.rows().front();
  const size_t bar = pager_.bar();
  const auto holds_entry = [&] {
    for (const BoardRow& r : pager_.rows()) {
      if (r.record_number == entry.record_number) return true;
    }
    return false;
  };
  // The same page as before, from its first row on; when entries came in before it and pushed
  // it off, the page from the entry itself.
  pager_.fill_at(first);
  if (holds_entry()) {
    remembered_ = entry.record_number;
    finish_fill(bar);
    return;
  }
  pager_.fill_at(entry);
  if (holds_entry()) {
    remembered_ = entry.record_number;
    finish_fill(pager_.bar());
    return;
  }
  // No longer listed: the bar goes to the entry that now follows in its place (the last row
  // when none does), on the page as it was.
  pager_.fill_at(first);
  const auto& rows = pager_.rows();
  const auto key = std::tie(entry.key_date, entry.key_time, entry.record_number);
  size_t next = rows.empty() ? 0 : rows.size() - 1;
  for (size_t i = 0; i < rows.size(); ++i) {
    if (std::tie(rows[i].key_date, rows[i].key_time, rows[i].record_number) > key) {
      next = i;
      break;
    }
  }
  remembered_ = 0;
  finish_fill(next);
}

void BoardPager::clear() {
  pager_.clear();
  redraw();
}

void BoardPager::finish_fill(size_t bar) {
  if (remembered_ != 0) {
    const auto& rows = pager_.rows();
    for (size_t i = 0; i < rows.size(); ++i) {
      if (rows[i].record_number == remembered_) bar = i;
    }
    remembered_ = 0;
  }
  pager_.set_bar(bar);
  redraw();
  show_bar();
}

// ---- The bar and scrolling ----

void BoardPager::down() {
  pager_.down();
  redraw();
  show_bar();
}

void BoardPager::up() {
  pager_.up();
  redraw();
  show_bar();
}

void BoardPager::page_down() {
  if (pager_.empty()) return;
  pager_.page_down();
  finish_fill(pager_.bar());
}

void BoardPager::page_up() {
  if (pager_.empty()) return;
  pager_.page_up();
  finish_fill(pager_.bar());
}

void BoardPager::home() {
  pager_.set_bar(0);
  show_bar();
}

void BoardPager::end() {
  pager_.set_bar(kBoardRows - 1);
  show_bar();
}

void BoardPager::next_row() {
  pager_.set_bar(pager_.bar() + 1);
  show_bar();
}

void BoardPager::show_overdue() {
  redraw();
  show_bar();
}

void BoardPager::redraw() {
  for (int r = 1; r <= kBoardRows; ++r) show_row(r);
}

void BoardPager::show_row(int row) {
  const auto& rows = pager_.rows();
  const bool filled = row <= static_cast<int>(rows.size());
  const BoardRow* r = filled ? &rows[static_cast<size_t>(row - 1)] : nullptr;
  // Overdue is asked at each drawing: an entry turns red when its time passes, not only when
  // the page is filled again.
  const bool overdue = r && overdue_ && overdue_(r->due_date, r->due_time);
  w_.show_cell(kBoardList, row, r ? board_row_text(*r) : "",
               overdue ? std::optional<uint8_t>(kBoardOverdueAttr) : std::nullopt);
}

void BoardPager::show_bar() { w_.set_bar(kBoardList, bar()); }

}  // namespace tav
