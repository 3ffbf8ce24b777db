/*
 * Builds the board's full-screen window description and the text of one list row; the window's
 * displays are bound to the station's USER_NAME and BOARD_DATE, so they show what the station
 * holds rather than a copy.
 */
#include "board/board_screen.h"

#include "kit/dow.h"
#include "kit/station.h"
#include "storage/date_time.h"
#include "ui/display_format.h"

namespace tav {
namespace {

// The Enter key as the legends draw it: a left arrow with a hook, in code page 437.
const std::string kEnterGlyph = "\x11\xC4\xD9";
const std::string kUpDownGlyph = "\x18\x19";

// A legend line: pieces alternate between plain text and highlighted key names.
void legend(ui::WindowDesc& s, int row, int col, std::initializer_list<std::pair<std::string, bool>> pieces) {
  // Each piece starts where the previous one ended: columns advance by byte count, which matches
  // the screen because every code page 437 character is one byte.
  for (const auto& [text, key] : pieces) {
    s.texts.push_back(ui::label(row, col, text, key ? std::optional<uint8_t>(kBoardKeyAttr) : std::nullopt));
    col += static_cast<int>(text.size());
  }
}

}  // namespace

std::string board_row_text(const BoardRow& r) {
  // The leading blank is the row's first column, so the person's name starts one column in from
  // the list's edge.
  std::string s = " ";
  s += ui::fit(r.person, 10) + " ";
  s += storage::format_mmddyy(r.out_date) + " ";
  s += storage::format_hhmm_ampm(r.out_time) + " ";
  s += ui::fit(r.reason, 30) + " ";
  s += storage::format_mmddyy(r.due_date) + " ";
  s += storage::format_hhmm_ampm(r.due_time);
  // The message marker follows the due time directly, with no blank, in the row's last column.
  s += r.marker;
  return s;
}

ui::WindowDesc board_window(Station& st) {
  ui::WindowDesc s;
  s.rows = 24;
  s.cols = 80;
  s.row = 1;
  s.col = 1;
  s.color = kBoardAttr;
  s.help = "tav_tbl";
  s.boxes = {ui::frame(1, 1, 24, 80)};
  s.dividers = {ui::divider(3), ui::divider(21)};
  s.paints = {ui::painted(4, 2, 1, 78, kBoardHeadingAttr)};
  s.texts = {
      ui::label(2, 3, "User:"),
      ui::label(2, 27, "Tavelin for"),
      ui::label(4, 5, "Person    Out Date/Time   Reason                         Due In Date/Time"),
      ui::label(22, 66, kUpDownGlyph),
      ui::label(22, 69, "Scroll Bar"),
      ui::label(23, 66, "*", kBoardKeyAttr),
      ui::label(23, 68, "Has"),
      ui::label(23, 72, "Message"),
  };
  legend(s, 22, 3,
         {{"[", false}, {kEnterGlyph, false}, {"] Sign In    [", false}, {"Ctrl", true},
          {"][", false}, {kEnterGlyph, false}, {"] Update Entry   [", false}, {"F3", true},
          {"] Change Date", false}});
  legend(s, 23, 3,
         {{"[", false}, {"Ins", true}, {"] Sign Out   [", false}, {"F2", true},
          {"] Options Menu          [", false}, {"F4", true}, {"] Messages", false}});
  // Listed in this order, the list area is the third field, as kBoardList says.
  s.fields = {ui::stop(2, 56), ui::stop(2, 56), ui::list(5, 2, kBoardRows, 77)};
  s.displays = {
      ui::display(2, 9, ui::fmt::text(10), ui::bind_string(st.USER_NAME, kUserNameWidth)),
      ui::display(2, 45, ui::fmt::month_day_year(), ui::bind(st.BOARD_DATE)),
      // The weekday without its trailing blanks, padded to 9 again.
      ui::display(2, 70, ui::fmt::text(9), ui::computed_text([&st] {
                    // The lambda captures the station by reference, so the station must outlive
                    // this window description.
                    return ui::fit(ui::trim_right(DOW(st.BOARD_DATE)), 9);
                  })),
  };
  return s;
}

}  // namespace tav
