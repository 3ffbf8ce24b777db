// The board's rules for the sign-out entries of a day, shared by every program that shows the
// board or lists who is out (the terminal board, the web board, rostel): which entries are
// listed, which date and time a row shows as "out since", whether an entry is overdue, whether a
// person has messages, and when two nicknames name the same person.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "data/note_pad.h"
#include "data/signout.h"

namespace tav::data {

// An entry is listed on the board of `board_date` when it is out on or before that date and the
// person has not signed back in.
bool listed_on(int32_t out_date, int32_t return_date, int32_t board_date);
inline bool listed_on(const SignoutRecord& r, int32_t board_date) {
  return listed_on(r.OUT_DATE, r.RETURN_DATE, board_date);
}

// What a row shows as the time out: the "Out Since" of an absence carried over from an earlier
// day when there is one, else the entry's own out date and time.
struct OutSince {
  int32_t date = 0;
  int32_t time = 0;
};
OutSince out_since(int32_t out_date, int32_t out_time, int32_t since_date, int32_t since_time);
inline OutSince out_since(const SignoutRecord& r) {
  return out_since(r.OUT_DATE, r.OUT_TIME, r.SINCE_DATE, r.SINCE_TIME);
}

// An entry is overdue when the time it was due back has passed: a due date and time before
// `today` and `now` (a TIME value); with no due time, once the due day is over. An entry with no
// due date is never overdue: nobody said when to expect the person.
bool overdue(int32_t due_date, int32_t due_time, int32_t today, int32_t now);

// Nicknames are the same when they differ at most in the letter case of a to z and in trailing
// blanks: "jane" is JANE everywhere a person is looked for.
bool same_nickname(std::string_view a, std::string_view b);

// The has-message test: a message of the person is on file, whatever its number. (Message
// number 1 alone would miss a message whose number was typed in the form, or one whose
// number 1 was abandoned on another station meanwhile: a mark never shown and messages never
// cleared.) Reads NOTE_PAD.DAT by its key into the file's record buffer.
bool has_messages(NotePadFile& NTE, const std::string& person);

}  // namespace tav::data
