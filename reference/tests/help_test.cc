// The help file has a topic for the help id of every screen of the board (ids are matched
// ignoring letter case).
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "ui/help.h"

namespace tav {
namespace {

TEST(HelpFile, HasATopicForEveryScreen) {
  for (const char* id : {"tav_tbl", "tav_upd", "tav_in", "new_date", "Popcal", "opt_mnu", "stf_tbl", "stf_upd",
                         "hol_tbl", "hol_upd", "prt_tbl", "prt_upd", "mon_yr", "date_sel"}) {
    SCOPED_TRACE(id);
    std::ifstream in(TAV_HELP_FILE);
    ASSERT_TRUE(in.good());
    auto topic = ui::find_help_topic(in, id);
    ASSERT_TRUE(topic.has_value());
    EXPECT_FALSE(topic->title.empty());
    EXPECT_GE(topic->lines.size(), 3u);
  }
}

TEST(HelpFile, TheConfigurationFormHasATopic) {
  std::ifstream in(TAV_HELP_FILE);
  auto topic = ui::find_help_topic(in, "tav_ctrl_upd");
  ASSERT_TRUE(topic.has_value());
  EXPECT_EQ(topic->title, "Configuration");
  EXPECT_GE(topic->lines.size(), 10u);
}

// Every topic, laid out for the help window's 62 columns, fits it.
TEST(HelpFile, EveryTopicFitsTheHelpWindow) {
  std::ifstream file(TAV_HELP_FILE);
  const std::string whole{std::istreambuf_iterator<char>(file), {}};
  std::istringstream ids(whole);
  int topics = 0;
  for (std::string line; std::getline(ids, line);) {
    if (line.rfind("@topic ", 0) != 0) continue;
    const std::string id = line.substr(7, line.find(' ', 7) - 7);
    std::istringstream in(whole);
    auto topic = ui::find_help_topic(in, id);
    ASSERT_TRUE(topic.has_value()) << id;
    for (const std::string& shown : ui::fit_help_text(topic->lines, 62)) {
      EXPECT_LE(shown.size(), 62u) << id << ": " << shown;
    }
    ++topics;
  }
  EXPECT_GE(topics, 9);
}

}  // namespace
}  // namespace tav
