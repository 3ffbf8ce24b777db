// Reports as exact byte streams: bands with fields, paging with heading and footing, and the
// printer device (file, pipe, failures).
#include "ui/report.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "storage/date_time.h"
#include "ui/storage_date_time_codec.h"

namespace tav::ui {
namespace {

namespace fs = std::filesystem;

// Each test gets its own temporary directory, named from the test name and process id. The Printer
// looks names up in the env map instead of the process environment, and TAV_PRINTER starts out
// pointing at out.prn in that directory.
struct Fixture {
  StorageDateTimeCodec codec;
  fs::path dir;
  std::map<std::string, std::string> env;
  // Names missing from env give nullopt; DeviceFromTheEnvironment erases TAV_PRINTER to reach that
  // case.
  Printer printer{[this](std::string_view name) -> std::optional<std::string> {
    auto it = env.find(std::string(name));
    if (it == env.end()) return std::nullopt;
    return it->second;
  }};
  Fixture() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = fs::temp_directory_path() /
          ("tav_report_" + std::string(info->name()) + "_" + std::to_string(::getpid()));
    // Clearing first means files left by an earlier run with the same name and pid cannot show up
    // in read().
    fs::remove_all(dir);
    fs::create_directories(dir);
    env["TAV_PRINTER"] = (dir / "out.prn").string();
  }
  ~Fixture() { fs::remove_all(dir); }
  std::string read(const std::string& name = "out.prn") {
    // The file is read in binary so that the \r, \f and high bytes are compared exactly as sent.
    std::ifstream in(dir / name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

TEST(Band, FieldsAreFilledWhenTheBandIsSent) {
  StorageDateTimeCodec codec;
  // The buffer has no terminating zero. bind(person) makes the band read it at each render, so
  // changing person[0] shows up in the second render.
  char person[10] = {'J', 'o', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  int32_t date = storage::make_date(3, 14, 1991);
  std::string image(32, ' ');
  put_at(image, 0, "Message #");
  image += "\r\n\r";
  Band b(image);
  int number = 7;
  // Fields go at offsets 9, 13 and 22 of the 32-byte image. The 3-wide number field puts 7 as "
  // 7" in bytes 9–11 and 12 as " 12".
  b.field(9, fmt::number(3), computed_number([&] { return number; }))
      .field(13, fmt::mmddyy(), bind(date))
      .field(22, fmt::text(10), bind(person));
  EXPECT_EQ(b.render(codec), "Message #  7 03/14/91 Jo        \r\n\r");
  number = 12;
  person[0] = 'M';
  EXPECT_EQ(b.render(codec), "Message # 12 03/14/91 Mo        \r\n\r");
}

// Heading of 5 lines, footing of 2 with the page number, page length 53: 48 one-line details
// fill a page.
std::string heading_bytes() { return "Staff Planning\n\r\n\n\n\rTitles\rUnderline\r\n\r"; }

// Lines are counted by '\n': the heading has 5, so 5 + 48 details reach the page length of 53 and
// the footing follows.
TEST(Report, PagesExactlyAtThePageLength) {
  Fixture f;
  Report r(f.printer, f.codec, 53);
  r.set_heading(Band(heading_bytes()));
  Band footing("\n\r" + std::string(71, ' ') + "Page    \r\n\r\f\r");
  // The band starts with "\n\r" (2 bytes), and "Page" sits at 71–74 of the next line. The 3-wide
  // field at 76–78 therefore turns page 1 into "Page   1".
  footing.field(2 + 76, 3, [&r] {  // column 76 of the line after "\n\r"
    // page() is read when the footing is sent, so it shows the page that is being finished.
    std::string n = std::to_string(r.page());
    return std::string(3 - n.size(), ' ') + n;
  });
  r.set_footing(footing);
  ASSERT_TRUE(r.open());
  for (int i = 1; i <= 50; ++i) {
    ASSERT_TRUE(r.print(Band("detail " + std::to_string(i) + "\r\n\r")));
  }
  // Details 49 and 50 went onto page 2 after its 5-line heading, so the line count is 7.
  EXPECT_EQ(r.page(), 2);
  EXPECT_EQ(r.line(), 5 + 2);
  ASSERT_TRUE(r.close()) << r.error();

  std::string want;
  auto foot = [](int page) {
    return "\n\r" + std::string(71, ' ') + "Page   " + std::to_string(page) + "\r\n\r\f\r";
  };
  want += heading_bytes();
  for (int i = 1; i <= 48; ++i) want += "detail " + std::to_string(i) + "\r\n\r";
  want += foot(1);  // page 1 is exactly full: no filling
  want += heading_bytes();
  want += "detail 49\r\n\rdetail 50\r\n\r";
  // 53 − 7 = 46 newlines take page 2 down to the page length before its footing.
  want += std::string(53 - 7, '\n');  // filled up to the page length
  want += foot(2);
  EXPECT_EQ(f.read(), want);
}

// With neither band set, the page length of 5 causes no breaks, and the \f band passes through as
// plain bytes.
TEST(Report, WithoutHeadingOrFootingNothingIsAdded) {
  Fixture f;
  Report r(f.printer, f.codec, 5);
  ASSERT_TRUE(r.open());
  for (int i = 0; i < 8; ++i) r.print(Band("x\r\n\r"));
  r.print(Band("\r\f\r"));
  ASSERT_TRUE(r.close());
  std::string want;
  for (int i = 0; i < 8; ++i) want += "x\r\n\r";
  want += "\r\f\r";
  EXPECT_EQ(f.read(), want);
}

TEST(Report, ABandTallerThanAPageDoesNotPageForEver) {
  Fixture f;
  Report r(f.printer, f.codec, 3);
  r.set_heading(Band("H\n"));
  r.set_footing(Band("F\f"));
  ASSERT_TRUE(r.open());
  r.print(Band("a\nb\nc\nd\n"));
  r.print(Band("e\n"));
  ASSERT_TRUE(r.close());
  EXPECT_EQ(f.read(), "H\na\nb\nc\nd\nF\fH\ne\n\nF\f");
}

// Opening and closing with nothing printed sends not even the heading. Later reports append to the
// same file.
TEST(Report, EmptyReportSendsNothingAndReportsAppend) {
  Fixture f;
  {
    Report r(f.printer, f.codec, 55);
    r.set_heading(Band("H\n"));
    ASSERT_TRUE(r.open());
    ASSERT_TRUE(r.close());
  }
  EXPECT_EQ(f.read(), "");
  for (const char* text : {"one\r", "two\r"}) {
    Report r(f.printer, f.codec, 55);
    ASSERT_TRUE(r.open());
    r.print(Band(text));
  }  // the destructor closes and sends
  EXPECT_EQ(f.read(), "one\rtwo\r");
}

TEST(Printer, DeviceFromTheEnvironment) {
  Fixture f;
  f.env.erase("TAV_PRINTER");
  EXPECT_FALSE(f.printer.target().pipe);
  EXPECT_EQ(f.printer.target().where, "printer.prn");
  f.env["TAV_PRINTER"] = "  ";
  EXPECT_EQ(f.printer.target().where, "printer.prn");
  f.env["TAV_PRINTER"] = "| lp -o raw ";
  EXPECT_TRUE(f.printer.target().pipe);
  EXPECT_EQ(f.printer.target().where, "lp -o raw");
  f.env["TAV_PRINTER"] = "/dev/lp0";
  EXPECT_FALSE(f.printer.target().pipe);
  EXPECT_EQ(f.printer.target().where, "/dev/lp0");
}

TEST(Printer, PipesIntoACommand) {
  Fixture f;
  f.env["TAV_PRINTER"] = "|cat > '" + (f.dir / "piped.prn").string() + "'";
  Report r(f.printer, f.codec, 0);
  ASSERT_TRUE(r.open()) << r.error();
  // The length is given explicitly; the bytes above 0x7F must arrive through the pipe unchanged.
  r.print(Band(std::string("\xC9\xCD\xBB\r\n\r", 6)));
  ASSERT_TRUE(r.close()) << r.error();
  EXPECT_EQ(f.read("piped.prn"), std::string("\xC9\xCD\xBB\r\n\r", 6));
}

// open fails because the parent directories do not exist, and print after a failed open returns
// false.
TEST(Printer, DeviceThatCannotBeOpenedGivesAMessage) {
  Fixture f;
  f.env["TAV_PRINTER"] = (f.dir / "no" / "such" / "dir.prn").string();
  Report r(f.printer, f.codec, 55);
  EXPECT_FALSE(r.open());
  EXPECT_NE(r.error().find("Cannot open printer file"), std::string::npos) << r.error();
  EXPECT_FALSE(r.print(Band("x")));
}

// For pipes, open succeeds even when the command fails. The failure surfaces at close, with the
// command's text or "not found" in error().
TEST(Printer, FailingOrVanishingCommandsGiveAMessageNotACrash) {
  Fixture f;
  f.env["TAV_PRINTER"] = "|exit 3";
  {
    Report r(f.printer, f.codec, 0);
    ASSERT_TRUE(r.open());
    r.print(Band("x"));
    EXPECT_FALSE(r.close());
    EXPECT_NE(r.error().find("exit 3"), std::string::npos) << r.error();
  }
  f.env["TAV_PRINTER"] = "|no_such_printer_command_here";
  {
    Report r(f.printer, f.codec, 0);
    ASSERT_TRUE(r.open());
    r.print(Band("x"));
    EXPECT_FALSE(r.close());
    EXPECT_NE(r.error().find("not found"), std::string::npos) << r.error();
  }
  // A command that reads nothing: writing into the closed pipe fails instead of killing us.
  f.env["TAV_PRINTER"] = "|true";
  {
    Report r(f.printer, f.codec, 0);
    ASSERT_TRUE(r.open());
    // One MiB is more than a pipe holds, so the write has to meet the reader's closed end.
    r.print(Band(std::string(1 << 20, 'x')));
    EXPECT_FALSE(r.close());
    EXPECT_FALSE(r.error().empty());
  }
}

}  // namespace
}  // namespace tav::ui
