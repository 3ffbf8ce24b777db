/*
 * Fills a newly made office with demo records whose dates and times are set around the clock's
 * today. The Filler writes staff, activity codes, holidays, planned absences, sign-outs, messages
 * and the configuration, in that order, through the open office files. It stops after the first
 * section that has a failed add and reports that file. A user nickname, when given, takes the
 * place of a sample person with the same nickname. It is also added as the system manager, and the
 * manager's messages and the configuration are under that nickname instead of JANE.
 */
#include "data/sample_office.h"

#include <vector>

#include "data/board_listing.h"
#include "storage/date_time.h"

namespace tav::data {
namespace {

using storage::make_date;
using storage::make_time;

// One sample member of staff. The from and thru fields are the working hours as hour and minute,
// and a night shift's hours pass midnight.
struct Person {
  const char* nickname;
  const char* full_name;
  const char* position;
  const char* shift;
  int from_h, from_m, thru_h, thru_m;
  int area_code, phone;
};

constexpr Person kStaff[] = {
    {"JANE", "Jane Porter", "Office Manager", "D", 8, 0, 16, 30, 212, 5550101},
    {"BOB", "Robert Klein", "Field Engineer", "D", 7, 30, 16, 0, 212, 5550102},
    {"ANN", "Ann Lindqvist", "Accountant", "D", 9, 0, 17, 30, 212, 5550103},
    {"CAROL", "Carol Mendes", "Receptionist", "D", 8, 0, 16, 0, 212, 5550104},
    {"DAVE", "David Okafor", "Systems Administrator", "E", 14, 0, 22, 0, 718, 5550105},
    {"ERIN", "Erin Walsh", "Sales Representative", "D", 9, 0, 17, 0, 212, 5550106},
    {"FRANK", "Frank Rossi", "Night Supervisor", "N", 22, 0, 6, 0, 718, 5550107},
    {"GRACE", "Grace Tanaka", "Project Coordinator", "D", 8, 30, 17, 0, 212, 5550108},
    {"HENRY", "Henry Baptiste", "Technician", "E", 14, 0, 22, 0, 718, 5550109},
    {"IRIS", "Iris Novak", "Technician", "N", 22, 0, 6, 0, 718, 5550110},
    {"KARL", "Karl Jensen", "Warehouse Clerk", "D", 7, 0, 15, 30, 516, 5550111},
    {"LUCY", "Lucy Ferreira", "Payroll Clerk", "D", 9, 0, 17, 0, 212, 5550112},
};

struct Activity {
  const char* reason;  // its first letter is the code
  const char* abbreviation;
};

constexpr Activity kActivities[] = {
    {"Business Trip", "Trip"},   {"Conference", "Confer"}, {"Doctor", "Doctor"},
    {"Field Work", "Field"},     {"Lunch", "Lunch"},       {"Meeting", "Meeting"},
    {"Personal Day", "Persnl"},  {"Sick Leave", "Sick"},   {"Training Course", "Course"},
    {"Vacation", "Vacatn"},
};

// The n-th (1-based) weekday `wd` (0 Sunday) of a month; n = 5 means the last one.
int32_t nth_weekday(int year, int month, int wd, int n) {
  if (n == 5) {
    int32_t d = make_date(month + 1, 0, year);
    while (storage::weekday(d) != wd) --d;
    return d;
  }
  int32_t d = make_date(month, 1, year);
  while (storage::weekday(d) != wd) ++d;
  return d + 7 * (n - 1);
}

// Holds the office and its state for one fill. failed_ is shared by every section and stays at the
// first file that failed.
class Filler {
 public:
  Filler(OfficeFiles& o, storage::Clock& clock, std::string user)
      : o_(o), today_(clock.today()), user_(std::move(user)) {}

  // Each section runs only while nothing has failed. A failure partway through a section still
  // lets the rest of that section's adds be tried.
  storage::DataFile* run() {
    staff();
    if (!failed_) activities();
    if (!failed_) holidays();
    if (!failed_) planner();
    if (!failed_) signouts();
    if (!failed_) messages();
    if (!failed_) configuration();
    return failed_;
  }

 private:
  // Only the first failure is kept, so a later error cannot hide the file that failed first.
  void add(storage::DataFile& f) {
    f.ADD();
    if (f.engine().error_code() != 0 && !failed_) failed_ = &f;
  }

  // Without a user nothing is replaced. A sample person whose nickname matches the user is skipped
  // in staff, planner and sign-outs.
  bool replaced_by_user(const char* nickname) const { return !user_.empty() && same_nickname(nickname, user_); }

  void staff() {
    auto& STF = o_.STF;
    for (const Person& p : kStaff) {
      if (replaced_by_user(p.nickname)) continue;
      STF.CLEAR();
      STF.NICKNAME = p.nickname;
      STF.FULL_NAME = p.full_name;
      STF.POSITION = p.position;
      STF.SHIFT = p.shift;
      STF.HOURS_FROM = make_time(p.from_h, p.from_m);
      STF.HOURS_THRU = make_time(p.thru_h, p.thru_m);
      STF.AREA_CODE = p.area_code;
      STF.PHONE_NUMBER = p.phone;
      add(STF);
    }
    // The user is added last, with the nickname used as the full name too.
    if (!user_.empty()) {
      STF.CLEAR();
      STF.NICKNAME = user_;
      STF.FULL_NAME = user_;
      STF.POSITION = "System Manager";
      STF.SHIFT = "D";
      STF.HOURS_FROM = make_time(8, 0);
      STF.HOURS_THRU = make_time(17, 0);
      STF.AREA_CODE = 212;
      STF.PHONE_NUMBER = 5550100;
      add(STF);
    }
  }

  void activities() {
    auto& MUL = o_.MUL;
    for (const Activity& a : kActivities) {
      MUL.CLEAR();
      MUL.REASON.assign(a.reason);
      MUL.ABBREVIATION = a.abbreviation;
      add(MUL);
    }
  }

  void holidays() {
    // Every holiday falls in the year of today, whatever the month.
    const int year = storage::split_date(today_).year;
    const struct {
      int32_t date;
      const char* name;
    } days[] = {
        {make_date(1, 1, year), "New Year's Day"},
        {nth_weekday(year, 1, 1, 3), "Martin Luther King Jr. Day"},
        {nth_weekday(year, 2, 1, 3), "Presidents' Day"},
        {nth_weekday(year, 5, 1, 5), "Memorial Day"},
        {make_date(7, 4, year), "Independence Day"},
        {nth_weekday(year, 9, 1, 1), "Labor Day"},
        {nth_weekday(year, 11, 4, 4), "Thanksgiving Day"},
        {make_date(12, 25, year), "Christmas Day"},
    };
    auto& HOL = o_.HOL;
    for (const auto& d : days) {
      HOL.CLEAR();
      HOL.DATE = d.date;
      HOL.NAME = d.name;
      add(HOL);
    }
  }

  void planner() {
    const struct {
      const char* person;
      int from, to;  // days from today
      const char* type;
    } entries[] = {
        {"ANN", -2, 4, "V"},  {"BOB", 7, 9, "T"},    {"GRACE", 1, 3, "B"},
        {"KARL", 14, 25, "V"}, {"LUCY", -10, -8, "C"}, {"ERIN", 21, 21, "P"},
    };
    auto& VAC = o_.VAC;
    for (const auto& e : entries) {
      if (replaced_by_user(e.person)) continue;
      VAC.CLEAR();
      VAC.PERSON = e.person;
      // The dates are offsets from today: ANN's (-2, 4) is an absence that began two days ago and
      // ends in four days.
      VAC.START_DATE = today_ + e.from;
      VAC.ENDING_DATE = today_ + e.to;
      VAC.TYPE = e.type;
      add(VAC);
    }
  }

  void signouts() {
    const struct {
      const char* person;
      int out_day, out_h, out_m;  // out_day: days from today
      int due_day, due_h, due_m;
      const char* reason;
      int back_h, back_m;  // -1: still out
    } entries[] = {
        {"CAROL", 0, 9, 5, 0, 11, 0, "Dentist", -1, 0},
        {"DAVE", 0, 8, 0, 1, 17, 0, "Seminar", -1, 0},
        {"ERIN", -1, 13, 30, 2, 8, 0, "Sick Leave", -1, 0},
        {"HENRY", 0, 10, 15, 0, 12, 0, "Customer visit downtown", -1, 0},
        {"FRANK", -1, 23, 0, 0, 6, 0, "Meeting", -1, 0},
        {"IRIS", 0, 7, 45, 0, 9, 0, "Doctor", 8, 50},
    };
    auto& SGN = o_.SGN;
    for (const auto& e : entries) {
      if (replaced_by_user(e.person)) continue;
      SGN.CLEAR();
      SGN.PERSON = e.person;
      SGN.OUT_DATE = today_ + e.out_day;
      SGN.OUT_TIME = make_time(e.out_h, e.out_m);
      SGN.REASON = e.reason;
      SGN.DUE_DATE = today_ + e.due_day;
      SGN.DUE_TIME = make_time(e.due_h, e.due_m);
      // When back_h is -1 the return date and time stay as CLEAR left them, so the person is still
      // out. IRIS is the only one with a return, today at 8:50.
      if (e.back_h >= 0) {
        SGN.RETURN_DATE = today_;
        SGN.RETURN_TIME = make_time(e.back_h, e.back_m);
      }
      add(SGN);
    }
  }

  void messages() {
    // The manager's messages go to the user when one is given, and to JANE otherwise. These
    // records are not skipped when the user replaces a sample person.
    const std::string manager = sample_manager(user_);
    const struct {
      std::string person;
      int number;
      const char* priority;
      int day, h, m;
      int area_code, phone;
      const char* action;
      const char* caller;
      const char* taken_by;
      std::vector<const char*> lines;
    } notes[] = {
        {manager, 1, "Urgent", 0, 9, 40, 212, 5557788, "Please Call", "Mr. Alvarez, Acme Supply",
         "CAROL", {"Shipment for the Henderson job", "is delayed until Friday.", "Wants to know if partial",
                   "delivery is acceptable."}},
        {manager, 2, "Routine", 0, 14, 5, 0, 0, "Will Call Again", "Dana from Payroll", "LUCY",
         {"Timesheets are due by noon", "tomorrow."}},
        {"BOB", 1, "Routine", -1, 16, 20, 718, 5550199, "Returned Call", "Service desk", "CAROL",
         {"Ticket 4471 is closed.", "No action needed."}},
    };
    auto& NTE = o_.NTE;
    for (const auto& n : notes) {
      NTE.CLEAR();
      NTE.PERSON = n.person;
      NTE.NUMBER = n.number;
      NTE.PRIORITY = n.priority;
      NTE.DATE = today_ + n.day;
      NTE.TIME = make_time(n.h, n.m);
      NTE.AREA_CODE = n.area_code;
      NTE.PHONE_NUMBER = n.phone;
      NTE.ACTION = n.action;
      // The AM/PM field comes from the 24-hour hour: 9:40 gives "AM" and 14:05 gives "PM".
      NTE.AM_PM = n.h < 12 ? "AM" : "PM";
      NTE.CALLER = n.caller;
      NTE.TAKEN_BY = n.taken_by;
      // At most ten memo lines are copied, and memo lines beyond the message's own stay as CLEAR
      // left them.
      for (size_t i = 0; i < n.lines.size() && i < kNoteLines; ++i) NTE.NOTE_LINE[i] = n.lines[i];
      add(NTE);
    }
  }

  // Only one configuration record is added, and it names the same manager as the messages.
  void configuration() {
    auto& TAV = o_.TAV;
    TAV.CLEAR();
    TAV.CHANGE_TOGGLE = 0;
    TAV.MANAGER_ID = sample_manager(user_);
    TAV.OFFICE_NAME = "Tavelin Demo Office";
    TAV.ADDRESS_1 = "Suite 400";
    TAV.ADDRESS_2 = "120 Harbor Street";
    TAV.ADDRESS_3 = "New York, NY 10005";
    TAV.ADDRESS_4 = "(212) 555-0100";
    add(TAV);
  }

  OfficeFiles& o_;
  int32_t today_;
  std::string user_;
  storage::DataFile* failed_ = nullptr;
};

}  // namespace

// The user is passed through a ten-character field and back, and an empty result falls back to
// JANE.
std::string sample_manager(const std::string& user) {
  std::string nickname = storage::Str<10>(user).str();
  return nickname.empty() ? "JANE" : nickname;
}

storage::DataFile* fill_sample_office(OfficeFiles& office, storage::Clock& clock, const std::string& user) {
  // The user is changed the same way as in sample_manager, so the staff nickname, the skipped
  // sample person and the manager all use the same text.
  return Filler(office, clock, storage::Str<10>(user).str()).run();
}

}  // namespace tav::data
