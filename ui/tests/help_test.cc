// The help file format, the help window (F1, scrolling, Esc) and the stop window.
#include "ui/help.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "ui/key_decoder.h"
#include "ui/keys.h"
#include "ui/scripted_backend.h"
#include "storage/date_time.h"
#include "ui/storage_date_time_codec.h"
#include "ui/ui.h"
#include "ui/window.h"

namespace tav::ui {
namespace {

namespace fs = std::filesystem;

// Each test gets its own temporary directory, named after the test and the process id, holding a
// help file it writes itself; the destructor removes the directory again.
struct Fixture {
  ScriptedBackend backend;
  StorageDateTimeCodec codec;
  Ui ui{backend, codec};
  fs::path dir;
  Fixture() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = fs::temp_directory_path() /
          ("tav_help_" + std::string(info->name()) + "_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream out(dir / "tav.hlp");
    // Text before the first @topic belongs to no topic; tav_tbl is also reachable as "board" and
    // has a title and 30 numbered lines, which the scrolling counts below depend on.
    out << "Help for the board\n\n@topic tav_tbl board\n@title The Board\n";
    for (int i = 1; i <= 30; ++i) out << "line " << i << "\n";
    out << "@topic popcal\nThe calendar\n";
    ui.set_help_file((dir / "tav.hlp").string());
  }
  ~Fixture() { fs::remove_all(dir); }
  // A substring match anywhere in the row, so callers need not know the column the text is centred
  // or padded to.
  bool shows(int row, std::string_view text) {
    return screen_line(backend.screen(), row).find(text) != std::string::npos;
  }
  bool shows_anywhere(std::string_view text) {
    // Rows are 1-based here, 1 to kScreenRows inclusive.
    for (int r = 1; r <= kScreenRows; ++r) {
      if (shows(r, text)) return true;
    }
    return false;
  }
};

TEST(HelpFile, FindsTopicsByAnyOfTheirIdsIgnoringCase) {
  std::istringstream in(
      "comment\n@topic a b\n@title Title A\nfirst\n@@at sign\n\tindented\n\n\n@topic c\nsee\n");
  // "B" finds the topic declared with id "b", so ids compare without case; "@@" keeps one "@", the
  // tab becomes eight spaces, and the trailing blank lines before the next @topic are dropped.
  std::optional<HelpTopic> t = find_help_topic(in, "B");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->title, "Title A");
  EXPECT_EQ(t->lines, (std::vector<std::string>{"first", "@at sign", "        indented"}));
  // A fresh stream is needed because the first lookup consumed `in`; "comment" stands before any
  // @topic, so it is no id and nothing is found.
  std::istringstream again(in.str());
  EXPECT_FALSE(find_help_topic(again, "comment"));
}

TEST(HelpText, TopicsFitTheWindowWithParagraphsRewrappedAndKeyTablesAligned) {
  const std::vector<std::string> topic = {
      "The board lists who is out on the day shown in its heading: since when,",
      "why, and when they are due back. A \"*\" at the end of a row means the",
      "person has telephone messages.",
      "",
      "  Enter          sign in the highlighted entry (your own, or anyone's",
      "                 for the system manager)",
      "  Ins            sign yourself out",
      "  Ctrl+PgUp      first page        Ctrl+PgDn   last page",
      "Short lines that fit",
      "stay as they are.",
  };
  const std::vector<std::string> expected = {
      "The board lists who is out on the day shown in its heading:",
      "since when, why, and when they are due back. A \"*\" at the end",
      "of a row means the person has telephone messages.",
      "",
      "  Enter          sign in the highlighted entry (your own, or",
      "                 anyone's for the system manager)",
      "  Ins            sign yourself out",
      "  Ctrl+PgUp      first page        Ctrl+PgDn   last page",
      "Short lines that fit",
      "stay as they are.",
  };
  // At width 62 prose is rewrapped across line breaks, while a key table's continuation keeps its
  // 17-column indent and short lines stay unjoined.
  EXPECT_EQ(fit_help_text(topic, 62), expected);
  // For each width every output line must fit, and splitting both texts on whitespace must give
  // the same word sequence.
  for (size_t width : {20u, 30u, 62u}) {
    std::string words_in, words_out;
    for (const std::string& l : topic) words_in += l + " ";
    for (const std::string& l : fit_help_text(topic, width)) {
      EXPECT_LE(l.size(), width) << l;
      words_out += l + " ";
    }
    std::istringstream a(words_in), b(words_out);
    std::vector<std::string> wa{std::istream_iterator<std::string>(a), {}}, wb{std::istream_iterator<std::string>(b), {}};
    EXPECT_EQ(wa, wb) << "width " << width << ": every word kept, in order, none cut";
  }
}

TEST(HelpWindow, F1ShowsTheWindowsTopicAndItScrolls) {
  Fixture f;
  char name[10] = {};
  WindowDesc s;
  s.help = "tav_tbl";
  s.fields = {entry(1, 1, fmt::text(10), bind(name))};
  Window w(f.ui, s);
  f.backend.add({"F1", "Down", "Down"});
  // The script runs out while the help window waits for a key, which is how the test stops with
  // the window still open.
  EXPECT_THROW(w.accept(), ScriptExhausted);
  // The help window stood at rows 3 to 22, its text from row 4, column 9.
  EXPECT_TRUE(f.shows(3, " The Board "));
  EXPECT_EQ(screen_text(f.backend.screen(), 4, 9, 8), "line 3  ");
  EXPECT_EQ(screen_text(f.backend.screen(), 19, 9, 8), "line 18 ");
  // 30 lines, then a blank line, a rule and the alternative keys.
  int total = 32 + static_cast<int>(std::count(kKeyAlternativesHelp.begin(), kKeyAlternativesHelp.end(), '\n'));
  EXPECT_TRUE(f.shows(21, "3-18/" + std::to_string(total)));
}

TEST(HelpWindow, PagesStopAtTheEndAndEscClosesIt) {
  Fixture f;
  f.ui.screen().put(4, 9, "under", kNormalAttr);
  f.backend.add({"PgDn", "PgDn"});
  // "TAV_TBL" finds the topic in upper case; two PgDn reach the last page and paging goes no
  // further.
  EXPECT_THROW(f.ui.show_help("TAV_TBL"), ScriptExhausted);
  // The last page is full; it ends with the keys a terminal may keep for itself.
  EXPECT_EQ(screen_text(f.backend.screen(), 19, 9, 11), "Run tavkeys");
  EXPECT_TRUE(f.shows_anywhere("Ctrl+Enter   Ctrl+J"));

  f.backend.add({"PgUp", "Esc"});
  // PgUp then Esc closes the window; after present() the text it covered is back and no window is
  // left on top.
  f.ui.show_help("board");
  f.ui.present();
  EXPECT_EQ(screen_text(f.backend.screen(), 4, 9, 5), "under");
  EXPECT_EQ(f.ui.top_window(), nullptr);
}

TEST(HelpWindow, MissingTopicOrFileSaysSo) {
  Fixture f;
  // An unknown id still opens the window with a message naming the id, and waits for a key.
  EXPECT_THROW(f.ui.show_help("nowhere"), ScriptExhausted);
  EXPECT_TRUE(f.shows(4, "No help is available for this screen"));
  EXPECT_TRUE(f.shows_anywhere("\"nowhere\""));

  // Pointing at a file that does not exist gives a different message.
  f.ui.set_help_file((f.dir / "missing.hlp").string());
  EXPECT_THROW(f.ui.show_help("tav_tbl"), ScriptExhausted);
  EXPECT_TRUE(f.shows_anywhere("cannot be read"));
}

TEST(StopWindow, ShowsTheMessageAndReturnsTheChoice) {
  Fixture f;
  f.ui.screen().put(12, 30, "board", kNormalAttr);
  int idle_calls = 0;
  f.ui.set_idle([&] { ++idle_calls; });
  f.backend.add({"Idle", "x"});
  // The stop window beeps once, shows the message, and does not run the idle procedure while it
  // waits.
  EXPECT_THROW(f.ui.stop_window("signout: ACCESS DENIED"), ScriptExhausted);
  EXPECT_EQ(idle_calls, 0);  // no idle procedure while the stop window waits
  EXPECT_EQ(f.backend.beeps(), 1);
  EXPECT_TRUE(f.shows_anywhere("signout: ACCESS DENIED"));

  f.backend.add({"c"});
  // "c" continues and upper-case "Q" quits, and the board text under the window comes back after
  // present().
  EXPECT_EQ(f.ui.stop_window("again"), StopChoice::kContinue);
  f.ui.present();
  EXPECT_EQ(screen_text(f.backend.screen(), 12, 30, 5), "board");
  f.backend.add({"Q"});
  EXPECT_EQ(f.ui.stop_window("again"), StopChoice::kQuit);
  // The idle procedure is back afterwards.
  f.backend.add({"Idle", "z"});
  // Once the stop window has closed, read_key runs the idle procedure again for the "Idle" entry.
  f.ui.read_key();
  EXPECT_EQ(idle_calls, 1);
}

}  // namespace
}  // namespace tav::ui
