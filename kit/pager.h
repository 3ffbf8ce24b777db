// The page of rows that a list shows of an ordered source (a data file in the order of one key),
// with a bar on one row. The board and the standard list both page through this one.
//
// The source reads entries one at a time in key order. The pager keeps up to `capacity` rows,
// made from the entries it takes: `accept` skips entries (rows that are in the order but not
// shown), `in_bounds` ends the reading at the first entry out of bounds (the rows shown are a
// range of the order; the source's set_last() positions at the range's end).
//
// A row is found again in the order by its own key value; when another station has removed it
// in the meantime, the entry read in its place is the one that follows it and is not lost.
#pragma once

#include <algorithm>
#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace tav {

// What a pager reads. After set_at(row), next() reads the row's entry when it is still there,
// else the first one after it; previous() reads the row's entry, else the one before it.
template <class Entry, class Row = Entry>
class OrderedSource {
 public:
  virtual ~OrderedSource() = default;
  virtual void set_first() = 0;  // next() reads the first entry
  virtual void set_last() = 0;   // previous() reads the last entry
  virtual void set_at(const Row& row) = 0;
  virtual std::optional<Entry> next() = 0;      // nullopt past the end
  virtual std::optional<Entry> previous() = 0;  // nullopt before the beginning
  // Whether an entry read is the row's own.
  virtual bool is_row(const Entry& e, const Row& row) const = 0;
  virtual Row make_row(const Entry& e) = 0;
};

template <class Entry, class Row = Entry>
class Pager {
 public:
  using Predicate = std::function<bool(const Entry&)>;

  Pager(OrderedSource<Entry, Row>& source, size_t capacity) : source_(source), capacity_(capacity) {}

  Predicate accept;     // none: every entry is shown
  Predicate in_bounds;  // none: the whole order

  size_t capacity() const { return capacity_; }
  const std::deque<Row>& rows() const { return rows_; }
  bool empty() const { return rows_.empty(); }
  size_t bar() const { return bar_; }  // 0-based
  // The bar stays on the rows there are.
  void set_bar(size_t bar) { bar_ = rows_.empty() ? 0 : std::min(bar, rows_.size() - 1); }
  void clear() {
    rows_.clear();
    bar_ = 0;
  }

  // The first page, bar on its first row.
  void first_page() {
    rows_.clear();
    source_.set_first();
    take_while_room(+1);
    bar_ = 0;
  }

  // The last page, bar on its last row.
  void last_page() {
    rows_.clear();
    source_.set_last();
    take_while_room(-1);
    set_bar(rows_.size());
  }

  // The page from `start` on (its entry when it is still there, else what follows it), with the
  // bar on that first row. When the order ends first the page is filled up backwards so that it
  // stays full.
  void fill_at(const Row& start) {
    rows_.clear();
    source_.set_at(start);
    take_while_room(+1);
    // Nothing from `start` on: what stands before it, `start`'s own entry included (it may be
    // there and skipped).
    std::vector<Row> before = rows_.empty() ? read_from(start, -1, capacity_, false)
                                            : read_from(rows_.front(), -1, capacity_ - rows_.size(), true);
    for (Row& r : before) rows_.push_front(std::move(r));
    set_bar(before.size());
  }

  // The bar one row down; from the last row the page scrolls up by one when there is more.
  void down() {
    if (rows_.empty()) return;
    if (bar_ + 1 < rows_.size()) {
      ++bar_;
      return;
    }
    std::vector<Row> more = read_from(rows_.back(), +1, 1, true);
    if (more.empty()) return;
    rows_.push_back(std::move(more.front()));
    if (rows_.size() > capacity_) rows_.pop_front();
    bar_ = rows_.size() - 1;
  }

  // The bar one row up; from the first row the page scrolls down by one when there is more.
  void up() {
    if (rows_.empty()) return;
    if (bar_ > 0) {
      --bar_;
      return;
    }
    std::vector<Row> more = read_from(rows_.front(), -1, 1, true);
    if (more.empty()) return;
    rows_.push_front(std::move(more.front()));
    if (rows_.size() > capacity_) rows_.pop_back();
  }

  // Up to a page on (back), stopping at the end; the bar keeps its place on the page.
  void page_down() {
    if (rows_.empty()) return;
    for (Row& r : read_from(rows_.back(), +1, capacity_, true)) {
      rows_.push_back(std::move(r));
      if (rows_.size() > capacity_) rows_.pop_front();
    }
    set_bar(bar_);
  }

  void page_up() {
    if (rows_.empty()) return;
    for (Row& r : read_from(rows_.front(), -1, capacity_, true)) {
      rows_.push_front(std::move(r));
      if (rows_.size() > capacity_) rows_.pop_back();
    }
    set_bar(bar_);
  }

 private:
  // The entry taken as a row: nullopt when it is skipped; `stop` set when it is out of bounds.
  std::optional<Row> take(const Entry& e, bool& stop) {
    if (in_bounds && !in_bounds(e)) {
      stop = true;
      return std::nullopt;
    }
    if (accept && !accept(e)) return std::nullopt;
    return source_.make_row(e);
  }

  std::optional<Entry> read(int direction) { return direction > 0 ? source_.next() : source_.previous(); }

  // Rows in `direction` from where the source stands, appended (forward) or prepended
  // (backward) until the page is full.
  void take_while_room(int direction) {
    bool stop = false;
    while (rows_.size() < capacity_ && !stop) {
      std::optional<Entry> e = read(direction);
      if (!e) return;
      std::optional<Row> r = take(*e, stop);
      if (!r) continue;
      if (direction > 0) rows_.push_back(std::move(*r));
      else rows_.push_front(std::move(*r));
    }
  }

  // Up to `count` rows after (+1) or before (-1) `from`, nearest first. With `skip_own`, the
  // row's own entry is passed over once.
  std::vector<Row> read_from(const Row& from, int direction, size_t count, bool skip_own) {
    std::vector<Row> out;
    if (count == 0) return out;
    source_.set_at(from);
    bool stop = false;
    bool first = true;
    while (out.size() < count && !stop) {
      std::optional<Entry> e = read(direction);
      if (!e) break;
      if (first && skip_own && source_.is_row(*e, from)) {
        first = false;
        continue;
      }
      first = false;
      if (std::optional<Row> r = take(*e, stop)) out.push_back(std::move(*r));
    }
    return out;
  }

  OrderedSource<Entry, Row>& source_;
  size_t capacity_;
  std::deque<Row> rows_;
  size_t bar_ = 0;
};

}  // namespace tav
