// The standard form: adds, changes or deletes one record of one file through a window of fields
// bound to the file's record buffer. Every form of the program runs on it: the request code in
// ACTION, the mode message on the status line, the field loop, the unique-field check, and the
// store step, which re-reads the record under a hold to notice what another station changed.
//
// A form is given its window, the file, the field to return to after a refusal, the fields
// that must be unique in a key, and its own field rules:
//
//   FormDesc desc;
//   desc.window = staff_window(st);      // fields bound to st.STF's record buffer
//   desc.file = &st.STF;
//   desc.unique = {{kNicknameField, &st.STF.NICKNAME_KEY}};
//   desc.field_rules = [&](StandardForm& f) { ... f.field(), f.key(), f.select(n) ... };
//   run_standard_form(st, desc);          // ACTION kDone afterwards when the record was stored
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "kit/request.h"
#include "storage/data_file.h"
#include "ui/keys.h"
#include "ui/var.h"
#include "ui/window.h"
#include "ui/window_desc.h"

namespace tav {

class Station;
class StandardForm;

// The mode messages and the refusals of the field loop and the store step.
constexpr std::string_view kWillBeAdded = "Record will be Added";
constexpr std::string_view kWillBeChanged = "Record will be Changed";
constexpr std::string_view kPressEnterToDelete = "Press Enter to Delete";
constexpr std::string_view kDuplicateEntry = "CREATES DUPLICATE ENTRY";
constexpr std::string_view kChangedByAnother = "CHANGED BY ANOTHER STATION";

// An input field whose value no other record may have in a unique key.
struct UniqueField {
  int field = 0;
  storage::Key* key = nullptr;
};

struct FormDesc {
  ui::WindowDesc window;  // input fields numbered from 1, bound to the file's record buffer
  storage::DataFile* file = nullptr;
  int first_input = 1;    // where the cursor goes after a conflict or a duplicate key
  // Where a delete waits for its confirmation (window row and column; 0 for the window's
  // top-left corner).
  int delete_row = 0, delete_col = 0;
  std::vector<UniqueField> unique;
  std::vector<int> alerts;  // alerted besides Ctrl+Enter and Ctrl+Esc; go to on_alert
  // Runs whenever input ends on an input field (not for Ctrl+Esc, Ctrl+Enter, the alerted keys
  // or the completion point). Without a select() the cursor moves on as the key says.
  std::function<void(StandardForm&)> field_rules;
  std::function<void(StandardForm&)> on_alert;
  // Runs once, when the window is open and shows the record.
  std::function<void(StandardForm&)> on_open;
  // Bytes of the record that other stations change on their own (the configuration record's
  // change toggle): the check for changes by another station ignores them, and the write
  // keeps them as they stand in the file.
  struct ByteRange {
    size_t offset = 0, length = 0;
  };
  std::vector<ByteRange> kept_as_stored;
  // Runs before a delete is confirmed: false when the user took it back (the form is left).
  std::function<bool(StandardForm&)> before_delete;
};

class StandardForm {
 public:
  StandardForm(Station& st, const FormDesc& desc);
  StandardForm(const StandardForm&) = delete;
  StandardForm& operator=(const StandardForm&) = delete;

  // Runs until the record is stored (ACTION kDone) or the user leaves (ACTION as it was given).
  void run();

  // ---- For the field rules ----
  Station& station() { return st_; }
  ui::Window& window() { return window_; }
  int field() const { return window_.field(); }
  int key() const { return window_.key(); }
  // Esc leaves a field without taking what was typed; every other key takes it.
  bool value_taken() const;
  bool going_back() const;  // Esc, Up or Shift+Tab
  Request store_mode() const { return mode_; }
  Request request() const { return request_; }  // the request code the form was called with

  void select(int field) { window_.select(field); }
  // Enters the field where input ended once more.
  void again() { window_.select_current(); }
  // Leaves the form without storing, as Esc on the first field does.
  void leave() { leaving_ = true; }
  // True while Ctrl+Enter runs through the fields towards the completion point.
  bool completing() const { return window_.completing() || key() == ui::kNoKey; }
  // A refusal: the message stays on the status line until the next field is completed, the
  // speaker beeps and the cursor goes to `field`.
  void refuse(std::string_view message, int field);
  // The record as the form loaded it (the copy the store step compares with).
  const std::vector<uint8_t>& kept_record() const { return kept_; }

 private:
  enum class Outcome { kGoOn, kStored, kLeft };
  void set_mode_message();
  bool duplicate_in(storage::Key& key);
  Outcome confirm_delete();
  Outcome store();
  void take_copy();
  // The record just re-read differs from the kept copy.
  bool changed_meanwhile() const;
  void load(const std::vector<uint8_t>& rec, const std::vector<uint8_t>& memo);
  [[noreturn]] void stop();

  Station& st_;
  const FormDesc& desc_;
  storage::DataFile& file_;
  ui::Window window_;
  Request request_ = Request::kDone;
  Request mode_ = Request::kAdd;
  int32_t record_number_ = 0;
  std::vector<uint8_t> kept_, kept_memo_;
  bool keep_message_ = false;
  bool keep_screen_ = false;  // the fields show what was typed, not yet taken
  bool leaving_ = false;
};

// Opens the form on the record buffer of desc.file and runs it.
void run_standard_form(Station& st, const FormDesc& desc);

// A prompt that waits for Enter (a stop before the completion point, or the completion point's
// own stop), run when input ends on it: Enter, a Ctrl+Enter run and the keys that go back pass;
// any other key beeps and the cursor stays on the prompt.
void enter_only_prompt(StandardForm& f, int prompt_field);

// Fields of record buffers bound for the screen: LONG values (numbers, DATE, TIME) and
// DECIMAL(D,0) numbers. Text fields bind with ui::bind.
ui::VarPtr bind_long(storage::Long& v);
template <int D>
ui::VarPtr bind_decimal(storage::Decimal<D>& v) {
  return ui::bind_bcd(&v, D);
}

}  // namespace tav
