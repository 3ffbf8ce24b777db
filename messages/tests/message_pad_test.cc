// The message list and the new-message form: where the list opens, its keys, the hint and the
// row of the Ins key, the reserving of numbers, abandoning and storing a new message.
#include "messages/message_pad.h"

#include <gtest/gtest.h>

#include <utility>

#include "messages/tests/pad_fixture.h"

namespace tav {
namespace {

using testing::Message;
using testing::numbers_of;
using testing::put_message;

// The list (21 x 38, centred) has its top-left corner at screen row 3, column 22; the form
// (19 x 49) at row 4, column 16.
constexpr int kListTop = 3, kListLeft = 22;
constexpr int kFormTop = 4, kFormLeft = 16;

struct MessagePadTest : ::testing::Test {
  std::string list_text(int row, int col, int width) const {
    return jo.text(kListTop + row - 1, kListLeft + col - 1, width);
  }
  std::string form_text(int row, int col, int width) const {
    return jo.text(kFormTop + row - 1, kFormLeft + col - 1, width);
  }
  int32_t shown_number() const { return std::stoi(list_text(2, 30, 3)); }

  testing::Office office;
  testing::PadStation jo{office, "jo"};
  testing::PadStation ann{office, "ann"};
};

TEST_F(MessagePadTest, NoMessagesFromTheBoardGoesStraightToTheFormWithItsDefaults) {
  jo.open_pad("ann", Request::kPick);
  jo.run_to_end({}, [&] { NOTES_TBL(jo.st); });
  EXPECT_EQ(form_text(2, 3, 24), "Message for: ann        ");
  EXPECT_EQ(form_text(2, 33, 13), "Message #   1");
  EXPECT_EQ(form_text(4, 16, 8), "03/14/26");
  EXPECT_EQ(form_text(4, 28, 5), "10:30");
  EXPECT_EQ(form_text(17, 16, 10), "jo        ");
  EXPECT_EQ(jo.st.STATUS_MESSAGE, "Record will be Added");
  // The reserved number is visible to the other stations at once.
  EXPECT_EQ(numbers_of(ann.st, "ann"), std::vector<int32_t>{1});
}

TEST_F(MessagePadTest, AbandoningTheFormLeavesNoRecordAndClosesTheList) {
  for (const char* leave : {"Esc", "Ctrl+Esc"}) {
    SCOPED_TRACE(leave);
    jo.open_pad("ann", Request::kPick);
    jo.backend.add({leave});
    NOTES_TBL(jo.st);
    EXPECT_EQ(jo.backend.keys_left(), 0u);
    EXPECT_EQ(jo.st.ACTION, Request::kPick);
    EXPECT_EQ(jo.st.NTE.RECORDS(), 0);
  }
}

TEST_F(MessagePadTest, AFilledFormStoresTheMessageAndTheListShowsIt) {
  jo.open_pad("ann", Request::kPick);
  jo.run_to_end({"Enter", "Enter", "Mrs Green", "Enter", "Enter", "Enter", "P", "Enter", "555", "Enter",
                 "1234567", "Enter", "Right", "Right", "Enter", "U", "Enter", "About the lease", "Tab",
                 "Enter"},
                [&] { NOTES_TBL(jo.st); });
  auto& NTE = ann.st.NTE;
  NTE.PERSON = "ann";
  NTE.NUMBER = 1;
  NTE.GET(NTE.PERSON_KEY);
  ASSERT_EQ(ann.st.engine().error_code(), 0);
  EXPECT_EQ(NTE.CALLER.str(), "Mrs Green");
  EXPECT_EQ(NTE.DATE, storage::make_date(3, 14, 2026));
  EXPECT_EQ(NTE.TIME, storage::make_time(10, 30));
  EXPECT_EQ(NTE.AM_PM.str(), "PM");
  EXPECT_EQ(NTE.AREA_CODE, 555);
  EXPECT_EQ(NTE.PHONE_NUMBER, 1234567);
  EXPECT_EQ(NTE.ACTION.str(), "Returned Call");
  EXPECT_EQ(NTE.PRIORITY.str(), "Urgent");
  EXPECT_EQ(NTE.NOTE_LINE[0].str(), "About the lease");
  EXPECT_EQ(NTE.TAKEN_BY.str(), "jo");
  EXPECT_EQ(ann.st.NTE.RECORDS(), 1);

  // Back in the list, on the new message.
  EXPECT_EQ(list_text(2, 3, 10), "ann       ");
  EXPECT_EQ(list_text(3, 3, 30), "From : Mrs Green              ");
  EXPECT_EQ(list_text(5, 3, 30), "Telephone no. : (555) 123-4567");
  EXPECT_EQ(list_text(6, 3, 30), "Message:         Returned Call");
  EXPECT_EQ(list_text(13, 3, 30), "Urgent    Taken by:         jo");
  EXPECT_EQ(list_text(15, 3, 30), "You have   1 messages to read.");
}

// Stored for the person it was reserved for, the message changed the file's record count, which
// every idle board watches. Moved to someone else in the form, it did not: then the station
// announces the change as a sign-in does.
TEST_F(MessagePadTest, AMessageMovedToAnotherPersonIsAnnounced) {
  // Each opened for someone without messages, so that F4 goes straight into the form. Back in
  // the list, ann's message shows until Esc; bob's list is empty and closes by itself.
  struct Case {
    const char* opened_for;
    const char* stored_for;
    std::vector<std::string> after_store;
  };
  const Case cases[] = {{"ann", "ann", {"Esc"}}, {"bob", "amy", {}}};
  for (const auto& [opened_for, stored_for, after_store] : cases) {
    SCOPED_TRACE(stored_for);
    jo.st.change_to_announce = false;
    jo.open_pad(opened_for, Request::kPick);
    jo.backend.add({stored_for, "Enter", "Enter", "Mrs Green", "Ctrl+Enter"});
    jo.backend.add(after_store);
    NOTES_TBL(jo.st);
    EXPECT_EQ(jo.backend.keys_left(), 0u);
    EXPECT_EQ(jo.st.change_to_announce, std::string(opened_for) != stored_for);
    EXPECT_EQ(numbers_of(ann.st, stored_for), std::vector<int32_t>{1});
  }
  EXPECT_TRUE(numbers_of(ann.st, "bob").empty());
  EXPECT_EQ(ann.st.NTE.RECORDS(), 2);
}

TEST_F(MessagePadTest, TheFormShowsOnlyTheChosenActionAndHidesTheChoiceTexts) {
  jo.open_pad("ann", Request::kPick);
  jo.run_to_end({"Enter", "Enter", "Enter", "Enter", "Enter", "A", "Enter", "Enter", "Enter", "Right", "Right",
                 "Right"},
                [&] { NOTES_TBL(jo.st); });
  const int row = kFormTop + 7 - 1;
  // "Will Call Back" (row 7, column 16) is the chosen one: reverse of black on cyan.
  EXPECT_EQ(jo.text(row, kFormLeft + 15, 14), "Will Call Back");
  EXPECT_EQ(jo.attr(row, kFormLeft + 15), ui::attr(ui::kCyan, ui::kBlack));
  EXPECT_EQ(jo.attr(row, kFormLeft + 32), ui::attr(ui::kBlack, ui::kCyan));  // "Dropped by"
  // AM/PM: the value shows at column 33, the choice texts are cyan on cyan.
  EXPECT_EQ(form_text(4, 33, 2), "AM");
  EXPECT_EQ(jo.attr(kFormTop + 3, kFormLeft + 35), ui::attr(ui::kCyan, ui::kCyan));
  EXPECT_EQ(jo.attr(kFormTop + 16, kFormLeft + 32), ui::attr(ui::kCyan, ui::kCyan));  // "Routine"
}

TEST_F(MessagePadTest, OwnListOffersNoInsAndInsLeavesNothingBehind) {
  put_message(jo.st, {"jo", 1});
  put_message(jo.st, {"jo", 2});
  jo.open_pad("jo", Request::kPick);
  jo.run_to_end({"Ins"}, [&] { NOTES_TBL(jo.st); });
  EXPECT_EQ(list_text(17, 5, 28), "      Look at other messages");
  EXPECT_EQ(numbers_of(jo.st, "jo"), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(jo.st.NTE.RECORDS(), 2);
  EXPECT_EQ(shown_number(), 2);
  EXPECT_EQ(list_text(15, 3, 30), "You have   2 messages to read.");
}

TEST_F(MessagePadTest, OwnEmptyListClosesAtOnce) {
  jo.open_pad("jo", Request::kPick);
  NOTES_TBL(jo.st);
  EXPECT_EQ(jo.st.ACTION, Request::kPick);
  EXPECT_EQ(jo.st.NTE.RECORDS(), 0);
}

TEST_F(MessagePadTest, WithNobodyHighlightedTheListIsTheUsersOwn) {
  put_message(jo.st, {"jo", 1});
  jo.open_pad("", Request::kPick);
  jo.run_to_end({"Ins"}, [&] { NOTES_TBL(jo.st); });
  EXPECT_EQ(list_text(2, 3, 10), "jo        ");
  EXPECT_EQ(list_text(17, 5, 28), "      Look at other messages");
  EXPECT_EQ(jo.st.NTE.RECORDS(), 1);
}

TEST_F(MessagePadTest, SomeoneElsesListOffersIns) {
  put_message(jo.st, {"ann", 1});
  jo.open_pad("ann", Request::kPick);
  jo.run_to_end({}, [&] { NOTES_TBL(jo.st); });
  EXPECT_EQ(list_text(17, 5, 28), "[Ins] Add in new messages   ");
  EXPECT_EQ(jo.attr(kListTop + 16, kListLeft + 5), ui::attr(ui::kBlack, ui::kLightGrey));
}

TEST_F(MessagePadTest, TheHintShowsWhileALaterMessageFollows) {
  for (int n = 1; n <= 3; ++n) put_message(jo.st, {"ann", n});
  put_message(jo.st, {"bob", 1});
  const struct {
    std::initializer_list<std::string> keys;
    int32_t number;
    bool hint;
  } cases[] = {
      {{}, 1, true},
      {{"Down"}, 2, true},
      {{"PgDn", "PgDn"}, 3, false},
      {{"Down", "Down", "Down"}, 3, false},  // at the last message nothing changes
      {{"Ctrl+PgDn", "Up"}, 2, true},
      {{"Ctrl+PgDn", "Ctrl+PgUp", "PgUp"}, 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number);
    jo.open_pad("ann", Request::kChange);  // as the sign-in form opens it: first message first
    jo.run_to_end(c.keys, [&] { NOTES_TBL(jo.st); });
    EXPECT_EQ(shown_number(), c.number);
    EXPECT_EQ(list_text(16, 3, 30), c.hint ? "Page Up/Down for more         " : std::string(30, ' '));
    EXPECT_EQ(list_text(15, 3, 30), "You have   3 messages to read.");
  }
}

TEST_F(MessagePadTest, FromTheBoardTheNewestMessageComesFirst) {
  for (int n = 1; n <= 3; ++n) put_message(jo.st, {"ann", n});
  put_message(jo.st, {"bob", 1});
  jo.open_pad("ann", Request::kPick);
  jo.run_to_end({}, [&] { NOTES_TBL(jo.st); });
  EXPECT_EQ(shown_number(), 3);
}

TEST_F(MessagePadTest, EnterPicksOnlyFromTheBoard) {
  for (int n = 1; n <= 2; ++n) put_message(jo.st, {"ann", n});
  // From the sign-in form: Enter re-reads, and nothing changes.
  jo.open_pad("ann", Request::kChange);
  jo.backend.add({"Enter", "Esc"});
  NOTES_TBL(jo.st);
  EXPECT_EQ(jo.st.ACTION, Request::kChange);
  EXPECT_EQ(numbers_of(jo.st, "ann"), (std::vector<int32_t>{1, 2}));
  // From the board: Enter chooses the message on display.
  jo.open_pad("ann", Request::kPick);
  jo.backend.add({"Up", "Enter"});
  NOTES_TBL(jo.st);
  EXPECT_EQ(jo.st.ACTION, Request::kDone);
  EXPECT_EQ(jo.st.NTE.NUMBER, 1);
  EXPECT_EQ(jo.st.NTE.PERSON.str(), "ann");
}

TEST_F(MessagePadTest, TelephonePartsAreBlankWhenZeroAndTextsRightJustified) {
  put_message(jo.st, {"ann", 1, "Mr Brown", "Dropped by", "kim", 0, 0});
  put_message(jo.st, {"ann", 2, "Mr Brown", "Dropped by", "kim", 0, 5550123});
  jo.open_pad("ann", Request::kChange);
  jo.run_to_end({}, [&] { NOTES_TBL(jo.st); });
  EXPECT_EQ(list_text(5, 3, 30), "Telephone no. :               ");
  EXPECT_EQ(list_text(6, 18, 15), "     Dropped by");
  EXPECT_EQ(list_text(13, 23, 10), "       kim");
  EXPECT_EQ(list_text(4, 3, 30), "Date : 03/04/26  Time: 14:05PM");
  jo.run_to_end({"Down"}, [&] { NOTES_TBL(jo.st); });
  EXPECT_EQ(list_text(5, 3, 30), "Telephone no. :       555-0123");
}

TEST_F(MessagePadTest, AbandoningInsShowsTheMessageThatWasOnDisplay) {
  for (int n = 1; n <= 2; ++n) put_message(jo.st, {"ann", n});
  jo.open_pad("ann", Request::kChange);
  jo.run_to_end({"Ins", "Esc"}, [&] { NOTES_TBL(jo.st); });
  EXPECT_EQ(shown_number(), 1);
  EXPECT_EQ(numbers_of(jo.st, "ann"), (std::vector<int32_t>{1, 2}));
  // The number of an abandoned last message is given again.
  const int32_t reserved_at = reserve_message(jo.st, "ann");
  EXPECT_EQ(reserved_at, jo.st.NTE.POINTER());
  EXPECT_EQ(jo.st.NTE.NUMBER, 3);
}

TEST_F(MessagePadTest, OtherStationsMessagesShowWhenThePageIsRead) {
  put_message(jo.st, {"ann", 1});
  jo.open_pad("ann", Request::kChange);
  bool added = false;
  jo.st.ui().set_idle([&] {
    if (!std::exchange(added, true)) put_message(ann.st, {"ann", 2});
  });
  jo.run_to_end({"Idle", "Down"}, [&] { NOTES_TBL(jo.st); });
  EXPECT_EQ(shown_number(), 2);
  EXPECT_EQ(list_text(15, 3, 30), "You have   2 messages to read.");
}

TEST_F(MessagePadTest, NumbersRunOnFromThePersonsHighestWhateverTheCase) {
  put_message(jo.st, {"ann", 1});
  put_message(jo.st, {"ann", 7});
  put_message(jo.st, {"anna", 9});
  EXPECT_GT(reserve_message(jo.st, "ANN"), 0);
  EXPECT_EQ(jo.st.NTE.NUMBER, 8);
  EXPECT_GT(reserve_message(jo.st, "bob"), 0);
  EXPECT_EQ(jo.st.NTE.NUMBER, 1);
}

// Two stations press Ins for the same person: the first is typing its message when the second
// reserves; each gets its own number.
TEST_F(MessagePadTest, TwoStationsPressingInsGetConsecutiveNumbers) {
  put_message(jo.st, {"bob", 1});
  testing::PadStation kim{office, "kim"};
  jo.open_pad("bob", Request::kPick);
  kim.open_pad("bob", Request::kPick);
  jo.run_to_end({"Ins"}, [&] { NOTES_TBL(jo.st); });
  kim.run_to_end({"Ins"}, [&] { NOTES_TBL(kim.st); });
  EXPECT_EQ(jo.text(kFormTop + 1, kFormLeft + 32, 13), "Message #   2");
  EXPECT_EQ(kim.text(kFormTop + 1, kFormLeft + 32, 13), "Message #   3");
  EXPECT_EQ(numbers_of(ann.st, "bob"), (std::vector<int32_t>{1, 2, 3}));
}

TEST_F(MessagePadTest, TheMessageNumberMustBeFreeWhenLeft) {
  put_message(jo.st, {"ann", 1});
  jo.open_pad("ann", Request::kChange);
  jo.run_to_end({"Ins", "Enter", "1", "Enter"}, [&] { NOTES_TBL(jo.st); });
  EXPECT_EQ(jo.st.STATUS_MESSAGE, "CREATES DUPLICATE ENTRY");
  EXPECT_EQ(jo.backend.beeps(), 1);
  // Its own reserved number is no duplicate.
  jo.run_to_end({"Ins", "Enter", "Enter", "Enter"}, [&] { NOTES_TBL(jo.st); });
  EXPECT_EQ(jo.st.STATUS_MESSAGE, "Record will be Added");
}

// Message 5 was free when the number was typed; another station took it before the message
// was stored.
TEST_F(MessagePadTest, ANumberTakenMeanwhileReturnsToMessageFor) {
  jo.open_pad("ann", Request::kPick);
  bool added = false;
  jo.st.ui().set_idle([&] {
    if (!std::exchange(added, true)) put_message(ann.st, {"ann", 5, "Mrs Green"});
  });
  jo.run_to_end({"Enter", "5", "Enter", "Idle", "Enter", "Enter", "Enter", "Enter", "Enter", "Enter", "Enter",
                 "Enter", "Tab", "Enter"},
                [&] { NOTES_TBL(jo.st); });
  EXPECT_EQ(jo.st.STATUS_MESSAGE, "CREATES DUPLICATE KEY");
  EXPECT_EQ(jo.screen().cursor_row + 1, kFormTop + 1);  // on "Message for:"
  EXPECT_EQ(jo.screen().cursor_col + 1, kFormLeft + 15);
  EXPECT_EQ(numbers_of(jo.st, "ann"), (std::vector<int32_t>{1, 5}));
  ann.st.NTE.GET(ann.st.NTE.PERSON_KEY);
  EXPECT_EQ(ann.st.NTE.CALLER.str(), "Mrs Green");
}

}  // namespace
}  // namespace tav
