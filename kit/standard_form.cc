/*
 * Adds, changes or deletes one record through a window of fields bound to the file's buffer. run
 * takes the store mode from ACTION, shows the record and loops over input rounds, handing each
 * ended field to the unique-key check and the form's field rules; Ctrl+Enter checks every field
 * and runs on to the completion point, where store writes. A byte copy of the record and memo,
 * taken on loading, is what store compares a re-read made under a hold with, to notice another
 * station's change. keep_message_ and keep_screen_ carry a refusal's message and the typed values
 * over one round.
 */
#include "kit/standard_form.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "kit/form_input.h"
#include "kit/station.h"
#include "storage/errors.h"
#include "ui/keys.h"
#include "ui/ui.h"

namespace tav {

// desc_ is held by reference, so the FormDesc must outlive the form.
StandardForm::StandardForm(Station& st, const FormDesc& desc)
    : st_(st), desc_(desc), file_(*desc.file), window_(st.ui(), desc.window) {}

bool StandardForm::value_taken() const { return key() != ui::kEsc; }

bool StandardForm::going_back() const {
  const int k = key();
  return k == ui::kEsc || k == ui::kUp || k == ui::kShiftTab;
}

// keep_message_ stops the next round from replacing the refusal with the mode message.
void StandardForm::refuse(std::string_view message, int field) {
  set_status(st_, message);
  keep_message_ = true;
  st_.ui().beep();
  window_.select(field);
}

// A reserved record reaches here as kAdd, set by run, so it shows "will be Added" though store
// puts it as a change; kDone and kPick show nothing.
void StandardForm::set_mode_message() {
  switch (st_.ACTION) {
    case Request::kAdd: set_status(st_, kWillBeAdded); break;
    case Request::kChange: set_status(st_, kWillBeChanged); break;
    case Request::kDelete: set_status(st_, kPressEnterToDelete); break;
    default: break;
  }
}

// The baseline changed_meanwhile compares with; a file without a memo leaves kept_memo_ empty.
void StandardForm::take_copy() {
  const uint8_t* rec = file_.record_bytes();
  kept_.assign(rec, rec + file_.def().record_length());
  if (file_.memo_bytes()) {
    const uint8_t* memo = file_.memo_bytes();
    kept_memo_.assign(memo, memo + file_.def().memo_length());
  }
}

void StandardForm::load(const std::vector<uint8_t>& rec, const std::vector<uint8_t>& memo) {
  std::memcpy(file_.record_bytes(), rec.data(), rec.size());
  // An empty memo copy leaves the memo buffer as it stands.
  if (file_.memo_bytes() && !memo.empty()) std::memcpy(file_.memo_bytes(), memo.data(), memo.size());
}

// Looks the buffer's value up without losing the edited record: a lookup reads into the buffer.
bool StandardForm::duplicate_in(storage::Key& key) {
  const uint8_t* rec = file_.record_bytes();
  std::vector<uint8_t> edited(rec, rec + file_.def().record_length()), edited_memo;
  if (file_.memo_bytes()) {
    edited_memo.assign(file_.memo_bytes(), file_.memo_bytes() + file_.def().memo_length());
  }
  file_.GET(key);
  const bool found = st_.engine().error_code() == storage::kOk;
  // Only a change finding its own record number passes: changing record 12 and finding 12 is fine,
  // finding 30 is a duplicate; in an add any match is.
  const bool duplicate = found && (mode_ == Request::kAdd || file_.POINTER() != record_number_);
  // The edits go back whatever the lookup read, so the fields keep what was typed.
  load(edited, edited_memo);
  return duplicate;
}

bool StandardForm::changed_meanwhile() const {
  return std::memcmp(file_.record_bytes(), kept_.data(), kept_.size()) != 0 ||
         (!kept_memo_.empty() && std::memcmp(file_.memo_bytes(), kept_memo_.data(), kept_memo_.size()) != 0);
}

// Declared noreturn, so no step of store after a call to it runs.
void StandardForm::stop() { st_.engine().stop(file_.path(), st_.engine().error_code()); }

StandardForm::Outcome StandardForm::store() {
  auto& engine = st_.engine();
  const uint8_t* rec = file_.record_bytes();
  // Saved because the re-read below reuses the buffer.
  std::vector<uint8_t> edited(rec, rec + file_.def().record_length()), edited_memo;
  if (file_.memo_bytes()) {
    edited_memo.assign(file_.memo_bytes(), file_.memo_bytes() + file_.def().memo_length());
  }

  // What other stations change on their own is taken from the file as it stands now, into the
  // copy compared with and into the record written.
  auto keep_stored_bytes = [this](std::vector<uint8_t>& edited) {
    // Runs while the buffer holds the re-read record: those ranges go into kept_ and edited alike,
    // so they never count as a change and the write keeps the stored values.
    const uint8_t* stored = file_.record_bytes();
    for (const FormDesc::ByteRange& r : desc_.kept_as_stored) {
      // A range reaching past the record is passed over.
      if (r.offset + r.length > kept_.size()) continue;
      std::memcpy(kept_.data() + r.offset, stored + r.offset, r.length);
      std::memcpy(edited.data() + r.offset, stored + r.offset, r.length);
    }
  };
  if (mode_ != Request::kAdd) {
    load(kept_, kept_memo_);
    // The record is read under a hold; a change releases it after PUT, on a duplicate key or when
    // a change by another station is found.
    file_.HOLD();
    file_.GET(record_number_);
    const int read = engine.error_code();
    if (read == storage::kRecordNotFound) {
      // Another station removed the record: a delete has nothing left to do, a change is
      // stored as a new record.
      if (mode_ == Request::kDelete) {
        st_.ACTION = Request::kDone;
        return Outcome::kStored;
      }
      mode_ = Request::kAdd;
      // The record number stays 0 until ADD assigns one, taken from POINTER below.
      record_number_ = 0;
      load(edited, edited_memo);
    } else if (read != storage::kOk) {
      stop();
    } else if (keep_stored_bytes(edited); changed_meanwhile()) {
      // Changed meanwhile: the stored version is shown and becomes the copy; the user's edits
      // are given up.
      file_.RELEASE();
      // The stored version becomes the baseline, so a further Ctrl+Enter stores over it unless it
      // changes again.
      take_copy();
      window_.display();
      refuse(kChangedByAnother, desc_.first_input);
      return Outcome::kGoOn;
    } else {
      // Unchanged: the edits go back into the buffer for PUT or DELETE.
      load(edited, edited_memo);
    }
  }

  // run only gives mode_ kAdd, kChange or kDelete, so the default is the delete.
  switch (mode_) {
    case Request::kAdd: file_.ADD(); break;
    case Request::kChange: file_.PUT(); break;
    default: file_.DELETE(); break;
  }
  const int written = engine.error_code();
  // A duplicate key keeps the form open at first_input with the engine's text, for the user to
  // correct.
  if (written == storage::kDuplicateKey) {
    if (mode_ == Request::kChange) file_.RELEASE();
    refuse(storage::error_text(written), desc_.first_input);
    return Outcome::kGoOn;
  }
  if (written != storage::kOk) stop();
  // The hold lasts only until the write.
  if (mode_ == Request::kChange) file_.RELEASE();
  if (mode_ == Request::kAdd) record_number_ = file_.POINTER();
  take_copy();
  // kDone tells the caller the record was stored; run restores the request code only when the form
  // is left.
  st_.ACTION = Request::kDone;
  return Outcome::kStored;
}

StandardForm::Outcome StandardForm::confirm_delete() {
  for (;;) {
    // A refusal from a failed store stays up for one key, then the delete message returns.
    if (!keep_message_) set_mode_message();
    keep_message_ = false;
    window_.set_cursor(desc_.delete_row, desc_.delete_col);
    const int k = st_.ui().read_key();
    if (k == ui::kF1) {
      window_.help();
    } else if (k == ui::kEsc || k == ui::kCtrlEsc) {
      return Outcome::kLeft;
    } else if (k == ui::kEnter || k == ui::kCtrlEnter) {
      // A kGoOn from store (duplicate key or change by another station) asks for confirmation
      // again, the refusal shown.
      if (store() == Outcome::kStored) return Outcome::kStored;
    } else {
      st_.ui().beep();
    }
  }
}

void StandardForm::run() {
  // Kept so that leaving can give the caller its own code back.
  request_ = st_.ACTION;
  switch (request_) {
    case Request::kAdd:
    case Request::kDelete: mode_ = request_; break;
    case Request::kFillReserved:
      mode_ = Request::kChange;
      st_.ACTION = Request::kAdd;  // shown as an add, stored as a change
      break;
    default: mode_ = Request::kChange; break;
  }
  // A change or delete works on the record the buffer was read at; an add has no number until ADD.
  record_number_ = mode_ == Request::kAdd ? 0 : file_.POINTER();
  take_copy();
  window_.display();
  if (desc_.on_open) desc_.on_open(*this);

  Outcome outcome = Outcome::kGoOn;
  if (mode_ == Request::kDelete) {
    // before_delete returning false leaves without asking; otherwise the delete waits for Enter at
    // delete_row, delete_col.
    outcome = desc_.before_delete && !desc_.before_delete(*this) ? Outcome::kLeft : confirm_delete();
  } else {
    while (outcome == Outcome::kGoOn) {
      if (!keep_message_) set_mode_message();
      keep_message_ = false;
      // keep_screen_ skips one redisplay so refused typed values stay visible for correction.
      if (!keep_screen_) window_.display();
      keep_screen_ = false;
      window_.clear_alerts();
      window_.alert({ui::kCtrlEnter, ui::kCtrlEsc});
      for (int k : desc_.alerts) window_.alert(k);
      window_.accept();
      const int k = key();
      const int f = field();
      if (k == ui::kCtrlEsc) {
        outcome = Outcome::kLeft;
      } else if (k == ui::kCtrlEnter) {
        // Every field's check runs, as if each were completed in turn: a value that is not
        // valid stops the run on its field, and the field rules stop it where they refuse.
        if (refuse_first_invalid(st_, window_) == 0) {
          window_.select_completion();
        } else {
          keep_message_ = true;
          keep_screen_ = true;  // the field shows what was typed, for the user to correct
        }
      } else if (std::find(desc_.alerts.begin(), desc_.alerts.end(), k) != desc_.alerts.end()) {
        if (desc_.on_alert) desc_.on_alert(*this);
      } else if (f == window_.completion_field()) {
        outcome = store();
      } else if (k == ui::kEsc && f == 1) {
        outcome = Outcome::kLeft;
      } else {
        bool refused = false;
        if (value_taken()) {
          for (const UniqueField& u : desc_.unique) {
            if (u.field == f && u.key && duplicate_in(*u.key)) {
              refuse(kDuplicateEntry, f);
              refused = true;
              break;
            }
          }
        }
        // A duplicate skips the field rules for this round.
        if (!refused && desc_.field_rules) desc_.field_rules(*this);
        if (leaving_) outcome = Outcome::kLeft;
      }
    }
  }
  // Only leaving restores the caller's code; a store leaves kDone.
  if (outcome == Outcome::kLeft) st_.ACTION = request_;
  // The mode message and any refusal speak of this form only.
  set_status(st_, "");
}

namespace {

// Shows a storage Long as a number; a value outside the 32-bit range, such as 3000000000, is
// refused and the Long stays as it was.
class LongVar final : public ui::Var {
 public:
  explicit LongVar(storage::Long& v) : v_(v) {}
  bool is_text() const override { return false; }
  int64_t number() const override { return v_.get(); }
  bool set_number(int64_t value) override {
    if (value < INT32_MIN || value > INT32_MAX) return false;
    v_.set(static_cast<int32_t>(value));
    return true;
  }

 private:
  storage::Long& v_;
};

}  // namespace

ui::VarPtr bind_long(storage::Long& v) { return std::make_shared<LongVar>(v); }

// The form lives only for this call, within which desc must stay valid.
void run_standard_form(Station& st, const FormDesc& desc) {
  StandardForm form(st, desc);
  form.run();
}

// Example: Tab on the prompt beeps and selects it again; Enter, Esc, Up, Shift+Tab or a Ctrl+Enter
// run let input go on.
void enter_only_prompt(StandardForm& f, int prompt_field) {
  if (f.key() == ui::kEnter || f.completing() || f.going_back()) return;
  f.station().ui().beep();
  f.select(prompt_field);
}

}  // namespace tav
