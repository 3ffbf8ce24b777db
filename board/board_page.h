// The board's page: up to 16 listed sign-out entries on the list area, read from the sign-out
// file in time order, with the bar on one of them. Scrolling by a row, paging, reloading,
// the last page and repositioning on a remembered entry all happen here; what the file holds
// comes through a TimeOrder.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "board/board_screen.h"
#include "kit/pager.h"

namespace tav {
namespace ui {
class Window;
}

// A sign-out record as the board needs it, with its record number.
struct SignoutEntry {
  std::string person;
  int32_t out_date = 0, out_time = 0;
  std::string reason;
  int32_t due_date = 0, due_time = 0;
  int32_t return_date = 0;
  int32_t since_date = 0, since_time = 0;
  int32_t record_number = 0;
};

// The sign-out file in the order of its time key (out date, out time, then record number),
// read one entry at a time. Positioning follows the key file's rules: after set_at, next()
// reads the first entry at or after (date, time, record number), and previous() reads that
// entry when it matches exactly, else the one before it.
class TimeOrder {
 public:
  virtual ~TimeOrder() = default;
  virtual void set_first() = 0;  // next() reads the first entry, previous() the last
  virtual void set_at(int32_t date, int32_t time, int32_t record_number) = 0;
  virtual std::optional<SignoutEntry> next() = 0;      // nullopt past the end
  virtual std::optional<SignoutEntry> previous() = 0;  // nullopt before the beginning
};

// The highest time a key can hold: the last page starts from here.
constexpr int32_t kHighestKeyValue = 0x7FFFFFFF;

class BoardPager {
 public:
  // `has_messages` answers the has-message test for a person.
  BoardPager(ui::Window& window, TimeOrder& order, std::function<bool(const std::string&)> has_messages);

  // The listing rule: entries out on or before this date and not yet back.
  void set_listing_date(int32_t date) { listing_date_ = date; }
  // Whether an entry due back at (date, time) is overdue now; without it no row is.
  void set_overdue_test(std::function<bool(int32_t due_date, int32_t due_time)> test) { overdue_ = std::move(test); }
  int32_t listing_date() const { return listing_date_; }

  const std::deque<BoardRow>& rows() const { return pager_.rows(); }
  bool empty() const { return pager_.empty(); }
  int bar() const { return static_cast<int>(pager_.bar()) + 1; }  // 1..16
  // The row under the bar, nullptr when the page is empty.
  const BoardRow* highlighted() const;

  // The entry to highlight after the next fill (0 = none).
  void remember(int32_t record_number) { remembered_ = record_number; }

  // ---- Filling ----
  void reload_from_first();      // first listed entries, bar on row 1 (or the remembered one)
  void load_last_page();         // the last 16 listed entries
  void refresh_from_first_row(); // the same page again, from its first row on
  // The page from an entry on (its place in the time order and its record number), with the
  // bar on it.
  void reposition(int32_t key_date, int32_t key_time, int32_t record_number);
  // A reload the user did not ask for (another station changed the file): the bar stays on
  // the same entry, by record number, while it is listed, else on the nearest row.
  void reload_keeping_place();
  void clear();                  // the page buffer emptied (the board is ending)

  // ---- The bar and scrolling ----
  void down();       // bar down; on row 16 the page scrolls up one row
  void up();         // bar up; on row 1 the page scrolls down one row
  void page_down();  // up to 16 entries on, stopping at the end of the list
  void page_up();
  void home();       // row 1
  void end();        // row 16 (the last row there is)
  void next_row();   // bar down one row, no scrolling (Tab, Right)
  // Draws the rows again, each in the overdue colours if it is overdue by now.
  void show_overdue();

 private:
  // The sign-out file as the generic pager reads it: entries become rows with their message
  // marker.
  class Source final : public OrderedSource<SignoutEntry, BoardRow> {
   public:
    Source(BoardPager& pager) : p_(pager) {}
    void set_first() override { p_.order_.set_first(); }
    void set_last() override { p_.order_.set_at(p_.listing_date_, kHighestKeyValue, kHighestKeyValue); }
    void set_at(const BoardRow& row) override { p_.order_.set_at(row.key_date, row.key_time, row.record_number); }
    std::optional<SignoutEntry> next() override { return p_.order_.next(); }
    std::optional<SignoutEntry> previous() override { return p_.order_.previous(); }
    bool is_row(const SignoutEntry& e, const BoardRow& row) const override;
    BoardRow make_row(const SignoutEntry& e) override;

   private:
    BoardPager& p_;
  };

  // Draws every row and puts the bar on the remembered entry's row, else on `bar` (0-based).
  void finish_fill(size_t bar);
  void redraw();
  void show_row(int row);
  void show_bar();

  ui::Window& w_;
  TimeOrder& order_;
  std::function<bool(const std::string&)> has_messages_;
  std::function<bool(int32_t, int32_t)> overdue_;
  Source source_{*this};
  Pager<SignoutEntry, BoardRow> pager_{source_, kBoardRows};
  int32_t remembered_ = 0;
  int32_t listing_date_ = 0;
};

}  // namespace tav
