// Making an office: the empty files with the printer types, the refusal to overwrite, and the
// demo office, dated from the injected clock, with sound keys.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>

#include "data/office_files.h"
#include "data/office_setup.h"
#include "data/sample_office.h"
#include "data/printer_types.h"
#include "storage/clock.h"
#include "storage/date_time.h"
#include "storage/tests/test_files.h"

namespace tav::data {
namespace {

using storage::make_date;
using storage::testing::key_trees_problems;
using storage::testing::ScratchDir;
using storage::testing::slurp;

constexpr char ESC = '\x1b';

class OfficeSetup : public ::testing::Test {
 protected:
  // The clock is fixed at 10:00 on 10 June 2026, so the demo office's dates are known in advance:
  // its holidays must all fall in 2026.
  OfficeSetup() : clock(make_date(6, 10, 2026), storage::make_time(10, 0)), engine(storage::posix_io(), clock) {}

  // Fills in the scratch directory when the request names none and empties `err`, so each check
  // reads only this call's messages.
  int make(SetupRequest r) {
    if (r.dir.empty()) r.dir = dir.path();
    err.str("");
    return make_office(engine, r, err);
  }
  // Runs `fn` on every live record of `f`, in record order.
  template <class Fn>
  void each(storage::DataFile& f, Fn fn) {
    // Walks in record order until NEXT sets any error code, normally at the end of the file; an
    // error on the first NEXT runs `fn` zero times.
    f.SET();
    for (f.NEXT(); engine.error_code() == 0; f.NEXT()) fn();
  }

  ScratchDir dir;
  storage::FakeClock clock;
  storage::Engine engine;
  std::ostringstream err;
};

// Every file opens shared with sound key trees; only PR1 holds records, one per supplied printer
// type.
TEST_F(OfficeSetup, NewOfficeIsEmptyButForThePrinterTypes) {
  ASSERT_EQ(make({}), 0) << err.str();
  OfficeFiles o(engine, dir.path());
  for (storage::DataFile* f : o.all()) {
    f->SHARE();
    ASSERT_EQ(engine.error_code(), 0) << f->def().name();
    if (f != &o.PR1) {
      EXPECT_EQ(f->RECORDS(), 0) << f->def().name();
    }
    EXPECT_TRUE(key_trees_problems(*f).empty()) << f->def().name();
  }
  EXPECT_TRUE(std::filesystem::exists(dir.file("NOTE_PAD.MEM")));
  // The count follows supplied_printer_types, so adding a type needs no change here.
  EXPECT_EQ(o.PR1.RECORDS(), static_cast<int32_t>(supplied_printer_types().size()));

  // Only the plain-text type is marked, so the marked key holds just that one.
  o.PR1.SET(o.PR1.MARKED_KEY);
  o.PR1.NEXT();
  ASSERT_EQ(engine.error_code(), 0);
  EXPECT_EQ(o.PR1.NAME.str(), "Plain Text (no control codes)");
  // The plain-text type has every control string blank.
  for (int k = 1; k <= kPrinterControls; ++k) EXPECT_TRUE(o.PR1.control(k).blank()) << k;
  o.PR1.NEXT();
  EXPECT_EQ(engine.error_code(), storage::kRecordNotAvailable);
}

// What the monthly calendar sends around a month, for each family, as the printers expect it.
TEST_F(OfficeSetup, CalendarControlStringsOfEachFamily) {
  ASSERT_EQ(make({}), 0) << err.str();
  OfficeFiles o(engine, dir.path());
  o.PR1.SHARE();
  const auto e = [](const char* s) { return std::string(1, ESC) + s; };
  // Expected controls 7, 57, 41, 8, 56 and 42 per family; an empty string means the field stays
  // blank, as IBM Proprinter's 57 and 56.
  const struct {
    const char* name;
    std::string c7, c57, c41, c8, c56, c42;
  } want[] = {
      {"Epson ESC/P 9-pin (FX, LX)", "\x0f", e("t\x01"), e("0"), "\x12", "", e("2")},
      {"IBM Proprinter", "\x0f", "", e("0"), "\x12", "", e("A\x0c") + e("2")},
      {"HP LaserJet (PCL 5)", e("(s16.67H"), e("(10U"), e("&l8d0L"), e("(s10H"), e("(8U"), e("&l6d1L")},
  };
  for (const auto& w : want) {
    o.PR1.NAME = w.name;
    // Looked up through NAME_KEY by the full type name.
    o.PR1.GET(o.PR1.NAME_KEY);
    ASSERT_EQ(engine.error_code(), 0) << w.name;
    EXPECT_EQ(o.PR1.CONTROL7.str(), w.c7) << w.name;
    EXPECT_EQ(o.PR1.CONTROL57.str(), w.c57) << w.name;
    EXPECT_EQ(o.PR1.CONTROL41.str(), w.c41) << w.name;
    EXPECT_EQ(o.PR1.CONTROL8.str(), w.c8) << w.name;
    EXPECT_EQ(o.PR1.CONTROL56.str(), w.c56) << w.name;
    EXPECT_EQ(o.PR1.CONTROL42.str(), w.c42) << w.name;
    // None of these three is the marked type.
    EXPECT_EQ(o.PR1.MARKED, 0) << w.name;
  }
}

TEST_F(OfficeSetup, EveryRealTypeHasWhatTheCalendarNeeds) {
  for (const PrinterType& t : supplied_printer_types()) {
    // The limits match the PR1 fields: a 30-byte NAME and 9-byte controls.
    EXPECT_LE(t.name.size(), 30u);
    for (const std::string& c : t.controls) EXPECT_LE(c.size(), 9u) << t.name;
    // Type 1 is exempt from the required codes below; control k is controls[k - 1].
    if (t.number == 1) continue;  // plain text
    EXPECT_FALSE(t.controls[7 - 1].empty()) << t.name;
    EXPECT_FALSE(t.controls[8 - 1].empty()) << t.name;
    EXPECT_FALSE(t.controls[41 - 1].empty()) << t.name;
    EXPECT_FALSE(t.controls[42 - 1].empty()) << t.name;
    // A string never ends in a blank: the field would lose it.
    for (const std::string& c : t.controls) EXPECT_TRUE(c.empty() || c.back() != ' ') << t.name;
    // Nothing is defined for a number whose meaning is free.
    for (int k = 1; k <= kPrinterControls; ++k) {
      // Numbers for which printer_control_meaning gives no text must stay empty in every type.
      if (printer_control_meaning(k).empty()) {
        EXPECT_TRUE(t.controls[static_cast<size_t>(k - 1)].empty()) << t.name << " " << k;
      }
    }
  }
}

TEST_F(OfficeSetup, AnExistingOfficeIsLeftUntouched) {
  // The demo office is made first, so there is data to protect.
  ASSERT_EQ(make({.sample = true}), 0) << err.str();
  const auto before = slurp(dir.file("STAFF.DAT"));
  const auto notes_before = slurp(dir.file("NOTE_PAD.MEM"));
  // A second make without --force returns 1, explains itself, and leaves the data and memo bytes
  // as they were.
  EXPECT_EQ(make({}), 1);
  EXPECT_NE(err.str().find("already holds an office"), std::string::npos) << err.str();
  EXPECT_NE(err.str().find("--force"), std::string::npos) << err.str();
  EXPECT_EQ(slurp(dir.file("STAFF.DAT")), before);
  EXPECT_EQ(slurp(dir.file("NOTE_PAD.MEM")), notes_before);

  // A single key file left behind counts as an office too.
  ScratchDir other;
  std::ofstream(other.file("SIGNOUT.K02")) << "x";
  // The message names the stray file that made the directory count as an office.
  EXPECT_EQ(make({.dir = other.path()}), 1);
  EXPECT_NE(err.str().find("SIGNOUT.K02"), std::string::npos) << err.str();
}

TEST_F(OfficeSetup, ForceReplacesTheOffice) {
  ASSERT_EQ(make({.sample = true}), 0) << err.str();
  // --force over the demo office leaves empty files behind.
  ASSERT_EQ(make({.force = true}), 0) << err.str();
  OfficeFiles o(engine, dir.path());
  o.STF.SHARE();
  EXPECT_EQ(o.STF.RECORDS(), 0);
  o.SGN.SHARE();
  EXPECT_EQ(o.SGN.RECORDS(), 0);
}

TEST_F(OfficeSetup, MissingDirectoryIsMade) {
  // Both missing levels, a and b, are created.
  ASSERT_EQ(make({.dir = dir.file("a/b")}), 0) << err.str();
  EXPECT_TRUE(std::filesystem::exists(dir.file("a/b/TAV.DAT")));
}

TEST_F(OfficeSetup, SampleOfficeIsSoundAndDatedAroundToday) {
  // The 24-character user becomes "someone_wi", and 13 staff means 12 sample members plus the
  // user.
  ASSERT_EQ(make({.sample = true, .user = "someone_with_a_long_name"}), 0) << err.str();
  const int32_t today = clock.today();
  OfficeFiles o(engine, dir.path());
  for (storage::DataFile* f : o.all()) {
    f->SHARE();
    ASSERT_EQ(engine.error_code(), 0) << f->def().name();
    EXPECT_GT(f->RECORDS(), 0) << f->def().name();
    auto problems = key_trees_problems(*f);
    // On failure only the first reported problem is printed.
    EXPECT_TRUE(problems.empty()) << f->def().name() << ": " << (problems.empty() ? "" : problems[0]);
  }

  // The user, cut to a nickname's 10 characters, is staff and the manager.
  EXPECT_EQ(o.STF.RECORDS(), 13);
  o.STF.NICKNAME = "someone_wi";
  o.STF.GET(o.STF.NICKNAME_KEY);
  EXPECT_EQ(engine.error_code(), 0);
  // Reads record number 1, the configuration record, directly.
  o.TAV.GET(1);
  ASSERT_EQ(engine.error_code(), 0);
  EXPECT_EQ(o.TAV.MANAGER_ID.str(), "someone_wi");
  EXPECT_EQ(o.TAV.CHANGE_TOGGLE, 0);
  EXPECT_FALSE(o.TAV.OFFICE_NAME.blank());

  // All three shifts occur, and every member has a phone number and working hours.
  std::set<std::string> shifts;
  each(o.STF, [&] {
    shifts.insert(o.STF.SHIFT.str());
    EXPECT_NE(int64_t{o.STF.PHONE_NUMBER}, 0);
    EXPECT_NE(int32_t{o.STF.HOURS_FROM}, 0);
  });
  EXPECT_EQ(shifts, (std::set<std::string>{"D", "E", "N"}));

  // Only open sign-outs count; dates are day numbers, so today - 1 is yesterday.
  int out_today = 0, out_yesterday = 0;
  each(o.SGN, [&] {
    if (o.SGN.RETURN_DATE != 0) return;
    if (o.SGN.OUT_DATE == today) ++out_today;
    if (o.SGN.OUT_DATE == today - 1) ++out_yesterday;
  });
  // At least two people out today and one carried over from yesterday and still out.
  EXPECT_GE(out_today, 2);
  EXPECT_GE(out_yesterday, 1);

  each(o.HOL, [&] { EXPECT_EQ(storage::split_date(o.HOL.DATE).year, 2026); });
  o.HOL.DATE = make_date(11, 26, 2026);  // the fourth Thursday
  o.HOL.GET(o.HOL.DATE_KEY);
  EXPECT_EQ(engine.error_code(), 0);
  EXPECT_EQ(o.HOL.NAME.str(), "Thanksgiving Day");

  // Found by its one-letter code through CODE_KEY.
  o.MUL.CODE = "V";
  o.MUL.GET(o.MUL.CODE_KEY);
  ASSERT_EQ(engine.error_code(), 0);
  EXPECT_EQ(o.MUL.REASON.str(), "Vacation");

  bool covers_today = false;
  // Inclusive at both ends: a vacation covering today counts.
  each(o.VAC, [&] { covers_today |= o.VAC.START_DATE <= today && today <= o.VAC.ENDING_DATE; });
  EXPECT_TRUE(covers_today);

  // The manager's messages, numbered from 1, with their memo lines.
  o.NTE.PERSON = "someone_wi";
  o.NTE.NUMBER = 1;
  o.NTE.GET(o.NTE.PERSON_KEY);
  ASSERT_EQ(engine.error_code(), 0);
  EXPECT_FALSE(o.NTE.NOTE_LINE[0].blank());
  // Dated from the fake clock's today.
  EXPECT_EQ(o.NTE.DATE, today);
}

// "jane" matches the sample JANE whatever the case, so she is replaced rather than added: still 12
// staff, with the user's own spelling stored.
TEST_F(OfficeSetup, UserWhoIsASampleNicknameTakesThatPlace) {
  ASSERT_EQ(make({.sample = true, .user = "jane"}), 0) << err.str();
  OfficeFiles o(engine, dir.path());
  o.STF.SHARE();
  EXPECT_EQ(o.STF.RECORDS(), 12);
  o.STF.NICKNAME = "JANE";
  o.STF.GET(o.STF.NICKNAME_KEY);
  ASSERT_EQ(engine.error_code(), 0);
  EXPECT_EQ(o.STF.NICKNAME.str(), "jane");
  o.TAV.GET(1);
  EXPECT_EQ(o.TAV.MANAGER_ID.str(), "jane");
}

// Without a user, the manager named in TAV is one of the 12 sample staff.
TEST_F(OfficeSetup, SampleWithoutUserHasAManagerOnTheStaff) {
  ASSERT_EQ(make({.sample = true}), 0) << err.str();
  OfficeFiles o(engine, dir.path());
  o.TAV.GET(1);
  ASSERT_EQ(engine.error_code(), 0);
  o.STF.NICKNAME = o.TAV.MANAGER_ID;
  o.STF.GET(o.STF.NICKNAME_KEY);
  EXPECT_EQ(engine.error_code(), 0);
  EXPECT_EQ(o.STF.RECORDS(), 12);
}

// Each case lists text the summary must contain: a directory with a blank or quote is
// single-quoted for the shell, a quote written as '\''; the board command is used as given; every
// summary mentions F1.
TEST(SetupSummary, SaysWhatWasMadeAndHowToStartTheBoard) {
  struct Case {
    SetupRequest request;
    std::string tav;
    std::vector<std::string> says;
  };
  const std::vector<Case> cases = {
      {{.dir = "/shared/office"}, "tav",
       {"Made a new office in /shared/office: the eight data files",
        "    cd /shared/office && SNAME=YOUR_NICKNAME tav\n"}},
      {{.dir = "my office", .sample = true, .user = "ann"}, "/src/build/board/tav",
       {"Made a demo office in my office:", "as " + sample_manager("ann") + ", its system manager",
        "    cd 'my office' && SNAME=" + sample_manager("ann") + " /src/build/board/tav\n"}},
      {{.dir = "it's", .sample = true}, "tav", {"    cd 'it'\\''s' && SNAME=" + sample_manager("") + " tav\n"}},
  };
  for (const Case& c : cases) {
    const std::string text = setup_summary(c.request, c.tav);
    for (const std::string& part : c.says) EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
    EXPECT_NE(text.find("F1"), std::string::npos);
  }
}

}  // namespace
}  // namespace tav::data
