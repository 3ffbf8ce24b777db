// The board's window as the user sees it: frame, heading, column titles and legends.
#include "board/board_screen.h"

#include <gtest/gtest.h>

#include "kit/tests/station_fixture.h"
#include "storage/date_time.h"
#include "ui/help.h"
#include "ui/window.h"

namespace tav {
namespace {

TEST(BoardScreen, HeadingAndLegends) {
  testing::ScriptedStation s;
  s.st.USER_NAME = "jo smith";
  s.st.BOARD_DATE = storage::make_date(3, 4, 2026);
  ui::Window w(s.st.ui(), board_window(s.st));
  auto text = [&](int row, int col, int width) { return s.st.ui().screen().text(row, col, width); };
  auto line = [&](int row) { return text(row, 1, 80); };
  auto attr = [&](int row, int col) { return s.st.ui().screen().cell(row, col).attr; };

  EXPECT_EQ(text(2, 3, 16), "User: jo smith  ");
  EXPECT_EQ(text(2, 27, 29), "Tavelin for       MAR  4,2026");
  EXPECT_EQ(text(2, 70, 9), "Wednesday");
  EXPECT_EQ(text(4, 5, 73), "Person    Out Date/Time   Reason                         Due In Date/Time");
  EXPECT_EQ(attr(4, 2), 0x0B);
  EXPECT_EQ(attr(4, 79), 0x0B);
  EXPECT_EQ(attr(2, 3), kBoardAttr);
  // Double frame with dividers on rows 3 and 21.
  EXPECT_EQ(static_cast<uint8_t>(line(1)[0]), 0xC9);
  EXPECT_EQ(static_cast<uint8_t>(line(3)[0]), 0xCC);
  EXPECT_EQ(static_cast<uint8_t>(line(21)[79]), 0xB9);
  EXPECT_EQ(static_cast<uint8_t>(line(24)[79]), 0xBC);
  // Legends, with the key names highlighted.
  EXPECT_EQ(text(22, 3, 60), "[\x11\xC4\xD9] Sign In    [Ctrl][\x11\xC4\xD9] Update Entry   [F3] Change Date");
  EXPECT_EQ(text(22, 66, 13), "\x18\x19 Scroll Bar");
  EXPECT_EQ(text(23, 3, 57), "[Ins] Sign Out   [F2] Options Menu          [F4] Messages");
  EXPECT_EQ(text(23, 66, 13), "* Has Message");
  EXPECT_EQ(attr(22, 21), kBoardKeyAttr);  // "Ctrl"
  EXPECT_EQ(attr(23, 4), kBoardKeyAttr);   // "Ins"
  EXPECT_EQ(attr(23, 66), kBoardKeyAttr);  // "*"
  EXPECT_EQ(attr(23, 8), kBoardAttr);
}

}  // namespace
}  // namespace tav

namespace tav {
namespace {

// The help file names a topic for each screen of the board.
TEST(BoardHelp, EveryScreenHasItsTopic) {
  const std::string path = std::string(TAV_SOURCE_DIR) + "/board/tav.hlp";
  for (const char* id : {"tav_tbl", "new_date", "Popcal"}) {
    ui::HelpTopic t = ui::load_help_topic(path, id);
    EXPECT_GE(t.lines.size(), 3u) << id;
    EXPECT_NE(t.title, "Help") << id;
  }
}

}  // namespace
}  // namespace tav
