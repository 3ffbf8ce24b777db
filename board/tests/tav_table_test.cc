// The board program from start to end on the scripted screen: opening the files, who the user
// is, the first run of a new office, the listed entries, paging, the owner and manager test,
// the date change, and a second station's sign-out reaching this one.
#include "board/tav_table.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "board/checker.h"
#include "board/message_marks.h"
#include "board/tav.h"
#include "board/tests/office_fixture.h"
#include "storage/date_time.h"
#include "ui/keys.h"

namespace tav {
namespace {

using storage::make_date;
using storage::make_time;
using testing::add_signout;
using testing::Office;
using testing::office_setup;
using testing::OfficeStation;
using testing::ScriptedStation;
using testing::signout;

const int32_t kToday = testing::default_today();  // Saturday 14 March 2026

std::string trimmed(std::string s) {
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// The people on the board's 16 rows as last shown.
std::vector<std::string> shown(const ScriptedStation& s) {
  std::vector<std::string> v;
  for (int r = 5; r <= 20; ++r) v.push_back(trimmed(s.text(r, 3, 10)));
  while (!v.empty() && v.back().empty()) v.pop_back();
  return v;
}

int bar_row(const ScriptedStation& s) {
  for (int r = 5; r <= 20; ++r) {
    if (s.attr(r, 2) == ui::reverse(kBoardAttr)) return r - 4;
  }
  return 0;
}

// P01 .. Pnn out today at 8:00, 8:05, ...
void add_people(Station& st, int count) {
  for (int i = 1; i <= count; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "P%02d", i);
    add_signout(st, signout(name, kToday, make_time(8, 0) + i * 5 * 6000, kToday, make_time(17, 0)));
  }
}

std::vector<std::string> people(int from, int to) {
  std::vector<std::string> v;
  for (int i = from; i <= to; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "P%02d", i);
    v.push_back(name);
  }
  return v;
}

// An office that has run before: its configuration record, with `manager` as the manager.
void configure(const Office& office, const std::string& manager) {
  OfficeStation s(office);
  s.st.TAV.CLEAR();
  s.st.TAV.MANAGER_ID = manager;
  s.st.TAV.ADD();
  ASSERT_EQ(s.st.engine().error_code(), 0);
}

TEST(Tav, FirstRunOnAnEmptyOffice) {
  Office office;
  ScriptedStation s(office_setup(office, "jo"));
  // The staff form with the user's nickname, stored at once; the configuration form, left;
  // then the empty board waits, and Esc there ends the program.
  s.backend.add({"Ctrl+Enter", "Ctrl+Esc", "Idle", "Esc"});
  TAV(s.st);
  EXPECT_EQ(s.backend.keys_left(), 0u);
  EXPECT_EQ(s.text(2, 3, 8), "User: jo");
  EXPECT_EQ(s.text(2, 27, 29), "Tavelin for       MAR 14,2026");
  EXPECT_EQ(s.text(2, 70, 9), "Saturday ");
  EXPECT_EQ(s.text(25, 32, 30), "  Waiting for Signout Entry   ");
  EXPECT_EQ(s.text(25, 1, 11), "MAR 14,2026");
  EXPECT_EQ(s.text(25, 74, 7), "F1=Help");

  OfficeStation check(office);
  EXPECT_EQ(check.st.TAV.RECORDS(), 1);
  check.st.TAV.GET(1);
  EXPECT_EQ(check.st.TAV.CHANGE_TOGGLE, 0);
  EXPECT_EQ(check.st.TAV.MANAGER_ID.str(), "jo");
  check.st.STF.NICKNAME = "JO";
  check.st.STF.GET(check.st.STF.NICKNAME_KEY);
  EXPECT_EQ(check.st.engine().error_code(), 0);
  EXPECT_EQ(check.st.STF.NICKNAME.str(), "jo");
}

TEST(Tav, UserFromTheCommandTail) {
  Office office;
  configure(office, "BOSS");
  StationSetup setup = office_setup(office, "");
  setup.command_tail = "  /3 jo smith";
  ScriptedStation s(setup);
  s.backend.add({"Idle", "Esc"});
  TAV(s.st);
  EXPECT_EQ(s.st.USER_NAME, "jo smith");
  EXPECT_EQ(s.text(2, 3, 16), "User: jo smith  ");
}

TEST(Tav, NoUserNameOrABadOneStops) {
  struct Case {
    const char* sname;
    const char* tail;
    const char* says;
  } const cases[] = {
      {"", " 1234 ", "No nickname given. Set SNAME to your staff nickname"},
      {"../etc", "", "That nickname cannot be used"},
      {"a.b/c", "", "That nickname cannot be used"},
      {"", "a\\b", "That nickname cannot be used"},
      {".hidden", "", "That nickname cannot be used"},
      {"jo\x01x", "", "That nickname cannot be used"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sname + std::string("|") + c.tail);
    Office office;
    StationSetup setup = office_setup(office, c.sname);
    setup.command_tail = c.tail;
    {
      ScriptedStation s(setup);
      s.backend.add({"C"});  // continuing ends the board all the same
      TAV(s.st);
      bool stopped = false;
      for (int r = 1; r <= 25; ++r) stopped |= s.line(r).find(c.says) != std::string::npos;
      EXPECT_TRUE(stopped);
    }
    {
      ScriptedStation s(setup);
      s.backend.add({"Q"});
      EXPECT_THROW(TAV(s.st), QuitProgram);
    }
    // Nothing was set up.
    OfficeStation check(office);
    EXPECT_EQ(check.st.TAV.RECORDS(), 0);
  }
}

// A nickname nobody on the staff list has starts the board and says so; on an office with no
// staff yet nothing is said.
TEST(Tav, UnknownNicknameIsNamedOnTheStatusLine) {
  Office office;
  configure(office, "BOSS");
  const auto status_after_start = [&](const char* user) {
    ScriptedStation s(office_setup(office, user));
    s.backend.add({"Idle", "Esc"});
    TAV(s.st);
    return s.line(25);
  };
  {
    // Someone is out, so the board does not wait on an empty page with its own message.
    OfficeStation seed(office);
    add_signout(seed.st, signout("kim", kToday, make_time(9, 0), kToday));
  }
  EXPECT_EQ(status_after_start("zed").find("Unknown nickname"), std::string::npos);
  {
    OfficeStation seed(office);
    testing::add_staff(seed.st, "amy", make_time(9, 0));
  }
  EXPECT_NE(status_after_start("zed").find("Unknown nickname: zed"), std::string::npos);
  EXPECT_EQ(status_after_start("AMY").find("Unknown nickname"), std::string::npos);
}

// A file missing, or a link planted in its place: the stop window names the file and why.
TEST(Tav, AFileThatCannotBeOpenedStopsTheProgram) {
  for (bool planted_link : {false, true}) {
    SCOPED_TRACE(planted_link ? "link" : "missing");
    Office office;
    const std::string holidays = office.dir.file("HOLIDAYS.DAT");
    const std::string said = planted_link ? "holidays: Symbolic link refused" : "holidays: FILE NOT FOUND";
    if (planted_link) {
      std::filesystem::rename(holidays, office.dir.file("elsewhere"));
      std::filesystem::create_symlink(office.dir.file("elsewhere"), holidays);
    } else {
      std::filesystem::remove(holidays);
    }
    ScriptedStation s(office_setup(office, "jo"));
    // Continuing shows the stop window again; only quitting leaves it.
    s.backend.add({"C", "C", "Q"});
    try {
      TAV(s.st);
      FAIL() << "the program went on";
    } catch (const QuitProgram& q) {
      EXPECT_EQ(std::string(q.what()), said);
    }
    EXPECT_EQ(s.backend.keys_left(), 0u);
    bool shown = false;
    for (int r = 1; r <= 25; ++r) shown |= s.line(r).find(said) != std::string::npos;
    EXPECT_TRUE(shown);
    // Row 25 still names the file being opened.
    EXPECT_EQ(s.line(25), std::string(29, ' ') + "SHARING FILE: holidays" + std::string(29, ' '));
  }
}

TEST(Tav, DamagedKeyFilesAreRebuiltAtStart) {
  Office office;
  {
    OfficeStation seed(office);
    add_people(seed.st, 3);
  }
  std::filesystem::remove(office.dir.file("SIGNOUT.K01"));
  configure(office, "BOSS");
  ScriptedStation s(office_setup(office, "jo"));
  s.run_to_end({}, [&] { TAV(s.st); });
  EXPECT_EQ(shown(s), people(1, 3));
  EXPECT_TRUE(std::filesystem::exists(office.dir.file("SIGNOUT.K01")));
}

TEST(Tav, PlannedAbsenceOnTheBoard) {
  Office office;
  configure(office, "BOSS");
  const int32_t monday = make_date(3, 16, 2026), tuesday = monday + 1;
  {
    OfficeStation seed(office, "jo", tuesday);
    testing::add_staff(seed.st, "ann", make_time(8, 30));
    testing::add_code(seed.st, "V", "Vacation");
    testing::add_vacation(seed.st, "ann", monday, monday + 2, "V");
  }
  ScriptedStation s(office_setup(office, "jo"), tuesday);
  s.run_to_end({}, [&] { TAV(s.st); });
  EXPECT_EQ(s.text(5, 2, 77), " ann        03/16/26 08:30AM VVacation                      03/19/26 08:30AM ");
  EXPECT_EQ(s.text(2, 70, 9), "Tuesday  ");
}

struct PagingCase {
  int entries;
  std::initializer_list<std::string> keys;
  std::vector<std::string> rows;
  int bar;
};

TEST(Tav, ScrollingAndPaging) {
  const PagingCase cases[] = {
      {16, {"PgDn"}, people(1, 16), 1},
      {17, {"PgDn"}, people(2, 17), 1},
      {17, {"PgDn", "PgUp"}, people(1, 16), 1},
      {20, {"Ctrl+PgDn"}, people(5, 20), 16},
      {20, {"Ctrl+PgDn", "Ctrl+PgUp"}, people(1, 16), 1},
      {20, {"End", "Down", "Down"}, people(3, 18), 16},
      {20, {"PgDn", "Home", "Up"}, people(4, 19), 1},
      {3, {"End", "Tab", "Right"}, people(1, 3), 3},
      {20, {"Tab", "Right", "Left", "Shift+Tab"}, people(1, 16), 3},
  };
  for (const PagingCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.entries) + " entries, " + std::string(*c.keys.begin()));
    Office office;
    configure(office, "BOSS");
    {
      OfficeStation seed(office);
      add_people(seed.st, c.entries);
    }
    ScriptedStation s(office_setup(office, "jo"));
    s.run_to_end(c.keys, [&] { TAV(s.st); });
    EXPECT_EQ(shown(s), c.rows);
    EXPECT_EQ(bar_row(s), c.bar);
  }
}

struct EnterCase {
  const char* user;
  const char* key;
  std::string first_row;  // the page is filled again from the entry when the form is refused
};

TEST(Tav, OnlyTheOwnerOrTheManagerOpensAnEntry) {
  const EnterCase cases[] = {
      {"jo", "Enter", "P03"},       // someone else's entry: the board repositions on it
      {"jo", "Ctrl+Enter", "P03"},
      {"p03", "Enter", "P01"},      // the owner, in another letter case: the form opens
      {"boss", "Ctrl+Enter", "P01"},  // the manager, in another letter case
  };
  for (const EnterCase& c : cases) {
    SCOPED_TRACE(std::string(c.user) + " " + c.key);
    Office office;
    configure(office, "BOSS");
    {
      OfficeStation seed(office);
      add_people(seed.st, 20);
    }
    ScriptedStation s(office_setup(office, c.user));
    s.run_to_end({"Down", "Down", c.key}, [&] { TAV(s.st); });
    EXPECT_EQ(shown(s).front(), c.first_row);
    EXPECT_EQ(s.st.SGN.PERSON.str(), "P03");  // the highlighted entry is in the record buffer
  }
}

TEST(Tav, F3ShowsAnotherDay) {
  Office office;
  configure(office, "BOSS");
  {
    OfficeStation seed(office);
    add_signout(seed.st, signout("today", kToday, make_time(9, 0), kToday));
    add_signout(seed.st, signout("monday", kToday + 2, make_time(9, 0), kToday + 2));
  }
  ScriptedStation s(office_setup(office, "jo"));
  s.run_to_end({"F3", "03/16/2026", "Enter"}, [&] { TAV(s.st); });
  EXPECT_EQ(s.st.BOARD_DATE, kToday + 2);
  EXPECT_EQ(s.text(2, 45, 11), "MAR 16,2026");
  EXPECT_EQ(s.text(2, 70, 9), "Monday   ");
  EXPECT_EQ(shown(s), (std::vector<std::string>{"today", "monday"}));
}

// An office whose manager is BOSS, with amy out today.
void amy_out(const Office& office) {
  configure(office, "BOSS");
  OfficeStation seed(office);
  add_signout(seed.st, signout("amy", kToday, make_time(9, 0), kToday));
}

// F4 on a colleague with no messages goes straight into the new-message form; once it is
// stored, the board marks the colleague with "*".
TEST(Tav, F4TakesAMessageAndTheBoardMarksThePerson) {
  Office office;
  amy_out(office);
  ScriptedStation s(office_setup(office, "jo"));
  s.run_to_end({"F4", "Enter", "Enter", "Mrs Green", "Ctrl+Enter", "Esc"}, [&] { TAV(s.st); });
  EXPECT_EQ(s.st.NTE.RECORDS(), 1);
  // Its own new mark needs no reload from the idle check.
  EXPECT_EQ(s.st.SEEN_NOTES, 1);
  EXPECT_EQ(shown(s), (std::vector<std::string>{"amy"}));
  EXPECT_EQ(s.text(5, 78, 1), "*");
}

TEST(Tav, F4AbandonedLeavesNoMessageAndNoMark) {
  Office office;
  amy_out(office);
  ScriptedStation s(office_setup(office, "jo"));
  s.run_to_end({"F4", "Esc"}, [&] { TAV(s.st); });
  EXPECT_EQ(s.st.NTE.RECORDS(), 0);
  EXPECT_EQ(s.text(5, 78, 1), " ");
  EXPECT_EQ(s.st.SEEN_NOTES, 0);
}

// An update of one's own entry leaves the person's messages; a completed sign-in clears them.
TEST(Tav, AnUpdateKeepsMessagesASignInClearsThem) {
  Office office;
  configure(office, "BOSS");
  {
    OfficeStation seed(office);
    add_signout(seed.st, signout("jo", kToday, make_time(9, 0), kToday, make_time(17, 0)));
    testing::add_message(seed.st, "jo", 1);
  }
  {
    ScriptedStation s(office_setup(office, "jo"));
    s.run_to_end({"Ctrl+Enter", "Enter", "Enter", "Lunch", "Ctrl+Enter"}, [&] { TAV(s.st); });
  }
  OfficeStation check(office);
  check.st.SGN.GET(1);
  EXPECT_EQ(check.st.SGN.REASON.str(), "Lunch");
  EXPECT_TRUE(has_messages(check.st, "jo"));
  {
    ScriptedStation s(office_setup(office, "jo"));
    s.run_to_end({"Enter", "Ctrl+Enter"}, [&] { TAV(s.st); });
  }
  check.st.SGN.GET(1);
  EXPECT_NE(check.st.SGN.RETURN_DATE, 0);
  EXPECT_FALSE(has_messages(check.st, "jo"));
}

// The form's mode message leaves with the form: neither the board nor the date change that
// follows shows "Record will be Changed" after the form was left.
TEST(Tav, TheFormsMessageDoesNotOutliveIt) {
  Office office;
  configure(office, "BOSS");
  {
    OfficeStation seed(office);
    add_signout(seed.st, signout("jo", kToday, make_time(9, 0), kToday, make_time(17, 0)));
  }
  ScriptedStation s(office_setup(office, "jo"));
  s.run_to_end({"Ctrl+Enter", "Esc", "Idle", "F3"}, [&] { TAV(s.st); });
  EXPECT_NE(s.line(11).find("Date Change"), std::string::npos);
  EXPECT_EQ(s.line(25).find("Record will be"), std::string::npos);
  EXPECT_NE(s.st.STATUS_MESSAGE, "Record will be Changed");
}

// A non-manager's Enter or Ctrl+Enter on someone else's entry says why nothing opens.
TEST(Tav, SomeoneElsesEntrySaysWhy) {
  Office office;
  configure(office, "BOSS");
  {
    OfficeStation seed(office);
    add_signout(seed.st, signout("amy", kToday, make_time(9, 0), kToday));
  }
  for (const char* key : {"Enter", "Ctrl+Enter"}) {
    ScriptedStation s(office_setup(office, "jo"));
    s.run_to_end({key}, [&] { TAV(s.st); });
    EXPECT_EQ(s.st.STATUS_MESSAGE, kNotYourEntry);
    EXPECT_NE(s.line(25).find(std::string(kNotYourEntry)), std::string::npos);
  }
}

// On an empty board F1, F2, F3 and F4 open what they open on a full one (F4: the user's own
// messages, as no entry is highlighted).
TEST(Tav, KeysOfAnEmptyBoard) {
  struct Case {
    const char* key;
    const char* shows;
  } const cases[] = {
      {"F1", "Esc Close"},
      {"F2", "Options"},
      {"F3", "Date Change"},
      {"F4", "Message #"},  // the user's own messages
  };
  Office office;
  configure(office, "BOSS");
  {
    OfficeStation seed(office);
    testing::add_message(seed.st, "BOSS", 1);
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    ScriptedStation s(office_setup(office, "BOSS"));
    // WAIT drops keys typed ahead: the key comes after a pause.
    s.run_to_end({"Idle", c.key}, [&] { TAV(s.st); });
    bool shown = false;
    for (int r = 1; r <= 25; ++r) shown |= s.line(r).find(c.shows) != std::string::npos;
    EXPECT_TRUE(shown);
  }
  // Ins still signs out, Esc still ends the board. The manager is on no staff list yet: his
  // own nickname stands in the person field.
  Office new_office;
  configure(new_office, "BOSS");
  ScriptedStation s(office_setup(new_office, "BOSS"));
  s.backend.add({"Idle", "F3", "Esc", "Idle", "Ins", "Enter", "Enter", "11:00", "Enter", "Desk", "Ctrl+Enter", "Esc"});
  TAV(s.st);
  EXPECT_EQ(s.backend.keys_left(), 0u);
  OfficeStation check(new_office);
  EXPECT_EQ(check.st.SGN.RECORDS(), 1);
}

// A backend that lets another station act at the moment this one's keyboard first waits in
// vain, just before its idle procedure runs.
class HookedBackend final : public ui::Backend {
 public:
  ui::ScriptedBackend keys;
  std::function<void()> at_first_idle;
  void present(const ui::ScreenImage& s) override { keys.present(s); }
  std::optional<int> read_key(int timeout_ms) override {
    std::optional<int> k = keys.read_key(timeout_ms);
    if (!k && timeout_ms > 0 && at_first_idle) std::exchange(at_first_idle, nullptr)();
    return k;
  }
  void beep() override { keys.beep(); }
};

TEST(Tav, AnotherStationsSignOutReloadsTheBoard) {
  Office office;
  configure(office, "BOSS");
  {
    OfficeStation seed(office);
    add_people(seed.st, 3);
  }
  OfficeStation other(office, "zed");
  HookedBackend backend;
  storage::FakeClock clock(kToday, testing::default_time());
  Station st(backend, clock, office_setup(office, "jo"));
  backend.at_first_idle = [&] { add_signout(other.st, signout("zed", kToday, make_time(7, 0), kToday)); };
  // The two Downs are typed ahead while the change is noticed: they are dropped for the reload.
  backend.keys.add({"Tab", "Idle", "Down", "Down", "Idle"});
  EXPECT_THROW(TAV(st), ui::ScriptExhausted);
  const ui::ScreenImage& screen = backend.keys.screen();
  EXPECT_EQ(ui::screen_text(screen, 25, 32, 30), "    Tavelin Being Updated     ");
  EXPECT_EQ(trimmed(ui::screen_text(screen, 5, 3, 10)), "zed");
  EXPECT_EQ(trimmed(ui::screen_text(screen, 8, 3, 10)), "P03");
  // Tab had put the bar on P02; it stays on that entry, now on row 3: a reload the user did
  // not ask for does not move it.
  EXPECT_EQ(trimmed(ui::screen_text(screen, 7, 3, 10)), "P02");
  EXPECT_EQ(screen.at(6, 1).attr, ui::reverse(kBoardAttr));
  EXPECT_EQ(screen.at(4, 1).attr, kBoardAttr);
  EXPECT_EQ(st.SEEN_COUNT, 4);
}

// A message taken or cleared on another station marks or unmarks the person on an idle board.
TEST(Tav, AnotherStationsMessagesMarkAndUnmarkAnIdleBoard) {
  Office office;
  configure(office, "BOSS");
  {
    OfficeStation seed(office);
    add_people(seed.st, 3);
  }
  OfficeStation other(office, "zed");
  for (bool taken : {true, false}) {
    SCOPED_TRACE(taken ? "taken" : "cleared");
    HookedBackend backend;
    storage::FakeClock clock(kToday, testing::default_time());
    Station st(backend, clock, office_setup(office, "jo"));
    backend.at_first_idle = [&] {
      if (taken) {
        testing::add_message(other.st, "P02", 1);
      } else {
        other.st.NTE.PERSON = "P02";
        other.st.NTE.NUMBER = 1;
        other.st.NTE.GET(other.st.NTE.PERSON_KEY);
        other.st.NTE.DELETE();
      }
    };
    backend.keys.add({"Tab", "Idle", "Idle"});
    EXPECT_THROW(TAV(st), ui::ScriptExhausted);
    const ui::ScreenImage& screen = backend.keys.screen();
    EXPECT_EQ(ui::screen_text(screen, 25, 32, 30), "    Tavelin Being Updated     ");
    EXPECT_EQ(ui::screen_text(screen, 6, 78, 1), taken ? "*" : " ");
    EXPECT_EQ(st.SEEN_NOTES, taken ? 1 : 0);
    st.TAV.GET(1);
    EXPECT_EQ(st.TAV.CHANGE_TOGGLE, 0);
  }
}

TEST(Tav, AnEntryTurnsToTheOverdueColoursWhenItsTimePassesWhileTheBoardWaits) {
  Office office;
  configure(office, "BOSS");
  const int32_t now = testing::default_time();
  {
    OfficeStation seed(office);
    add_signout(seed.st, signout("amy", kToday, make_time(7, 0), kToday + 1, make_time(17, 0)));
    add_signout(seed.st, signout("bob", kToday, make_time(7, 30), kToday, now + 6000));  // due in a minute
  }
  HookedBackend backend;
  storage::FakeClock clock(kToday, now);
  Station st(backend, clock, office_setup(office, "jo"));
  int32_t bob_attr_before = -1;
  backend.at_first_idle = [&] {
    bob_attr_before = backend.keys.screen().at(5, 39).attr;
    clock.set_time_of_day(now + 2 * 6000);
  };
  backend.keys.add({"Idle", "Idle"});
  EXPECT_THROW(TAV(st), ui::ScriptExhausted);
  const ui::ScreenImage& screen = backend.keys.screen();
  EXPECT_EQ(trimmed(ui::screen_text(screen, 6, 3, 10)), "bob");
  EXPECT_EQ(bob_attr_before, kBoardAttr);
  EXPECT_EQ(screen.at(5, 39).attr, kBoardOverdueAttr);
  EXPECT_EQ(screen.at(4, 39).attr, ui::reverse(kBoardAttr));  // amy under the bar
}

// What the board takes in as it starts: the sign-out count and the change toggle.
void seen_as_the_board_starts(Station& st) {
  st.SEEN_COUNT = st.SGN.RECORDS();
  st.TAV.GET(1);
  st.SEEN_TOGGLE = st.TAV.CHANGE_TOGGLE;
}

TEST(Checker, TheToggleProtocol) {
  Office office;
  configure(office, "BOSS");
  OfficeStation s(office);
  OfficeStation other(office, "zed");
  for (OfficeStation* o : {&s, &other}) seen_as_the_board_starts(o->st);
  ASSERT_EQ(s.st.TAV.CHANGE_TOGGLE, 0);

  // Nothing changed: only the status line.
  s.backend.add({"x"});
  CHECKER(s.st);
  EXPECT_EQ(s.st.STATUS_MESSAGE, "");
  EXPECT_EQ(s.st.ui().read_key(), 'x');

  // This station completed a form: it reloads at once, and flips the toggle in the file once
  // the toggle has stood still for kToggleQuietMs.
  s.st.change_to_announce = true;
  s.backend.add({"a", "b"});
  CHECKER(s.st);
  EXPECT_EQ(s.st.STATUS_MESSAGE, kBeingUpdatedMessage);
  EXPECT_EQ(s.st.ui().read_key(), ui::kCtrlPgUp);
  EXPECT_TRUE(s.st.reload_forced);
  EXPECT_FALSE(s.st.ui().key_waiting());
  OfficeStation check(office);
  check.st.TAV.GET(1);
  EXPECT_EQ(check.st.TAV.CHANGE_TOGGLE, 0);
  s.clock.advance_ms(kToggleQuietMs - 1);
  CHECKER(s.st);
  check.st.TAV.GET(1);
  EXPECT_EQ(check.st.TAV.CHANGE_TOGGLE, 0);
  s.clock.advance_ms(1);
  CHECKER(s.st);
  check.st.TAV.GET(1);
  EXPECT_EQ(check.st.TAV.CHANGE_TOGGLE, 1);
  EXPECT_EQ(s.st.SEEN_TOGGLE, 1);
  // Its own flip reloads nothing more.
  EXPECT_FALSE(s.st.ui().key_waiting());
  s.clock.advance_ms(kToggleQuietMs);
  CHECKER(s.st);
  EXPECT_FALSE(s.st.ui().key_waiting());

  // The other station, idle, reads the toggle from the file only every so often: then it
  // takes the new value and reloads, and writes nothing back.
  other.clock.advance_ms(kToggleReadIntervalMs - 1);
  CHECKER(other.st);
  EXPECT_FALSE(other.st.ui().key_waiting());
  other.clock.advance_ms(1);
  CHECKER(other.st);
  EXPECT_EQ(other.st.ui().read_key(), ui::kCtrlPgUp);
  EXPECT_EQ(other.st.SEEN_TOGGLE, 1);
  check.st.TAV.GET(1);
  EXPECT_EQ(check.st.TAV.CHANGE_TOGGLE, 1);

  // Both have seen the same value: however often they look, neither reloads again (no flipping
  // to and fro between stations).
  for (int i = 0; i < 3; ++i) {
    for (OfficeStation* o : {&s, &other}) {
      o->clock.advance_ms(kToggleReadIntervalMs);
      CHECKER(o->st);
      EXPECT_FALSE(o->st.ui().key_waiting());
    }
  }
  check.st.TAV.GET(1);
  EXPECT_EQ(check.st.TAV.CHANGE_TOGGLE, 1);
}

// Two colleagues sign in at two stations at the same moment while a third board stands idle.
// Two flips of the one-bit toggle in a row would put it back before the idle board looked; the
// second station instead finds the toggle moved after its change, and the first flip tells of
// both.
TEST(Checker, TwoChangesAtOnceReachAnIdleBoard) {
  Office office;
  configure(office, "BOSS");
  OfficeStation a(office, "amy"), b(office, "bob"), idle(office, "zed");
  for (OfficeStation* o : {&a, &b, &idle}) seen_as_the_board_starts(o->st);
  auto idle_reloads = [&] {
    idle.clock.advance_ms(kToggleReadIntervalMs);
    CHECKER(idle.st);
    const bool reloads = idle.st.ui().key_waiting();
    if (reloads) EXPECT_EQ(idle.st.ui().read_key(), ui::kCtrlPgUp);
    return reloads;
  };
  a.st.change_to_announce = true;
  b.st.change_to_announce = true;
  CHECKER(a.st);
  a.clock.advance_ms(10);
  CHECKER(b.st);
  EXPECT_FALSE(idle_reloads());
  a.clock.advance_ms(kToggleQuietMs);
  CHECKER(a.st);  // flips
  b.clock.advance_ms(kToggleQuietMs + 10);
  CHECKER(b.st);  // finds it moved: no second flip, and shows the other's change
  EXPECT_TRUE(b.st.reload_forced);
  OfficeStation check(office);
  check.st.TAV.GET(1);
  EXPECT_EQ(check.st.TAV.CHANGE_TOGGLE, 1);
  EXPECT_TRUE(idle_reloads());
  EXPECT_FALSE(idle_reloads());
  for (OfficeStation* o : {&a, &b}) EXPECT_FALSE(o->st.announce_pending);
}

// A change made just before the board is left still flips the toggle on the way out.
TEST(Checker, AChangeWaitingForItsFlipIsAnnouncedOnLeaving) {
  Office office;
  configure(office, "BOSS");
  for (bool checked_first : {false, true}) {
    SCOPED_TRACE(checked_first ? "after an idle check" : "before any idle check");
    OfficeStation s(office);
    seen_as_the_board_starts(s.st);
    const uint8_t before = s.st.SEEN_TOGGLE;
    s.st.change_to_announce = true;
    if (checked_first) CHECKER(s.st);
    ANNOUNCE_NOW(s.st);
    OfficeStation check(office);
    check.st.TAV.GET(1);
    EXPECT_NE(check.st.TAV.CHANGE_TOGGLE, before);
    EXPECT_FALSE(s.st.announce_pending);
    EXPECT_FALSE(s.st.change_to_announce);
  }
}

}  // namespace
}  // namespace tav
