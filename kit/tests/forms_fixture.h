// What the tests of the standard list and form share: a small file of people (a unique name in
// a case-insensitive key, a telephone number unique in a key of its own, a note) in a scratch
// office, a list and a form over it, and stations on the scripted screen.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kit/standard_form.h"
#include "kit/standard_list.h"
#include "kit/tests/station_fixture.h"
#include "storage/data_file.h"
#include "storage/tests/scratch_dir.h"
#include "ui/window_desc.h"

namespace tav::testing {

#pragma pack(push, 1)
struct PeopleRecord {
  storage::Str<10> NAME;
  storage::Long PHONE;
  storage::Str<20> NOTE;
};
#pragma pack(pop)

inline const storage::FileDef& people_def() {
  static const storage::FileDef def({
      .name = "PEOPLE.DAT",
      .prefix = "PPL",
      .flags = storage::kFlagReuse,
      .record_length = sizeof(PeopleRecord),
      .fields = {TAV_FIELD(PeopleRecord, NAME), TAV_FIELD(PeopleRecord, PHONE),
                 TAV_FIELD(PeopleRecord, NOTE)},
      .keys = {{"NAME_KEY", storage::kKeyCaseInsensitive, {"NAME"}},
               {"PHONE_KEY", storage::kKeyCaseInsensitive, {"PHONE"}}},
  });
  return def;
}

struct PeopleFile : storage::File<PeopleRecord> {
  explicit PeopleFile(storage::Engine& e) : File(e, people_def()) {}
  storage::Key NAME_KEY{*this, 0};
  storage::Key PHONE_KEY{*this, 1};
};

// Form fields.
constexpr int kNameField = 1;
constexpr int kPhoneField = 2;
constexpr int kNoteField = 3;

// One station with the people file open shared, and the list and form over it.
struct PeopleStation : ScriptedStation {
  explicit PeopleStation(const std::string& dir) : people(st.engine()) {
    people.set_name(dir + "/PEOPLE.DAT");
    people.SHARE();
    form_desc.window = form_window();
    form_desc.file = &people;
    form_desc.delete_row = 5;
    form_desc.delete_col = 20;
    form_desc.unique = {{kNameField, &people.NAME_KEY}};
    list_desc.window = list_window();
    list_desc.file = &people;
    list_desc.key = &people.NAME_KEY;
    list_desc.row = [this](Station&) { return people.NAME.str(); };
    list_desc.locator = ListLocator{6, 8};
    list_desc.form = [this](Station& s) {
      ++forms_called;
      run_standard_form(s, form_desc);
    };
  }

  ui::WindowDesc form_window() {
    ui::WindowDesc w;
    w.rows = 7, w.cols = 40, w.row = 2, w.col = 40;
    w.boxes = {ui::frame(1, 1, 7, 40)};
    w.texts = {ui::label(2, 3, "Name :"), ui::label(3, 3, "Phone:"), ui::label(4, 3, "Note :")};
    w.fields = {ui::entry(2, 10, ui::fmt::text(10), ui::bind(people.NAME)),
                ui::entry(3, 10, ui::fmt::number(8, true), bind_long(people.PHONE)),
                ui::entry(4, 10, ui::fmt::text(20), ui::bind(people.NOTE))};
    return w;
  }
  // Three rows, so that paging shows with a few records; the locator on row 6.
  static ui::WindowDesc list_window() {
    ui::WindowDesc w;
    w.rows = 8, w.cols = 30, w.row = 2, w.col = 2;
    w.boxes = {ui::frame(1, 1, 8, 30)};
    w.texts = {ui::label(6, 2, "Find:")};
    w.fields = {ui::list(2, 2, 3, 20)};
    return w;
  }

  // The rows the list shows now (screen rows 3 to 5 from column 3).
  std::vector<std::string> shown_rows() const {
    std::vector<std::string> out;
    for (int r = 3; r <= 5; ++r) {
      std::string t = text(r, 3, 20);
      while (!t.empty() && t.back() == ' ') t.pop_back();
      out.push_back(t);
    }
    return out;
  }
  // The row under the select bar (1-based), 0 when none is highlighted.
  int bar_row() const {
    for (int r = 3; r <= 5; ++r) {
      if (attr(r, 3) == ui::reverse(ui::kNormalAttr)) return r - 2;
    }
    return 0;
  }

  void add(const std::string& name, int32_t phone = 0, const std::string& note = "") {
    people.CLEAR();
    people.NAME = name;
    people.PHONE = phone;
    people.NOTE = note;
    people.ADD();
    ASSERT_EQ(st.engine().error_code(), 0) << name;
  }
  // Reads the record with this name into the buffer; false when there is none.
  bool find(const std::string& name) {
    people.NAME = name;
    people.GET(people.NAME_KEY);
    return st.engine().error_code() == 0;
  }
  // Runs `f` once at the next "Idle" of the script (another station's work meanwhile).
  void on_next_idle(std::function<void()> f) {
    auto once = std::make_shared<bool>(false);
    st.ui().set_idle([f = std::move(f), once] {
      if (*once) return;
      *once = true;
      f();
    });
  }

  PeopleFile people;
  FormDesc form_desc;
  ListDesc list_desc;
  int forms_called = 0;
};

// An office directory with an empty people file.
struct PeopleOffice {
  PeopleOffice() {
    storage::Engine engine;
    PeopleFile f(engine);
    f.set_name(dir.file("PEOPLE.DAT"));
    f.create_for_installation();
    f.CLOSE();
  }
  storage::testing::ScratchDir dir;
};

}  // namespace tav::testing
