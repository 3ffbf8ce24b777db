#include "board/tav_table.h"

#include <initializer_list>
#include <string>
#include <utility>

#include "board/board_date.h"
#include "board/board_page.h"
#include "board/board_screen.h"
#include "board/checker.h"
#include "board/loader.h"
#include "board/message_marks.h"
#include "messages/message_pad.h"
#include "board/options.h"
#include "board/sign_in.h"
#include "board/sign_out.h"
#include "board/signout_order.h"
#include "kit/manager.h"
#include "kit/station.h"
#include "kit/status_line.h"
#include "kit/user_identity.h"
#include "kit/wait.h"
#include "data/board_listing.h"
#include "reference/configuration.h"
#include "reference/staff.h"
#include "storage/errors.h"
#include "ui/keys.h"
#include "ui/window.h"

namespace tav {
namespace {

constexpr std::initializer_list<int> kBoardAlerts = {
    ui::kCtrlEsc, ui::kCtrlEnter, ui::kF1 + 1, ui::kF1 + 2, ui::kF1 + 3, ui::kDown,
    ui::kUp,      ui::kHome,      ui::kEnd,    ui::kTab,    ui::kLeft,   ui::kRight,
    ui::kPgDn,    ui::kPgUp,      ui::kCtrlPgDn, ui::kCtrlPgUp, ui::kShiftTab};

class Board {
 public:
  Board(Station& st, Request start_action)
      : st_(st),
        order_(st),
        window_(st.ui(), board_window(st)),
        pager_(window_, order_, [&st](const std::string& person) { return has_messages(st, person); }),
        start_action_(start_action) {
    pager_.set_overdue_test([&st](int32_t due_date, int32_t due_time) {
      return data::overdue(due_date, due_time, st.clock().today(), st.clock().time_of_day());
    });
  }

  void run();

 private:
  // CHECKER, and once a minute the rows again, so that an entry whose time due back passes
  // while the board waits turns to the overdue colours.
  void use_checker() {
    st_.ui().set_idle([this] {
      CHECKER(st_);
      const int32_t minute = st_.clock().time_of_day() / 6000;
      if (minute != shown_minute_) {
        shown_minute_ = minute;
        pager_.show_overdue();
      }
    });
  }
  // Calls a procedure of another screen with the plain status line as idle procedure.
  void call(void (*procedure)(Station&)) {
    st_.ui().set_idle([this] { SHOW_STATUS(st_); });
    procedure(st_);
    use_checker();
  }
  // Leaves the highlighted entry in the sign-out record buffer; false when it cannot be read.
  bool reread_highlighted();
  void sign_out();
  void act_on_entry(bool update);
  void change_date();
  // The list entered with nothing on it; false when the board ends.
  bool wait_on_empty_board();
  // True when the board ends.
  bool on_list_key(int key);

  Station& st_;
  SignoutTimeOrder order_;
  ui::Window window_;
  BoardPager pager_;
  Request start_action_ = Request::kDone;
  std::string notice_;  // a message to show on an empty board before waiting again
  int32_t shown_minute_ = -1;
};

void Board::run() {
  notice_ = st_.STATUS_MESSAGE;  // what the start had to say (an unknown nickname)
  use_checker();
  window_.display();
  st_.ui().screen().hide_cursor();
  pager_.set_listing_date(st_.BOARD_DATE);
  pager_.home();
  st_.SEEN_COUNT = st_.SGN.RECORDS();
  st_.SEEN_NOTES = st_.NTE.RECORDS();
  st_.TAV.GET(1);
  st_.SEEN_TOGGLE = st_.TAV.CHANGE_TOGGLE;

  for (;;) {
    st_.TAV.GET(1);
    st_.ACTION = start_action_;
    window_.display();
    window_.clear_alerts();
    window_.alert(kBoardAlerts);
    if (window_.selected() == kBoardList && pager_.empty()) {
      if (!wait_on_empty_board()) return;
      continue;
    }
    st_.reload_forced = false;
    window_.accept();
    const int key = window_.key();
    // The idle check's Ctrl+PgUp, unless the user typed one after it.
    const bool forced = key == ui::kCtrlPgUp && std::exchange(st_.reload_forced, false);
    if (key == ui::kCtrlEsc) {
      pager_.clear();
      return;
    }
    switch (window_.field()) {
      case kBoardFirstStop:
        if (key == ui::kEsc) {
          pager_.clear();
          return;
        }
        pager_.reload_from_first();
        reread_highlighted();
        break;
      case kBoardSecondStop:
        break;  // Esc goes on back to the first stop, any other key on to the list
      case kBoardList:
        if (forced) {
          pager_.reload_keeping_place();
        } else if (on_list_key(key)) {
          return;
        }
        reread_highlighted();
        break;
      default:
        break;
    }
  }
}

bool Board::on_list_key(int key) {
  switch (key) {
    case ui::kIns: sign_out(); break;
    case ui::kEnter: act_on_entry(false); break;
    case ui::kCtrlEnter: act_on_entry(true); break;
    case ui::kDown: pager_.down(); break;
    case ui::kUp: pager_.up(); break;
    case ui::kPgDn: pager_.page_down(); break;
    case ui::kPgUp: pager_.page_up(); break;
    case ui::kCtrlPgUp: pager_.reload_from_first(); break;
    case ui::kCtrlPgDn:
      pager_.load_last_page();
      pager_.end();
      break;
    case ui::kHome: pager_.home(); break;
    case ui::kEnd: pager_.end(); break;
    case ui::kTab:
    case ui::kRight: pager_.next_row(); break;
    case ui::kF1 + 1:  // F2
      reread_highlighted();
      call(TAV_OPTIONS);
      pager_.refresh_from_first_row();
      break;
    case ui::kF1 + 2:  // F3
      reread_highlighted();
      change_date();
      break;
    case ui::kF1 + 3:  // F4
      reread_highlighted();
      st_.ACTION = Request::kPick;
      call(NOTES_TBL);
      // The refresh shows this station's own new marks; the idle check need not reload for them.
      st_.SEEN_NOTES = st_.NTE.RECORDS();
      pager_.refresh_from_first_row();
      break;
    default:
      break;  // Left and Shift+Tab are alerted and do nothing
  }
  return false;
}

bool Board::reread_highlighted() {
  const BoardRow* row = pager_.highlighted();
  if (!row) return false;
  st_.SGN.GET(row->record_number);
  return st_.engine().error_code() == storage::kOk;
}

void Board::sign_out() {
  auto& SGN = st_.SGN;
  SGN.CLEAR();
  st_.ACTION = Request::kAdd;
  SGN.OUT_DATE = st_.BOARD_DATE;
  SGN.PERSON = st_.USER_NAME;
  call(TAV_UPDATE);
  if (st_.ACTION == Request::kDone) pager_.reposition(SGN.OUT_DATE, SGN.OUT_TIME, SGN.POINTER());
}

void Board::act_on_entry(bool update) {
  const BoardRow* highlighted = pager_.highlighted();
  if (!highlighted) return;
  const BoardRow row = *highlighted;
  auto& SGN = st_.SGN;
  const bool read = reread_highlighted();
  const bool allowed =
      read && (same_nickname(SGN.PERSON.view(), st_.USER_NAME) || is_system_manager(st_));
  if (allowed) {
    st_.ACTION = Request::kChange;
    st_.ui().set_idle([this] { SHOW_STATUS(st_); });
    if (update) TAV_UPDATE(st_);
    else TAV_SIGN_IN(st_);
    const bool done = st_.ACTION == Request::kDone;
    if (done) {
      const std::string person = SGN.PERSON.str();
      // The next idle check flips the toggle in the file, and every station reloads.
      st_.change_to_announce = true;
      // Only a completed sign-in clears the person's messages (its form offers F2 to read them
      // first); an update of the entry leaves them for the person to read.
      if (!update) clear_messages(st_, person);
    }
    use_checker();
    if (!done) return;
  } else if (read) {
    set_status(st_, kNotYourEntry);
    SHOW_STATUS(st_);
  }
  pager_.reposition(row.key_date, row.key_time, row.record_number);
}

void Board::change_date() {
  const int32_t before = st_.BOARD_DATE;
  call(NEW_DATE_FRM);
  if (st_.BOARD_DATE == before) {
    pager_.refresh_from_first_row();
    return;
  }
  // The loader turns an emptied date into today; the listing follows the date it prepared.
  TAV_LOADER(st_);
  pager_.set_listing_date(st_.BOARD_DATE);
  pager_.reload_from_first();
}

bool Board::wait_on_empty_board() {
  int32_t key = 0;
  if (!notice_.empty()) {
    // What the last key's screen had to say stays up until the next key, instead of WAIT's
    // own message.
    set_status(st_, notice_);
    notice_.clear();
    SHOW_STATUS(st_);
    key = st_.ui().read_key();
    if (key == ui::kCtrlEsc) key = ui::kEsc;
  } else {
    key = WAIT(st_);
  }
  st_.reload_forced = false;
  switch (key) {
    case ui::kEsc:
      pager_.clear();
      return false;
    case ui::kIns: sign_out(); break;
    // An empty board is where a new office starts: help, the options menu (to add colleagues),
    // another date and the user's own messages work as on a full one.
    case ui::kF1: window_.help(); break;
    case ui::kF1 + 1: call(TAV_OPTIONS); break;
    case ui::kF1 + 2: change_date(); break;
    case ui::kF1 + 3:
      st_.SGN.CLEAR();
      st_.SGN.PERSON = st_.USER_NAME;
      st_.ACTION = Request::kPick;
      call(NOTES_TBL);
      break;
    default: break;
  }
  if (st_.STATUS_MESSAGE != kContinuingMessage) notice_ = st_.STATUS_MESSAGE;
  pager_.reload_from_first();
  reread_highlighted();
  return true;
}

}  // namespace

// The user is on the staff list, or the list has nobody on it yet.
bool on_the_staff_list(Station& st) {
  if (st.STF.RECORDS() == 0) return true;
  st.STF.CLEAR();
  st.STF.NICKNAME = st.USER_NAME;
  st.STF.GET(st.STF.NICKNAME_KEY);
  return st.engine().error_code() == storage::kOk;
}

void first_run_setup(Station& st) {
  auto& TAV = st.TAV;
  TAV.CLEAR();
  TAV.CHANGE_TOGGLE = 0;
  // Someone must be able to reach the manager's entries of a new office: its first user.
  TAV.MANAGER_ID = st.USER_NAME;
  TAV.ADD();
  st.ACTION = Request::kAdd;
  st.STF.CLEAR();
  st.STF.NICKNAME = st.USER_NAME;
  STAFF_UPD(st);
  TAV_CTRL_UPD(st);
}

void TAV_TABLE(Station& st) {
  st.USER_NAME = identify_user(st.environment("SNAME"), st.setup().command_tail);
  if (st.USER_NAME.empty()) {
    st.stop_window(kNoUserName);
    return;
  }
  if (!acceptable_nickname(st.USER_NAME)) {
    st.stop_window(kBadNickname);
    return;
  }
  if (st.TAV.RECORDS() == 0) first_run_setup(st);
  if (!on_the_staff_list(st)) set_status(st, std::string(kUnknownNickname) + st.USER_NAME);

  const Request start_action = st.ACTION;
  st.BOARD_DATE = st.clock().today();
  st.ui().set_idle([&st] { CHECKER(st); });
  TAV_LOADER(st);
  Board(st, start_action).run();
}

}  // namespace tav
