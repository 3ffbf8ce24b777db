// Field-by-field input driven by scripted keys: field order, stops, alerted keys, selection,
// completion, editing keys, choices, menus, text boxes.
#include <gtest/gtest.h>

#include <cstring>

#include "ui/keys.h"
#include "ui/scripted_backend.h"
#include "storage/date_time.h"
#include "ui/storage_date_time_codec.h"
#include "ui/ui.h"
#include "ui/window.h"

namespace tav::ui {
namespace {

int32_t day_number(int m, int d, int y) { return storage::make_date(m, d, y); }

struct Fixture {
  ScriptedBackend backend;
  StorageDateTimeCodec codec;
  Ui ui{backend, codec};
};

// A record buffer as the board keeps them.
struct Signout {
  char person[10];
  int32_t out_date = 0;
  int32_t out_time = 0;
  char reason[30];
  char am_pm[2];
  Signout() {
    std::memset(person, ' ', sizeof person);
    std::memset(reason, ' ', sizeof reason);
    std::memset(am_pm, ' ', sizeof am_pm);
  }
};

std::string str(const char* p, size_t n) { return std::string(p, n); }

constexpr uint8_t kForm = attr(kBlue, kLightGrey);

// Stops, four entries, a choice and a closing prompt, as the sign-out form lays them out.
WindowDesc signout_form(Signout& r) {
  WindowDesc s;
  s.rows = 12;
  s.cols = 52;
  s.color = kForm;
  s.help = "tav_upd";
  s.boxes = {shadowed(1, 1, 9, 48)};
  s.dividers = {divider(3)};
  s.fields = {
      stop(4, 47),                                            // 1
      stop(4, 14),                                            // 2
      entry(4, 15, fmt::text(10), bind(r.person)),            // 3
      entry(5, 15, fmt::mmddyyyy(), bind(r.out_date)),        // 4
      entry(5, 29, fmt::hhmm(), bind(r.out_time)),            // 5
      entry(6, 15, fmt::text(30), bind(r.reason)),            // 6
      choice(7, 33, fmt::text(2), bind(r.am_pm), {{7, 36, "AM", {}}, {7, 38, "PM", {}}}),  // 7
      stop(8, 8),                                             // 8
  };
  return s;
}

struct Step {
  int field;
  int key;
  bool operator==(const Step&) const = default;
};

// Runs input until the completion point or until `stop_at` returns true; records every return.
std::vector<Step> run(Window& w, int limit = 50) {
  std::vector<Step> steps;
  while (limit-- > 0) {
    w.accept();
    steps.push_back({w.field(), w.key()});
    if (w.field() == w.completion_field()) break;
  }
  return steps;
}

TEST(FieldInput, FormRunsFieldByFieldToCompletion) {
  Fixture f;
  Signout r;
  f.backend.add({"jo", "Enter", "03/14/1991", "Enter", "14:30", "Tab", "Lunch", "Enter", "p",
                 "Enter", "Enter"});
  Window w(f.ui, signout_form(r));
  std::vector<Step> steps = run(w);
  // The first visit passes the two stops without waiting for a key.
  std::vector<Step> want = {{1, kNoKey}, {2, kNoKey}, {3, kEnter}, {4, kEnter}, {5, kTab},
                            {6, kEnter}, {7, kEnter}, {8, kEnter}, {9, kNoKey}};
  EXPECT_EQ(steps, want);
  EXPECT_EQ(str(r.person, 10), "jo        ");
  EXPECT_EQ(r.out_date, day_number(3, 14, 1991));
  EXPECT_EQ(r.out_time, 14 * 360000 + 30 * 6000 + 1);
  EXPECT_EQ(str(r.reason, 5), "Lunch");
  EXPECT_EQ(str(r.am_pm, 2), "PM");
  EXPECT_EQ(f.backend.keys_left(), 0u);
  // The values stand on the screen in their formats.
  EXPECT_EQ(w.text_at(5, 15, 10), "03/14/1991");
  EXPECT_EQ(w.text_at(7, 33, 2), "PM");
}

TEST(FieldInput, BackwardKeysAndStopsOnTheWayBack) {
  Fixture f;
  Signout r;
  // Esc in the date goes back to the person; Up there goes back through both stops, which pass
  // with the key that sent input back.
  f.backend.add({"Esc", "Up"});
  Window w(f.ui, signout_form(r));
  w.select(4);
  std::vector<Step> steps;
  for (int i = 0; i < 4; ++i) {
    w.accept();
    steps.push_back({w.field(), w.key()});
  }
  std::vector<Step> want = {{4, kEsc}, {3, kUp}, {2, kUp}, {1, kUp}};
  EXPECT_EQ(steps, want);
  // Back at the first field there is nowhere further back: the stop now waits for a key.
  f.backend.add({"Enter"});
  w.accept();
  EXPECT_EQ((Step{w.field(), w.key()}), (Step{1, kEnter}));
}

TEST(FieldInput, AlertedKeysEndTheWaitWithoutTakingTheValue) {
  Fixture f;
  Signout r;
  std::memcpy(r.reason, "Dentist", 7);
  f.backend.add({"Doctor", "Ctrl+Enter"});
  Window w(f.ui, signout_form(r));
  w.alert({kCtrlEnter, kCtrlEsc});
  w.select(6);
  w.accept();
  EXPECT_EQ(w.field(), 6);
  EXPECT_EQ(w.key(), kCtrlEnter);
  EXPECT_EQ(str(r.reason, 7), "Dentist");  // not taken yet
  EXPECT_EQ(w.text_at(6, 15, 7), "Doctor ");  // but still on the screen
  EXPECT_EQ(w.selected(), 6);                 // and the same field comes next
  // Taking all values from the screen stores what was typed.
  EXPECT_TRUE(w.update());
  EXPECT_EQ(str(r.reason, 7), "Doctor ");
  // Redisplay shows the variables again.
  std::memcpy(r.reason, "Away   ", 7);
  w.display();
  EXPECT_EQ(w.text_at(6, 15, 7), "Away   ");
}

TEST(FieldInput, CompletionRunsThroughTheRemainingFieldsWithoutWaiting) {
  Fixture f;
  Signout r;
  f.backend.add({"Ctrl+Enter"});
  Window w(f.ui, signout_form(r));
  w.alert(kCtrlEnter);
  w.select(4);
  w.accept();
  ASSERT_EQ(w.key(), kCtrlEnter);
  w.update();
  w.select_completion();
  std::vector<Step> steps = run(w);
  std::vector<Step> want = {{4, kNoKey}, {5, kNoKey}, {6, kNoKey}, {7, kNoKey}, {8, kNoKey}, {9, kNoKey}};
  EXPECT_EQ(steps, want);
  EXPECT_FALSE(w.completing());
  // After the completion point input starts over at the first field.
  EXPECT_EQ(w.selected(), 1);
}

TEST(FieldInput, SelectingAFieldStopsTheCompletionRun) {
  Fixture f;
  Signout r;
  Window w(f.ui, signout_form(r));
  w.select(5);
  w.select_completion();
  w.accept();
  EXPECT_TRUE(w.completing());
  EXPECT_EQ(w.field(), 5);
  w.select(3);  // a check failed: back to the person
  EXPECT_FALSE(w.completing());
  f.backend.add({"Enter"});
  w.accept();
  EXPECT_EQ((Step{w.field(), w.key()}), (Step{3, kEnter}));
}

// ---- Editing ----

struct EditCase {
  const char* name;
  std::vector<std::string> keys;
  const char* result;
};

// What a text field holding `initial` holds after `keys`.
std::string edited(const std::string& initial, const Format& format, const std::vector<std::string>& keys) {
  Fixture f;
  std::string buffer = initial;
  WindowDesc s;
  s.rows = 3;
  s.cols = 20;
  s.fields = {entry(2, 2, format, bind_string(buffer, initial.size()))};
  f.backend.add(std::vector<std::string>(keys));
  Window w(f.ui, s);
  w.accept();
  return buffer;
}

TEST(FieldEditing, EditingKeysInAnEntryField) {
  const EditCase cases[] = {
      {"typing a fresh field replaces it", {"ab", "Enter"}, "ab        "},
      {"End then typing appends", {"End", "X", "Enter"}, "HELLOX    "},
      {"overwrite after moving", {"Right", "a", "Enter"}, "HaLLO     "},
      {"Ins inserts", {"Right", "Ins", "Z", "Enter"}, "HZELLO    "},
      {"Ins twice overwrites again", {"Ins", "Ins", "Right", "Z", "Enter"}, "HZLLO     "},
      {"Backspace", {"End", "Backspace", "Enter"}, "HELL      "},
      {"Backspace on entering takes the last character", {"Backspace", "Enter"}, "HELL      "},
      {"Backspaces on entering, then typing",
       {"Backspace", "Backspace", "Backspace", "Backspace", "Backspace", "x", "Enter"}, "x         "},
      {"Del", {"Home", "Del", "Enter"}, "ELLO      "},
      {"Left", {"End", "Left", "Left", "Del", "Enter"}, "HELO      "},
      {"Esc keeps the old value", {"xyz", "Esc"}, "HELLO     "},
      {"upper-case field", {"zz", "Enter"}, nullptr},
  };
  for (const EditCase& c : cases) {
    bool upper = c.result == nullptr;
    EXPECT_EQ(edited("HELLO     ", upper ? fmt::upper(10) : fmt::text(10), c.keys), upper ? "ZZ        " : c.result)
        << c.name;
  }
}

// A field typed to its last cell: the editing keys work on what was typed, the last character
// included.
TEST(FieldEditing, AFullFieldIsEditedFromItsEnd) {
  const EditCase cases[] = {
      {"five Backspaces empty a full field", {"12:30", "Backspace", "Backspace", "Backspace",
                                              "Backspace", "Backspace", "Enter"}, "     "},
      {"Backspace takes the last character", {"12:30", "Backspace", "Enter"}, "12:3 "},
      {"two Backspaces and retyping", {"12:30", "Backspace", "Backspace", "45", "Enter"},
       "12:45"},
      {"End on a full field, then Backspace", {"Home", "End", "Backspace", "Enter"}, "ABCD "},
      {"Left from the end lands before the last", {"12:30", "Left", "Del", "Enter"}, "12:0 "},
      {"typing on a full field replaces its last", {"12:30", "9", "Enter"}, "12:39"},
  };
  for (const EditCase& c : cases) EXPECT_EQ(edited("ABCDE", fmt::text(5), c.keys), c.result) << c.name;
}

// A window at the screen's top left holding one field at row 2, column 2.
WindowDesc one_field(FieldDesc field) {
  WindowDesc s;
  s.rows = 3;
  s.cols = 20;
  s.row = 1;
  s.col = 1;
  s.fields = {std::move(field)};
  return s;
}

TEST(FieldEditing, FiveBackspacesAfterAFullTimeLeaveItEmpty) {
  Fixture f;
  int32_t time = 0;
  f.backend.add({"09:15", "Backspace", "Backspace", "Backspace", "Backspace", "Backspace"});
  Window w(f.ui, one_field(entry(2, 2, fmt::hhmm(), bind(time))));
  EXPECT_THROW(w.accept(), ScriptExhausted);
  EXPECT_EQ(screen_text(f.backend.screen(), 2, 2, 5), "     ");
  EXPECT_EQ(f.backend.screen().cursor_col + 1, 2);  // back at the field's first cell
}

TEST(FieldEditing, ShortAndHalfTypedDatesAreRefusedNotFatal) {
  for (const char* typed : {"6", "12", "12/", "1/2/", "/", "123"}) {
    Fixture f;
    int32_t date = day_number(1, 2, 1990);
    f.backend.add({typed, "Enter"});
    Window w(f.ui, one_field(entry(2, 2, fmt::mmddyy(), bind(date))));
    EXPECT_THROW(w.accept(), ScriptExhausted) << typed;  // still in the field, for a correction
    EXPECT_EQ(f.backend.beeps(), 1) << typed;
    EXPECT_EQ(date, day_number(1, 2, 1990)) << typed;
  }
}

TEST(FieldEditing, InvalidDateIsRefusedWithABeepAndTheCursorStays) {
  Fixture f;
  int32_t date = day_number(1, 2, 1990);
  WindowDesc s;
  s.rows = 3;
  s.cols = 20;
  s.row = 1;
  s.col = 1;
  s.fields = {entry(2, 5, fmt::mmddyyyy(), bind(date))};
  f.backend.add({"13/45/1991", "Enter"});
  Window w(f.ui, s);
  EXPECT_THROW(w.accept(), ScriptExhausted);  // still waiting in the field
  EXPECT_EQ(f.backend.beeps(), 1);
  EXPECT_EQ(date, day_number(1, 2, 1990));
  const ScreenImage& shown = f.backend.screen();
  EXPECT_TRUE(shown.cursor_visible);
  EXPECT_EQ(shown.cursor_row + 1, 2);
  EXPECT_EQ(shown.cursor_col + 1, 5 + 9);  // on the field, after the typed text
  EXPECT_EQ(screen_text(shown, 2, 5, 10), "13/45/1991");

  // Correcting it is accepted.
  f.backend.add({"Home", "03/14", "Enter"});
  w.accept();
  EXPECT_EQ(w.key(), kEnter);
  EXPECT_EQ(date, day_number(3, 14, 1991));
  EXPECT_EQ(f.backend.beeps(), 1);
}

TEST(FieldEditing, FieldBeingEditedIsShownInReverseColours) {
  Fixture f;
  char name[4] = {'a', 'b', ' ', ' '};
  WindowDesc s;
  s.rows = 3;
  s.cols = 10;
  s.row = 1;
  s.col = 1;
  s.color = attr(kWhite, kBlue);
  s.fields = {entry(2, 2, fmt::text(4), bind(name))};
  Window w(f.ui, s);
  EXPECT_THROW(w.accept(), ScriptExhausted);
  EXPECT_EQ(f.backend.screen().at(1, 1).attr, attr(kBlue, kLightGrey));
  EXPECT_EQ(f.backend.screen().at(1, 5).attr, attr(kWhite, kBlue));  // just past the field
}

// ---- Choices, menus, text boxes ----

TEST(Choice, StoresTheChosenTextCutToTheVariable) {
  Fixture f;
  char shift[1] = {' '};
  WindowDesc s;
  s.rows = 5;
  s.cols = 40;
  s.row = 1;
  s.col = 1;
  s.color = attr(kBlue, kCyan);
  s.fields = {choice(2, 17, fmt::text(1), bind(shift),
                     {{2, 20, "Days", {}}, {2, 25, "Evenings", {}}, {2, 34, "Nights", {}}})};
  // Passing the group without choosing keeps a blank.
  f.backend.add({"Enter"});
  Window w(f.ui, s);
  w.accept();
  EXPECT_EQ(shift[0], ' ');
  // Moving on chooses; the chosen text is drawn in reverse colours.
  f.backend.add({"Right", "Right", "Enter"});
  w.select(1);
  w.accept();
  EXPECT_EQ(shift[0], 'E');
  EXPECT_EQ(w.choice(1), 2);
  EXPECT_EQ(w.attr_at(2, 25), reverse(attr(kBlue, kCyan)));
  EXPECT_EQ(w.attr_at(2, 20), attr(kBlue, kCyan));
  // A letter chooses the entry it starts.
  f.backend.add({"n", "Enter"});
  w.select(1);
  w.accept();
  EXPECT_EQ(shift[0], 'N');
  // Shown again from the variable.
  shift[0] = 'D';
  w.display();
  EXPECT_EQ(w.choice(1), 1);
  EXPECT_EQ(w.text_at(2, 17, 1), "D");
}

TEST(Menu, MovesTheHighlightAndEnterChooses) {
  Fixture f;
  std::string current(32, ' ');
  std::vector<Item> items;
  const char* names[] = {"Today's Calendar", "Monthly Calendar", "Future Calendar"};
  for (int i = 0; i < 3; ++i) items.push_back({5 + i, 3, names[i], {}});
  WindowDesc s;
  s.rows = 10;
  s.cols = 22;
  s.color = attr(kBlue, kLightGrey);
  s.boxes = {frame(1, 1, 10, 20)};
  s.fields = {menu(items, 16, bind_string(current, 32))};
  f.backend.add({"Down", "Down", "Down", "Up", "Enter"});
  Window w(f.ui, s);
  w.accept();
  EXPECT_EQ(w.key(), kEnter);
  EXPECT_EQ(w.choice(1), 3);  // wraps round from the last entry to the first and back
  EXPECT_EQ(current.substr(0, 15), "Future Calendar");
  EXPECT_EQ(w.attr_at(7, 3), reverse(attr(kBlue, kLightGrey)));
  EXPECT_EQ(w.attr_at(7, 18), reverse(attr(kBlue, kLightGrey)));  // the whole 16 columns
  EXPECT_EQ(w.attr_at(5, 3), attr(kBlue, kLightGrey));
  f.backend.add({"Esc"});
  w.select(1);
  w.accept();
  EXPECT_EQ(w.key(), kEsc);
}

TEST(TextBox, LinesOfANoteAreTypedAndStored) {
  Fixture f;
  char note[300];
  std::memset(note, ' ', sizeof note);
  WindowDesc s;
  s.rows = 10;
  s.cols = 40;
  s.row = 1;
  s.col = 1;
  s.fields = {text_box(2, 3, 6, 30, bind_text(note, 180)), stop(9, 3)};
  f.backend.add({"Call back", "Enter", "urgent", "Down", "Down", "Up", "x", "Tab"});
  Window w(f.ui, s);
  w.accept();
  EXPECT_EQ(w.key(), kTab);
  EXPECT_EQ(str(note, 9), "Call back");
  EXPECT_EQ(str(note + 30, 6), "urgent");
  // Down, Down, Up from the second line puts the cursor on the third line, at column 7.
  EXPECT_EQ(str(note + 60, 30), "      x" + std::string(23, ' '));
  EXPECT_EQ(str(note + 90, 30), std::string(30, ' '));
  EXPECT_EQ(str(note + 180, 120), std::string(120, ' '));  // lines 7 to 10 untouched
  EXPECT_EQ(w.text_at(3, 3, 6), "urgent");
}

TEST(TextBox, TypingPastTheEndOfALineGoesOnToTheNext) {
  Fixture f;
  char note[8];
  std::memset(note, ' ', sizeof note);
  WindowDesc s;
  s.rows = 5;
  s.cols = 10;
  s.fields = {text_box(2, 2, 2, 4, bind(note))};
  f.backend.add({"abcdef", "Enter"});
  Window w(f.ui, s);
  w.accept();
  EXPECT_EQ(str(note, 8), "abcdef  ");
  EXPECT_EQ(w.field(), 1);
  EXPECT_EQ(w.selected(), 2);  // Enter on the last line leaves the box
}

}  // namespace
}  // namespace tav::ui
