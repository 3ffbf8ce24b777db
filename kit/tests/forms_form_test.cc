// The standard form over a small file: the request codes, the mode messages, the ways out, the
// unique-field check, and the store step against another station that changed or removed the
// record meanwhile.
#include "kit/standard_form.h"

#include <gtest/gtest.h>

#include "kit/tests/forms_fixture.h"
#include "storage/errors.h"

namespace tav {
namespace {

using testing::PeopleOffice;
using testing::PeopleStation;

class StandardFormTest : public ::testing::Test {
 protected:
  // Runs the form with a request code on what the buffer holds; every key must be used.
  void form(Request request, std::initializer_list<std::string> keys) {
    s.st.ACTION = request;
    s.backend.add(keys);
    run_standard_form(s.st, s.form_desc);
    EXPECT_EQ(s.backend.keys_left(), 0u);
  }
  // Runs it until the script is used up; the screen then shows the last wait.
  void form_to_end(Request request, std::initializer_list<std::string> keys) {
    s.st.ACTION = request;
    s.run_to_end(keys, [&] { run_standard_form(s.st, s.form_desc); });
  }
  // The name, phone and note as the form shows them (screen rows 3 to 5).
  std::string shown() const { return s.text(3, 49, 10) + "|" + s.text(4, 49, 8) + "|" + s.text(5, 49, 20); }

  PeopleOffice office;
  PeopleStation s{office.dir.path()};
  PeopleStation other{office.dir.path()};
};

TEST_F(StandardFormTest, AddStoresTheRecord) {
  s.people.CLEAR();
  form_to_end(Request::kAdd, {"Ann"});
  EXPECT_EQ(s.st.STATUS_MESSAGE, "Record will be Added");
  s.people.CLEAR();
  form(Request::kAdd, {"Ann", "Enter", "12", "Enter", "hello", "Enter"});
  EXPECT_EQ(s.st.ACTION, Request::kDone);
  ASSERT_TRUE(other.find("ANN"));
  EXPECT_EQ(other.people.PHONE, 12);
  EXPECT_EQ(other.people.NOTE.str(), "hello");
  // The new record is the current one.
  EXPECT_EQ(s.people.POINTER(), other.people.POINTER());
}

TEST_F(StandardFormTest, CtrlEnterStoresFromAnyField) {
  s.people.CLEAR();
  form(Request::kAdd, {"Bo", "Ctrl+Enter"});
  EXPECT_EQ(s.st.ACTION, Request::kDone);
  EXPECT_TRUE(other.find("bo"));
}

TEST_F(StandardFormTest, WaysOutLeaveTheRequestCode) {
  s.add("Ann", 1);
  struct Case {
    const char* what;
    Request request;
    std::initializer_list<std::string> keys;
  };
  const Case cases[] = {
      {"Esc on the first field", Request::kChange, {"Zed", "Esc"}},
      {"Esc back to the first field, Esc again", Request::kChange, {"Enter", "99", "Esc", "Esc"}},
      {"Ctrl+Esc from any field", Request::kChange, {"Enter", "99", "Enter", "Ctrl+Esc"}},
      {"Ctrl+Esc from an add", Request::kAdd, {"New", "Ctrl+Esc"}},
      {"Esc at a delete", Request::kDelete, {"Esc"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(s.find("Ann"));
    form(c.request, c.keys);
    EXPECT_EQ(s.st.ACTION, c.request);
    ASSERT_TRUE(other.find("Ann"));
    EXPECT_EQ(other.people.PHONE, 1);
    EXPECT_EQ(other.people.RECORDS(), 1);
  }
}

TEST_F(StandardFormTest, ChangeWritesInPlace) {
  s.add("Ann", 1);
  s.add("Bea", 2);
  ASSERT_TRUE(s.find("Ann"));
  form_to_end(Request::kChange, {});
  EXPECT_EQ(s.st.STATUS_MESSAGE, "Record will be Changed");
  ASSERT_TRUE(s.find("Ann"));
  const int32_t rec = s.people.POINTER();
  form(Request::kChange, {"Anne", "Enter", "7", "Ctrl+Enter"});
  EXPECT_EQ(s.st.ACTION, Request::kDone);
  EXPECT_EQ(s.people.RECORDS(), 2);
  other.people.GET(rec);
  EXPECT_EQ(other.people.NAME.str(), "Anne");
  EXPECT_EQ(other.people.PHONE, 7);
}

TEST_F(StandardFormTest, RequestFiveIsShownAsAnAddAndWrittenInPlace) {
  s.add("Ann", 1);
  ASSERT_TRUE(s.find("Ann"));
  const int32_t rec = s.people.POINTER();
  form_to_end(Request::kFillReserved, {});
  EXPECT_EQ(s.st.STATUS_MESSAGE, "Record will be Added");
  ASSERT_TRUE(s.find("Ann"));
  form(Request::kFillReserved, {"Enter", "5", "Ctrl+Enter"});
  EXPECT_EQ(s.st.ACTION, Request::kDone);
  EXPECT_EQ(s.people.RECORDS(), 1);
  other.people.GET(rec);
  EXPECT_EQ(other.people.PHONE, 5);
  // Left without storing, the caller gets its own request code back.
  ASSERT_TRUE(s.find("Ann"));
  form(Request::kFillReserved, {"Ctrl+Esc"});
  EXPECT_EQ(s.st.ACTION, Request::kFillReserved);
}

TEST_F(StandardFormTest, DeleteWaitsForEnter) {
  s.add("Ann", 1);
  s.add("Bea", 2);
  ASSERT_TRUE(s.find("Ann"));
  form_to_end(Request::kDelete, {"x"});
  EXPECT_EQ(s.st.STATUS_MESSAGE, "Press Enter to Delete");
  EXPECT_EQ(s.backend.beeps(), 1);
  ASSERT_TRUE(s.find("Ann"));
  form(Request::kDelete, {"Tab", "Enter"});
  EXPECT_EQ(s.st.ACTION, Request::kDone);
  EXPECT_FALSE(other.find("Ann"));
  EXPECT_TRUE(other.find("Bea"));
}

TEST_F(StandardFormTest, DuplicateRefusedOnLeavingTheField) {
  s.add("Jones", 1);
  s.add("Smith", 2);
  ASSERT_TRUE(s.find("Smith"));
  const int beeps = s.backend.beeps();
  // Any letter case: the key ignores it. The cursor stays in the name field.
  form_to_end(Request::kChange, {"JONES", "Enter", "Idle"});
  EXPECT_EQ(s.st.STATUS_MESSAGE, "CREATES DUPLICATE ENTRY");
  EXPECT_EQ(s.backend.beeps(), beeps + 1);
  EXPECT_EQ(s.screen().cursor_row + 1, 3);
  // The record's own value is no duplicate; an add of an existing value is.
  ASSERT_TRUE(s.find("Smith"));
  form(Request::kChange, {"Enter", "9", "Ctrl+Enter"});
  EXPECT_EQ(s.st.ACTION, Request::kDone);
  s.people.CLEAR();
  form(Request::kAdd, {"smith", "Ctrl+Enter", "Ctrl+Esc"});
  EXPECT_EQ(s.st.ACTION, Request::kAdd);
  EXPECT_EQ(s.people.RECORDS(), 2);
}

TEST_F(StandardFormTest, DuplicateKeyFromTheEngineKeepsTheUserInTheForm) {
  // The phone is unique in its key but not checked at its field: the engine refuses the add.
  s.add("Ann", 5);
  s.people.CLEAR();
  form_to_end(Request::kAdd, {"Bea", "Enter", "5", "Ctrl+Enter"});
  EXPECT_EQ(s.st.STATUS_MESSAGE, "CREATES DUPLICATE KEY");
  EXPECT_EQ(s.screen().cursor_row + 1, 3);  // the first input field
  EXPECT_EQ(s.people.RECORDS(), 1);
  // Corrected, it stores.
  s.people.CLEAR();
  form(Request::kAdd, {"Bea", "Enter", "5", "Ctrl+Enter", "Tab", "6", "Ctrl+Enter"});
  EXPECT_EQ(s.st.ACTION, Request::kDone);
  EXPECT_EQ(s.people.RECORDS(), 2);
}

TEST_F(StandardFormTest, ChangedByAnotherStationShowsTheStoredVersion) {
  s.add("Ann", 1, "first");
  ASSERT_TRUE(s.find("Ann"));
  s.on_next_idle([&] {
    ASSERT_TRUE(other.find("Ann"));
    other.people.NOTE = "theirs";
    other.people.PUT();
  });
  form_to_end(Request::kChange, {"Idle", "Enter", "Enter", "mine", "Ctrl+Enter"});
  EXPECT_EQ(s.st.STATUS_MESSAGE, "CHANGED BY ANOTHER STATION");
  EXPECT_EQ(shown(), "Ann       |       1|theirs              ");
  EXPECT_EQ(s.screen().cursor_row + 1, 3);
  ASSERT_TRUE(other.find("Ann"));
  EXPECT_EQ(other.people.NOTE.str(), "theirs");

  // A second pass stores the user's new edits.
  other.people.NOTE = "first";
  other.people.PUT();
  ASSERT_TRUE(s.find("Ann"));
  s.on_next_idle([&] {
    other.people.NOTE = "theirs";
    other.people.PUT();
  });
  form(Request::kChange, {"Idle", "Enter", "Enter", "mine", "Ctrl+Enter", "Enter", "Enter", "again", "Ctrl+Enter"});
  EXPECT_EQ(s.st.ACTION, Request::kDone);
  ASSERT_TRUE(other.find("Ann"));
  EXPECT_EQ(other.people.NOTE.str(), "again");
  // No hold is left behind.
  other.people.HOLD(0);
  other.people.GET(other.people.POINTER());
  EXPECT_EQ(other.st.engine().error_code(), 0);
  other.people.RELEASE();
}

TEST_F(StandardFormTest, ChangeOfARemovedRecordAddsItAgain) {
  s.add("Ann", 1);
  s.add("Bea", 2);
  ASSERT_TRUE(s.find("Ann"));
  s.on_next_idle([&] {
    ASSERT_TRUE(other.find("Ann"));
    other.people.DELETE();
  });
  form(Request::kChange, {"Idle", "Enter", "3", "Ctrl+Enter"});
  EXPECT_EQ(s.st.ACTION, Request::kDone);
  EXPECT_EQ(other.people.RECORDS(), 2);
  ASSERT_TRUE(other.find("Ann"));
  EXPECT_EQ(other.people.PHONE, 3);
  EXPECT_EQ(s.people.POINTER(), other.people.POINTER());
}

TEST_F(StandardFormTest, DeleteOfARemovedRecordEndsAsDone) {
  s.add("Ann", 1);
  ASSERT_TRUE(s.find("Ann"));
  s.on_next_idle([&] {
    ASSERT_TRUE(other.find("Ann"));
    other.people.DELETE();
  });
  form(Request::kDelete, {"Idle", "Enter"});
  EXPECT_EQ(s.st.ACTION, Request::kDone);
  EXPECT_EQ(other.people.RECORDS(), 0);
}

TEST_F(StandardFormTest, FieldRulesSeeTheFieldAndKey) {
  // A rule that refuses an empty name and fills the note from the phone.
  s.form_desc.field_rules = [](StandardForm& f) {
    if (f.field() == testing::kNameField && f.value_taken() && f.window().text_at(2, 10, 1) == " ") {
      f.refuse("Name required", testing::kNameField);
    }
  };
  s.people.CLEAR();
  form_to_end(Request::kAdd, {"Enter"});
  EXPECT_EQ(s.st.STATUS_MESSAGE, "Name required");
  s.people.CLEAR();
  form(Request::kAdd, {"Enter", "Al", "Ctrl+Enter"});
  EXPECT_EQ(s.st.ACTION, Request::kDone);
}

// Ctrl+Enter runs every field's check as Enter would: a value that is not valid stops it on
// that field, with the reason on the status line and what was typed still shown; so does a
// field rule that refuses. Nothing is stored.
TEST_F(StandardFormTest, CtrlEnterStopsOnTheFirstFieldThatFails) {
  s.form_desc.field_rules = [this](StandardForm& f) {
    if (f.field() == testing::kNoteField && !f.going_back() && s.people.NOTE.blank()) {
      f.refuse("Note required", testing::kNoteField);
    }
  };
  struct Case {
    const char* what;
    std::vector<std::string> keys;
    const char* status;
    int cursor_row;
    const char* shown;
  } const cases[] = {
      {"an invalid number", {"Bo", "Enter", "12x", "Ctrl+Enter"}, "Invalid number", 4, "Bo        |12x     |                    "},
      {"invalid, reached from the first field", {"Bo", "Enter", "12x", "Up", "Ctrl+Enter"}, "Invalid number", 4,
       "Bo        |12x     |                    "},
      {"a field rule refuses", {"Bo", "Ctrl+Enter"}, "Note required", 5, "Bo        |        |                    "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    s.people.CLEAR();
    s.st.ACTION = Request::kAdd;
    s.backend.add(c.keys);
    EXPECT_THROW(run_standard_form(s.st, s.form_desc), ui::ScriptExhausted);
    EXPECT_EQ(s.st.STATUS_MESSAGE, c.status);
    EXPECT_EQ(s.screen().cursor_row + 1, c.cursor_row);
    EXPECT_EQ(shown(), c.shown);
    EXPECT_FALSE(other.find("bo"));
  }
  // Corrected, it stores; the form's messages leave with it.
  s.people.CLEAR();
  form(Request::kAdd, {"Bo", "Enter", "12x", "Ctrl+Enter", "34", "Ctrl+Enter", "hi", "Ctrl+Enter"});
  EXPECT_EQ(s.st.ACTION, Request::kDone);
  ASSERT_TRUE(other.find("bo"));
  EXPECT_EQ(other.people.PHONE, 34);
  EXPECT_EQ(s.st.STATUS_MESSAGE, "");
}

// Enter on a value that is not valid keeps the cursor in the field and says why.
TEST_F(StandardFormTest, EnterOnAnInvalidValueSaysWhy) {
  s.people.CLEAR();
  form_to_end(Request::kAdd, {"Bo", "Enter", "12x", "Enter"});
  EXPECT_EQ(s.st.STATUS_MESSAGE, "Invalid number");
  EXPECT_NE(s.line(25).find("Invalid number"), std::string::npos);
  EXPECT_EQ(s.backend.beeps(), 1);
  EXPECT_EQ(s.screen().cursor_row + 1, 4);
}

// The mode message speaks of the open form only: leaving it, stored or not, clears it.
TEST_F(StandardFormTest, TheModeMessageLeavesWithTheForm) {
  for (const char* way_out : {"Esc", "Ctrl+Esc", "Ctrl+Enter"}) {
    SCOPED_TRACE(way_out);
    s.people.CLEAR();
    s.people.NAME = std::string("N") + way_out;
    form(Request::kAdd, {way_out});
    EXPECT_EQ(s.st.STATUS_MESSAGE, "");
  }
}

}  // namespace
}  // namespace tav
