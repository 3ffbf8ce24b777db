// The help file has a topic for each screen of the message pad, and the list's topic says
// which message comes first.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "ui/help.h"

namespace tav {
namespace {

TEST(MessageHelp, EveryScreenHasATopic) {
  for (const char* id : {"notes_tbl", "leave_a_msg"}) {
    SCOPED_TRACE(id);
    std::ifstream in(TAV_HELP_FILE);
    ASSERT_TRUE(in.good());
    auto topic = ui::find_help_topic(in, id);
    ASSERT_TRUE(topic.has_value());
    EXPECT_GE(topic->lines.size(), 10u);
  }
  std::ifstream in(TAV_HELP_FILE);
  auto topic = ui::find_help_topic(in, "notes_tbl");
  ASSERT_TRUE(topic.has_value());
  std::string text;
  for (const std::string& l : topic->lines) text += l + "\n";
  EXPECT_NE(text.find("From the board (F4) the newest message shows first"), std::string::npos);
}

}  // namespace
}  // namespace tav
