// One consistent look at an office for the web board: today's board rows as the board lists
// them, the staff, the holidays and the planned absences, with every text already UTF-8.
// Read with the files opened shared and for reading only; nothing is held and nothing written.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "storage/clock.h"
#include "storage/file_io.h"

namespace tav::web {

// A row of today's board.
struct OutEntry {
  std::string person;
  std::string full_name;   // "" when the person is not on the staff list
  int32_t out_date = 0;    // as the board shows it: the "Out Since" when there is one
  int32_t out_time = 0;
  std::string reason;
  int32_t due_date = 0;
  int32_t due_time = 0;
  bool messages = false;   // the board's "*"
  bool overdue = false;
  // The sign-out itself: its own out date and time and its record number.
  int32_t entry_date = 0;
  int32_t entry_time = 0;
  int32_t record_number = 0;
};

struct StaffMember {
  std::string nickname;
  std::string full_name;
  std::string position;
  int32_t hours_from = 0;
  int32_t hours_thru = 0;
  int out_index = -1;  // the member's first row in OfficeView::out, -1 when in
};

struct Holiday {
  int32_t date = 0;
  std::string name;
};

// A planned absence from the multi-day planner.
struct Absence {
  std::string person;
  std::string full_name;
  int32_t start_date = 0;
  int32_t ending_date = 0;  // the last day away
  std::string code;
  std::string activity;     // the activity as lists show it (code and description), "" when unknown
};

struct OfficeView {
  std::string office_name;
  int32_t today = 0;
  int32_t now = 0;              // TIME value
  std::vector<OutEntry> out;    // in board order (out date and time)
  std::vector<StaffMember> staff;  // by nickname
  std::vector<Holiday> holidays;   // by date
  std::vector<Absence> absences;   // by start date
};

// The office's files could not be read (missing, not an office, damaged).
class OfficeUnreadable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads the office in `dir` through `io` (reads only) with today and the time from `clock`.
// Each file is read in one pass under its shared header lock, so a station's change lands
// wholly before or wholly after the pass.
OfficeView read_office(storage::FileIo& io, storage::Clock& clock, const std::string& dir);

}  // namespace tav::web
