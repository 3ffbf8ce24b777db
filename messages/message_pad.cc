#include "messages/message_pad.h"

#include <climits>
#include <cstring>
#include <optional>
#include <string_view>

#include "kit/standard_form.h"
#include "kit/station.h"
#include "kit/user_identity.h"
#include "messages/print_messages.h"
#include "storage/errors.h"
#include "ui/display_format.h"
#include "ui/keys.h"
#include "ui/window.h"

namespace tav {
namespace {

using data::NoteMemo;
using data::NoteRecord;

constexpr uint8_t kListAttr = ui::attr(ui::kBlue, ui::kLightGrey);
constexpr uint8_t kHeadingAttr = ui::attr(ui::kDarkGrey, ui::kLightGrey);
constexpr uint8_t kKeyAttr = ui::attr(ui::kBlack, ui::kLightGrey);
constexpr uint8_t kFormAttr = ui::attr(ui::kBlack, ui::kCyan);
constexpr uint8_t kHiddenAttr = ui::attr(ui::kCyan, ui::kCyan);

constexpr std::string_view kMoreHint = "Page Up/Down for more";
constexpr std::string_view kAddNew = "Add in new messages";
constexpr std::string_view kLookAtOther = "Look at other messages";

// The list, the form and the printout show the first six of the memo's ten lines.
constexpr int kShownLines = 6;
constexpr int kLineWidth = 30;

// Reserving a number: a collision means another station took the number first, so the next
// try computes a higher one; the bound only guards against a key file that never lets it in.
// Any other failure is given a few more tries before the user is told.
constexpr int kCollisionAttempts = 100;
constexpr int kFailureAttempts = 3;

constexpr int32_t kLowestNumber = INT32_MIN;
constexpr int32_t kHighestNumber = INT32_MAX;

// ---- The message list ----

ui::WindowDesc notes_window() {
  ui::WindowDesc w;
  w.rows = 21;
  w.cols = 38;
  w.color = kListAttr;
  w.help = "notes_tbl";
  w.boxes = {ui::shadowed(1, 1, 19, 34)};
  w.dividers = {ui::divider(14)};
  w.paints = {ui::painted(2, 2, 1, 32, kHeadingAttr)};
  w.texts = {ui::label(2, 21, "Message #"),
             ui::label(3, 3, "From :"),
             ui::label(4, 3, "Date :"),
             ui::label(4, 20, "Time:"),
             ui::label(5, 3, "Telephone no. :"),
             ui::label(6, 3, "Message:"),
             ui::label(13, 13, "Taken by:"),
             ui::label(15, 3, "You have"),
             ui::label(15, 16, "messages to read."),
             ui::label(18, 3, "[Alt-P] Print out all Messages"),
             ui::label(18, 4, "Alt-P", kKeyAttr)};
  return w;
}

// The list's private copy of the message on display.
struct Page {
  NoteRecord rec{};
  NoteMemo memo{};
  int32_t record_number = 0;
};

class MessageList {
 public:
  explicit MessageList(Station& st)
      : st_(st), NTE(st.NTE), window_(st.ui(), notes_window()), entry_(st.ACTION) {}

  void run();

 private:
  bool of_person() const { return same_nickname(NTE.PERSON.view(), person_); }
  // The person's first message numbered `number` or more, into the record buffer.
  bool read_from(int32_t number);
  // The person's last message numbered below `number`, into the record buffer.
  bool read_before(int32_t number);
  int32_t count();
  void take_page() {
    page_.emplace();
    page_->rec = NTE.record();
    page_->memo = NTE.memo();
    page_->record_number = NTE.POINTER();
  }
  // The message on display read again; the page stays when it is gone.
  void reread();
  void show();
  void new_message();
  // Deletes the reserved record under a hold, unless what stands there now is no longer it.
  void remove_reserved(int32_t record_number, const NoteRecord& reserved);

  Station& st_;
  data::NotePadFile& NTE;
  ui::Window window_;
  const Request entry_;
  std::string person_;
  std::optional<Page> page_;
};

bool MessageList::read_from(int32_t number) {
  NTE.CLEAR();
  NTE.PERSON = person_;
  NTE.NUMBER = number;
  NTE.SET(NTE.PERSON_KEY, NTE.PERSON_KEY);
  NTE.NEXT();
  return st_.engine().error_code() == storage::kOk && of_person();
}

bool MessageList::read_before(int32_t number) {
  NTE.CLEAR();
  NTE.PERSON = person_;
  NTE.NUMBER = number;
  NTE.SET(NTE.PERSON_KEY, NTE.PERSON_KEY);
  do {
    NTE.PREVIOUS();
  } while (st_.engine().error_code() == storage::kOk && of_person() && NTE.NUMBER >= number);
  return st_.engine().error_code() == storage::kOk && of_person();
}

int32_t MessageList::count() {
  int32_t n = 0;
  for (bool read = read_from(kLowestNumber); read; read = st_.engine().error_code() == storage::kOk && of_person()) {
    ++n;
    NTE.NEXT();
  }
  return n;
}

void MessageList::reread() {
  if (!page_) return;
  NTE.GET(page_->record_number);
  if (st_.engine().error_code() == storage::kOk && of_person() && NTE.NUMBER == page_->rec.NUMBER) take_page();
}

void MessageList::show() {
  // Counted afresh, so that the count and the hint follow what other stations added.
  const int32_t total = count();
  bool later = false;
  if (page_ && page_->rec.NUMBER < kHighestNumber) later = read_from(page_->rec.NUMBER + 1);
  if (page_) NTE.GET(page_->record_number);  // the buffer holds the message on display

  Page blank;
  Page& p = page_ ? *page_ : blank;
  NoteRecord& r = p.rec;
  ui::Window& w = window_;
  w.put(2, 3, ui::fit(r.PERSON.view(), 10));
  w.write(2, 30, ui::fmt::number(3, true), *bind_long(r.NUMBER));
  w.put(3, 10, ui::fit(r.CALLER.view(), 23));
  w.write(4, 10, ui::fmt::mmddyy(), *bind_long(r.DATE));
  w.write(4, 26, ui::fmt::hhmm(), *bind_long(r.TIME));
  w.put(4, 31, ui::fit(r.AM_PM.view(), 2));
  w.write(5, 19, ui::fmt::area_code(true), *bind_long(r.TELEPHONE.AREA_CODE));
  w.write(5, 25, ui::fmt::phone(true), *bind_long(r.TELEPHONE.PHONE_NUMBER));
  w.write(6, 18, ui::fmt::right_text(15), *ui::bind(r.ACTION));
  for (int i = 0; i < kShownLines; ++i) w.put(7 + i, 3, ui::fit(p.memo.NOTE_LINE[i].view(), kLineWidth));
  w.put(13, 3, ui::fit(r.PRIORITY.view(), 7));
  w.write(13, 23, ui::fmt::right_text(10), *ui::bind(r.TAKEN_BY));
  int32_t shown = total;
  w.write(15, 12, ui::fmt::number(3), *ui::bind(shown));
  w.put(16, 3, ui::fit(later ? kMoreHint : "", kLineWidth));
  if (person_ == st_.USER_NAME) {
    w.put(17, 5, "     ", kListAttr);
    w.put(17, 11, ui::fit(kLookAtOther, kLookAtOther.size()));
  } else {
    w.put(17, 5, "[");
    w.put(17, 6, "Ins", kKeyAttr);
    w.put(17, 9, "]");
    w.put(17, 11, ui::fit(kAddNew, kLookAtOther.size()));
  }
}

void MessageList::remove_reserved(int32_t record_number, const NoteRecord& reserved) {
  NTE.HOLD();
  NTE.GET(record_number);
  const int read = st_.engine().error_code();
  if (read == storage::kRecordNotFound) return;  // cleared meanwhile with the person's others
  if (read != storage::kOk) st_.engine().stop(NTE.path(), read);
  // The slot may have been cleared and taken by another station's message since.
  if (!NTE.same_record(reserved)) {
    NTE.RELEASE();
    return;
  }
  NTE.DELETE();
  const int deleted = st_.engine().error_code();
  if (deleted != storage::kOk) st_.engine().stop(NTE.path(), deleted);
}

void MessageList::new_message() {
  const std::optional<Page> before = page_;
  NTE.CLEAR();
  st_.ACTION = Request::kAdd;
  const int32_t reserved_at = reserve_message(st_, person_);
  if (reserved_at == 0) {
    st_.ui().beep();
    return;
  }
  const NoteRecord reserved = NTE.record();
  st_.ACTION = Request::kFillReserved;
  // Nobody leaves a message for himself: his own reserved record goes again at once.
  if (person_ != st_.USER_NAME) {
    LEAVE_A_MSG(st_);
    set_status(st_, "");  // the form's mode message is over with the form
  }
  if (st_.ACTION == Request::kDone) {
    // The form may have moved the message to another person; then the page stays as it was.
    NTE.GET(reserved_at);
    if (st_.engine().error_code() == storage::kOk && of_person()) {
      take_page();
      return;
    }
    // The message file holds as many records as when the number was reserved, so the other
    // boards' idle check would miss the move: the marks of two people changed. Announce it as
    // a sign-in is announced.
    st_.change_to_announce = true;
  } else {
    remove_reserved(reserved_at, reserved);
  }
  page_ = before;
  if (page_) reread();
  else if (read_from(kLowestNumber)) take_page();
}

void MessageList::run() {
  st_.ui().screen().hide_cursor();
  // With nobody highlighted (an empty board) the list is the user's own.
  person_ = st_.SGN.PERSON.blank() ? st_.USER_NAME : st_.SGN.PERSON.str();
  NTE.CLEAR();
  NTE.PERSON = person_;
  // From the board the newest message comes first: the one the person has not seen yet.
  if (entry_ == Request::kPick ? read_before(kHighestNumber) : read_from(kLowestNumber)) take_page();
  if (!page_) new_message();

  while (page_) {
    st_.ACTION = entry_;
    show();
    st_.ui().screen().hide_cursor();
    const int key = st_.ui().read_key();
    switch (key) {
      case ui::kDown:
      case ui::kPgDn:
        if (page_->rec.NUMBER < kHighestNumber && read_from(page_->rec.NUMBER + 1)) take_page();
        break;
      case ui::kUp:
      case ui::kPgUp:
        if (read_before(page_->rec.NUMBER)) take_page();
        break;
      case ui::kCtrlPgDn:
        if (read_before(kHighestNumber)) take_page();
        break;
      case ui::kCtrlPgUp:
        if (read_from(kLowestNumber)) take_page();
        break;
      case ui::kIns:
        new_message();
        break;
      case ui::kEnter:
        reread();
        if (entry_ == Request::kPick) {
          NTE.GET(page_->record_number);
          st_.ACTION = Request::kDone;
          return;
        }
        break;
      case ui::kCtrlEnter:
      case ui::kDel:
        reread();
        break;
      case ui::kF1:
        window_.help();
        break;
      case ui::kEsc:
      case ui::kCtrlEsc:
        st_.ACTION = entry_;
        return;
      default:
        if (key == ui::alt_key('P')) {
          PRINT_MSGS(st_);
          reread();
        }
        break;
    }
  }
  st_.ACTION = entry_;
}

// ---- The new-message form ----

enum NoteField : int {
  kPersonField = 1,
  kNumberField,
  kCallerField,
  kDateField,
  kTimeField,
  kAmPmField,
  kAreaCodeField,
  kPhoneField,
  kActionField,
  kPriorityField,
  kTextField,
  kTakenByField,
};

ui::Item hidden_item(int row, int col, std::string text) { return {row, col, std::move(text), kHiddenAttr}; }

ui::WindowDesc note_form_window(Station& st) {
  auto& NTE = st.NTE;
  ui::WindowDesc w;
  w.rows = 19;
  w.cols = 49;
  w.color = kFormAttr;
  w.help = "leave_a_msg";
  w.boxes = {ui::shadowed(1, 1, 18, 47)};
  w.dividers = {ui::divider(9, ui::Line::Single), ui::divider(16, ui::Line::Single)};
  w.texts = {ui::label(2, 3, "Message for:"), ui::label(2, 33, "Message #"),
             ui::label(3, 3, "From       :"), ui::label(4, 3, "Date/Time  :"),
             ui::label(4, 25, "at"),           ui::label(5, 3, "Telephone  :"),
             ui::label(6, 3, "Action     :"), ui::label(6, 27, ","),
             ui::label(10, 3, "Message    :"), ui::label(17, 3, "Taken by   :")};
  w.fields = {
      ui::entry(2, 16, ui::fmt::text(10), ui::bind(NTE.PERSON)),
      ui::entry(2, 43, ui::fmt::number(3), bind_long(NTE.NUMBER)),
      ui::entry(3, 16, ui::fmt::text(23), ui::bind(NTE.CALLER)),
      ui::entry(4, 16, ui::fmt::mmddyy(), bind_long(NTE.DATE)),
      ui::entry(4, 28, ui::fmt::hhmm(), bind_long(NTE.TIME)),
      ui::choice(4, 33, ui::fmt::text(2), ui::bind(NTE.AM_PM),
                 {hidden_item(4, 36, "AM"), hidden_item(4, 38, "PM")}),
      ui::entry(5, 16, ui::fmt::area_code(true), bind_long(NTE.TELEPHONE.AREA_CODE)),
      ui::entry(5, 22, ui::fmt::phone(true), bind_long(NTE.TELEPHONE.PHONE_NUMBER)),
      // Only the chosen action shows (in reverse); the value itself stays out of sight.
      ui::choice(8, 30, ui::fmt::text(1), ui::bind(NTE.ACTION),
                 {{6, 16, "Please Call", {}},
                  {6, 33, "Returned Call", {}},
                  {7, 16, "Will Call Back", {}},
                  {7, 33, "Dropped by", {}},
                  {8, 16, "Left Message", {}}})
          .with_attr(kHiddenAttr),
      ui::choice(8, 33, ui::fmt::text(7), ui::bind(NTE.PRIORITY),
                 {hidden_item(17, 33, "Routine"), hidden_item(17, 40, "Urgent")}),
      // Lines 7 to 10 of the memo are kept as they are.
      ui::text_box(10, 16, kShownLines, kLineWidth,
                   ui::bind_text(NTE.NOTE_LINE[0].data(), static_cast<size_t>(kShownLines * kLineWidth))),
      ui::entry(17, 16, ui::fmt::text(10), ui::bind(NTE.TAKEN_BY)),
  };
  return w;
}

}  // namespace

int32_t reserve_message(Station& st, const std::string& person) {
  auto& NTE = st.NTE;
  auto& engine = st.engine();
  int failures = 0;
  for (int collisions = 0; collisions < kCollisionAttempts;) {
    NTE.CLEAR();
    NTE.PERSON = person;
    NTE.NUMBER = kHighestNumber;
    NTE.SET(NTE.PERSON_KEY, NTE.PERSON_KEY);
    NTE.PREVIOUS();
    int32_t number = 1;
    if (engine.error_code() == storage::kOk && same_nickname(NTE.PERSON.view(), person)) {
      if (NTE.NUMBER >= kHighestNumber) break;
      number = NTE.NUMBER + 1;
    }
    NTE.CLEAR();
    NTE.PERSON = person;
    NTE.NUMBER = number;
    NTE.ADD();
    const int code = engine.error_code();
    if (code == storage::kOk) return NTE.POINTER();
    if (code == storage::kDuplicateKey) {
      ++collisions;
    } else if (++failures >= kFailureAttempts) {
      set_status(st, engine.error_text());  // the disk's own word for it where it gave one
      return 0;
    }
  }
  set_status(st, storage::error_text(storage::kDuplicateKey));
  return 0;
}

void NOTES_TBL(Station& st) { MessageList(st).run(); }

void LEAVE_A_MSG(Station& st) {
  FormDesc desc;
  desc.window = note_form_window(st);
  desc.file = &st.NTE;
  desc.first_input = kPersonField;
  desc.unique = {{kNumberField, &st.NTE.PERSON_KEY}};
  desc.on_open = [](StandardForm& f) {
    // After the form kept its copy of the reserved record, which the store step compares with.
    Station& st = f.station();
    auto& NTE = st.NTE;
    NTE.PERSON = st.SGN.PERSON.str();
    NTE.TAKEN_BY = st.USER_NAME;
    NTE.DATE = st.clock().today();
    NTE.TIME = st.clock().time_of_day();
    f.window().display();
  };
  run_standard_form(st, desc);
}

}  // namespace tav
