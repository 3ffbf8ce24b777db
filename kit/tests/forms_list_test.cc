// The standard list over a small file: paging and scrolling, the last and first page, picking,
// the locator, the empty file, and the keys that call the form.
#include "kit/standard_list.h"

#include <gtest/gtest.h>

#include "kit/tests/forms_fixture.h"
#include "storage/errors.h"

namespace tav {
namespace {

using testing::PeopleOffice;
using testing::PeopleStation;
using Rows = std::vector<std::string>;

class StandardListTest : public ::testing::Test {
 protected:
  void add_all(const Rows& names) {
    for (const std::string& n : names) s.add(n);
  }
  // Runs the list until the script is used up; the screen then shows its last wait.
  void browse(std::initializer_list<std::string> keys) {
    s.st.ACTION = Request::kDone;
    s.run_to_end(keys, [&] { run_standard_list(s.st, s.list_desc); });
  }
  // Runs the list in pick mode; the name picked, or "" when nothing was picked.
  std::string pick(std::initializer_list<std::string> keys) {
    s.st.ACTION = Request::kPick;
    s.backend.add(keys);
    run_standard_list(s.st, s.list_desc);
    EXPECT_EQ(s.backend.keys_left(), 0u);
    return s.st.ACTION == Request::kDone ? s.people.NAME.str() : std::string();
  }

  PeopleOffice office;
  PeopleStation s{office.dir.path()};
};

TEST_F(StandardListTest, PagesThroughTheKeyOrder) {
  add_all({"H", "c", "A", "E", "b", "G", "d", "F"});  // key order ignores letter case
  struct Case {
    const char* what;
    std::initializer_list<std::string> keys;
    Rows rows;
    int bar;
  };
  const Case cases[] = {
      {"first page", {}, {"A", "b", "c"}, 1},
      {"Down moves the bar", {"Down", "Down"}, {"A", "b", "c"}, 3},
      {"Down on the bottom row scrolls", {"Down", "Down", "Down"}, {"b", "c", "d"}, 3},
      {"Up on the top row scrolls back", {"PgDn", "Up"}, {"c", "d", "E"}, 1},
      {"PgDn: the next three", {"PgDn"}, {"d", "E", "F"}, 1},
      {"PgDn at the end keeps the page full", {"PgDn", "PgDn", "PgDn"}, {"F", "G", "H"}, 1},
      {"Ctrl+PgDn: the last page, bar on its last row", {"Ctrl+PgDn"}, {"F", "G", "H"}, 3},
      {"Down on the last record does nothing", {"Ctrl+PgDn", "Down"}, {"F", "G", "H"}, 3},
      {"PgUp at the start keeps the page full", {"PgDn", "PgUp", "PgUp"}, {"A", "b", "c"}, 1},
      {"Ctrl+PgUp: the first page", {"Ctrl+PgDn", "Ctrl+PgUp"}, {"A", "b", "c"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    browse(c.keys);
    EXPECT_EQ(s.shown_rows(), c.rows);
    EXPECT_EQ(s.bar_row(), c.bar);
  }
}

TEST_F(StandardListTest, FewerRecordsThanRows) {
  add_all({"b", "a"});
  browse({"PgDn", "PgUp", "Down", "Down", "Down"});
  EXPECT_EQ(s.shown_rows(), (Rows{"a", "b", ""}));
  EXPECT_EQ(s.bar_row(), 2);
}

TEST_F(StandardListTest, PickLeavesTheRecordInTheBuffer) {
  add_all({"ann", "bea", "cid", "dan"});
  // The last add left "dan" as the current record: the pick starts there.
  EXPECT_EQ(pick({"Up", "Enter"}), "cid");
  EXPECT_EQ(pick({"Ctrl+PgUp", "Down", "Enter"}), "bea");
  EXPECT_EQ(pick({"Down", "Esc"}), "");
  EXPECT_EQ(s.st.ACTION, Request::kPick);
  EXPECT_EQ(s.forms_called, 0);
}

TEST_F(StandardListTest, PickStartsAtTheCallersRecord) {
  add_all({"ann", "bea", "cid", "dan", "eve"});
  // The current record, left by the last read.
  ASSERT_TRUE(s.find("dan"));
  EXPECT_EQ(pick({"Enter"}), "dan");
  // No current record: the first at or after the value in the buffer.
  PeopleStation other{office.dir.path()};
  other.people.CLEAR();
  other.people.NAME = "C";
  other.st.ACTION = Request::kPick;
  other.backend.add({"Enter"});
  run_standard_list(other.st, other.list_desc);
  EXPECT_EQ(other.people.NAME.str(), "cid");
  // A blank value starts at the first record.
  PeopleStation third{office.dir.path()};
  third.people.CLEAR();
  third.st.ACTION = Request::kPick;
  third.backend.add({"Enter"});
  run_standard_list(third.st, third.list_desc);
  EXPECT_EQ(third.people.NAME.str(), "ann");
  // Past the last value: the last page, on the last record.
  EXPECT_EQ(s.st.engine().error_code(), 0);
  PeopleStation fourth{office.dir.path()};
  fourth.people.CLEAR();
  fourth.people.NAME = "zz";
  fourth.st.ACTION = Request::kPick;
  fourth.backend.add({"Enter"});
  run_standard_list(fourth.st, fourth.list_desc);
  EXPECT_EQ(fourth.people.NAME.str(), "eve");
}

TEST_F(StandardListTest, LocatorPositionsIgnoringCase) {
  add_all({"Adam", "bob", "JOAN", "john", "Jo", "Zed", "kim"});
  browse({"j", "O", "A"});
  EXPECT_EQ(s.shown_rows(), (Rows{"JOAN", "john", "kim"}));
  EXPECT_EQ(s.bar_row(), 1);
  EXPECT_EQ(s.text(7, 9, 10), "jOA       ");

  browse({"j", "o"});
  EXPECT_EQ(s.shown_rows(), (Rows{"Jo", "JOAN", "john"}));
  EXPECT_EQ(s.text(7, 9, 10), "jo        ");

  // Backspace shortens it; any other key empties it.
  browse({"j", "o", "h", "Backspace", "Backspace"});
  EXPECT_EQ(s.text(7, 9, 10), "j         ");
  EXPECT_EQ(s.shown_rows(), (Rows{"Jo", "JOAN", "john"}));
  // "k" is near the end: the page is filled up backwards, the bar on kim.
  browse({"k", "Down"});
  EXPECT_EQ(s.text(7, 9, 10), "          ");
  EXPECT_EQ(s.shown_rows(), (Rows{"john", "kim", "Zed"}));
  EXPECT_EQ(s.bar_row(), 3);

  // Past the last value: the last page, bar on the last record.
  browse({"z", "z"});
  EXPECT_EQ(s.shown_rows(), (Rows{"john", "kim", "Zed"}));
  EXPECT_EQ(s.bar_row(), 3);
}

TEST_F(StandardListTest, LocatorIgnoresTypingPastItsWidth) {
  add_all({"abcdefghij", "b"});
  browse({"abcdefghijXYZ"});
  EXPECT_EQ(s.text(7, 9, 10), "abcdefghij");
  EXPECT_EQ(s.bar_row(), 1);
}

TEST_F(StandardListTest, EmptyFileOpensTheAddFormAtOnce) {
  // Esc in the form closes the list too.
  s.st.ACTION = Request::kDone;
  s.backend.add({"Esc"});
  run_standard_list(s.st, s.list_desc);
  EXPECT_EQ(s.forms_called, 1);
  EXPECT_EQ(s.st.ACTION, Request::kDone);
  EXPECT_EQ(s.backend.keys_left(), 0u);

  // A record added there: the list opens on it.
  s.run_to_end({"Ann", "Enter", "Enter", "Enter"}, [&] { run_standard_list(s.st, s.list_desc); });
  EXPECT_EQ(s.people.RECORDS(), 1);
  EXPECT_EQ(s.shown_rows(), (Rows{"Ann", "", ""}));

  // A list without a form closes at once on an empty file.
  PeopleOffice empty;
  PeopleStation t{empty.dir.path()};
  t.list_desc.form = nullptr;
  t.st.ACTION = Request::kPick;
  run_standard_list(t.st, t.list_desc);
  EXPECT_EQ(t.st.ACTION, Request::kPick);
}

TEST_F(StandardListTest, InsAddsAndShowsTheNewRecord) {
  add_all({"a", "b", "c", "d", "e"});
  browse({"Ins", "x", "Enter", "Enter", "Enter"});
  EXPECT_EQ(s.shown_rows(), (Rows{"d", "e", "x"}));
  EXPECT_EQ(s.bar_row(), 3);
  EXPECT_EQ(s.people.RECORDS(), 6);
}

TEST_F(StandardListTest, EnterChangesTheBarsRecord) {
  add_all({"a", "b", "c", "d"});
  browse({"Down", "Enter", "Tab", "42", "Enter", "Enter"});
  ASSERT_TRUE(s.find("b"));
  EXPECT_EQ(s.people.PHONE, 42);
  EXPECT_EQ(s.bar_row(), 1);  // the page again from the changed record
  EXPECT_EQ(s.shown_rows(), (Rows{"b", "c", "d"}));
}

TEST_F(StandardListTest, DelDeletesAndKeepsTheBarsRow) {
  add_all({"a", "b", "c", "d", "e"});
  browse({"Down", "Del", "Enter"});
  EXPECT_FALSE(s.find("b"));
  EXPECT_EQ(s.shown_rows(), (Rows{"a", "c", "d"}));
  EXPECT_EQ(s.bar_row(), 2);
}

TEST_F(StandardListTest, DelOfARecordAnotherStationDeletedDoesNothing) {
  add_all({"a", "b", "c"});
  PeopleStation other{office.dir.path()};
  s.on_next_idle([&] {
    ASSERT_TRUE(other.find("b"));
    other.people.DELETE();
  });
  browse({"Down", "Idle", "Del", "Enter"});
  EXPECT_EQ(s.forms_called, 0);
  EXPECT_EQ(s.people.RECORDS(), 2);
}

}  // namespace
}  // namespace tav
