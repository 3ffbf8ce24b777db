// The help file has a topic for the help id of every screen of the board (ids are matched
// ignoring letter case).
#include <gtest/gtest.h>

#include <fstream>

#include "ui/help.h"

namespace tav {
namespace {

TEST(HelpFile, HasATopicForEveryScreen) {
  for (const char* id : {"tav_tbl", "tav_upd", "tav_in", "new_date", "Popcal", "opt_mnu", "stf_tbl", "stf_upd"}) {
    SCOPED_TRACE(id);
    std::ifstream in(TAV_HELP_FILE);
    ASSERT_TRUE(in.good());
    auto topic = ui::find_help_topic(in, id);
    ASSERT_TRUE(topic.has_value());
    EXPECT_FALSE(topic->title.empty());
    EXPECT_GE(topic->lines.size(), 3u);
  }
}

}  // namespace
}  // namespace tav
