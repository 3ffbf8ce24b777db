// The board's page over a time order kept in memory: which entries are listed, scrolling by a
// row, paging with 16 and 17 entries, the last page, repositioning, and entries that vanish.
#include "board/board_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <vector>

#include "board/board_screen.h"
#include "data/board_listing.h"
#include "kit/tests/station_fixture.h"
#include "storage/date_time.h"
#include "ui/window.h"

namespace tav {
namespace {

using storage::make_date;
using storage::make_time;

// The entries of a time key in memory, read the way the key file reads them.
class MemoryTimeOrder final : public TimeOrder {
 public:
  void add(SignoutEntry e) {
    e.record_number = ++last_record_;
    entries_.push_back(e);
    std::sort(entries_.begin(), entries_.end(), [](const SignoutEntry& a, const SignoutEntry& b) {
      return std::tie(a.out_date, a.out_time, a.record_number) <
             std::tie(b.out_date, b.out_time, b.record_number);
    });
  }
  void remove(int32_t record_number) {
    std::erase_if(entries_, [&](const SignoutEntry& e) { return e.record_number == record_number; });
    unpositioned_ = true;
  }
  void sign_in(int32_t record_number) {
    for (SignoutEntry& e : entries_) {
      if (e.record_number == record_number) e.return_date = e.out_date;
    }
  }

  void set_first() override { unpositioned_ = true; }
  void set_at(int32_t date, int32_t time, int32_t record_number) override {
    unpositioned_ = false;
    auto key = std::tie(date, time, record_number);
    pos_ = 0;
    while (pos_ < size() && std::tie(at(pos_).out_date, at(pos_).out_time, at(pos_).record_number) < key) ++pos_;
    if (pos_ == size()) {
      pos_ = size() - 1;
      forward_ = false;
      backward_ = true;
      return;
    }
    forward_ = true;
    backward_ = std::tie(at(pos_).out_date, at(pos_).out_time, at(pos_).record_number) == key;
  }
  std::optional<SignoutEntry> next() override {
    if (unpositioned_) {
      unpositioned_ = false;
      pos_ = 0;
    } else if (!forward_) {
      ++pos_;
    }
    forward_ = backward_ = false;
    if (pos_ < 0 || pos_ >= size()) {
      pos_ = size();
      return std::nullopt;
    }
    return at(pos_);
  }
  std::optional<SignoutEntry> previous() override {
    if (unpositioned_) {
      unpositioned_ = false;
      pos_ = size() - 1;
    } else if (!backward_) {
      --pos_;
    }
    forward_ = backward_ = false;
    if (pos_ < 0 || pos_ >= size()) {
      pos_ = -1;
      return std::nullopt;
    }
    return at(pos_);
  }

 private:
  int size() const { return static_cast<int>(entries_.size()); }
  const SignoutEntry& at(int i) const { return entries_[static_cast<size_t>(i)]; }
  std::vector<SignoutEntry> entries_;
  int32_t last_record_ = 0;
  int pos_ = 0;
  bool unpositioned_ = true, forward_ = false, backward_ = false;
};

const int32_t kToday = make_date(3, 14, 2026);

SignoutEntry entry(const std::string& person, int32_t date, int32_t time) {
  SignoutEntry e;
  e.person = person;
  e.out_date = date;
  e.out_time = time;
  e.reason = "Meeting";
  e.due_date = date;
  e.due_time = time + storage::kOneHour;
  return e;
}

// "P01" .. "Pnn", out today at 8:00, 8:05, ...: numbered in time order.
void add_people(MemoryTimeOrder& order, int count, int first = 1) {
  for (int i = first; i < first + count; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "P%02d", i);
    order.add(entry(name, kToday, make_time(8, 0) + i * 5 * 6000));
  }
}

struct Board {
  testing::ScriptedStation s;
  MemoryTimeOrder order;
  ui::Window w{s.st.ui(), board_window(s.st)};
  BoardPager pager{w, order, [](const std::string& p) { return p == "P03"; }};
  Board() { pager.set_listing_date(kToday); }

  // The people on the 16 rows, blank rows as "".
  std::vector<std::string> shown() {
    std::vector<std::string> out;
    for (int r = 0; r < kBoardRows; ++r) {
      std::string t = s.st.ui().screen().text(5 + r, 3, 10);
      t.erase(t.find_last_not_of(' ') + 1);
      out.push_back(t);
    }
    return out;
  }
  std::string first() { return shown().front(); }
  std::string last() { return shown().back(); }
  int bar_row() {
    for (int r = 0; r < kBoardRows; ++r) {
      if (s.st.ui().screen().cell(5 + r, 2).attr == ui::reverse(kBoardAttr)) return r + 1;
    }
    return 0;
  }
};

std::vector<std::string> people(int from, int to) {
  std::vector<std::string> v;
  for (int i = from; i <= to; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "P%02d", i);
    v.push_back(name);
  }
  while (v.size() < kBoardRows) v.push_back("");
  return v;
}

TEST(BoardPage, RowShowsEveryColumn) {
  BoardRow r;
  r.person = "JANE";
  r.out_date = make_date(3, 9, 2026);
  r.out_time = make_time(9, 5);
  r.reason = "Dentist";
  r.due_date = make_date(3, 14, 2026);
  r.due_time = make_time(14, 0);
  r.marker = '*';
  std::string t = board_row_text(r);
  ASSERT_EQ(t.size(), 77u);
  // Screen columns 3, 14, 23, 31, 62, 71 and 78 are offsets 1, 12, 21, 29, 60, 69 and 76.
  EXPECT_EQ(t.substr(1, 10), "JANE      ");
  EXPECT_EQ(t.substr(12, 8), "03/09/26");
  EXPECT_EQ(t.substr(21, 7), "09:05AM");
  EXPECT_EQ(t.substr(29, 30), "Dentist" + std::string(23, ' '));
  EXPECT_EQ(t.substr(60, 8), "03/14/26");
  EXPECT_EQ(t.substr(69, 7), "02:00PM");
  EXPECT_EQ(t.substr(76, 1), "*");
  r.out_time = 0;
  r.due_time = 0;
  EXPECT_EQ(board_row_text(r).substr(21, 7), std::string(7, ' '));
  EXPECT_EQ(board_row_text(r).substr(69, 7), std::string(7, ' '));
}

TEST(BoardPage, ListsOpenEntriesUpToTheBoardDateInTimeOrder) {
  Board b;
  b.order.add(entry("LATER", kToday + 1, make_time(7, 0)));  // tomorrow: skipped, not the end
  b.order.add(entry("YESTERDAY", kToday - 1, make_time(17, 0)));
  add_people(b.order, 3);
  SignoutEntry back = entry("BACK", kToday, make_time(8, 1));
  back.return_date = kToday;
  b.order.add(back);
  SignoutEntry planned = entry("PLANNED", kToday, make_time(8, 2));
  planned.since_date = kToday - 2;
  planned.since_time = make_time(8, 2);
  b.order.add(planned);
  b.pager.reload_from_first();
  EXPECT_EQ(b.shown(), (std::vector<std::string>{"YESTERDAY", "PLANNED", "P01", "P02", "P03", "", "",
                                                 "", "", "", "", "", "", "", "", ""}));
  // The planned absence shows its "Out Since" date; P03 has messages.
  EXPECT_EQ(b.s.st.ui().screen().text(6, 14, 8), "03/12/26");
  EXPECT_EQ(b.s.st.ui().screen().text(9, 78, 1), "*");
  EXPECT_EQ(b.s.st.ui().screen().text(8, 78, 1), " ");
  EXPECT_EQ(b.bar_row(), 1);
}

TEST(BoardPage, OverdueRowsAreDrawnInTheirOwnColoursWithTheSameText) {
  Board b;
  add_people(b.order, 3);  // due back an hour after they went out: 9:05, 9:10, 9:15
  b.pager.reload_from_first();
  const std::string before = b.s.st.ui().screen().text(6, 2, 77);
  int32_t now = make_time(9, 12);
  b.pager.set_overdue_test([&](int32_t due_date, int32_t due_time) {
    return data::overdue(due_date, due_time, kToday, now);
  });
  b.pager.show_overdue();
  auto row_attr = [&](int row) { return b.s.st.ui().screen().cell(4 + row, 40).attr; };
  EXPECT_EQ(row_attr(1), ui::reverse(kBoardAttr));  // under the bar
  EXPECT_EQ(row_attr(2), kBoardOverdueAttr);        // due at 9:10
  EXPECT_EQ(row_attr(3), kBoardAttr);               // due at 9:15
  EXPECT_EQ(b.s.st.ui().screen().text(6, 2, 77), before);
  b.pager.down();
  EXPECT_EQ(row_attr(1), kBoardOverdueAttr);  // due at 9:05, off the bar now
  // Time passes: P03 turns at the next drawing, without a reload.
  now = make_time(9, 16);
  b.pager.show_overdue();
  EXPECT_EQ(row_attr(3), kBoardOverdueAttr);
  EXPECT_EQ(row_attr(4), kBoardAttr);  // an empty row
}

TEST(BoardPage, PageDownWithSixteenAndSeventeenEntries) {
  Board sixteen;
  add_people(sixteen.order, 16);
  sixteen.pager.reload_from_first();
  sixteen.pager.page_down();
  EXPECT_EQ(sixteen.shown(), people(1, 16));

  Board seventeen;
  add_people(seventeen.order, 17);
  seventeen.pager.reload_from_first();
  EXPECT_EQ(seventeen.shown(), people(1, 16));
  seventeen.pager.page_down();
  EXPECT_EQ(seventeen.shown(), people(2, 17));
  seventeen.pager.page_up();
  EXPECT_EQ(seventeen.shown(), people(1, 16));
}

TEST(BoardPage, PagesThroughALongList) {
  Board b;
  add_people(b.order, 40);
  b.pager.reload_from_first();
  b.pager.page_down();
  EXPECT_EQ(b.shown(), people(17, 32));
  b.pager.page_down();
  EXPECT_EQ(b.shown(), people(25, 40));
  b.pager.page_up();
  EXPECT_EQ(b.shown(), people(9, 24));
  b.pager.page_up();
  EXPECT_EQ(b.shown(), people(1, 16));
}

TEST(BoardPage, DownAndUpScrollOneRowAtTheEdges) {
  Board b;
  add_people(b.order, 18);
  b.pager.reload_from_first();
  b.pager.end();
  EXPECT_EQ(b.bar_row(), 16);
  b.pager.down();
  b.pager.down();
  EXPECT_EQ(b.shown(), people(3, 18));
  EXPECT_EQ(b.bar_row(), 16);
  b.pager.down();  // the end of the list: nothing moves
  EXPECT_EQ(b.shown(), people(3, 18));
  b.pager.home();
  b.pager.up();
  EXPECT_EQ(b.shown(), people(2, 17));
  EXPECT_EQ(b.bar_row(), 1);
  EXPECT_EQ(b.pager.highlighted()->person, "P02");
  b.pager.up();
  b.pager.up();  // the start of the list
  EXPECT_EQ(b.shown(), people(1, 16));
  b.pager.next_row();
  EXPECT_EQ(b.bar_row(), 2);
}

TEST(BoardPage, LastPageAndBackToTheFirst) {
  Board b;
  add_people(b.order, 20);
  b.order.add(entry("TOMORROW", kToday + 1, make_time(6, 0)));
  b.pager.reload_from_first();
  b.pager.load_last_page();
  EXPECT_EQ(b.shown(), people(5, 20));
  b.pager.reload_from_first();
  EXPECT_EQ(b.shown(), people(1, 16));
}

TEST(BoardPage, ShortPageKeepsTheBarOnItsRows) {
  Board b;
  add_people(b.order, 3);
  b.pager.reload_from_first();
  b.pager.end();
  EXPECT_EQ(b.bar_row(), 3);
  b.pager.down();
  b.pager.next_row();
  EXPECT_EQ(b.bar_row(), 3);
  EXPECT_EQ(b.pager.highlighted()->person, "P03");
  b.pager.page_down();
  EXPECT_EQ(b.shown(), people(1, 3));
}

TEST(BoardPage, RepositionsOnARememberedEntry) {
  Board b;
  add_people(b.order, 40);
  b.pager.reload_from_first();
  // P10 is the tenth entry: the page starts there with the bar on it.
  const BoardRow p10 = [&] {
    b.pager.page_down();  // 17..32
    b.pager.reload_from_first();
    return b.pager.rows()[9];
  }();
  b.pager.reposition(p10.key_date, p10.key_time, p10.record_number);
  EXPECT_EQ(b.shown(), people(10, 25));
  EXPECT_EQ(b.bar_row(), 1);
  // Near the end the page is the last one, with the bar still on the entry.
  const BoardRow p20 = b.pager.rows()[10];
  b.pager.page_down();
  const BoardRow p35 = b.pager.rows()[9];
  b.pager.reposition(p35.key_date, p35.key_time, p35.record_number);
  EXPECT_EQ(b.shown(), people(25, 40));
  EXPECT_EQ(b.pager.highlighted()->person, p35.person);
  // Without a record number: the first entry at or after the key value.
  b.pager.reposition(p20.key_date, p20.key_time - 1, 0);
  EXPECT_EQ(b.shown(), people(20, 35));
  EXPECT_EQ(b.pager.highlighted()->person, "P20");
}

TEST(BoardPage, RefreshKeepsThePageAndTheBar) {
  Board b;
  add_people(b.order, 30);
  b.pager.reload_from_first();
  b.pager.page_down();  // 17..30 is short: the last page, 15..30
  EXPECT_EQ(b.shown(), people(15, 30));
  b.pager.next_row();
  b.pager.next_row();
  b.pager.refresh_from_first_row();
  EXPECT_EQ(b.shown(), people(15, 30));
  EXPECT_EQ(b.bar_row(), 3);
}

// A reload that another station caused keeps the bar on the same entry: on the same page while
// it is there, on the page from the entry when new entries pushed it off, and on the nearest
// row when it is no longer listed.
TEST(BoardPage, AReloadNotAskedForKeepsTheBarOnItsEntry) {
  Board b;
  add_people(b.order, 30, 10);  // P10..P39
  b.pager.reload_from_first();
  b.pager.page_down();          // P24..P39 (the last page)
  for (int i = 0; i < 4; ++i) b.pager.next_row();
  ASSERT_EQ(b.pager.highlighted()->person, "P28");
  const int bar = b.bar_row();

  // Another station signs out someone earlier in the day: the same page, the bar on P28.
  b.order.add(entry("early", kToday, make_time(7, 0)));
  b.pager.reload_keeping_place();
  EXPECT_EQ(b.shown(), people(24, 39));
  EXPECT_EQ(b.pager.highlighted()->person, "P28");
  EXPECT_EQ(b.bar_row(), bar);

  // Entries that land before it on the page push it down; it is followed.
  for (int m = 1; m <= 20; ++m) {
    char name[16];
    std::snprintf(name, sizeof name, "Q%02d", m);
    b.order.add(entry(name, kToday, make_time(8, 0) + 24 * 5 * 6000 + m));
  }
  b.pager.reload_keeping_place();
  EXPECT_EQ(b.pager.highlighted()->person, "P28");

  // Signed in elsewhere: the bar goes to the entry that follows in its place; after the last
  // entry, to the last row.
  b.order.sign_in(b.pager.highlighted()->record_number);
  b.pager.reload_keeping_place();
  EXPECT_EQ(b.pager.highlighted()->person, "P29");
  b.pager.load_last_page();
  b.pager.end();
  ASSERT_EQ(b.pager.highlighted()->person, "P39");
  b.order.sign_in(b.pager.highlighted()->record_number);
  b.pager.reload_keeping_place();
  EXPECT_EQ(b.pager.highlighted()->person, "P38");
}

TEST(BoardPage, ScrollingContinuesPastAnEntryThatLeftThePage) {
  Board b;
  add_people(b.order, 20);
  b.pager.reload_from_first();
  // The bottom row's entry is signed in by another station, the top row's removed.
  b.order.sign_in(b.pager.rows().back().record_number);  // P16
  b.pager.end();
  b.pager.down();
  EXPECT_EQ(b.last(), "P17");
  b.order.remove(b.pager.rows().front().record_number);  // P02
  b.pager.home();
  b.pager.up();
  EXPECT_EQ(b.first(), "P01");
}

TEST(BoardPage, AnOutSinceDateDoesNotMoveTheEntryInTheOrder) {
  // Today's entries of a planned absence show its first day, long before the others; the page
  // still continues from where the entry is kept.
  Board b;
  add_people(b.order, 17);
  SignoutEntry planned = entry("PLANNED", kToday, make_time(9, 0));
  planned.since_date = kToday - 30;
  planned.since_time = make_time(9, 0);
  b.order.add(planned);
  b.pager.reload_from_first();
  b.pager.page_down();
  // PLANNED follows P12 (9:00, added first); paging on shows the last 16 with it once.
  std::vector<std::string> v = b.shown();
  EXPECT_EQ(v.front(), "P03");
  EXPECT_EQ(v.back(), "P17");
  EXPECT_EQ(std::count(v.begin(), v.end(), "PLANNED"), 1);
  b.pager.home();
  b.pager.up();
  b.pager.up();
  EXPECT_EQ(b.shown(), (std::vector<std::string>{"P01", "P02", "P03", "P04", "P05", "P06", "P07", "P08",
                                                 "P09", "P10", "P11", "P12", "PLANNED", "P13", "P14", "P15"}));
}

}  // namespace
}  // namespace tav
