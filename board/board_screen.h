// What the board shows: its window (frame, heading, legends, the list area of 16 entry rows)
// and the text of one entry row.
#pragma once

#include <cstdint>
#include <string>

#include "ui/window_desc.h"

namespace tav {

class Station;

constexpr int kBoardRows = 16;  // entry rows, and so the page size
constexpr int kBoardFirstStop = 1;
constexpr int kBoardSecondStop = 2;
constexpr int kBoardList = 3;  // the list area's field number
constexpr uint8_t kBoardAttr = 0x03;        // cyan on black
constexpr uint8_t kBoardHeadingAttr = 0x0B; // light cyan on black
constexpr uint8_t kBoardKeyAttr = 0x0F;     // key names in the legends: white on black
constexpr uint8_t kBoardOverdueAttr = 0x0C; // an overdue entry's row: light red on black

// One entry as the board lists it.
struct BoardRow {
  std::string person;
  int32_t out_date = 0;  // shown: the "Out Since" date when there is one, else the out date
  int32_t out_time = 0;
  std::string reason;
  int32_t due_date = 0;
  int32_t due_time = 0;
  char marker = ' ';  // '*' when the person has messages
  int32_t record_number = 0;
  // The entry's place in the time order (its own out date and time): a row continues the
  // listing from here, whatever date it shows.
  int32_t key_date = 0;
  int32_t key_time = 0;
};

// The 77 characters of a row on the list area (screen columns 2 to 78).
std::string board_row_text(const BoardRow& row);

// The board's window, its fields bound to the station's USER_NAME and BOARD_DATE.
ui::WindowDesc board_window(Station& st);

}  // namespace tav
