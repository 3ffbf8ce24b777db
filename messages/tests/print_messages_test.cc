// The printed messages, compared byte for byte with the report as its layout lays it out: the
// lone carriage return, the page header, a six-line block per message with the sixth memo line
// underlined, the closing band and the page footer; Ctrl+Esc during printing.
#include "messages/print_messages.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "messages/message_pad.h"
#include "messages/tests/pad_fixture.h"

namespace tav {
namespace {

using testing::Message;
using testing::put_message;

constexpr int kPageLength = 55;

// `text` placed at column `col` (from 1) of `line`, which must not reach that far yet.
std::string& at(std::string& line, int col, std::string_view text) {
  EXPECT_LE(line.size(), static_cast<size_t>(col - 1));
  line.resize(static_cast<size_t>(col - 1), ' ');
  line += text;
  return line;
}

std::string padded(std::string_view s, size_t width) {
  std::string out(s.substr(0, std::min(s.size(), width)));
  out.resize(width, ' ');
  return out;
}

std::string header(const std::string& user) {
  std::string l1, l3, l4;
  at(l1, 30, "Messages for");
  at(l1, 43, padded(user, 10));
  at(l3, 15, "Call Information");
  at(l3, 59, "Message");
  at(l4, 6, std::string(36, '-'));
  at(l4, 47, std::string(30, '-'));
  return l1 + "\n\r" + "\n\r" + l3 + "\n\r" + l4 + "\n\r";
}

// The block of a message as put_message stores it (4 March 2026 at 14:05 PM).
std::string block(const Message& m) {
  std::string l[7];
  auto memo = [&](int i) { return padded(i <= static_cast<int>(m.lines.size()) ? m.lines[i - 1] : "", 30); };
  char number[4];
  std::snprintf(number, sizeof number, "%3d", m.number);
  at(l[1], 6, "Message #");
  at(l[1], 15, number);
  at(l[1], 22, "Taken by:");
  at(l[1], 32, padded(m.taken_by, 10));
  at(l[1], 47, memo(1));
  at(l[2], 47, memo(2));
  at(l[3], 6, "Caller Name:");
  at(l[3], 19, padded(m.caller, 23));
  at(l[3], 47, memo(3));
  at(l[4], 6, "Date & Time:");
  at(l[4], 19, "MAR  4,2026");
  at(l[4], 32, "at");
  at(l[4], 35, "14:05");
  at(l[4], 40, "PM");
  at(l[4], 47, memo(4));
  at(l[5], 6, "Call Action:");
  at(l[5], 19, padded(m.action, 15));
  at(l[5], 47, memo(5));
  at(l[6], 47, memo(6));
  std::string underline;
  at(underline, 47, std::string(30, '_'));
  return l[1] + "\n\r" + l[2] + "\n\r" + l[3] + "\n\r" + l[4] + "\n\r" + l[5] + "\n\r" + l[6] + "\r" + underline +
         "\r\n\r";
}

// The whole printout of one page: what the blocks leave of the page is fed with line feeds.
std::string printout(const std::string& user, const std::vector<Message>& printed, bool closing_band = true) {
  std::string out = "\r" + header(user);
  for (const Message& m : printed) out += block(m);
  if (closing_band) out += "\r";
  out += std::string(static_cast<size_t>(kPageLength - 4 - 6 * static_cast<int>(printed.size())), '\n');
  return out + "\r\n\r\f\r";
}

struct PrintMessagesTest : ::testing::Test {
  std::string printed() const { return testing::read_whole(office.dir.path() + "/printer.prn"); }

  testing::Office office;
  testing::PadStation jo{office, "jo"};
};

TEST_F(PrintMessagesTest, OneMessageWhileViewingSomeoneElsesList) {
  const Message mine{"jo", 1, "Mrs Green", "Returned Call", "ann", 0, 0,
                     {"A line of exactly thirty chars", "two", "three", "four", "five", "Sixth line fills it to col 76"}};
  put_message(jo.st, mine);
  put_message(jo.st, {"ann", 1});
  put_message(jo.st, {"ann", 2});
  put_message(jo.st, {"joan", 1});
  jo.open_pad("ann", Request::kChange);
  jo.backend.add({"Alt+P", "Idle", "Esc"});
  NOTES_TBL(jo.st);
  EXPECT_EQ(printed(), printout("jo", {mine}));
}

TEST_F(PrintMessagesTest, EightMessagesInOrderAndNoNeighbours) {
  std::vector<Message> mine;
  // Stored out of order; printed in message order.
  for (int n : {3, 1, 8, 2, 7, 4, 6, 5}) {
    Message m{"jo", n, "Caller " + std::to_string(n), "Please Call", "kim"};
    m.lines = {"line one of " + std::to_string(n), "", "", "", "", "last"};
    put_message(jo.st, m);
  }
  for (int n = 1; n <= 8; ++n) {
    Message m{"jo", n, "Caller " + std::to_string(n), "Please Call", "kim"};
    m.lines = {"line one of " + std::to_string(n), "", "", "", "", "last"};
    mine.push_back(m);
  }
  put_message(jo.st, {"joan", 1});
  put_message(jo.st, {"JOE", 1});
  PRINT_MSGS(jo.st);
  EXPECT_EQ(printed(), printout("jo", mine));
}

TEST_F(PrintMessagesTest, NoMessagesPrintTheHeaderAlone) {
  put_message(jo.st, {"joan", 1});
  PRINT_MSGS(jo.st);
  EXPECT_EQ(printed(), printout("jo", {}));
}

TEST_F(PrintMessagesTest, CtrlEscStopsAfterTheBlockBeingPrinted) {
  for (int n = 1; n <= 3; ++n) put_message(jo.st, {"jo", n});
  jo.open_pad("ann", Request::kChange);
  put_message(jo.st, {"ann", 1});
  jo.backend.add({"Alt+P", "Ctrl+Esc", "Idle", "Esc"});
  NOTES_TBL(jo.st);
  EXPECT_EQ(printed(), printout("jo", {{"jo", 1}}, false));
}

TEST_F(PrintMessagesTest, KeysPressedWhilePrintingAreSwallowed) {
  for (int n = 1; n <= 3; ++n) put_message(jo.st, {"jo", n});
  put_message(jo.st, {"ann", 1});
  jo.open_pad("ann", Request::kChange);
  // Ins reaching the list would open the new-message form.
  jo.backend.add({"Alt+P", "Ins", "a", "Idle", "Esc"});
  NOTES_TBL(jo.st);
  EXPECT_EQ(jo.backend.keys_left(), 0u);
  EXPECT_EQ(jo.st.NTE.RECORDS(), 4);
  EXPECT_EQ(printed(), printout("jo", {{"jo", 1}, {"jo", 2}, {"jo", 3}}));
}

TEST_F(PrintMessagesTest, APrinterThatCannotBeOpenedIsReported) {
  StationSetup setup = testing::pad_setup(office, "jo");
  setup.environment = [](std::string_view name) -> std::optional<std::string> {
    if (name == "TAV_PRINTER") return "/nonexistent/dir/printer.prn";
    return std::nullopt;
  };
  testing::ScriptedStation s(setup);
  G_OPENFILES(s.st);
  s.st.USER_NAME = "jo";
  PRINT_MSGS(s.st);
  EXPECT_FALSE(s.st.STATUS_MESSAGE.empty());
  EXPECT_EQ(s.backend.beeps(), 1);
}

}  // namespace
}  // namespace tav
