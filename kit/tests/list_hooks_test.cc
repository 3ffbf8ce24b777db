// The standard list's hooks: rows skipped by a filter, a list bounded to a range of its key, and
// Ins, Enter and Del doing what the caller says instead of opening the form.
#include <gtest/gtest.h>

#include "kit/standard_list.h"
#include "kit/tests/forms_fixture.h"

namespace tav {
namespace {

using testing::PeopleOffice;
using testing::PeopleStation;
using Rows = std::vector<std::string>;

struct Browse {
  const char* what;
  std::initializer_list<std::string> keys;
  Rows rows;
  int bar;
};

class ListHooksTest : public ::testing::Test {
 protected:
  void browse(const Browse& c) {
    SCOPED_TRACE(c.what);
    s.st.ACTION = Request::kDone;
    s.people.CLEAR();
    s.people.NAME = start_;
    s.run_to_end(c.keys, [&] { run_standard_list(s.st, s.list_desc); });
    EXPECT_EQ(s.shown_rows(), c.rows);
    EXPECT_EQ(s.bar_row(), c.bar);
  }

  PeopleOffice office;
  PeopleStation s{office.dir.path()};
  std::string start_;
};

TEST_F(ListHooksTest, AcceptSkipsRowsEverywhere) {
  int phone = 0;
  for (const char* n : {"A", "b", "c", "d", "E", "f", "G", "h"}) s.add(n, ++phone);
  s.list_desc.accept = [&](Station&) { return s.people.PHONE % 2 == 1; };  // A c E G
  const Browse cases[] = {
      {"first page", {}, {"A", "c", "E"}, 1},
      {"Down past the bottom scrolls to the next accepted row", {"Down", "Down", "Down"}, {"c", "E", "G"}, 3},
      {"PgDn keeps the page full", {"PgDn"}, {"c", "E", "G"}, 1},
      {"Ctrl+PgDn", {"Ctrl+PgDn"}, {"c", "E", "G"}, 3},
      {"Up from the last page's top", {"Ctrl+PgDn", "Up", "Up", "Up", "Up"}, {"A", "c", "E"}, 1},
      {"the locator lands on the next accepted row", {"d"}, {"c", "E", "G"}, 2},
  };
  for (const Browse& c : cases) browse(c);
}

TEST_F(ListHooksTest, InBoundsKeepsTheListInItsRange) {
  for (const char* n : {"ann", "bo", "jan", "jim", "jo", "joe", "kim", "zed"}) s.add(n);
  start_ = "j";
  s.list_desc.in_bounds = [&](Station&) {
    const std::string name = s.people.NAME.str();
    return !name.empty() && (name[0] == 'j' || name[0] == 'J');
  };
  const Browse cases[] = {
      {"first page from the caller's key value", {}, {"jan", "jim", "jo"}, 1},
      {"PgUp cannot leave the range", {"PgUp", "Up"}, {"jan", "jim", "jo"}, 1},
      {"PgDn stops at its end", {"PgDn", "PgDn"}, {"jim", "jo", "joe"}, 1},
      {"Down stops at its end", {"Ctrl+PgDn", "Down"}, {"jim", "jo", "joe"}, 3},
      {"Ctrl+PgUp back to its start", {"Ctrl+PgDn", "Ctrl+PgUp"}, {"jan", "jim", "jo"}, 1},
  };
  for (const Browse& c : cases) browse(c);

  // A range with nothing in it shows nothing and the list still runs.
  start_ = "q";
  browse({"empty range", {"Down"}, {"", "", ""}, 1});
}

TEST_F(ListHooksTest, InsEnterAndDelCanBeReplaced) {
  for (const char* n : {"a", "b", "c", "d"}) s.add(n);
  int inserts = 0;
  std::string entered;
  s.list_desc.on_insert = [&](Station&) {
    ++inserts;
    EXPECT_TRUE(s.people.NAME.blank());
    return false;
  };
  s.list_desc.on_delete = [&](Station&) {
    s.people.DELETE();  // the caller's own way of removing: no form, no question
    return false;
  };
  s.list_desc.on_enter = [&](Station& st) {
    entered = s.people.NAME.str();
    st.ACTION = Request::kDone;
    return true;
  };
  s.st.ACTION = Request::kPick;
  s.people.CLEAR();  // the pick starts on the first record
  s.backend.add({"Ins", "Down", "Del", "Enter"});
  run_standard_list(s.st, s.list_desc);
  EXPECT_EQ(s.backend.keys_left(), 0u);
  EXPECT_EQ(s.forms_called, 0);
  EXPECT_EQ(inserts, 1);
  EXPECT_FALSE(s.find("b"));
  EXPECT_EQ(entered, "c");  // after the delete the bar stays on the second row
  EXPECT_EQ(s.st.ACTION, Request::kDone);
}

// A list that cannot add (no form, no Ins of its own) closes at once when its filter leaves
// nothing to show, as it does over an empty file, and gives the request code back; with a form
// it stays open so that Ins can add.
TEST_F(ListHooksTest, NothingAcceptedClosesAListThatCannotAdd) {
  for (const char* n : {"a", "b"}) s.add(n);
  s.list_desc.accept = [](Station&) { return false; };
  struct Case {
    const char* what;
    bool with_form;
    size_t keys_left;
  };
  for (const Case& c : {Case{"with a form", true, 0}, Case{"without a form", false, 1}}) {
    SCOPED_TRACE(c.what);
    ListDesc desc = s.list_desc;
    if (!c.with_form) desc.form = nullptr;
    s.st.ACTION = Request::kPick;
    s.backend.add({"Esc"});
    run_standard_list(s.st, desc);
    EXPECT_EQ(s.backend.keys_left(), c.keys_left);
    EXPECT_EQ(s.st.ACTION, Request::kPick);
  }
}

}  // namespace
}  // namespace tav
